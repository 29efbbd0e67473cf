#pragma once
// The device's identifier for the backend's guest login. It is never the raw machine id: a
// salted hash of the machine id together with an installation id that is made once and kept in
// the data directory, so each data directory (each installation) is its own player, and the
// machine id cannot be read back from what the server stores.
#include <filesystem>
#include <string>

namespace platform {

// Lowercase hex, 64 characters. Makes the installation id file when it is missing; when it
// cannot be written, the id lasts for this run only (logged).
std::string DeviceUniqueIdentifier(const std::filesystem::path& dataDir);

inline constexpr const char* kInstallationIdFile = "installation-id";

}  // namespace platform
