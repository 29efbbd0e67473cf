/*
 * Turns millisecond instants into ISO 8601 text and back, and numbers the weeks that start on
 * Monday 00:00 UTC. Formatting shifts the instant by the offset, splits it into whole days and the
 * time within the day, and turns the days into a date; parsing checks the text field by field and
 * runs the same steps backwards. Both directions and the week numbers use a division that rounds
 * down, so instants before 1970 work like later ones. The code keeps no state.
 */
#include "server/backend/iso_time.h"

#include <cstdio>

namespace server::backend {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kWeekMs = 7 * kDayMs;
// 1970-01-01 was a Thursday, so the first Monday starts four whole days later.
constexpr std::int64_t kFirstMondayMs = 4 * kDayMs;

// Plain C++ division rounds toward zero, which would put -1 ms in day 0. Here FloorDiv(-1, kDayMs)
// is -1, so the remainder a caller derives from it is never negative for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last, where it shifts no other month.
  y -= m <= 2;
  std::int64_t era = FloorDiv(y, 400);
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months run from March = 0 to February = 11; the -3 wraps in unsigned arithmetic and still
  // gives the right month. The 153/5 slope reproduces the 31 and 30 day pattern: 1 January gives
  // (153 * 10 + 2) / 5 = 306.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 the days from 0000-03-01 to 1970-01-01.
  // For 1970-01-01 the era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  std::int64_t era = FloorDiv(z, 146097);
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days passed so far out of the day count, so that dividing by 365 does not reach
  // the next year too early.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Reads exactly `count` digits; a range running past the end fails before any character is
// touched. After a failure `out` may hold part of a number.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string FormatIso8601(std::int64_t ms, int offsetMinutes, int fractionDigits,
                          bool forceOffset) {
  std::int64_t local = ms + std::int64_t(offsetMinutes) * 60'000;
  std::int64_t days = FloorDiv(local, kDayMs);
  // From 0 to kDayMs - 1 even before the epoch: for ms = -1 the day is -1 and this is 86399999,
  // printed as 23:59:59.999.
  std::int64_t inDay = local - days * kDayMs;
  std::int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d",
                        static_cast<long long>(y), m, d, static_cast<int>(inDay / 3'600'000),
                        static_cast<int>(inDay / 60'000 % 60), static_cast<int>(inDay / 1000 % 60));
  std::string out(buf, static_cast<std::size_t>(n));
  std::snprintf(buf, sizeof buf, fractionDigits == 6 ? ".%03d000" : ".%03d",
                static_cast<int>(inDay % 1000));
  out += buf;
  if (offsetMinutes == 0 && !forceOffset) return out + "Z";
  // The sign is printed on its own, since an offset such as -30 has zero hours, which could not
  // carry it.
  int abs = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', abs / 60, abs % 60);
  return out + buf;
}

std::optional<std::int64_t> ParseIso8601(std::string_view text) {
  int year, month, day, hour, minute, second;
  // The length test must come before the first direct index; after it, positions up to 18 exist.
  if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' ||
      !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, day) ||
      (text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, hour) || text[13] != ':' ||
      !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
    return std::nullopt;
  // A second of 60, as in a leap second, is let through and counts as the first second of the next
  // minute.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  std::size_t pos = 19;
  std::int64_t fractionMs = 0;
  if (pos < text.size() && text[pos] == '.') {
    std::size_t start = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    std::size_t count = pos - start;
    if (count == 0 || count > 9) return std::nullopt;
    // Keeps three digits, filling up with zeros and dropping the rest: ".5" gives 500 and
    // ".1234567" gives 123.
    for (std::size_t i = 0; i < 3; ++i)
      fractionMs = fractionMs * 10 + (i < count ? text[start + i] - '0' : 0);
  }
  std::int64_t offsetMs = 0;
  if (pos < text.size() && text[pos] == 'Z') {
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    int oh, om;
    if (!Digits(text, pos + 1, 2, oh) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
        !Digits(text, pos + 4, 2, om) || oh > 23 || om > 59)
      return std::nullopt;
    // The offset is how far local time is ahead of UTC, so it is subtracted at the end: "-05:00"
    // is -18000000 ms and moves the instant five hours later.
    offsetMs = (std::int64_t(oh) * 60 + om) * 60'000 * (text[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    // Text without a zone is refused, because it names no definite instant.
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return days * kDayMs + ((std::int64_t(hour) * 60 + minute) * 60 + second) * 1000 + fractionMs -
         offsetMs;
}

std::int64_t WeeklyVersion(std::int64_t ms) {
  // Rounding down makes the last millisecond before the first Monday week -1 rather than a second
  // week 0.
  return FloorDiv(ms - kFirstMondayMs, kWeekMs);
}

std::int64_t WeeklyVersionStart(std::int64_t version) {
  return kFirstMondayMs + version * kWeekMs;
}

}  // namespace server::backend
