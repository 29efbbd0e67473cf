/*
 * Checks the length and alphabet of the generated hex strings in both cases, and that 1000 of them
 * all differ.
 */
#include "server/util/secure_random.h"

#include <gtest/gtest.h>

#include <set>

namespace server::util {
namespace {

TEST(SecureRandom, HexHasTheAskedLengthAndCaseAndDoesNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string lower = SecureRandomHex(16);
    ASSERT_EQ(lower.size(), 32u);
    EXPECT_EQ(lower.find_first_not_of("0123456789abcdef"), std::string::npos);
    // With 16 bytes, 128 random bits, a chance repeat is practically impossible.
    EXPECT_TRUE(seen.insert(lower).second);
  }
  std::string upper = SecureRandomHex(8, HexCase::Upper);
  EXPECT_EQ(upper.size(), 16u);
  EXPECT_EQ(upper.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

}  // namespace
}  // namespace server::util
