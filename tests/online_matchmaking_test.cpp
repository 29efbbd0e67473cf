// Devices meet over real sockets: a varnel-server process on a free loopback port and one
// headless varnel process per device, all at one time scale, compared by their traces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/client_process.h"
#include "tests/server_process.h"

namespace varnel::testing {
namespace {

// The random table's search waits up to two minutes at real time, so that the four devices'
// starts fit in it on a loaded machine; it ends at the fourth. The private table waits as long
// as it takes.
constexpr const char* kRandomTimeScale = "1";
constexpr const char* kPrivateTimeScale = "4";
constexpr double kBound = 30;  // real seconds any one awaited line may take

std::vector<std::string> DeviceArgs(const ServerProcess& server, const char* timeScale,
                                    std::vector<std::string> table) {
  std::vector<std::string> args = {
      "--headless",   "--trace", "--seconds", "120",
      "--time-scale", timeScale, "--server",  "127.0.0.1:" + std::to_string(server.port())};
  args.insert(args.end(), table.begin(), table.end());
  return args;
}

// The fields of a "room-joined <room> <actor>" line.
std::pair<std::string, std::string> Joined(const std::string& line) {
  auto at = line.find("room-joined ");
  std::string rest = line.substr(at + 12);
  auto space = rest.find(' ');
  return {rest.substr(0, space), rest.substr(space + 1)};
}

TEST(OnlineMatchmaking, FourRandomDevicesMeetInOneRoomAndTheSearchEndsAtTheFourth) {
  ServerProcess server({"--time-scale", kRandomTimeScale});
  ASSERT_NE(server.port(), 0);
  std::vector<std::unique_ptr<ClientProcess>> devices;
  std::vector<std::string> rooms, actors;
  for (int i = 0; i < 4; ++i) {
    devices.push_back(std::make_unique<ClientProcess>(
        DeviceArgs(server, kRandomTimeScale, {"--table", "random", "--player-search", "120"})));
    auto line = devices.back()->WaitFor("room-joined ", kBound);
    ASSERT_TRUE(line) << "device " << i << "\n" << devices.back()->Output();
    auto [room, actor] = Joined(*line);
    rooms.push_back(room);
    actors.push_back(actor);
  }
  auto found = devices[0]->WaitFor("players-found ", kBound);
  ASSERT_TRUE(found) << devices[0]->Output();
  EXPECT_NE(found->find("players-found 4"), std::string::npos) << *found;
  for (int i = 1; i < 4; ++i) EXPECT_EQ(rooms[i], rooms[0]) << i;
  EXPECT_EQ(actors, (std::vector<std::string>{"1", "2", "3", "4"}));
  // Each device heard the master count the players in.
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(devices[i]->WaitFor("rpc sendActivePlayerCountRPC 1", kBound)) << i;
}

TEST(OnlineMatchmaking, FourDevicesMeetAtAPrivateTableByItsCode) {
  ServerProcess server({"--time-scale", kPrivateTimeScale});
  ASSERT_NE(server.port(), 0);
  std::vector<std::unique_ptr<ClientProcess>> devices;
  devices.push_back(std::make_unique<ClientProcess>(
      DeviceArgs(server, kPrivateTimeScale, {"--table", "private"})));
  auto codeLine = devices[0]->WaitFor("room-code ", kBound);
  ASSERT_TRUE(codeLine) << devices[0]->Output();
  const std::string code = codeLine->substr(codeLine->find("room-code ") + 10);
  ASSERT_EQ(code.size(), 4u);
  auto first = devices[0]->WaitFor("room-joined ", kBound);
  ASSERT_TRUE(first);
  EXPECT_EQ(Joined(*first).first, "DunloRoom_" + code);
  for (int i = 1; i < 4; ++i) {
    devices.push_back(std::make_unique<ClientProcess>(
        DeviceArgs(server, kPrivateTimeScale, {"--table", "private", "--code", code})));
    auto line = devices.back()->WaitFor("room-joined ", kBound);
    ASSERT_TRUE(line) << "device " << i << "\n" << devices.back()->Output();
    EXPECT_EQ(Joined(*line).first, "DunloRoom_" + code);
  }
  auto found = devices[0]->WaitFor("players-found ", kBound);
  ASSERT_TRUE(found) << devices[0]->Output();
  EXPECT_NE(found->find("players-found 4"), std::string::npos) << *found;
}

}  // namespace
}  // namespace varnel::testing
