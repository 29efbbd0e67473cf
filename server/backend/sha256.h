#pragma once
// SHA-256, used to keep credentials (custom ids, session tickets) out of the store in the clear.
#include <string>
#include <string_view>

namespace server::backend {

// Lower-case hex digest of the bytes.
std::string Sha256Hex(std::string_view data);

}  // namespace server::backend
