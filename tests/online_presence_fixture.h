#pragma once
// Presence at an online table as players meet it: a varnel-server process and four headless
// devices at one time scale, each fault run by a device's own control at a named round state
// ("at 8#3 cut 20": the third time trick play is under way, the network is out for 20 s).
// Every device records the games it finishes, so the devices still at the table can be
// compared card by card.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/client_process.h"
#include "tests/game_records_alike.h"
#include "tests/server_process.h"

namespace varnel::testing {

inline constexpr const char* kPresenceTimeScale = "16";
inline constexpr double kPresenceJoinBound = 30;     // real seconds for a device to reach the room
inline constexpr double kPresenceRoundsBound = 240;  // real seconds for the rounds a test waits for
inline constexpr double kPresenceGameBound = 400;    // real seconds for a whole game

// One device of the table: its control lines, and whether the computer plays its seat (a device
// without it leaves each turn to its timer).
struct PresenceDevice {
  std::vector<std::string> commands;
  bool autopilot = true;
};

// One bound for waits on several devices that run side by side.
class Deadline {
 public:
  explicit Deadline(double seconds)
      : end_(std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                 std::chrono::duration<double>(seconds))) {}
  double Left() const {
    return std::max(
        0.0, std::chrono::duration<double>(end_ - std::chrono::steady_clock::now()).count());
  }

 private:
  std::chrono::steady_clock::time_point end_;
};

class OnlinePresenceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--time-scale", kPresenceTimeScale, "--login-rate", "0"});
    ASSERT_NE(server_->port(), 0);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() /
           ("varnel-presence-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // A failed test keeps what each device traced beside its record, to read afterwards.
  void TearDown() override {
    if (HasFailure()) {
      for (std::size_t i = 0; i < devices_.size(); ++i)
        std::ofstream(dir_ / ("device" + std::to_string(i) + ".trace")) << devices_[i]->Output();
      std::cerr << "the devices' traces and records are kept in " << dir_.string() << "\n";
    } else {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
    devices_.clear();
  }

  // Four devices in one random room, device i with the control lines commands[i].
  void FourDevices(const std::vector<std::vector<std::string>>& commands) {
    std::vector<PresenceDevice> devices(4);
    for (std::size_t i = 0; i < commands.size() && i < 4; ++i) devices[i].commands = commands[i];
    FourDevices(devices);
  }
  void FourDevices(const std::vector<PresenceDevice>& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
      records_.push_back(dir_ / ("device" + std::to_string(i) + ".jsonl"));
      std::vector<std::string> args = {
          "--headless", "--trace",  "--seconds",       "100000",   "--time-scale",
          kPresenceTimeScale, "--seed", "3",          "--server", "127.0.0.1:" + std::to_string(server_->port()),
          "--table",    "random",   "--player-search", "480",      "--record",
          records_.back().string()};
      if (devices[i].autopilot) args.push_back("--autopilot");
      devices_.push_back(std::make_unique<ClientProcess>(args));
      for (const std::string& line : devices[i].commands) devices_.back()->Command(line);
      ASSERT_TRUE(devices_.back()->WaitFor("room-joined ", kPresenceJoinBound))
          << "device " << i << "\n"
          << devices_.back()->Output();
    }
  }
  ClientProcess& Device(int i) { return *devices_[static_cast<std::size_t>(i)]; }

  // Taps the OK button of the dialog device i shows, through the hit test; the button takes a
  // tap once the dialog has come up, so the tap is tried again until the dialog is answered.
  void TapDialogOk(int i) {
    ASSERT_TRUE(Device(i).WaitFor(" dialog-shown ", 10)) << Device(i).Output();
    const std::size_t answered = Device(i).Lines("dialog-answered").size();
    bool done = false;
    for (int attempt = 0; attempt < 20 && !done; ++attempt) {
      Device(i).Command("tap DialogCanvas/Dialog/DialogPanel/Panel/OkButton");
      done = Device(i).WaitForCount("dialog-answered", answered + 1, 2);
    }
    ASSERT_TRUE(done) << Device(i).Output();
  }

  // The first `rounds` round totals each listed device scored are the same.
  void ExpectRoundsAlike(const std::vector<int>& which, std::size_t rounds) {
    std::vector<std::string> reference;
    const Deadline deadline(kPresenceRoundsBound);
    for (int i : which) {
      ASSERT_TRUE(Device(i).WaitForCount("round-scored", rounds, deadline.Left()))
          << "device " << i << "\n"
          << Device(i).Output();
      std::vector<std::string> scores = Device(i).Lines("round-scored");
      scores.resize(rounds);
      if (reference.empty()) {
        reference = scores;
      } else {
        EXPECT_EQ(scores, reference) << "device " << i;
      }
    }
  }

  // The listed devices play the game to its end and record one and the same sound game.
  GameRecord ExpectGameAlike(const std::vector<int>& which) {
    std::vector<std::filesystem::path> records;
    std::vector<std::string> names;
    const Deadline deadline(kPresenceGameBound);
    for (int i : which) {
      EXPECT_TRUE(Device(i).WaitFor("game-recorded", deadline.Left()))
          << "device " << i << "\n"
          << Device(i).Output();
      records.push_back(records_[static_cast<std::size_t>(i)]);
      names.push_back("device " + std::to_string(i));
    }
    return ExpectRecordsAlike(records, names);
  }

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
  std::vector<std::unique_ptr<ClientProcess>> devices_;
  std::vector<std::filesystem::path> records_;
};

}  // namespace varnel::testing
