/*
 * Computes SHA-256 digests as hex text. Digest feeds the data to a block function 64 bytes at a
 * time, then pads and feeds the tail, and prints the eight state words. The block function is
 * either the portable one or one using the processor's SHA extensions; both update the same state
 * layout, so they can be exchanged freely. The choice is made once, on the first call of
 * Sha256Hex.
 */
#include "server/backend/sha256.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace server::backend {

namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must be from 1 to 31, since shifting a 32-bit value by 32 is undefined.
std::uint32_t Rotr(std::uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

void Compress(std::array<std::uint32_t, 8>& h, const unsigned char* block) {
  std::array<std::uint32_t, 64> w{};
  // The words are read as big-endian whatever the machine's own byte order.
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t(block[4 * i]) << 24) | (std::uint32_t(block[4 * i + 1]) << 16) |
           (std::uint32_t(block[4 * i + 2]) << 8) | std::uint32_t(block[4 * i + 3]);
  // Each further word mixes four earlier ones, so they must be computed in rising order.
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto v = h;
  for (int i = 0; i < 64; ++i) {
    std::uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
    std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
    std::uint32_t t1 = v[7] + s1 + ch + kRound[i] + w[i];
    std::uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
    std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    std::uint32_t t2 = s0 + maj;
    // The eight working values move down one place per round, and only the first and the fifth get
    // new content.
    v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
  }
  // Adding the state from before the block chains the blocks together; without it the rounds could
  // be run backwards.
  for (int i = 0; i < 8; ++i) h[i] += v[i];
}

#if defined(__x86_64__)
// The same rounds on the processor's SHA extensions, several times faster. They keep the state
// as the lanes A B E F and C D G H, and take two rounds per instruction.
__attribute__((target("sha,sse4.1"))) void CompressWithShaExtensions(
    std::array<std::uint32_t, 8>& h, const unsigned char* block) {
  // Reverses the bytes within each 32-bit lane, to load the big-endian words.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // Lane names read from the highest lane to the lowest. 0xB1 swaps neighbours and 0x1B reverses
  // all four; the next two steps then join the halves into the order the round instruction
  // expects.
  __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0])), 0xB1);
  __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4])), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  const __m128i abefBefore = abef;
  const __m128i cdghBefore = cdgh;
  __m128i w[4];
  // Sixteen groups of four rounds. `w` is a ring of the last 16 message words, and the slot about
  // to be overwritten holds the oldest four, w[t-16] to w[t-13].
  for (int group = 0; group < 16; ++group) {
    __m128i& words = w[group % 4];
    if (group < 4) {
      words = _mm_shuffle_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * group)), byteSwap);
    } else {
      // w[t-16] + s0(w[t-15]), + w[t-7], + s1(w[t-2]), four words at a time.
      __m128i sum = _mm_sha256msg1_epu32(words, w[(group + 1) % 4]);
      // Shifting the two newest slots by one word picks out w[t-7] to w[t-4].
      sum = _mm_add_epi32(sum, _mm_alignr_epi8(w[(group + 3) % 4], w[(group + 2) % 4], 4));
      words = _mm_sha256msg2_epu32(sum, w[(group + 3) % 4]);
    }
    __m128i message =
        _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * group])));
    // Each instruction does two rounds with the low two words of `message` and returns the new A B
    // E F; the old A B E F is by definition the new C D G H. The two variables therefore swap
    // roles, and are back in place after the second call.
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
    // 0x0E brings the upper two words down for rounds three and four.
    abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(message, 0x0E));
  }
  abef = _mm_add_epi32(abef, abefBefore);
  cdgh = _mm_add_epi32(cdgh, cdghBefore);
  // Undoes the lane order, so that the state goes back to memory as A to H.
  __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), _mm_alignr_epi8(dchg, feba, 8));
}
#endif

using CompressFn = void (*)(std::array<std::uint32_t, 8>&, const unsigned char*);

CompressFn ChooseCompress() {
#if defined(__x86_64__)
  // Both features are needed: on a processor lacking either, the function could hit an illegal
  // instruction.
  if (__builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1"))
    return CompressWithShaExtensions;
#endif
  return Compress;
}

std::string Digest(std::string_view data, CompressFn compress) {
  std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::size_t full = data.size() / 64;
  for (std::size_t i = 0; i < full; ++i)
    compress(h, reinterpret_cast<const unsigned char*>(data.data()) + 64 * i);
  // Final blocks: the rest, a 1 bit, zeros, and the length in bits as a big-endian 64-bit value.
  std::array<unsigned char, 128> tail{};
  std::size_t rest = data.size() - 64 * full;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = static_cast<unsigned char>(data[64 * full + i]);
  tail[rest] = 0x80;
  // The marker byte and the length take 9 bytes. A rest of 55 still fits one block; 56 needs 65
  // bytes and so a second one.
  std::size_t tailSize = rest + 9 <= 64 ? 64 : 128;
  std::uint64_t bits = std::uint64_t(data.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  compress(h, tail.data());
  if (tailSize == 128) compress(h, tail.data() + 64);

  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(64, '0');
  // Eight digits per word, highest four bits first: digit 0 shifts by 28, digit 7 by 0.
  for (int i = 0; i < 64; ++i) out[i] = kHex[(h[i / 8] >> (28 - 4 * (i % 8))) & 0xf];
  return out;
}

}  // namespace

std::string Sha256Hex(std::string_view data) {
  // Initialised once, even when several threads make the first call together.
  static const CompressFn compress = ChooseCompress();
  return Digest(data, compress);
}

std::string Sha256HexPortable(std::string_view data) {
  return Digest(data, Compress);
}

}  // namespace server::backend
