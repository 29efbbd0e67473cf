/*
 * Keeps the one server address of the process and splits address text into host and port. Set
 * stores its text as given, without parsing it, and takes no lock, so it has to finish before
 * other threads read the address.
 */
#include "platform/server_address.h"

#include <charconv>

namespace platform {

namespace {
struct Address {
  std::string hostPort;
  bool embedded = false;
};
Address& State() {
  static Address address;
  return address;
}
}  // namespace

std::optional<HostPort> ParseHostPort(const std::string& text) {
  // The last colon splits the text: "[::1]:47800" gives the host "[::1]", brackets kept, and port
  // 47800.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
  } else if (host.find(':') != std::string::npos) {
    return std::nullopt;  // an IPv6 host needs its brackets
  }
  for (char c : host)
    if (c == '/' || c == '@' || c == ' ' || c == '?' || c == '#') return std::nullopt;
  unsigned port = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, port);
  // Checking end against last refuses "80x", where from_chars stops after 80 without an error.
  if (ec != std::errc() || end != last || port == 0 || port > 65535) return std::nullopt;
  return HostPort{std::move(host), static_cast<std::uint16_t>(port)};
}

void ServerAddress::Set(std::string hostPort, bool embedded) {
  State() = {std::move(hostPort), embedded};
}

const std::string& ServerAddress::Get() {
  return State().hostPort;
}

bool ServerAddress::embedded() {
  return State().embedded;
}

std::string ServerAddress::BaseUrl() {
  return State().hostPort.empty() ? std::string() : "http://" + State().hostPort;
}

}  // namespace platform
