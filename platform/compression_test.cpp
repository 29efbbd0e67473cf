/*
 * Checks the zipped flag at fixed byte offsets, and that Gunzip accepts exactly one complete
 * stream with nothing missing or left over.
 */
#include "platform/compression.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Compression, TheBackgroundFlagIsAGzipOfTheBoxedBooleanRecords) {
  for (bool value : {true, false}) {
    const Bytes zipped = Compression::Zip(value);
    // A 10-byte header and an 8-byte trailer are the least a gzip stream holds; this also guards
    // the indexing below.
    ASSERT_GE(zipped.size(), 18u);
    EXPECT_EQ(zipped[0], 0x1f);  // gzip magic
    EXPECT_EQ(zipped[1], 0x8b);
    EXPECT_EQ(zipped[2], 8);  // deflate
    EXPECT_EQ(zipped[8], 2);  // the best compression
    auto records = Compression::Gunzip(zipped);
    ASSERT_TRUE(records);
    EXPECT_EQ(*records, Compression::SerializeBoxedBoolean(value));
    // Header, class record with "System.Boolean" and "m_value", the value, the end.
    ASSERT_EQ(records->size(), 17u + 1 + 4 + 15 + 4 + 8 + 2 + 1 + 1);
    EXPECT_EQ((*records)[0], 0x00);
    // The header record is one tag byte and four 32-bit numbers, 17 bytes, so the class record
    // starts here.
    EXPECT_EQ((*records)[17], 0x04);
    // Tag, object id and length byte fill offsets 17 to 22, so the 14 letters take 23 to 36.
    EXPECT_EQ(std::string(records->begin() + 23, records->begin() + 37), "System.Boolean");
    EXPECT_EQ((*records)[records->size() - 2], value ? 1 : 0);
    EXPECT_EQ(records->back(), 0x0B);
  }
  EXPECT_NE(Compression::Zip(true), Compression::Zip(false));
}

TEST(Compression, BytesThatAreNotOneGzipStreamAreRefused) {
  const Bytes good = Compression::Gzip({1, 2, 3});
  EXPECT_EQ(Compression::Gunzip(good), (Bytes{1, 2, 3}));
  // The cut falls inside the trailer, so the stream never reaches its end.
  Bytes cut(good.begin(), good.end() - 3);
  EXPECT_FALSE(Compression::Gunzip(cut));
  Bytes extra = good;
  extra.push_back(0);
  EXPECT_FALSE(Compression::Gunzip(extra));
  EXPECT_FALSE(Compression::Gunzip({'n', 'o'}));
  EXPECT_FALSE(Compression::Gunzip({}));
}

}  // namespace
}  // namespace platform
