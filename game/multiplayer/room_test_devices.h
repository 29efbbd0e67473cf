/*
 * Puts several devices in one process: each added device pairs a room layer with its own scripted
 * table and presence, and all of them talk through one shared hub. A test sets the plain fields of
 * those two objects, moves time on with the run helpers, then reads back what the layer changed or
 * recorded. One step advances the hub and then the engine host. The layers hold plain pointers
 * into the devices, so teardown resets the engine frame before it frees them.
 */
#pragma once
// Several devices' room layers in one test process, each with its own room client on one
// in-process hub and a scripted card table, all on the engine's virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/main_thread.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/dialog_template.h"
#include "platform/device_facts.h"
#include "platform/rooms/room_hub.h"

namespace varnel::testing {

// A card table that answers from what the test sets: its launch settings, its seats, and a
// switch for whether the rules allow a peer's move.
class ScriptedTable : public TableLink {
 public:
  int type = kRandomTableType;
  std::string code;
  bool invited = false;
  bool started = false;
  bool deciding = false;
  int deferred = 0;
  bool noCoins = false;
  // Keyed by seat id. While this is empty the table counts as not seated, and the protocol refuses
  // the moves that name a seat.
  std::map<int, SeatFacts> seats;
  // One switch for the nest test and the four Can checks; IsDeckOrder does not look at it.
  bool rulesAllow = true;

  int tableType() const override { return type; }
  std::string joinRoomCode() const override { return code; }
  void SetJoinRoomCode(const std::string& c) override { code = c; }
  bool isInvitedToGame() const override { return invited; }
  void SetInvitedToGame(bool i) override { invited = i; }
  bool gameStarted() const override { return started; }
  bool decidingTrickWinner() const override { return deciding; }
  int deferredRequestCount() const override { return deferred; }
  bool showingNoCoinsDialog() const override { return noCoins; }
  std::optional<SeatFacts> Seat(int seat) const override {
    auto it = seats.find(seat);
    if (it == seats.end()) return std::nullopt;
    return it->second;
  }
  // Computer seats are passed over because their id is not an actor number and could equal one.
  std::optional<int> SeatOfPlayer(int actor) const override {
    for (auto& [seat, facts] : seats)
      if (!facts.isComputer && facts.playerId == actor) return seat;
    return std::nullopt;
  }
  // True for a permutation of 0 to 40. With exactly 41 entries, all in range and none repeated, no
  // index can be missing; an order holding 7 twice fails at the second 7.
  bool IsDeckOrder(const std::vector<int>& order) const override {
    std::vector<bool> seen(41, false);
    if (order.size() != seen.size()) return false;
    for (int i : order) {
      // The range test has to come first, since indexing the vector is unchecked.
      if (i < 0 || i >= 41 || seen[i]) return false;
      seen[i] = true;
    }
    return true;
  }
  bool IsNest(const std::vector<std::string>& cards) const override {
    return cards.size() == 5 && rulesAllow;
  }
  // The protocol asks this only about other devices' calls, so a device's own bid still goes
  // through with rulesAllow off.
  bool CanBid(int, int) const override { return rulesAllow; }
  bool CanNameTrump(int, int) const override { return rulesAllow; }
  bool CanLayNest(int, const std::vector<std::string>&) const override { return rulesAllow; }
  bool CanPlay(int, const std::string&) const override { return rulesAllow; }
};

// The table's presence side as the test sets it, recording what the layer asked of it.
class ScriptedPresence : public TablePresence {
 public:
  bool tableExists = true;
  int state = 0;
  bool autoMove = true;
  bool waiting = false;
  bool received = false;
  bool reconnected = false;
  std::optional<LocalSeatFacts> seat;
  // Operations in the order they were asked for. The two plain setters change their flag and leave
  // no entry here.
  std::vector<std::string> calls;

  bool exists() const override { return tableExists; }
  int gameState() const override { return state; }
  bool autoMoveToMainMenu() const override { return autoMove; }
  bool requesting() const override { return waiting; }
  bool alreadyReceivedMasterData() const override { return received; }
  void SetAlreadyReceivedMasterData(bool r) override { received = r; }
  void SetReconnectedToGame(bool r) override { reconnected = r; }
  std::optional<LocalSeatFacts> localSeat() const override { return seat; }
  void ShowOverlayBg(bool show) override { calls.push_back(show ? "overlay on" : "overlay off"); }
  void HideWinLostAnimations() override { calls.push_back("hide win-lost"); }
  void StopAllTimers() override { calls.push_back("stop timers"); }
  void handlePause(bool pause, bool, bool isRejoining) override {
    calls.push_back(std::string("handlePause ") + (pause ? "true" : "false") +
                    (isRejoining ? " rejoining" : ""));
  }
  // Nothing here clears the flag again; a test that needs a second request sets waiting back
  // itself.
  void SetRequestingFlag() override {
    waiting = true;
    calls.push_back("requesting");
  }
  void FindAndMakeRealPlayerAsMasterClient() override { calls.push_back("hand over"); }
  // Compares the whole text: "handlePause true" does not match a recorded "handlePause true
  // rejoining".
  bool Called(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

// The layer is given the addresses of table and presence, so a device must stay where it was
// built.
struct RoomDevice {
  ScriptedTable table;
  ScriptedPresence presence;
  PhotonManager* layer = nullptr;
  platform::RoomClient& client() { return *layer->client(); }
  TableProtocol& protocol() { return layer->protocol(); }
  TableEvents& events() { return layer->tableEvents(); }
  int actor() { return client().LocalPlayer().actorNumber; }
};

class RoomDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::DeviceFacts::SetReachabilityOverride(true);
    CreateDialogBox();
  }
  // Besides the devices this undoes process-wide state, such as an outage a test switched on,
  // which would otherwise carry over into the next test.
  void TearDown() override {
    engine::Frame::Reset();  // the layers and their clients go before the hub
    devices.clear();
    platform::DeviceFacts::SetReachabilityOverride(std::nullopt);
    platform::DeviceFacts::SetNetworkOutage(false);
    PhotonManager::continueToMainMenu = nullptr;
    Game::ResetForTests();
  }

  // Builds a device without connecting it. The returned reference stays valid as more are added,
  // because the vector holds pointers and not the devices themselves.
  RoomDevice& Add(int tableType = kRandomTableType, double latency = 0.02) {
    auto d = std::make_unique<RoomDevice>();
    d->table.type = tableType;
    auto* object = engine::GameObject::Create("Device" + std::to_string(devices.size()));
    d->layer =
        object->AddComponent<PhotonManager>(hub.CreateClient(latency), &d->table, &d->presence);
    devices.push_back(std::move(d));
    return *devices.back();
  }

  void Run(double seconds) {
    for (double t = 0; t < seconds; t += engine::kHeadlessStep) {
      hub.Advance(engine::kHeadlessStep);
      host.Step();
    }
  }
  // The condition is tested before each step and once more at the end, so one met by the very last
  // step still counts, and one already true costs no time.
  bool RunUntil(const std::function<bool()>& done, double timeout) {
    for (double t = 0; t < timeout; t += engine::kHeadlessStep) {
      if (done()) return true;
      hub.Advance(engine::kHeadlessStep);
      host.Step();
    }
    return done();
  }

  // n devices at one random table, each launched once the one before is in the room.
  void FormRandomTable(int n) {
    for (int i = 0; i < n; ++i) {
      RoomDevice& d = Add();
      d.layer->Connect();
      // A failed assertion returns from this helper alone; the calling test goes on unless it
      // checks for a fatal failure.
      ASSERT_TRUE(RunUntil([&] { return d.layer->inRoom(); }, 10)) << "device " << i;
    }
    Run(0.5);
  }
  // Seat i is device i's human player.
  void SeatEveryone() {
    // Copies the actor numbers as they are now into each device's table, so call it once everyone
    // has joined.
    for (auto& d : devices)
      for (std::size_t i = 0; i < devices.size(); ++i)
        d->table.seats[static_cast<int>(i)] = SeatFacts{devices[i]->actor(), false, false};
  }

  // Declared first so that it is destroyed last, after the host and the devices.
  platform::RoomHub hub;
  engine::HeadlessHost host;
  std::vector<std::unique_ptr<RoomDevice>> devices;
};

}  // namespace varnel::testing
