/*
 * Hashes a fixed salt, the machine id and the installation id, joined with bars. The installation
 * id comes from its file and must be 32 lowercase hex digits; otherwise a new one is generated and
 * written back. The result stays the same as long as the machine id and that file do.
 */
#include "platform/device_id.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/log.h"
#include "server/backend/sha256.h"

namespace platform {

namespace {

// Changing the salt gives every installation a new account; it is not a secret.
constexpr const char* kSalt = "varnel-guest-device-v1";

// A file that cannot be opened reads as empty. Trailing carriage returns and spaces are dropped,
// since either would fail the hex check.
std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The second path is tried when the first is missing or has an empty first line. With neither, the
// result is empty and the installation id alone tells devices apart.
std::string MachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = FirstLine(path);
    if (!id.empty()) return id;
  }
  return {};
}

bool IsHex32(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string NewInstallationId() {
  std::random_device device;
  std::ostringstream out;
  // Four 32-bit draws of eight padded digits give the 32 characters that IsHex32 demands.
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    out << part;
  }
  return out.str();
}

// Written to a temporary file first and renamed, so a crash never leaves half an id.
bool WriteInstallationId(const std::filesystem::path& file, const std::string& id) {
  std::error_code ec;
  // The error is not checked here, because the open below fails if the directory is missing.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const std::string text = id + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The data must be on disk before the rename gives it the final name. The fsync stands first so
  // that it runs even after a short write.
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  if (!ok) return false;
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

}  // namespace

std::string DeviceUniqueIdentifier(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / kInstallationIdFile;
  std::string installation = FirstLine(file);
  if (!IsHex32(installation)) {
    if (!installation.empty())
      VLOG_WARN("device id: " << file.string() << " is not an id; made anew");
    installation = NewInstallationId();
    if (!WriteInstallationId(file, installation))
      VLOG_WARN("device id: cannot write " << file.string() << "; the id lasts for this run");
  }
  return server::backend::Sha256Hex(std::string(kSalt) + "|" + MachineId() + "|" + installation);
}

}  // namespace platform
