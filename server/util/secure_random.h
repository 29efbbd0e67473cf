#pragma once
// The system's secure random source, for everything a peer must not guess: session tickets,
// rejoin tokens, anonymous user ids and generated room names.
#include <cstddef>
#include <string>

namespace server::util {

// Fills `out` with `size` bytes from the kernel's generator. Blocks only before the system
// has gathered its first entropy at boot.
void SecureRandomBytes(void* out, std::size_t size);

enum class HexCase { Lower, Upper };

// `bytes` random bytes as 2 * bytes hexadecimal digits.
std::string SecureRandomHex(std::size_t bytes, HexCase letters = HexCase::Lower);

}  // namespace server::util
