/*
 * Checks the conversions against one fixed instant in several spellings, and the week numbers on
 * both sides of a Monday midnight. Times before the epoch are included because they depend on
 * division rounding down.
 */
#include "server/backend/iso_time.h"

#include <gtest/gtest.h>

namespace server::backend {
namespace {

TEST(IsoTime, FormatsAndParsesRoundTrip) {
  const std::int64_t ms = 1736165289123;  // 2025-01-06T12:08:09.123Z, a Monday
  EXPECT_EQ(FormatIso8601(ms), "2025-01-06T12:08:09.123Z");
  EXPECT_EQ(FormatIso8601(ms, -300, 6), "2025-01-06T07:08:09.123000-05:00");
  EXPECT_EQ(FormatIso8601(ms, 0, 6, true), "2025-01-06T12:08:09.123000+00:00");
  EXPECT_EQ(FormatIso8601(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(ParseIso8601("2025-01-06T12:08:09.123Z"), ms);
  // Seven fraction digits are accepted and those past the millisecond dropped, so this equals the
  // same `ms`.
  EXPECT_EQ(ParseIso8601("2025-01-06T07:08:09.1234567-05:00"), ms);
  EXPECT_EQ(ParseIso8601("2025-01-06T12:08:09Z"), ms - 123);
  // Each text breaks one rule: among them a missing zone, month 13, a point without digits, a
  // short offset and trailing text.
  for (const char* bad :
       {"", "2025-01-06", "2025-01-06T12:08:09", "2025-13-06T12:08:09Z", "2025-01-06T12:08:09.Z",
        "2025-01-06T12:08:09+5", "2025-01-06T12:08:09Zx"})
    EXPECT_FALSE(ParseIso8601(bad)) << bad;
}

TEST(IsoTime, WeeksTurnAtMondayMidnightUtc) {
  auto at = [](const char* text) { return WeeklyVersion(*ParseIso8601(text)); };
  EXPECT_EQ(at("1970-01-05T00:00:00Z"), 0);
  EXPECT_EQ(at("1970-01-04T23:59:59.999Z"), -1);
  EXPECT_EQ(at("2025-01-05T23:59:59.999Z") + 1, at("2025-01-06T00:00:00Z"));
  EXPECT_EQ(at("2025-01-06T00:00:00Z"), at("2025-01-12T23:59:59Z"));
  // A Wednesday; the week after its own starts on the 13th.
  std::int64_t v = at("2025-01-08T10:00:00Z");
  EXPECT_EQ(FormatIso8601(WeeklyVersionStart(v + 1)), "2025-01-13T00:00:00.000Z");
}

}  // namespace
}  // namespace server::backend
