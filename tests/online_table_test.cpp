// Whole online games over real sockets: a varnel-server process on a free loopback port and one
// headless autopilot varnel process per device, all at one time scale. Each device records the
// game it saw; the records must be the same on every device and pass the record check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/simulation/game_record.h"
#include "game/simulation/game_record_check.h"
#include "tests/client_process.h"
#include "tests/server_process.h"

namespace varnel::testing {
namespace {

// Game time runs this much faster than real time on the server and every device.
constexpr const char* kTimeScale = "16";
// Real seconds for a device to come into the room, and for a whole game to be played.
constexpr double kJoinBound = 30;
constexpr double kGameBound = 400;
// Every device plays with the same seed, so that the records' seed field agrees too; only the
// master's draws decide the game.
constexpr const char* kSeed = "3";

std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("varnel-online-table-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The text after a trace kind on a line of it ("T 1.0 seats 2 1h 2h 3c 4c" gives "2 1h ...").
std::string After(const std::string& line, const std::string& kind) {
  const auto at = line.find(kind + " ");
  return at == std::string::npos ? std::string() : line.substr(at + kind.size() + 1);
}

class OnlineTable : public ::testing::Test {
 protected:
  void StartServer() {
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{"--time-scale", kTimeScale});
    ASSERT_NE(server_->port(), 0);
  }

  // Starts a device and waits for it to be in the room.
  void AddDevice(std::vector<std::string> table) {
    const std::size_t i = devices_.size();
    const auto record = dir_ / ("device" + std::to_string(i) + ".jsonl");
    records_.push_back(record);
    table.insert(table.begin(), {"--seed", kSeed});
    auto args = AutopilotDeviceArgs(server_->port(), kTimeScale, record.string(), table);
    devices_.push_back(std::make_unique<ClientProcess>(args));
    ASSERT_TRUE(devices_.back()->WaitFor("room-joined ", kJoinBound)) << "device " << i << "\n"
                                                                      << devices_.back()->Output();
  }

  // Every device plays the game to its end; their records are one record, and it is sound.
  // Returns it.
  GameRecord ExpectOneSoundGame() {
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      EXPECT_TRUE(devices_[i]->WaitFor("game-recorded", kGameBound)) << "device " << i << "\n"
                                                                     << devices_[i]->Output();
    }
    std::vector<std::string> first = ReadLines(records_[0]);
    EXPECT_EQ(first.size(), 1u);
    if (first.empty()) return {};
    std::optional<GameRecord> record = ParseGameRecord(first[0]);
    EXPECT_TRUE(record.has_value()) << first[0];
    if (!record) return {};
    // Each device records what it was paid at its own seat; the rest is the same game.
    for (std::size_t i = 1; i < records_.size(); ++i) {
      const std::vector<std::string> lines = ReadLines(records_[i]);
      EXPECT_EQ(lines.size(), 1u) << "device " << i;
      if (lines.empty()) continue;
      std::optional<GameRecord> own = ParseGameRecord(lines[0]);
      EXPECT_TRUE(own.has_value()) << lines[0];
      if (!own) continue;
      for (const std::string& problem : CheckGameRecord(*own))
        ADD_FAILURE() << "device " << i << ": " << problem;
      GameRecord same = *own;
      same.payoutSeat = record->payoutSeat;
      same.payout = record->payout;
      EXPECT_EQ(GameRecordToJson(same), first[0]) << "device " << i;
    }
    EXPECT_TRUE(record->finished);
    EXPECT_NE(record->winner, MatchWinner::None);
    for (const std::string& problem : CheckGameRecord(*record)) ADD_FAILURE() << problem;
    return *record;
  }

  // Each device sat where the master seated it, saw the same seat list, and saw itself at the
  // bottom: device i is the i-th in the room, so its seat is i.
  void ExpectSeatsSeenAlike(const std::string& expectedSeats) {
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      auto line = devices_[i]->WaitFor("seats ", 5);
      ASSERT_TRUE(line) << "device " << i;
      EXPECT_EQ(After(*line, "seats"), std::to_string(i) + " " + expectedSeats) << "device " << i;
    }
  }

  std::filesystem::path dir_ =
      TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<ServerProcess> server_;
  std::vector<std::unique_ptr<ClientProcess>> devices_;
  std::vector<std::filesystem::path> records_;
};

TEST_F(OnlineTable, FourRandomDevicesPlayOneGameAndRecordItAlike) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  // The search waits long enough for four debug processes to start one after the other on a
  // loaded machine; it ends at the fourth arrival.
  for (int i = 0; i < 4; ++i)
    ASSERT_NO_FATAL_FAILURE(AddDevice({"--table", "random", "--player-search", "480"}));
  ExpectSeatsSeenAlike("1h 2h 3h 4h");
  const GameRecord record = ExpectOneSoundGame();
  ASSERT_EQ(record.seats.size(), 4u);
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(record.seats[static_cast<std::size_t>(seat)].player, seat + 1);
    EXPECT_FALSE(record.seats[static_cast<std::size_t>(seat)].computer);
  }
}

TEST_F(OnlineTable, FourDevicesAtAPrivateTablePlayOneGameAndRecordItAlike) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_NO_FATAL_FAILURE(AddDevice({"--table", "private"}));
  auto codeLine = devices_[0]->WaitFor("room-code ", kJoinBound);
  ASSERT_TRUE(codeLine) << devices_[0]->Output();
  const std::string code = After(*codeLine, "room-code");
  ASSERT_EQ(code.size(), 4u) << code;
  for (int i = 1; i < 4; ++i)
    ASSERT_NO_FATAL_FAILURE(AddDevice({"--table", "private", "--code", code}));
  ExpectSeatsSeenAlike("1h 2h 3h 4h");
  ExpectOneSoundGame();
}

TEST_F(OnlineTable, TwoHumansAndTheMastersTwoComputerSeatsPlayOneGameAlike) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  // Nobody else comes: the search ends with two, 239 s of game time (15 real seconds) after
  // the first arrival, long enough for the second debug process to start on a loaded machine.
  for (int i = 0; i < 2; ++i)
    ASSERT_NO_FATAL_FAILURE(AddDevice({"--table", "random", "--player-search", "240"}));
  auto found = devices_[0]->WaitFor("players-found ", kJoinBound);
  ASSERT_TRUE(found) << devices_[0]->Output();
  EXPECT_EQ(After(*found, "players-found"), "2");
  // Computer seats after the humans, their ids after the highest actor number.
  ExpectSeatsSeenAlike("1h 2h 3c 4c");
  const GameRecord record = ExpectOneSoundGame();
  ASSERT_EQ(record.seats.size(), 4u);
  EXPECT_EQ(record.seats[2], (SeatRecord{3, true}));
  EXPECT_EQ(record.seats[3], (SeatRecord{4, true}));
}

// A lone device at a random table plays a local game against three computer seats, in the room
// but telling it nothing. Headless without a server the room is the in-process one.
TEST_F(OnlineTable, ALoneDevicePlaysThreeComputerSeatsAndSendsNothingMore) {
  const auto record = dir_ / "lone.jsonl";
  ClientProcess device({"--headless", "--trace", "--autopilot", "--seconds", "100000", "--seed",
                        kSeed, "--record", record.string(), "--table", "random", "--player-search",
                        "3"});
  auto found = device.WaitFor("players-found ", kJoinBound);
  ASSERT_TRUE(found) << device.Output();
  EXPECT_EQ(After(*found, "players-found"), "1");
  auto seats = device.WaitFor("seats ", 5);
  ASSERT_TRUE(seats);
  EXPECT_EQ(After(*seats, "seats"), "0 1h 2c 3c 4c");
  ASSERT_TRUE(device.WaitFor("game-recorded", kGameBound)) << device.Output();
  // Whatever this device sent the room would have come back to it.
  bool searchOver = false;
  std::istringstream output(device.Output());
  for (std::string line; std::getline(output, line);) {
    if (line.find("players-found") != std::string::npos) searchOver = true;
    if (searchOver) {
      EXPECT_EQ(line.find(" rpc "), std::string::npos) << line;
    }
  }
  const std::vector<std::string> lines = ReadLines(record);
  ASSERT_EQ(lines.size(), 1u);
  std::optional<GameRecord> game = ParseGameRecord(lines[0]);
  ASSERT_TRUE(game.has_value());
  EXPECT_TRUE(game->finished);
  // A local game: no seats of an online table in its record.
  EXPECT_TRUE(game->seats.empty());
  for (const std::string& problem : CheckGameRecord(*game)) ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace varnel::testing
