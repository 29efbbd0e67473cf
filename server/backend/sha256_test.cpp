/*
 * Checks both block functions against fixed digests, then against each other on pseudo-random
 * bytes. The fixed digests catch a mistake the two might share.
 */
#include "server/backend/sha256.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace server::backend {
namespace {

TEST(Sha256, KnownDigestsAcrossBlockBoundaries) {
  struct Case {
    std::string input;
    const char* digest;
  };
  // The 64-byte input leaves no rest, so its final block is padding alone.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: two final blocks
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.size();
    EXPECT_EQ(Sha256HexPortable(c.input), c.digest) << c.input.size();
  }
}

// Lengths up to 300 cover every rest from 0 to 63 with both tail sizes. Without the extensions
// both sides run the same code. The fixed seed makes a failure repeatable.
TEST(Sha256, TheProcessorsExtensionsGiveThePortableDigestAtEveryLength) {
  std::mt19937 random(5);
  for (std::size_t size = 0; size <= 300; ++size) {
    std::string input(size, '\0');
    for (char& c : input) c = static_cast<char>(random());
    EXPECT_EQ(Sha256Hex(input), Sha256HexPortable(input)) << size;
  }
}

}  // namespace
}  // namespace server::backend
