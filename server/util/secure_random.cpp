/*
 * Draws random bytes from the Linux getrandom call and, for text, writes each byte as two
 * hexadecimal digits.
 */
#include "server/util/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace server::util {

void SecureRandomBytes(void* out, std::size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  while (size > 0) {
    ssize_t n = ::getrandom(p, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Without the kernel's generator nothing the server hands out would be safe to use.
      std::abort();
    }
    // getrandom may deliver fewer bytes than asked, so the loop goes on behind those already
    // filled.
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::string SecureRandomHex(std::size_t bytes, HexCase letters) {
  const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::vector<unsigned char> raw(bytes);
  SecureRandomBytes(raw.data(), raw.size());
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char b : raw) {
    // High half first: 0xA3 becomes "a3" in lower case.
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

}  // namespace server::util
