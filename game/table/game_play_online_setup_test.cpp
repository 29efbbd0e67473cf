// An online table in one process: this device's table and room layer on the in-process room
// hub, with the master's device played by the test through a room layer of its own, all on the
// virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/random.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/room_test_devices.h"
#include "game/services/player_profile.h"
#include "game/simulation/game_record.h"
#include "game/table/computer_player.h"
#include "game/table/deck_rules.h"
#include "game/table/nest_rules.h"
#include "game/table/game_play_script.h"
#include "game/table/table_room_link.h"
#include "game/table/table_snapshot.h"
#include "game/table/table_recording.h"
#include "game/table/table_test_launch.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"
#include "game/table/trick_rules.h"
#include "game/table/varnel_player.h"
#include "game/table/varnel_player_state.h"
#include "game/ui/dialog_box.h"
#include "platform/device_facts.h"
#include "platform/rooms/room_hub.h"

namespace varnel {
namespace {

using testing::ScriptedPresence;
using testing::ScriptedTable;

class OnlineTableOnHub : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::DeviceFacts::SetReachabilityOverride(true);
    PhotonManager::clientFactory = [this] { return hub_.CreateClient(0.02); };
    TableRoomLink::Install();
  }
  void TearDown() override {
    TableRecording::SetRecorder(nullptr);
    engine::Frame::Reset();  // the layers and their clients go before the hub
    PhotonManager::clientFactory = nullptr;
    PhotonManager::continueToMainMenu = nullptr;
    GamePlayScript::mTableType = Constants::OFFLINE;
    platform::DeviceFacts::SetReachabilityOverride(std::nullopt);
    Game::ResetForTests();
  }

  bool RunUntil(const std::function<bool()>& done, double timeout) {
    for (double t = 0; t < timeout; t += engine::kHeadlessStep) {
      if (done()) return true;
      hub_.Advance(engine::kHeadlessStep);
      host_.Step();
    }
    return done();
  }

  // The master's device, played by the test, opens the room.
  void OpenRoomOnTheMastersDevice() {
    auto* object = engine::GameObject::Create("MasterDevice");
    engine::DontDestroyOnLoad(object);
    master_ = object->AddComponent<PhotonManager>(hub_.CreateClient(0.02), &masterTable_,
                                                  &masterPresence_);
    master_->Connect();
    ASSERT_TRUE(RunUntil([&] { return master_->inRoom(); }, 10));
  }

  // This device's table boots and joins the room.
  void JoinTable() {
    table_ = testing::BootTable(host_, {.tableType = Constants::MULTIPLAYER});
    ASSERT_NE(table_, nullptr);
    PhotonManager::Create();
    ASSERT_TRUE(RunUntil([&] { return PhotonManager::instance && PhotonManager::instance->inRoom(); },
                         10));
  }

  // The master's device opens the room; this device's table joins it and is seated at seat 1
  // (or 0), beside the master at seat 0 (or 1) and two computer seats.
  void SeatTable(int localSeat = 1) {
    ASSERT_NO_FATAL_FAILURE(OpenRoomOnTheMastersDevice());
    ASSERT_NO_FATAL_FAILURE(JoinTable());
    const int masterActor = master_->client()->LocalPlayer().actorNumber;
    localActor_ = PhotonManager::LocalPlayerID();
    masterTable_.seats = {{localSeat, {localActor_, false, false}},
                          {1 - localSeat, {masterActor, false, false}},
                          {2, {localActor_ + 1, true, false}},
                          {3, {localActor_ + 2, true, false}}};
    master_->protocol().onReceived = [this](const platform::RoomCall& call) {
      if (call.senderActor == localActor_) received_.push_back(call.method);
    };
    std::vector<int> humans = {masterActor, localActor_};
    if (localSeat == 0) std::swap(humans[0], humans[1]);
    master_->protocol().sendPlayersInfo({"Ada", "Bo"}, {1, 2}, humans);
    ASSERT_TRUE(RunUntil([&] { return table_->mAllPlayerList.size() == 4u; }, 5));
    ASSERT_EQ(table_->GetRealPlayerObject()->mPlayerSeatID, localSeat);
  }

  // The master's deal: the order, this device's acknowledgement of it, then the deal itself.
  void Deal(const std::vector<int>& order) {
    const auto acks = Count("acknowledgeCardShuffle");
    master_->protocol().updateCardIndices(order);
    ASSERT_TRUE(RunUntil([&] { return Count("acknowledgeCardShuffle") > acks; }, 5))
        << "the order was not acknowledged in state " << table_->mGameState;
    master_->protocol().callAdditionalDealCardRPC();
    ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 10));
  }

  // The master's device shows this device its result screen, as a returning player gets it.
  void ShowResult() {
    table_->CopyGameDatatoDataSerializableClass();
    table_->CopyBidGameDataToDataSerializableClass();
    VarnelData game = table_->mVarnelData;
    game.mGameState = eGameShowResultScreen;
    master_->protocol().sendGamePlayInfoToPlayer(localActor_, SnapshotToJson(game),
                                                 SnapshotToJson(table_->mDunlo_BidData), 8.0f);
    ASSERT_TRUE(RunUntil([&] { return table_->mIsShowingResultScene; }, 5));
    ASSERT_EQ(table_->mGameState, eGameShowResultScreen);
  }

  // This device's table opens the room and is its master; `peers` devices of the test join it,
  // answer the set-up, the deal and the bids as a table would, and are seated after it, the
  // rest of the seats the computer's.
  void SeatTableAsMaster(int peers) {
    table_ = testing::BootTable(host_, {.tableType = Constants::MULTIPLAYER});
    ASSERT_NE(table_, nullptr);
    PhotonManager::Create();
    ASSERT_TRUE(RunUntil([&] { return PhotonManager::instance && PhotonManager::instance->inRoom(); },
                         10));
    localActor_ = PhotonManager::LocalPlayerID();
    for (int i = 0; i < peers; ++i) {
      Peer& peer = peers_.emplace_back();
      peer.seat = i + 1;
      auto* object = engine::GameObject::Create("PeerDevice" + std::to_string(i));
      engine::DontDestroyOnLoad(object);
      peer.layer = object->AddComponent<PhotonManager>(hub_.CreateClient(0.02), &peer.table,
                                                       &peer.presence);
      peer.layer->protocol().onReceived = [&peer, this](const platform::RoomCall& call) {
        TableProtocol& p = peer.layer->protocol();
        if (call.method == "setBidAmountRPC") p.ackBidAmountReceieved();  // anyone's bid
        if (call.senderActor != localActor_) return;
        peer.fromTable.push_back(call);
        if (call.method == "transferPlayersInfo") p.tableSet();
        if (call.method == "setCardIndices") p.onCardsUpdated();
        if (call.method == "sendDiscardedNestCardInfoRPC") p.ackDiscardedNestcardInfoRecieved();
        if (call.method == "setBidTurnRPC" && peer.passes && call.args[0] == peer.seat)
          p.setBidingAmount(peer.seat, kBidPass);
      };
      peer.layer->Connect();
      ASSERT_TRUE(RunUntil([&] { return peer.layer->inRoom(); }, 10));
    }
    ASSERT_TRUE(RunUntil([&] { return table_->mAllPlayerList.size() == 4u; }, 60));
    ASSERT_EQ(table_->GetRealPlayerObject()->mPlayerSeatID, 0);
    ASSERT_TRUE(PhotonManager::IsMasterClient());
  }

  // The master's device opens the room, and this device and another player's join it, this
  // device first or second: the room makes the first to join the master when the master goes.
  // The master seats the three of them at seats 0, 1 and 2 in that order, with a computer at 3.
  void SeatWithAnotherPlayer(bool thisDeviceJoinsFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenRoomOnTheMastersDevice());
    Peer& other = peers_.emplace_back();
    auto joinOther = [&] {
      auto* peerObject = engine::GameObject::Create("OtherDevice");
      engine::DontDestroyOnLoad(peerObject);
      other.layer = peerObject->AddComponent<PhotonManager>(hub_.CreateClient(0.02), &other.table,
                                                            &other.presence);
      other.layer->protocol().onReceived = [&other, this](const platform::RoomCall& call) {
        if (call.method == "transferPlayersInfo") other.layer->protocol().tableSet();
        if (call.method == "setCardIndices") other.layer->protocol().onCardsUpdated();
        if (call.senderActor == localActor_) other.received.push_back(call.method);
      };
      other.layer->Connect();
      return RunUntil([&] { return other.layer->inRoom(); }, 10);
    };
    if (!thisDeviceJoinsFirst) {
      ASSERT_TRUE(joinOther());
    }
    ASSERT_NO_FATAL_FAILURE(JoinTable());
    Game::SetUIState(UIScreens::GameplayScreen);  // a new master acts only there
    if (thisDeviceJoinsFirst) {
      ASSERT_TRUE(joinOther());
    }
    localActor_ = PhotonManager::LocalPlayerID();
    const int masterActor = master_->client()->LocalPlayer().actorNumber;
    const int otherActor = other.layer->client()->LocalPlayer().actorNumber;
    const int localSeat = thisDeviceJoinsFirst ? 1 : 2;
    seated_ = {{0, {masterActor, false, false}},
               {localSeat, {localActor_, false, false}},
               {3 - localSeat, {otherActor, false, false}},
               {3, {std::max(localActor_, otherActor) + 1, true, false}}};
    masterTable_.seats = seated_;
    other.table.seats = seated_;
    master_->protocol().onReceived = [this](const platform::RoomCall& call) {
      if (call.senderActor == localActor_) received_.push_back(call.method);
    };
    master_->protocol().sendPlayersInfo({"Ada"}, {1}, {masterActor, std::min(localActor_, otherActor),
                                                       std::max(localActor_, otherActor)});
    ASSERT_TRUE(RunUntil([&] { return table_->mAllPlayerList.size() == 4u; }, 5));
    ASSERT_EQ(table_->GetRealPlayerObject()->mPlayerSeatID, localSeat);
  }

  // The deck in its unshuffled order, and the same reversed: two rounds' orders.
  static std::vector<int> InOrder() {
    std::vector<int> order(41);
    std::iota(order.begin(), order.end(), 0);
    return order;
  }
  const std::vector<int> first_ = InOrder();
  const std::vector<int> reversed_{first_.rbegin(), first_.rend()};

  std::size_t Count(const std::string& method) const {
    return static_cast<std::size_t>(std::count(received_.begin(), received_.end(), method));
  }

  platform::RoomHub hub_;
  engine::HeadlessHost host_;
  ScriptedTable masterTable_;
  ScriptedPresence masterPresence_;
  PhotonManager* master_ = nullptr;
  struct Peer {
    ScriptedTable table;
    ScriptedPresence presence;
    PhotonManager* layer = nullptr;
    std::vector<std::string> received;  // the calls of this device's table it was sent
    int seat = -1;
    bool passes = false;  // passes at each of its bidding turns
    std::vector<platform::RoomCall> fromTable;
    // The table's calls of `method` whose first argument is `arg`.
    std::size_t Sent(const std::string& method, int arg) const {
      return static_cast<std::size_t>(
          std::count_if(fromTable.begin(), fromTable.end(), [&](const platform::RoomCall& c) {
            return c.method == method && !c.args.empty() && c.args[0] == arg;
          }));
    }
  };
  std::deque<Peer> peers_;
  GamePlayScript* table_ = nullptr;
  int localActor_ = -1;
  std::vector<std::string> received_;
  std::map<int, SeatFacts> seated_;
};

// A device back from the background at a round's result gets the master's result screen just
// before the master deals the next round: it leaves the result for the new round and
// acknowledges the order, so the master's deal can go on.
TEST_F(OnlineTableOnHub, ADeviceShownTheResultFollowsTheMastersNextRound) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));

  ASSERT_NO_FATAL_FAILURE(ShowResult());

  ASSERT_NO_FATAL_FAILURE(Deal(reversed_));
  EXPECT_EQ(table_->mCurrentCardDeckIndices, reversed_);
  EXPECT_FALSE(table_->mIsShowingResultScene);
}

// Acknowledgements are counted without their senders, and a new master's recovery sends its own
// again: the ready-for-the-next-round step can complete a second time after the deal. The table
// goes on with the round it was dealt.
TEST_F(OnlineTableOnHub, AReadyStepCompletedAgainAfterTheDealChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  ASSERT_NO_FATAL_FAILURE(ShowResult());
  // Two of the two devices' acknowledgements complete the step; the master sends them all.
  auto completeReady = [this] {
    for (int i = 0; i < 2; ++i) master_->protocol().ackReadyForNextRound();
  };
  completeReady();
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameDealCardsState; }, 5));
  ASSERT_NO_FATAL_FAILURE(Deal(reversed_));
  completeReady();
  RunUntil([] { return false; }, 2);
  EXPECT_EQ(table_->mGameState, eGameBiddingState);
  EXPECT_EQ(table_->mCurrentCardDeckIndices, reversed_);
}

// The player at seat 1 lets its bidding turn run out and then leaves the table for good before
// its own device passed: the master's computer bids for the seat at once, without another
// turn's wait, and the auction goes on. (With a second player still at the table, so the
// master is not left alone, which would end the turn anyway.)
TEST_F(OnlineTableOnHub, APlayerWhoseBidTimeRanOutLeavesAndTheComputerBidsForItAtOnce) {
  ASSERT_NO_FATAL_FAILURE(SeatTableAsMaster(2));
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 10));
  // Seat 0 is this device's player, who does not tap either: its own timer passes for it.
  ASSERT_TRUE(RunUntil([&] { return table_->GetCurrentPlayerIndex() == 1; }, 30));
  VarnelPlayer* seat = table_->GetPlayerObject(1);
  ASSERT_NE(seat, nullptr);
  ASSERT_TRUE(RunUntil([&] { return seat->mTurnTimer && seat->mTurnTimer->isTimedOutMethodCalled(); },
                       30));
  EXPECT_FALSE(table_->mAuction.mBidPassed[1]);
  peers_.front().layer->LeaveRoom();
  EXPECT_TRUE(RunUntil([&] { return table_->mAuction.mBidPassed[1]; }, 3))
      << "seat 1 still waits in state " << table_->mGameState;
  EXPECT_TRUE(seat->mIsAIPlayer);
  EXPECT_TRUE(RunUntil([&] { return table_->GetCurrentPlayerIndex() != 1; }, 3));
}

// Seat 0 opens every online auction, but on a device that is not the master it bids only once
// the master's turn has come: a bid sent before would reach the others ahead of the turn.
TEST_F(OnlineTableOnHub, SeatZeroBidsOnlyOnTheMastersTurn) {
  ASSERT_NO_FATAL_FAILURE(SeatTable(0));
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  RunUntil([] { return false; }, 1);
  EXPECT_FALSE(IsInteractable(table_->widgets().bidButton.get()));
  master_->protocol().setBidTurn(0);
  EXPECT_TRUE(RunUntil([&] { return IsInteractable(table_->widgets().bidButton.get()); }, 5));
}

// Guests who never chose a picture (both devices of this table) each show a stand-in picked
// from their seat's player, not the "P" of their "Player_" names; the computer seats the master
// draws take none of the pictures the humans show.
TEST_F(OnlineTableOnHub, GuestsWithoutAPictureShowAStandInThatNoComputerSeatShowsToo) {
  AppPreferences::UseMemoryStore();
  PlayerProfile::guestAvatarIndex(-1);
  ASSERT_NO_FATAL_FAILURE(SeatTableAsMaster(1));
  std::vector<engine::SpritePtr> humans, computers;
  for (const auto& seat : table_->mAllPlayerList) {
    SCOPED_TRACE("seat " + std::to_string(seat->mPlayerSeatID));
    ASSERT_TRUE(seat->mProfilePicImage);
    const engine::SpritePtr picture =
        seat->mProfilePicImage->GetComponent<engine::Image>()->sprite();
    EXPECT_TRUE(picture);
    EXPECT_FALSE(seat->mProfilePicImage->Find("initial")->activeSelf());
    if (!seat->mIsAIPlayer) {
      EXPECT_EQ(seat->guestAvatarIndex, -1);
    }
    (seat->mIsAIPlayer ? computers : humans).push_back(picture);
  }
  ASSERT_EQ(humans.size(), 2u);
  for (const engine::SpritePtr& picture : computers)
    EXPECT_EQ(std::count(humans.begin(), humans.end(), picture), 0);
  // However the draw falls: with the humans showing every computer picture but one, a computer
  // seat gets that one.
  std::set<int> pictures;
  for (const AIPlayerProfile& p : GameSkinData::gameSkin()->currentGameData().aiPlayerProfiles())
    pictures.insert(p.avatarID());
  ASSERT_GT(pictures.size(), 1u);
  const int free = *pictures.rbegin();
  const std::vector<int> shown(pictures.begin(), std::prev(pictures.end()));
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    engine::Random::SeedAll(seed);
    const std::vector<ComputerProfile> drawn = table_->GetRandomAIPlayers(1, shown);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].avatarIndex, free) << "seed " << seed;
  }
}

// The master leaves while the final score shows, before its own acknowledgement: this device,
// the new master, finds the step complete without it and starts everyone's final-score
// countdown, as at the round's result. The score screen is a state of its own online.
TEST_F(OnlineTableOnHub, ANewMasterAtTheFinalScoreStartsTheCountdownTheOldOneOwed) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  int countdowns = 0;
  engine::Event<>::Subscription counted(PhotonManager::events.onStartScoreSceneCountdown,
                                        [&] { ++countdowns; });
  Game::SetUIState(UIScreens::GameplayScreen);  // the HUD's, which this table has not
  table_->mGameState = eGameShowScoreScreen;
  PhotonManager::Protocol().mFinalScoreScreenDisplayedAck = 1;  // this device's own
  master_->LeaveRoom();
  ASSERT_TRUE(RunUntil([&] { return PhotonManager::IsMasterClient(); }, 10));
  EXPECT_TRUE(RunUntil([&] { return countdowns == 1; }, 5));
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(countdowns, 1);
}

// The master goes at the first deal, after the seats were set and before its deck order reached
// anyone, and one of the two players left takes over and deals. A device that learns of the
// departure before it deals plays seat 0 as a computer seat from then on (at a random table; a
// new master that learns of it first keeps a paused player's seat while the room keeps the
// place), so what the seat is at a device's deal depends on timing: the record names the seats
// as the table was seated, alike on every device. A new master keeps the seats it was given
// (seating the room's players of now would move everyone a seat on its device alone).
struct MasterGoesAtTheFirstDeal {
  bool forGood;          // it leaves the room, or it drops and the room keeps its place
  bool thisDeviceDeals;  // this device takes the master's role, or the other player does
};

void PrintTo(const MasterGoesAtTheFirstDeal& c, std::ostream* out) {
  *out << (c.forGood ? "leaves, " : "drops, ") << (c.thisDeviceDeals ? "this device" : "the other")
       << " takes over";
}

class SeatsOfTheRecord : public OnlineTableOnHub,
                         public ::testing::WithParamInterface<MasterGoesAtTheFirstDeal> {};

TEST_P(SeatsOfTheRecord, AreTheSeatsAsSeatedWhenTheMasterGoesAtTheFirstDeal) {
  const MasterGoesAtTheFirstDeal& c = GetParam();
  GameRecorder recorder(0, 0);
  TableRecording::SetRecorder(&recorder);
  // The room's order of arrival decides who is master next: the lowest actor left.
  ASSERT_NO_FATAL_FAILURE(SeatWithAnotherPlayer(c.thisDeviceDeals));
  Peer& other = peers_.front();
  const int masterActor = master_->client()->LocalPlayer().actorNumber;
  const int otherActor = other.layer->client()->LocalPlayer().actorNumber;
  const int computerId = seated_.at(3).playerId;
  const int localSeat = table_->GetRealPlayerObject()->mPlayerSeatID;

  if (c.forGood) {
    master_->LeaveRoom();
  } else {
    std::string error;
    ASSERT_TRUE(master_->DropConnection(error)) << error;
  }
  if (c.thisDeviceDeals) {
    ASSERT_TRUE(RunUntil([&] { return PhotonManager::IsMasterClient(); }, 10));
  } else {
    ASSERT_TRUE(RunUntil([&] { return other.layer->isMasterClient(); }, 10));
    ASSERT_TRUE(RunUntil([&] { return table_->GetPlayerObject(0)->mPaused; }, 10));
    std::vector<int> order(41);
    std::iota(order.begin(), order.end(), 0);
    other.layer->protocol().updateCardIndices(order);
    RunUntil([] { return false; }, 1);
    other.layer->protocol().callAdditionalDealCardRPC();
  }
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 30))
      << "state " << table_->mGameState;
  // The seats stand as the old master set them: a new master does not seat the table again.
  EXPECT_EQ(table_->GetRealPlayerObject()->mPlayerSeatID, localSeat);
  EXPECT_EQ(table_->GetPlayerObject(0)->mPlayerID, masterActor);
  EXPECT_TRUE(table_->GetPlayerObject(0)->mPaused) << "the master plays the seat of the player who went";
  EXPECT_EQ(recorder.record().seats,
            (std::vector<SeatRecord>{{masterActor, false},
                                     {std::min(localActor_, otherActor), false},
                                     {std::max(localActor_, otherActor), false},
                                     {computerId, true}}));
}

INSTANTIATE_TEST_SUITE_P(EitherWay, SeatsOfTheRecord,
                         ::testing::Values(MasterGoesAtTheFirstDeal{true, true},
                                           MasterGoesAtTheFirstDeal{false, true},
                                           MasterGoesAtTheFirstDeal{true, false},
                                           MasterGoesAtTheFirstDeal{false, false}));

// This device came back while a trick was being decided and asked the master for the table;
// the master's word on the trick came while it waited, and the master went before it answered.
// This device is the master now: it stops waiting, ends the trick as the others did, and the
// next trick starts.
TEST_F(OnlineTableOnHub, ANewMasterThatWaitedForASnapshotEndsTheTrickTheOldOneDecided) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  // A full first trick on the table, one card of each seat's hand.
  table_->mTrick.clear();
  for (int seat = 0; seat < 4; ++seat) {
    VarnelPlayer* player = table_->GetPlayerObject(seat);
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->mPlayCards.empty());
    table_->mTrick.push_back({seat, player->mPlayCards.front()});
  }
  Game::SetUIState(UIScreens::GameplayScreen);  // the HUD's, which this table has not
  table_->SetGameState(eGamePlayDecideTrickRoundWinnerState);
  table_->mRequesting = true;  // back from a pause, its request on the way to the master
  master_->protocol().setTrickRoundCompleted(table_->GetTrickRoundWinner());
  RunUntil([] { return false; }, 2);
  ASSERT_EQ(table_->mGameState, eGamePlayDecideTrickRoundWinnerState);  // the word was dropped
  master_->LeaveRoom();
  ASSERT_TRUE(RunUntil([&] { return PhotonManager::IsMasterClient(); }, 10));
  EXPECT_TRUE(RunUntil([&] { return table_->mTrickRoundCount == 1; }, 5))
      << "still in state " << table_->mGameState;
  EXPECT_FALSE(table_->mRequesting);
  EXPECT_TRUE(table_->mTrick.empty());
  EXPECT_NE(table_->mGameState, eGamePlayDecideTrickRoundWinnerState);
}

// This device came back from the background and asked the master for the table; the master
// went before it answered. Whoever the room makes the master next, the other player's table is
// the current one: the request reaches that player as the master (a device still waiting for
// its snapshot, made the master itself, hands the role on, as a paused master does), and this
// device waits for that answer and takes it.
class AskedMasterGoes : public OnlineTableOnHub, public ::testing::WithParamInterface<bool> {};

TEST_P(AskedMasterGoes, TheRequestGoesToTheOtherPlayerAsTheNewMaster) {
  const bool thisDeviceIsNext = GetParam();
  ASSERT_NO_FATAL_FAILURE(SeatWithAnotherPlayer(thisDeviceIsNext));
  Peer& other = peers_.front();
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  table_->CopyGameDatatoDataSerializableClass();
  table_->CopyBidGameDataToDataSerializableClass();
  const std::string game = SnapshotToJson(table_->mVarnelData);
  const std::string auction = SnapshotToJson(table_->mDunlo_BidData);
  const std::string request = "requestGamePlayDataInfoFromMasterRPC";
  auto requestsToOther = [&] {
    return std::count(other.received.begin(), other.received.end(), request);
  };

  PhotonManager::instance->OnPaused(true, true, false);
  RunUntil([] { return false; }, 3);
  PhotonManager::instance->OnPaused(false, true, false);
  ASSERT_TRUE(RunUntil([&] { return Count(request) == 1; }, 5));
  ASSERT_TRUE(table_->mRequesting);
  const auto asked = requestsToOther();  // the request goes to every device
  master_->LeaveRoom();
  ASSERT_TRUE(RunUntil([&] { return other.layer->isMasterClient(); }, 10))
      << "this device is the master: " << PhotonManager::IsMasterClient();
  EXPECT_TRUE(RunUntil([&] { return requestsToOther() > asked; }, 5));
  EXPECT_FALSE(PhotonManager::IsMasterClient());
  EXPECT_TRUE(table_->mRequesting);

  other.layer->protocol().sendGamePlayInfoToPlayer(localActor_, game, auction, 10.0f);
  EXPECT_TRUE(RunUntil([&] { return !table_->mRequesting; }, 5));
  EXPECT_EQ(table_->mGameState, eGameBiddingState);
}

INSTANTIATE_TEST_SUITE_P(WhoIsNext, AskedMasterGoes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ThisDevice" : "TheOtherPlayer";
                         });

// The master goes during the player search itself, after this device's own search has run out (a
// joining device searches 14 s; the master's own search may be longer). This device, the master
// now, ends the search and seats the players of the room with computers beside them, as the old
// master would have, instead of waiting for a full room.
TEST_F(OnlineTableOnHub, ANewMasterWhoseOwnSearchRanOutEndsTheSearch) {
  struct SearchSeconds {
    int kept = PhotonManager::randomTableSearchSeconds;
    ~SearchSeconds() { PhotonManager::randomTableSearchSeconds = kept; }
  } restore;
  PhotonManager::randomTableSearchSeconds = 120;  // the master's, who opens the room
  ASSERT_NO_FATAL_FAILURE(OpenRoomOnTheMastersDevice());
  ASSERT_NO_FATAL_FAILURE(JoinTable());
  localActor_ = PhotonManager::LocalPlayerID();
  Peer& other = peers_.emplace_back();
  auto* object = engine::GameObject::Create("OtherDevice");
  engine::DontDestroyOnLoad(object);
  other.layer =
      object->AddComponent<PhotonManager>(hub_.CreateClient(0.02), &other.table, &other.presence);
  other.layer->protocol().onReceived = [&other, this](const platform::RoomCall& call) {
    if (call.senderActor == localActor_) other.received.push_back(call.method);
  };
  other.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return other.layer->inRoom(); }, 10));
  RunUntil([] { return false; }, 16);
  ASSERT_EQ(table_->mGameState, eGameStateNone) << "the master's search still runs";
  master_->LeaveRoom();
  ASSERT_TRUE(RunUntil([] { return PhotonManager::IsMasterClient(); }, 10));
  EXPECT_TRUE(RunUntil([&] { return table_->mAllPlayerList.size() == 4u; }, 5))
      << "still searching in state " << table_->mGameState;
  // The other player's device is told its seat.
  EXPECT_TRUE(RunUntil(
      [&] {
        return std::count(other.received.begin(), other.received.end(), "transferPlayersInfo") == 1;
      },
      2));
  int humans = 0;
  for (const auto& seat : table_->mAllPlayerList) humans += !seat->mIsAIPlayer;
  EXPECT_EQ(humans, 2);
}

// The master goes in the auction after the bid it made for a computer seat reached everyone, and
// before it gave the next turn. This device, the master now, gives the turn to the next
// computer seat, which bids once: the turn's own message starts the computer's bid when it comes
// back, so the take-over does not start a second one beside it.
TEST_F(OnlineTableOnHub, ANewMasterGivingAComputerSeatTheAuctionsTurnBidsForItOnce) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  Game::SetUIState(UIScreens::GameplayScreen);  // a new master acts only there
  std::vector<int> bidders;
  PhotonManager::Protocol().onReceived = [&](const platform::RoomCall& call) {
    if (call.method == "setBidAmountRPC" && call.senderActor == localActor_)
      bidders.push_back(call.args[0].get<int>());
  };
  master_->protocol().setBidTurn(2);
  ASSERT_TRUE(RunUntil([&] { return table_->GetCurrentPlayerIndex() == 2; }, 5));
  const std::size_t acks = Count("ackBidAmountRecievedRPC");
  master_->protocol().setBidingAmount(2, 75);
  ASSERT_TRUE(RunUntil([&] { return Count("ackBidAmountRecievedRPC") > acks; }, 5));
  master_->LeaveRoom();
  ASSERT_TRUE(RunUntil([] { return PhotonManager::IsMasterClient(); }, 10));
  ASSERT_TRUE(RunUntil([&] { return !bidders.empty(); }, 10)) << "nobody bid";
  RunUntil([] { return false; }, 5);
  EXPECT_EQ(bidders.front(), 3);
  EXPECT_EQ(std::count(bidders.begin(), bidders.end(), 3), 1) << "seat 3 bid twice";
}

// The master deals once enough acknowledgements of its order have come, and a paused player's
// device acknowledges too: the deal can reach this device before its half second's wait has
// laid the order. It deals from the order it received, not from the last round's, and sends
// no acknowledgement after the deal that the next round would count.
TEST_F(OnlineTableOnHub, ADealBeforeTheOrderIsLaidDealsFromThatOrder) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  ASSERT_NO_FATAL_FAILURE(ShowResult());
  const std::size_t acks = Count("acknowledgeCardShuffle");
  master_->protocol().updateCardIndices(reversed_);
  master_->protocol().callAdditionalDealCardRPC();
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 10));
  Hand dealt = DealCardsToAllPlayers(reversed_)->hands[1];
  SortPlayingCards(dealt);
  EXPECT_EQ(table_->GetRealPlayerObject()->mPlayCards, dealt);
  RunUntil([] { return false; }, 2);
  EXPECT_EQ(table_->GetRealPlayerObject()->mPlayCards, dealt);
  EXPECT_EQ(table_->mCurrentCardDeckIndices, reversed_);
  EXPECT_EQ(Count("acknowledgeCardShuffle"), acks);
}

// A player back after more than 60 s is told that the game is over for it. Its table runs on
// under the dialog until the player answers it; the seat is the master's to play meanwhile, so
// the device leaves the room at once and never plays the seat beside the master. (The room
// layer's own background calls: the app itself stays awake, as the master's device must.)
TEST_F(OnlineTableOnHub, APlayerBackPastTheLimitLeavesTheRoomAndNoLongerPlaysItsSeat) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  Game::SetUIState(UIScreens::GameplayScreen);  // the HUD's, which this table has not
  PhotonManager::instance->OnPaused(true, true, false);
  RunUntil([] { return false; }, 61);
  PhotonManager::instance->OnPaused(false, true, false);
  ASSERT_TRUE(RunUntil([] { return DialogBox::showingDialog(); }, 5));
  const std::size_t bids = Count("setBidAmountRPC");
  // The seat's turn comes and its time runs out under the dialog.
  master_->protocol().setBidTurn(1);
  RunUntil([] { return false; }, 30);
  EXPECT_EQ(Count("setBidAmountRPC"), bids);
  EXPECT_FALSE(PhotonManager::instance->inRoom());
  EXPECT_TRUE(DialogBox::showingDialog());
}

// A device cut off at a round's result (its countdown ended there, the network already out) comes
// back when the master's table is at the next round's trump choice, for a bid winner that is not
// this device's. The result leaves the screen, and when the first turn of trick play is this
// seat's, the player can play a card, or lets the turn's time run out and the table plays one.
class BackFromTheResultIntoTheTrumpChoice : public OnlineTableOnHub,
                                            public ::testing::WithParamInterface<bool> {};

TEST_P(BackFromTheResultIntoTheTrumpChoice, TheFirstTurnIsPlayed) {
  const bool taps = GetParam();
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  // The next round as the master holds it: dealt, and won by the computer at seat 2, whose
  // hand the master's computer has given the nest.
  table_->CopyGameDatatoDataSerializableClass();
  table_->CopyBidGameDataToDataSerializableClass();
  VarnelData next = table_->mVarnelData;
  GameBidStageData auction = table_->mDunlo_BidData;
  next.mGameState = eGameTrumpChooseState;
  next.mGameBidWinner = 2;
  next.mGameBidAmount = 85;
  auction.mAllPlayerBidInfo = {-1, -1, 85, -1};
  const Hand nest = DealCardsToAllPlayers(first_)->nest;
  for (std::size_t i = 0; i < nest.size(); ++i)
    next.HandOf(2)[TOTAL_TRICK_ROUNDS + i] = nest[i].ToString();
  ASSERT_NO_FATAL_FAILURE(ShowResult());
  Game::SetUIState(UIScreens::GameplayScreen);  // the HUD's, which this table has not
  ASSERT_TRUE(RunUntil([&] { return table_->mResultPanelReady; }, 5));
  table_->OnResultDialogPlayButtonClick(false);  // the result's countdown ends
  RunUntil([] { return false; }, 1);
  master_->protocol().sendGamePlayInfoToPlayer(localActor_, SnapshotToJson(next),
                                               SnapshotToJson(auction), 12.0f);
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameTrumpChooseState; }, 5));
  // The master names the trump for the computer and lays its nest back (the two devices'
  // acknowledgements, which the master sends them all of).
  master_->protocol().sendTrumpInfo(1, 2);
  for (int i = 0; i < 2; ++i) master_->protocol().ackTrumpInfoRecieved();
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameCardDiscardState; }, 5));
  master_->protocol().sendDiscardedNestCardInfo(NestCardSlots(nest), 2);
  for (int i = 0; i < 2; ++i) master_->protocol().ackDiscardedNestcardInfoRecieved();
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGamePlayNewTrickCardPlayState; }, 5))
      << "state " << table_->mGameState;
  EXPECT_FALSE(table_->mIsShowingResultScene);
  const std::size_t cards = Count("discardCardRPC");
  master_->protocol().setTurn(1);
  ASSERT_TRUE(RunUntil([&] { return table_->GetCurrentPlayerIndex() == 1; }, 5));
  VarnelPlayer* self = table_->GetRealPlayerObject();
  EXPECT_TRUE(self->mTurnTimer && self->mTurnTimer->gameObject()->activeInHierarchy())
      << "the seat's turn timer is not shown";
  // Nothing covers a card of this hand: the bid winner's cards never showed on this hand's
  // row, and the five it laid back are not on show.
  RunUntil([] { return false; }, 1);
  for (engine::GameObject* card : self->PlayCardObjects())
    EXPECT_TRUE(engine::EventSystem::TapPoint(card)) << card->name() << " cannot be tapped";
  for (engine::GameObject* card : table_->NestCardObjects())
    EXPECT_FALSE(card->activeInHierarchy()) << card->name() << " of the nest shows";
  if (taps) {
    engine::GameObject* card = self->CardObjectOf(self->mPlayCards.front());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(engine::EventSystem::Tap(card)) << "the card is covered or off the screen";
  }
  EXPECT_TRUE(RunUntil([&] { return Count("discardCardRPC") > cards; }, TimerState::waitTime + 5))
      << "no card played in state " << table_->mGameState;
}

INSTANTIATE_TEST_SUITE_P(TapOrTimeOut, BackFromTheResultIntoTheTrumpChoice, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Taps" : "LetsTheTimeRunOut";
                         });

// The master plays a seat while its player is away, and the player comes back during the
// master's play: the master's computer thinks for a seat taken over (seconds), or it plays at
// once for a paused player whose time ran out, the player's return then reaching the room just
// before the master's card. Either way the player's own card is the seat's, the master's play
// comes to nothing on every device (its card, sent after the return in the room's order, is
// refused by all, the master too), and the turn goes on to the next seat.
struct BackDuringTheMastersPlay {
  bool takenOver;  // the seat is the computer's on the master (a think), or a paused player's
};

void PrintTo(const BackDuringTheMastersPlay& c, std::ostream* out) {
  *out << (c.takenOver ? "the computer's think for a seat taken over"
                       : "the time-out of a paused player's turn");
}

class PlayerBack : public OnlineTableOnHub,
                   public ::testing::WithParamInterface<BackDuringTheMastersPlay> {};

TEST_P(PlayerBack, DuringTheMastersPlayForItsSeatPlaysItsOwnCard) {
  const BackDuringTheMastersPlay& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(SeatTableAsMaster(2));
  Peer& player = peers_[0];  // seat 1
  for (Peer& peer : peers_) peer.passes = true;
  // Seat 0 (this device's player, whose time runs out at each turn) passes too, and the computer
  // at seat 3 takes the bid; seat 0 then leads the first trick.
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGamePlayNewTrickCardPlayState; }, 120))
      << "state " << table_->mGameState;
  VarnelPlayer* seat = table_->GetPlayerObject(1);
  ASSERT_NE(seat, nullptr);
  if (c.takenOver) {
    // As a device keeps a dropped player's seat that was not the master when the player went.
    seat->mIsAIPlayer = true;
    seat->mPaused = true;
  } else {
    player.layer->protocol().setPlayerPauseState(1, true);
    ASSERT_TRUE(RunUntil([&] { return seat->mPaused; }, 2));
  }
  // The player's return, and its own card: not the one the master's computer would choose.
  std::string card;
  auto comeBackAndPlay = [&] {
    const std::optional<CardName> computers =
        ChooseComputerCard(seat->mPlayCards, 1, table_->mTrick, table_->TrumpLetter());
    ASSERT_TRUE(computers);
    card = computers->ToString();
    for (CardName held : seat->mPlayCards)
      if (held != *computers && table_->CanPlayNow(1, held.ToString())) card = held.ToString();
    if (c.takenOver) {
      // Back in the room, a player who had dropped is a person's seat again, still away until
      // its device has the table.
      PhotonManager::events.onSetRejoinedPlayerStateAsAI.Raise(seat->mPlayerID, false);
      player.layer->protocol().setPlayerRejoinState(1, true);
    }
    player.layer->protocol().setPlayerPauseState(1, false);
    player.layer->protocol().setPlayerAsAi(1, false);
    player.layer->protocol().discardCard(1, card);
  };
  engine::Event<int>::Subscription timedOut(Timer::onTimeOut, [&](int timedOutSeat) {
    if (!c.takenOver && timedOutSeat == 1 && card.empty()) comeBackAndPlay();
  });
  ASSERT_TRUE(RunUntil([&] { return player.Sent("setTurnRPC", 1) > 0; }, 30));
  if (c.takenOver) {
    RunUntil([] { return false; }, 1);  // the think takes 2.5 s at least
    ASSERT_NO_FATAL_FAILURE(comeBackAndPlay());
  }
  ASSERT_TRUE(RunUntil([&] { return !card.empty(); }, 25));

  EXPECT_TRUE(RunUntil([&] { return player.Sent("setTurnRPC", 2) > 0; }, 10))
      << "the turn stays with seat 1 in state " << table_->mGameState;
  RunUntil([] { return false; }, 8);  // past the longest think
  std::vector<std::string> seatOnesCards;
  for (const PlayedCard& played : table_->mTrick)
    if (played.seat == 1) seatOnesCards.push_back(played.card.ToString());
  EXPECT_EQ(seatOnesCards, std::vector<std::string>{card});
  EXPECT_EQ(seat->mPlayCards.size(), table_->GetPlayerObject(0)->mPlayCards.size());
  EXPECT_EQ(player.Sent("setTurnRPC", 2), 1u);
  if (c.takenOver) {
    EXPECT_EQ(player.Sent("discardCardRPC", 1), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(EitherPlay, PlayerBack,
                         ::testing::Values(BackDuringTheMastersPlay{true},
                                           BackDuringTheMastersPlay{false}));

// This device is back from the background and waits for the master's table, and the master's
// answer to another returning player comes first: this device goes on waiting for its own (it
// would otherwise play on from the table it had before it went away, a bid the others may take
// or refuse), and the bid its player taps meanwhile is not sent. Its own table then comes and
// its bid goes out.
TEST_F(OnlineTableOnHub, AnotherPlayersTableLeavesThisDeviceWaitingForItsOwn) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  Game::SetUIState(UIScreens::GameplayScreen);  // the HUD's, which this table has not
  engine::GameObject* bid = table_->widgets().bidButton.get();
  master_->protocol().setBidTurn(1);
  ASSERT_TRUE(RunUntil([&] { return IsInteractable(bid); }, 5));
  PhotonManager::instance->OnPaused(true, true, false);
  RunUntil([] { return false; }, 5);
  PhotonManager::instance->OnPaused(false, true, false);
  ASSERT_TRUE(RunUntil([&] { return Count("requestGamePlayDataInfoFromMasterRPC") > 0; }, 5));

  table_->CopyGameDatatoDataSerializableClass();
  table_->CopyBidGameDataToDataSerializableClass();
  const std::string game = SnapshotToJson(table_->mVarnelData);
  const std::string auction = SnapshotToJson(table_->mDunlo_BidData);
  const int someoneElse = localActor_ + 7;
  master_->protocol().sendGamePlayInfoToPlayer(someoneElse, game, auction, 3.0f);
  RunUntil([] { return false; }, 1);
  EXPECT_TRUE(table_->mRequesting);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  host_.Tap(bid->Path());  // under the wait's screen, if it reaches anything
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(Count("setBidAmountRPC"), 0u);

  master_->protocol().sendGamePlayInfoToPlayer(localActor_, game, auction, 3.0f);
  ASSERT_TRUE(RunUntil([&] { return !table_->mRequesting && IsInteractable(bid); }, 5));
  RunUntil([] { return false; }, 1);  // the wait's screen fades out
  ASSERT_TRUE(host_.Tap(bid->Path()));
  EXPECT_TRUE(RunUntil([&] { return Count("setBidAmountRPC") == 1; }, 5));
}

// While the table waits for the master's (here with nothing over it, as just after a rejoin),
// a tap on the player's bid is refused, not sent, and the wait shows.
TEST_F(OnlineTableOnHub, ABidTappedWhileTheTableWaitsForTheMastersIsNotSentAndTheWaitShows) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  engine::GameObject* bid = table_->widgets().bidButton.get();
  master_->protocol().setBidTurn(1);
  ASSERT_TRUE(RunUntil([&] { return IsInteractable(bid); }, 5));
  table_->mRequesting = true;
  ASSERT_FALSE(DialogBox::showingLoadingScreen());
  ASSERT_TRUE(host_.Tap(bid->Path()));
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(Count("setBidAmountRPC"), 0u);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
}

// This device has just laid the master's table with its own turn to lead, and its return (the
// end of its pause) is on its way through the room. A card its player taps meanwhile is not
// sent; a card the master sends for the seat after the room had the return is refused here as
// by every other device (they count the seat back). Once the return is back the player leads.
TEST_F(OnlineTableOnHub, UntilItsReturnIsThroughTheRoomADeviceMakesNoMoveAndTakesNoLaterOneForIt) {
  ASSERT_NO_FATAL_FAILURE(SeatTable());
  ASSERT_NO_FATAL_FAILURE(Deal(first_));
  Game::SetUIState(UIScreens::GameplayScreen);  // the HUD's, which this table has not
  table_->CopyGameDatatoDataSerializableClass();
  table_->CopyBidGameDataToDataSerializableClass();
  VarnelData game = table_->mVarnelData;
  game.mGameState = eGamePlayNewTrickCardPlayState;
  game.mGameBidWinner = 0;
  game.mGameBidAmount = 70;
  game.mTrumpSuiteIndex = 1;
  game.mPlayerIndexToPlayCard = 1;
  game.mPlayerTurnOrder = 1;
  master_->protocol().sendGamePlayInfoToPlayer(localActor_, SnapshotToJson(game),
                                               SnapshotToJson(table_->mDunlo_BidData), 3.0f);
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGamePlayNewTrickCardPlayState; }, 5));
  hub_.SetLatency(1, 0.6);  // this device's link (the second made) slows: the return takes a while
  VarnelPlayer* self = table_->GetRealPlayerObject();
  ASSERT_EQ(table_->GetCurrentPlayerIndex(), 1);
  ASSERT_TRUE(PhotonManager::Protocol().ownReturnInFlight());
  const Hand hand = self->mPlayCards;
  RunUntil([] { return false; }, 0.5);  // the hand laid out
  ASSERT_TRUE(PhotonManager::Protocol().ownReturnInFlight());
  ASSERT_TRUE(engine::EventSystem::Tap(self->CardObjectOf(hand.back())));
  RunUntil([] { return false; }, 0.1);
  EXPECT_TRUE(table_->CurrentTrickTable().empty()) << "a card was played before the return was back";
  EXPECT_EQ(self->mPlayCards, hand);

  ASSERT_TRUE(RunUntil([&] { return Count("setPlayerPauseStateRPC") > 0; }, 5));
  master_->protocol().discardCard(1, hand.front().ToString());
  ASSERT_TRUE(RunUntil([&] { return !PhotonManager::Protocol().ownReturnInFlight(); }, 5));
  RunUntil([] { return false; }, 1);
  EXPECT_TRUE(table_->CurrentTrickTable().empty()) << "the master's late card was taken";
  EXPECT_EQ(self->mPlayCards, hand);

  ASSERT_TRUE(engine::EventSystem::Tap(self->CardObjectOf(hand.back())));
  EXPECT_TRUE(RunUntil([&] { return Count("discardCardRPC") == 1; }, 5));
  EXPECT_EQ(table_->CurrentTrickTable(), (TrickTable{{1, hand.back()}}));
}

// Bid acknowledgements are counted without their senders, and one can come late, after the
// step it belongs to has completed: at a round's opening turn such leftovers complete the count
// before the opener has bid. The master keeps the turn with the opener, who has not bid yet.
TEST_F(OnlineTableOnHub, LeftOverBidAcknowledgementsDoNotPassTheTurnOfASeatThatHasNotBid) {
  ASSERT_NO_FATAL_FAILURE(SeatTableAsMaster(2));
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 10));
  ASSERT_TRUE(RunUntil([&] { return peers_[0].Sent("setBidTurnRPC", 0) > 0; }, 5));
  for (Peer& peer : peers_)
    for (int i = 0; i < 2; ++i) peer.layer->protocol().ackBidAmountReceieved();
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(peers_[0].Sent("setBidTurnRPC", 1), 0u);
  EXPECT_EQ(table_->GetCurrentPlayerIndex(), 0);
}

}  // namespace
}  // namespace varnel
