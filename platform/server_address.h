#pragma once
// Where the game's server is: "HOST:PORT" from --server, VARNEL_SERVER or the server the game
// runs itself; empty when the game talks to the server's cores in process (headless runs without
// --server, tests). Set once at start-up; the backend and room layers read it.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct HostPort {
  std::string host;
  std::uint16_t port = 0;
};

// "HOST:PORT" with a port of 1 to 65535 (an IPv6 host in brackets: "[::1]:47800").
std::optional<HostPort> ParseHostPort(const std::string& text);

class ServerAddress {
 public:
  static void Set(std::string hostPort, bool embedded);
  static const std::string& Get();
  // The game runs this server itself, on loopback.
  static bool embedded();
  // "http://HOST:PORT", empty without an address.
  static std::string BaseUrl();
};

}  // namespace platform
