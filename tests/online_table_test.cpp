// Whole online games over real sockets: a varnel-server process on a free loopback port and one
// headless autopilot varnel process per device, all at one time scale. Each device records the
// game it saw; the records must be the same on every device and pass the record check. Where the
// players sit down for different stakes, each one's account on the backend must then hold what
// the game gave them: coins, experience, counters and the leaderboards' wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/services/achievement.h"
#include "game/simulation/game_record.h"
#include "game/simulation/game_record_check.h"
#include "platform/device_id.h"
#include "tests/client_process.h"
#include "tests/http_test_client.h"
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

// The title the game's skin logs in to, and what a new account starts with there.
constexpr const char* kTitleId = "varnel-title";
constexpr int kStartingCoins = 1000;

// Sent to a device before its game: it leaves for the menu as the final score shows, the way a
// player who is done does. The won game is still paid on the way out, and no next game takes a
// stake before the backend is read.
constexpr const char* kLeaveAtFinalScore = "at eGameShowScoreScreen leave";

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

  // Starts a device, hands it the control commands, and waits for it to be in the room.
  void AddDevice(std::vector<std::string> table, const std::vector<std::string>& commands = {}) {
    const std::size_t i = devices_.size();
    const auto record = dir_ / ("device" + std::to_string(i) + ".jsonl");
    records_.push_back(record);
    table.insert(table.begin(), {"--seed", kSeed});
    auto args = AutopilotDeviceArgs(server_->port(), kTimeScale, record.string(), table);
    devices_.push_back(std::make_unique<ClientProcess>(args));
    for (const std::string& command : commands) devices_.back()->Command(command);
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
    ownRecords_ = {*record};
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
      ownRecords_.push_back(*own);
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

  // Once every device has left for the menu and its backend calls have their answers, each
  // device's account holds what its own record of the game gives: the start, less its stake,
  // plus its payout and the achievements the game completed; the experience and the four
  // counters; and a won game on both leaderboards. Device i sat at seat i for stakes[i].
  void ExpectAccountsHoldTheGame(const std::vector<int>& stakes) {
    ASSERT_EQ(ownRecords_.size(), devices_.size());
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      // The boot shows the menu once; the way back from the table shows it again.
      ASSERT_TRUE(devices_[i]->WaitForCount("scene-ready IntroScene", 2, kJoinBound))
          << "device " << i << "\n"
          << devices_[i]->Output();
      devices_[i]->Command("backend-wait");
      ASSERT_TRUE(devices_[i]->WaitFor(" backend-idle ", kJoinBound)) << "device " << i << "\n"
                                                                      << devices_[i]->Output();
    }
    HttpTestClient http(server_->port());
    std::map<std::string, std::map<std::string, long long>> boards;
    // Any player's session reads a board; the first device's is as good as any.
    const std::string ticket = LogInAs(http, 0).value("sessionTicket", "");
    for (const char* board : {"WeeklyLeaderboard", "HighScoreLeaderboard"}) {
      HttpAnswer top = http.Post("/v1/GetLeaderboard",
                                 {{"statisticName", board}, {"maxResultsCount", 100}}, ticket);
      ASSERT_EQ(top.status, 200) << top.body.dump();
      for (const auto& row : top.body["data"]["leaderboard"])
        boards[board][row.value("playerId", "")] = row.value("statValue", 0LL);
    }
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      SCOPED_TRACE("device " + std::to_string(i));
      const GameRecord& record = ownRecords_[i];
      const int seat = static_cast<int>(i);
      ASSERT_EQ(record.payoutSeat, seat);
      EXPECT_EQ(record.stakes[i], stakes[i]);
      const bool won = (record.winner == MatchWinner::Us) == (seat % 2 == 0);
      // A won game pays the own stake and half of the two opponents' stakes; the partner's
      // stake does not count.
      const int opponents = record.stakes[(i + 1) % 4] + record.stakes[(i + 3) % 4];
      const int payout = won ? stakes[i] + opponents / 2 : 0;
      EXPECT_EQ(record.payout, payout);
      int roundsWon = 0;
      for (const RoundRecord& round : record.rounds) {
        const int ours = seat % 2 == 0 ? round.points.us : round.points.them;
        if (round.bidWinner % 2 == seat % 2 && ours >= round.bidAmount) ++roundsWon;
      }
      const int rounds = static_cast<int>(record.rounds.size());
      const int xp = 100 + 20 * rounds + 50 * roundsWon + (won ? 500 : 0);
      const int coins = kStartingCoins - stakes[i] + payout +
                        AchievementCoins(1, rounds, won ? 1 : 0, roundsWon);

      const nlohmann::json login = LogInAs(http, i);
      const nlohmann::json& payload = login["payload"];
      EXPECT_EQ(login.value("newlyCreated", true), false);
      EXPECT_EQ(payload["virtualCurrency"].value("CN", -1LL), coins) << payload.dump();
      const std::map<std::string, int> counters = {{"playerXP", xp},
                                                   {"gamesPlayed", 1},
                                                   {"gamesWon", won ? 1 : 0},
                                                   {"gameRoundsPlayed", rounds},
                                                   {"gameRoundsWon", roundsWon}};
      for (const auto& [key, value] : counters) {
        EXPECT_EQ(payload["userData"][key].value("value", std::string("absent")),
                  std::to_string(value))
            << key;
      }
      const std::string player = login.value("playerId", "");
      for (const char* board : {"WeeklyLeaderboard", "HighScoreLeaderboard"}) {
        long long stored = 0;
        for (const auto& statistic : payload["statistics"])
          if (statistic.value("name", "") == board) stored = statistic.value("value", 0LL);
        EXPECT_EQ(stored, won ? 1 : 0) << board;
        const auto row = boards[board].find(player);
        EXPECT_EQ(row != boards[board].end(), won) << board;
        if (row != boards[board].end()) {
          EXPECT_EQ(row->second, 1) << board;
        }
      }
    }
  }

  // Logs in again from device i's installation, as the device itself does, without making an
  // account; the answer's data.
  nlohmann::json LogInAs(HttpTestClient& http, std::size_t i) {
    std::string customId = platform::DeviceUniqueIdentifier(devices_[i]->dataDir());
    customId.resize(std::min<std::size_t>(customId.size(), 30));
    HttpAnswer answer = http.Post(
        "/v1/LoginWithCustomId",
        {{"titleId", kTitleId},
         {"customId", customId},
         {"createAccount", false},
         {"info", {{"virtualCurrency", true}, {"statistics", true}, {"userData", "all"}}}});
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    return answer.status == 200 ? answer.body["data"] : nlohmann::json::object();
  }

  // The coins of the achievements that a new account completes with one game's counts.
  static int AchievementCoins(int games, int rounds, int gamesWon, int roundsWon) {
    using Id = AchievementID;
    const std::pair<Id, int> counts[] = {
        {Id::play1game, games},           {Id::play25games, games},
        {Id::play50games, games},         {Id::play10gamerounds, rounds},
        {Id::play50gamerounds, rounds},   {Id::play100gamerounds, rounds},
        {Id::win1game, gamesWon},         {Id::win5games, gamesWon},
        {Id::win10games, gamesWon},       {Id::win20games, gamesWon},
        {Id::win10gameround, roundsWon},  {Id::win50gameround, roundsWon},
        {Id::win100gameround, roundsWon},
    };
    int coins = 0;
    for (const auto& [id, count] : counts)
      for (const Achievement& definition : DefaultAchievements())
        if (definition.achievementID() == AchievementIDName(id) &&
            count >= definition.stepsToComplete())
          coins += definition.completionReward();
    return coins;
  }

  std::filesystem::path dir_ =
      TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<ServerProcess> server_;
  std::vector<std::unique_ptr<ClientProcess>> devices_;
  std::vector<std::filesystem::path> records_;
  // Each device's own record of the game, in device order.
  std::vector<GameRecord> ownRecords_;
};

TEST_F(OnlineTable, FourRandomDevicesPlayOneGameAndRecordItAlike) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  // The search waits long enough for four debug processes to start one after the other on a
  // loaded machine; it ends at the fourth arrival. Partners sit for different stakes, so each
  // winner's payout shows that the opponents' stakes count and the partner's does not.
  const std::vector<int> stakes = {1000, 500, 500, 1000};
  for (int stake : stakes)
    ASSERT_NO_FATAL_FAILURE(AddDevice({"--table", "random", "--player-search", "480", "--stake",
                                       std::to_string(stake)},
                                      {kLeaveAtFinalScore}));
  ExpectSeatsSeenAlike("1h 2h 3h 4h");
  const GameRecord record = ExpectOneSoundGame();
  ASSERT_EQ(record.seats.size(), 4u);
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(record.seats[static_cast<std::size_t>(seat)].player, seat + 1);
    EXPECT_FALSE(record.seats[static_cast<std::size_t>(seat)].computer);
  }
  EXPECT_EQ(record.stakes, (std::array<int, 4>{1000, 500, 500, 1000}));
  ExpectAccountsHoldTheGame(stakes);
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
  // The two humans are opponents, for different stakes, beside computer seats of 500.
  const std::vector<int> stakes = {1000, 500};
  for (int stake : stakes)
    ASSERT_NO_FATAL_FAILURE(AddDevice({"--table", "random", "--player-search", "240", "--stake",
                                       std::to_string(stake)},
                                      {kLeaveAtFinalScore}));
  auto found = devices_[0]->WaitFor("players-found ", kJoinBound);
  ASSERT_TRUE(found) << devices_[0]->Output();
  EXPECT_EQ(After(*found, "players-found"), "2");
  // Computer seats after the humans, their ids after the highest actor number.
  ExpectSeatsSeenAlike("1h 2h 3c 4c");
  const GameRecord record = ExpectOneSoundGame();
  ASSERT_EQ(record.seats.size(), 4u);
  EXPECT_EQ(record.seats[2], (SeatRecord{3, true}));
  EXPECT_EQ(record.seats[3], (SeatRecord{4, true}));
  EXPECT_EQ(record.stakes, (std::array<int, 4>{1000, 500, 500, 500}));
  ExpectAccountsHoldTheGame(stakes);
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
