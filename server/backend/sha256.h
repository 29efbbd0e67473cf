#pragma once
// SHA-256, used to keep credentials (custom ids, session tickets) out of the store in the clear.
#include <string>
#include <string_view>

namespace server::backend {

// Lower-case hex digest of the bytes. Uses the processor's SHA extensions where it has them.
std::string Sha256Hex(std::string_view data);
// The same without the extensions, for tests that compare the two.
std::string Sha256HexPortable(std::string_view data);

}  // namespace server::backend
