/*
 * Runs the device id against real files in temporary directories, and the host and port parser
 * against a table of accepted and refused texts.
 */
#include "platform/device_id.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/server_address.h"

namespace {

// The process id keeps parallel runs apart. The directory is removed but not created, so the code
// under test has to make it.
std::filesystem::path TempDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("varnel-device-id-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

std::string MachineIdText() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  std::getline(in, id);
  return id;
}

}  // namespace

TEST(DeviceIdTest, EachDataDirectoryIsItsOwnDeviceAndKeepsItsId) {
  const auto a = TempDir("a");
  const auto b = TempDir("b");
  const std::string idA = platform::DeviceUniqueIdentifier(a);
  EXPECT_EQ(idA.size(), 64u);
  EXPECT_EQ(platform::DeviceUniqueIdentifier(a), idA);  // the installation id was kept
  EXPECT_TRUE(std::filesystem::exists(a / platform::kInstallationIdFile));
  EXPECT_NE(platform::DeviceUniqueIdentifier(b), idA);
  const std::string machine = MachineIdText();
  // Skipped without a machine id, because an empty string is found in any text and the check would
  // fail.
  if (!machine.empty()) {
    EXPECT_EQ(idA.find(machine.substr(0, 8)), std::string::npos);
  }
  // A damaged id file is made anew rather than used.
  std::ofstream(a / platform::kInstallationIdFile) << "not an id\n";
  // Salt and machine id are unchanged, so a different result means a new installation id.
  EXPECT_NE(platform::DeviceUniqueIdentifier(a), idA);
  std::filesystem::remove_all(a);
  std::filesystem::remove_all(b);
}

TEST(ServerAddressTest, HostAndPortAreReadStrictly) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  // The rows cover both port limits (1 passes, 0 and 65536 do not) and show that an IPv6 host
  // needs its brackets and keeps them in the result.
  for (const Case& c :
       {Case{"127.0.0.1:47800", true, "127.0.0.1", 47800},
        Case{"game.example:1", true, "game.example", 1}, Case{"[::1]:8080", true, "[::1]", 8080},
        Case{"::1:8080", false, "", 0}, Case{"host", false, "", 0}, Case{"host:", false, "", 0},
        Case{":80", false, "", 0}, Case{"host:0", false, "", 0}, Case{"host:65536", false, "", 0},
        Case{"host:80x", false, "", 0}, Case{"a/b:80", false, "", 0},
        Case{"user@host:80", false, "", 0}}) {
    SCOPED_TRACE(c.text);
    auto parsed = platform::ParseHostPort(c.text);
    ASSERT_EQ(parsed.has_value(), c.ok);
    // Refused rows hold only fillers for host and port.
    if (c.ok) {
      EXPECT_EQ(parsed->host, c.host);
      EXPECT_EQ(parsed->port, c.port);
    }
  }
}
