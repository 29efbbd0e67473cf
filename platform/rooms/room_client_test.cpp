/*
 * Drives several room clients against the server's room core through RoomHub, in one process on
 * virtual time, and checks what each client reports. The fixture's Run advances the hub in small
 * steps and drains the main thread after each, so a test sees callbacks after a Run, or after a
 * client call that releases held ones. A Recorder per device turns callbacks into text lines,
 * which the tests compare along with the client's state. Most tests start from FormTable, after
 * which the device at index i holds actor number i + 1.
 */
#include "platform/rooms/room_client.h"

#include <gtest/gtest.h>

#include "engine/core/main_thread.h"
#include "platform/rooms/room_hub.h"
#include "server/rooms/room_codes.h"

namespace platform {
namespace {

namespace codes = server::rooms;

// Writes every callback as a short line.
class Recorder : public RoomCallbacks {
 public:
  std::vector<std::string> lines;
  void OnConnectedToMaster() override { lines.push_back("master-server"); }
  void OnJoinedLobby() override { lines.push_back("lobby"); }
  void OnCreatedRoom() override { lines.push_back("created"); }
  void OnCreateRoomFailed(int code, const std::string&) override {
    lines.push_back("create-failed " + std::to_string(code));
  }
  void OnJoinedRoom() override { lines.push_back("joined"); }
  void OnJoinRoomFailed(int code, const std::string&) override {
    lines.push_back("join-failed " + std::to_string(code));
  }
  void OnJoinRandomFailed(int code, const std::string&) override {
    lines.push_back("random-failed " + std::to_string(code));
  }
  void OnLeftRoom() override { lines.push_back("left-room"); }
  void OnPlayerEnteredRoom(const RoomPlayer& p) override {
    lines.push_back("entered " + std::to_string(p.actorNumber));
  }
  void OnPlayerLeftRoom(const RoomPlayer& p) override {
    // The suffix marks a player whose place is kept for a return: a cut link of actor 3 gives
    // "player-left 3 inactive".
    lines.push_back("player-left " + std::to_string(p.actorNumber) +
                    (p.isInactive ? " inactive" : ""));
  }
  void OnMasterClientSwitched(const RoomPlayer& p) override {
    lines.push_back("master " + std::to_string(p.actorNumber));
  }
  void OnDisconnected(int cause) override {
    lines.push_back("disconnected " + std::to_string(cause));
  }
  void OnEvent(int code, const RoomValue& content, int sender) override {
    lines.push_back("event " + std::to_string(code) + " " + content.dump() + " from " +
                    std::to_string(sender));
  }
  void OnRpc(const RoomCall& call) override {
    lines.push_back("rpc " + call.method + " " + call.args.dump() + " from " +
                    std::to_string(call.senderActor));
  }
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Keeps order and duplicates. The prefix must stand at the start of a line: "rpc call" picks
  // "rpc call [0,3] from 4" but not "rpc others [7] from 3".
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

struct Device {
  std::unique_ptr<RoomClient> client;
  Recorder rec;
};

class HubTable : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThread::Clear(); }
  void TearDown() override {
    devices.clear();
    // Comes after the devices are gone, so callbacks still queued cannot run in the next test
    // against a destroyed recorder.
    engine::MainThread::Clear();
  }

  Device& Add(double latency = 0.02) {
    // On the heap because the client is given a pointer to rec: when the vector grows, only the
    // owning pointers move and the Device stays put.
    auto d = std::make_unique<Device>();
    d->client = hub.CreateClient(latency);
    d->client->AddCallbackTarget(&d->rec);
    d->client->SetUserId("user" + std::to_string(devices.size()));
    devices.push_back(std::move(d));
    return *devices.back();
  }

  // 1/64 is exact in binary, so the step count does not drift: Run(0.5) makes 32 steps, while
  // Run(0.2) rounds up to 13, or 0.203125 s. Draining after each step lets a client's answer to a
  // callback leave in the next step, not after the whole span.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 64) {
      hub.Advance(1.0 / 64);
      engine::MainThread::Drain();
    }
  }

  // Four devices in one random room, device 0 the creator.
  void FormTable() {
    for (int i = 0; i < 4; ++i) {
      Device& d = Add(0.01 + 0.02 * i);
      ASSERT_TRUE(d.client->ConnectUsingSettings());
    }
    Run(0.5);
    RoomOptions options;
    options.customRoomProperties = {{"GameMode", "1"}};
    options.customRoomPropertiesForLobby = {"GameMode"};
    ASSERT_TRUE(devices[0]->client->CreateRoom("", options));
    Run(0.5);
    for (int i = 1; i < 4; ++i) {
      ASSERT_TRUE(devices[i]->client->JoinRandomRoom({{"GameMode", "1"}}, 4));
      // One join at a time, so actor numbers follow the index: device 1 becomes actor 2, device 3
      // becomes actor 4. The tests count on this.
      Run(0.5);
    }
    for (auto& d : devices) ASSERT_TRUE(d->client->InRoom());
  }

  RoomHub hub;
  // Declared after hub and so destroyed before it, as the clients' transports refer to the hub.
  std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(HubTable, CallbacksArriveLaterNeverInsideTheCall) {
  Device& a = Add();
  ASSERT_TRUE(a.client->ConnectUsingSettings());
  EXPECT_FALSE(a.client->ConnectUsingSettings());  // already connecting
  // No virtual time has passed and nothing was drained, so a line here would mean a callback ran
  // inside the call.
  EXPECT_TRUE(a.rec.lines.empty());
  Run(0.2);
  EXPECT_EQ(a.rec.lines, std::vector<std::string>{"master-server"});
  ASSERT_TRUE(a.client->JoinLobby());
  Run(0.2);
  EXPECT_TRUE(a.client->InLobby());
  a.client->SetLocalPlayerProperties({{"name", "Ann"}});
  RoomOptions options;
  ASSERT_TRUE(a.client->CreateRoom("DunloRoom_0001", options));
  EXPECT_FALSE(a.client->CreateRoom("DunloRoom_0002", options));  // a create is under way
  EXPECT_EQ(a.rec.lines.back(), "lobby");
  Run(0.2);
  // The refused second create must leave no trace: one "created", with "joined" as the last line.
  EXPECT_EQ(a.rec.Only("created").size(), 1u);
  EXPECT_EQ(a.rec.lines.back(), "joined");
  EXPECT_TRUE(a.client->IsMasterClient());
  EXPECT_EQ(a.client->LocalPlayer().actorNumber, 1);
  EXPECT_EQ(a.client->LocalPlayer().customProperties["name"], "Ann");
  EXPECT_EQ(a.client->CurrentRoom()->name, "DunloRoom_0001");

  Device& b = Add();
  b.client->ConnectUsingSettings();
  Run(0.2);
  b.client->JoinRoom("DunloRoom_0001");
  Run(0.2);
  EXPECT_TRUE(a.rec.Has("entered 2"));
  EXPECT_EQ(b.client->PlayerCount(), 2);
  // The name was set before the room existed, so this shows it being carried into the room and on
  // to a later joiner.
  EXPECT_EQ(b.client->Player(1)->customProperties["name"], "Ann");

  Device& c = Add();
  c.client->ConnectUsingSettings();
  Run(0.2);
  c.client->JoinRoom("DunloRoom_9999");
  Run(0.2);
  EXPECT_TRUE(c.rec.Has("join-failed " + std::to_string(codes::error::kNoSuchRoom)));
  // The failed join leaves the connection usable, so the same client can go on to try a name that
  // is taken.
  c.client->CreateRoom("DunloRoom_0001", options);
  Run(0.2);
  EXPECT_TRUE(c.rec.Has("create-failed " + std::to_string(codes::error::kNameInUse)));
}

TEST_F(HubTable, EveryDeviceSeesCallsInOneOrderDespiteDifferentLatencies) {
  FormTable();
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 4; ++i) devices[i]->client->Rpc(1, "call", RpcTarget::All, {round, i});
  devices[2]->client->Rpc(1, "others", RpcTarget::Others, {7});
  Run(1);
  auto first = devices[0]->rec.Only("rpc call");
  EXPECT_EQ(first.size(), 12u);
  // For equal lists a sender's own calls have to come back through the server too. If they ran at
  // once, device 3 would list [0,3] before [0,0].
  for (auto& d : devices) EXPECT_EQ(d->rec.Only("rpc call"), first);
  EXPECT_TRUE(devices[0]->rec.Has("rpc others [7] from 3"));
  EXPECT_FALSE(devices[2]->rec.Has("rpc others [7] from 3"));
}

TEST_F(HubTable, CutLinkMakesThePlayerInactiveAndRejoinRestoresIt) {
  FormTable();
  devices[2]->client->SetLocalPlayerProperties({{"avatarindex", 5}});
  Run(0.5);
  hub.CutLink(2);
  Run(0.5);
  EXPECT_TRUE(devices[2]->rec.Has("disconnected " + std::to_string(codes::cause::kSocketBroken)));
  EXPECT_TRUE(devices[0]->rec.Has("player-left 3 inactive"));
  EXPECT_EQ(devices[0]->client->PlayerCount(), 4);  // inactive actors still count
  EXPECT_TRUE(devices[0]->client->Player(3)->isInactive);

  ASSERT_TRUE(devices[2]->client->ReconnectAndRejoin());
  // Refused because the first rejoin is still under way.
  EXPECT_FALSE(devices[2]->client->ReconnectAndRejoin());
  Run(0.5);
  EXPECT_EQ(devices[2]->rec.lines.back(), "joined");
  EXPECT_EQ(devices[2]->client->LocalPlayer().actorNumber, 3);
  EXPECT_EQ(devices[2]->client->LocalPlayer().customProperties["avatarindex"], 5);
  EXPECT_TRUE(devices[0]->rec.Has("entered 3"));
  EXPECT_FALSE(devices[0]->client->Player(3)->isInactive);
}

TEST_F(HubTable, MasterSwitchArrivesForEveryoneAndIsMasterChangesOnlyThen) {
  FormTable();
  // The argument is an actor number, so it names device 2; the request comes from a client that is
  // not the master itself.
  ASSERT_TRUE(devices[1]->client->SetMasterClient(3));
  EXPECT_TRUE(devices[0]->client->IsMasterClient());
  Run(0.5);
  EXPECT_FALSE(devices[0]->client->IsMasterClient());
  EXPECT_TRUE(devices[2]->client->IsMasterClient());
  for (auto& d : devices) EXPECT_TRUE(d->rec.Has("master 3"));
  // The master leaves for good: the lowest active actor takes over.
  devices[2]->client->LeaveRoom();
  Run(0.5);
  // Actors 1, 2 and 4 remain, so the role goes to actor 1, which is device 0.
  EXPECT_TRUE(devices[0]->client->IsMasterClient());
  auto tail = devices[2]->rec.lines;
  ASSERT_GE(tail.size(), 2u);
  EXPECT_EQ(tail[tail.size() - 2], "left-room");
  EXPECT_EQ(tail.back(), "master-server");
  EXPECT_FALSE(devices[2]->client->ReconnectAndRejoin());  // a leave for good cannot be undone
}

TEST_F(HubTable, CachedEventReachesARejoinerAndDisconnectReports17) {
  FormTable();
  // This 17 is an event code, unrelated to the 17 that Disconnect reports as its cause further
  // down.
  devices[1]->client->RaiseEvent(17, true, EventReceivers::Others, true);
  Run(0.5);
  EXPECT_TRUE(devices[0]->rec.Has("event 17 true from 2"));
  devices[3]->client->Disconnect();
  EXPECT_FALSE(devices[3]->rec.Has("disconnected 17"));
  Run(0.5);
  EXPECT_TRUE(devices[3]->rec.Has("disconnected 17"));
  EXPECT_TRUE(devices[0]->rec.Has("player-left 4 inactive"));
  // Device 3 already got the event live; without the clear, its old line could hide a missing
  // replay.
  devices[3]->rec.lines.clear();
  ASSERT_TRUE(devices[3]->client->ReconnectAndRejoin());
  Run(0.5);
  EXPECT_EQ(devices[3]->rec.lines, (std::vector<std::string>{"joined", "event 17 true from 2"}));
}

TEST_F(HubTable, BackgroundKeepAliveHoldsTheSeatThenLetsItGo) {
  FormTable();
  Device& d = *devices[1];
  // Short absence within the keep-alive: still in the room; messages wait for the return.
  d.client->SetKeepAliveInBackground(60);
  d.client->OnApplicationPause(true);
  devices[0]->client->Rpc(1, "while-away", RpcTarget::All, RoomValue::array());
  // 30 s lies within the 60 s keep-alive, so pings go on and the server keeps the player active.
  Run(30);
  EXPECT_FALSE(d.rec.Has("rpc while-away [] from 1"));
  EXPECT_FALSE(devices[0]->rec.Has("player-left 2 inactive"));
  d.client->OnApplicationPause(false);
  // There is no Run in between: the return itself delivers what was held.
  EXPECT_TRUE(d.rec.Has("rpc while-away [] from 1"));
  EXPECT_TRUE(d.client->InRoom());

  // A long absence: heartbeats stop after 15 s, the server drops the device about 10 s later,
  // and on its return it learns it timed out.
  d.client->SetKeepAliveInBackground(15);
  d.client->OnApplicationPause(true);
  // After 20 s the last ping is about 5 s old, within the server's limit; the next 10 s bring that
  // to about 15 s, past it.
  Run(20);
  EXPECT_FALSE(devices[0]->rec.Has("player-left 2 inactive"));
  Run(10);
  EXPECT_TRUE(devices[0]->rec.Has("player-left 2 inactive"));
  EXPECT_FALSE(d.rec.Has("disconnected 8"));
  d.client->OnApplicationPause(false);
  EXPECT_EQ(d.rec.lines.back(), "disconnected 8");
  ASSERT_TRUE(d.client->ReconnectAndRejoin());
  Run(0.5);
  EXPECT_EQ(d.client->LocalPlayer().actorNumber, 2);
}

TEST_F(HubTable, FrozenDeviceIsDroppedByTheServerAndHearsWhy) {
  FormTable();
  hub.SetFrozen(3, true);
  Run(12);
  EXPECT_TRUE(devices[0]->rec.Has("player-left 4 inactive"));
  hub.SetFrozen(3, false);
  Run(0.5);
  // For a bare close of an awake device the hub reports kSocketBroken, so this cause has to come
  // from a frame the server sent before closing. That frame was held until the thaw.
  EXPECT_TRUE(devices[3]->rec.Has("disconnected " + std::to_string(codes::cause::kServerTimeout)));
}

TEST_F(HubTable, RoundTripFollowsTheLinkLatency) {
  Device& a = Add(0.05);
  a.client->ConnectUsingSettings();
  Run(5);
  // Pings start about 1 s after opening, so 5 s give about four pongs, each after 2 x 0.05 s, or
  // 100 ms.
  EXPECT_NEAR(a.client->RoundTripTime(), 100, 20);
  EXPECT_GE(a.client->CountOfRooms(), 0);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(HubTable, AnOutageDropsTheConnectionByTheDevicesOwnLivenessCheck) {
  FormTable();
  Device& d = *devices[2];
  d.client->SetNetworkOutage(true);
  devices[0]->client->Rpc(1, "during-outage", RpcTarget::All, RoomValue::array());
  // Just short of the 10 s silence limit; the 2 s that follow bring the total to 11.5 s and cross
  // it.
  Run(9.5);
  EXPECT_FALSE(d.rec.Has("rpc during-outage [] from 1"));
  EXPECT_TRUE(d.client->InRoom());
  Run(2);
  // Nothing from the server could arrive: the device's own check gave the connection up.
  EXPECT_EQ(d.rec.lines.back(), "disconnected " + std::to_string(codes::cause::kClientTimeout));
  EXPECT_FALSE(d.rec.Has("rpc during-outage [] from 1"));
  Run(2);
  EXPECT_TRUE(devices[0]->rec.Has("player-left 3 inactive"));
  // No network, no connection; once it is back the rejoin finds the same place.
  EXPECT_TRUE(d.client->ReconnectAndRejoin());
  Run(1);
  EXPECT_FALSE(d.client->InRoom());
  // The call returned true because an attempt was started; its failure arrives later, as a
  // callback.
  EXPECT_EQ(d.rec.lines.back(), "disconnected " + std::to_string(codes::cause::kConnectFailed));
  d.client->SetNetworkOutage(false);
  EXPECT_TRUE(d.client->ReconnectAndRejoin());
  Run(0.5);
  EXPECT_TRUE(d.client->InRoom());
  EXPECT_EQ(d.client->LocalPlayer().actorNumber, 3);
}

TEST_F(HubTable, AShortOutageDelaysFramesInOrderAndLosesNone) {
  FormTable();
  Device& d = *devices[1];
  d.client->SetNetworkOutage(true);
  devices[0]->client->Rpc(1, "one", RpcTarget::All, RoomValue::array());
  d.client->Rpc(1, "mine", RpcTarget::All, RoomValue::array());
  Run(0.2);
  devices[0]->client->Rpc(1, "two", RpcTarget::All, RoomValue::array());
  // 5.2 s of outage in all stays below the 10 s limit, so the connection survives.
  Run(5);
  EXPECT_FALSE(d.rec.Has("rpc one [] from 1"));
  EXPECT_FALSE(devices[0]->rec.Has("rpc mine [] from 2"));
  d.client->SetNetworkOutage(false);
  Run(0.5);
  // "one" and "two" were already bound for this device and pass at once; "mine" still has to reach
  // the server and come back, 0.03 s each way, so it is last.
  EXPECT_EQ(d.rec.Only("rpc "), (std::vector<std::string>{"rpc one [] from 1", "rpc two [] from 1",
                                                          "rpc mine [] from 2"}));
  EXPECT_TRUE(devices[0]->rec.Has("rpc mine [] from 2"));
  EXPECT_TRUE(d.client->InRoom());
}

}  // namespace
}  // namespace platform
