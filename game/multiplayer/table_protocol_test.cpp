/*
 * Seats four test devices at one table and checks that their protocols agree on which calls to
 * accept, count and complete. A typical test subscribes to the devices' TableEvents, sends through
 * the protocol or as a raw room call, lets the room run so the calls can arrive, and then compares
 * the results per device. Each device keeps its own counters and presence, so the same call can
 * complete a step on one device and only be counted on another. The last test uses no room: it
 * hands a call to a bare TableProtocol and sets the counters directly to check the recovery
 * bounds.
 */
#include "game/multiplayer/table_protocol.h"

#include <gtest/gtest.h>

#include <numeric>

#include "game/multiplayer/room_test_devices.h"

namespace varnel {
namespace {

using platform::RoomCall;
using platform::RpcTarget;
using testing::RoomDevices;
using Json = nlohmann::json;

// The deck order 0 to 40 unshuffled. All 41 entries are needed: the forged-call test removes one
// and expects the order to be refused.
std::vector<int> Identity() {
  std::vector<int> order(41);
  std::iota(order.begin(), order.end(), 0);
  return order;
}

// Device i owns seat i, and device 0 is the master. The tests use one index for both device and
// seat, so another seating order would change who owns what in the forged calls and in the
// expected vectors.
class TableProtocolTest : public RoomDevices {
 protected:
  void SetUp() override {
    RoomDevices::SetUp();
    FormRandomTable(4);
    SeatEveryone();
  }
  // Raw calls as any member may send them, checks or not.
  void Forge(int device, const std::string& method, Json args, RpcTarget target = RpcTarget::All) {
    // Goes straight to the room client, past the protocol's own senders, so what is tested is the
    // receiving side's checks. A failed send marks the test as failed but returns only from this
    // helper, and the test body carries on.
    ASSERT_TRUE(devices[device]->client().Rpc(TableProtocol::kViewId, method, target, args));
  }
};

// Shows that devices may disagree for a moment about how many acknowledgements a step needs.
// Devices 0 to 2 require 3 after the pause, while device 3 leaves its own pause out and still
// requires 4.
TEST_F(TableProtocolTest, APausedDeviceIsNotWaitedForAndItsLateAcknowledgementCountsNext) {
  devices[3]->protocol().setPlayerPauseState(3, true);
  Run(0.5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(devices[i]->protocol().getAcksRequired(), 3) << i;
  EXPECT_EQ(devices[3]->protocol().mNumOfPausedPlayers(), 0);  // its own pause is not counted

  std::vector<int> completed(4, 0);
  for (int i = 0; i < 4; ++i)
    devices[i]->events().onAllPlayersBidAmountReceived.Subscribe(
        [&completed, i] { completed[i]++; });
  // Three acknowledgements reach the requirement of 3 on devices 0 to 2, whose counters go back to
  // 0. Device 3 has counted 3 of 4 and raises nothing yet.
  for (int i = 0; i < 3; ++i) devices[i]->protocol().ackBidAmountReceieved();
  Run(0.5);
  EXPECT_EQ(completed, (std::vector<int>{1, 1, 1, 0}));
  // The fourth acknowledgement completes the step on device 3. On the others it arrives after
  // their reset, so it stays as 1 towards the next step of that kind.
  devices[3]->protocol().ackBidAmountReceieved();
  Run(0.5);
  EXPECT_EQ(completed, (std::vector<int>{1, 1, 1, 1}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(devices[i]->protocol().mBidAmtAck, 1) << i;
}

// Runs the same check over four steps by pointers to members: the sender that acknowledges a step
// and the event that reports its completion. A step that completes on every device can be added as
// one more row.
TEST_F(TableProtocolTest, CountedStepsCompleteOnEveryDeviceWithItsOwnCount) {
  struct Step {
    const char* name;
    void (TableProtocol::*send)();
    engine::Event<> TableEvents::*done;
  };
  const Step steps[] = {
      {"set turn", &TableProtocol::ackSetTurn, &TableEvents::onAllPlayersSetTurn},
      {"trump", &TableProtocol::ackTrumpInfoRecieved, &TableEvents::onAllPlayersTrumpInfoRecieved},
      {"next round", &TableProtocol::ackReadyForNextRound,
       &TableEvents::onAllPlayersAckRreadyforNextRound},
      {"final score", &TableProtocol::ackFinalScoreScreenDisplayedComplete,
       &TableEvents::onAllPlayersAckFinalScoreScreenDisplayed},
  };
  for (const Step& step : steps) {
    std::vector<int> completed(4, 0);
    // Declared after the counts so that it is destroyed before them, as the callbacks hold a
    // reference to that vector. Both are new for each step, so counts do not carry over.
    std::vector<engine::Event<>::Subscription> subs;
    for (int i = 0; i < 4; ++i)
      subs.emplace_back(devices[i]->events().*step.done, [&completed, i] { completed[i]++; });
    for (int i = 0; i < 3; ++i) (devices[i]->protocol().*step.send)();
    Run(0.5);
    // Three acknowledgements of the four required: a device that completed early would show a 1
    // here.
    EXPECT_EQ(completed, (std::vector<int>{0, 0, 0, 0})) << step.name;
    (devices[3]->protocol().*step.send)();
    Run(0.5);
    EXPECT_EQ(completed, (std::vector<int>{1, 1, 1, 1})) << step.name;
  }
}

// Follows the set-up from table set to deal. Only the master acts on the first two completions,
// and the deal then reaches all four devices.
TEST_F(TableProtocolTest, TableSetAndShuffleCompleteOnTheMasterOnly) {
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    devices[i]->events().onMakeTeams.Subscribe(
        [&seen, i] { seen.push_back("teams " + std::to_string(i)); });
    devices[i]->events().onTimeToShuffle.Subscribe(
        [&seen, i] { seen.push_back("shuffle " + std::to_string(i)); });
    devices[i]->events().onDealCards.Subscribe(
        [&seen, i] { seen.push_back("deal " + std::to_string(i)); });
  }
  ASSERT_TRUE(devices[0]->layer->isMasterClient());
  for (auto& d : devices) d->protocol().tableSet();
  Run(0.5);
  // The exact vector checks two things at once: no other device raised these events, and the teams
  // are made before the shuffle is asked for.
  EXPECT_EQ(seen, (std::vector<std::string>{"teams 0", "shuffle 0"}));
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(devices[i]->protocol().mTableSet, 4) << i;  // grows until the deal
    EXPECT_TRUE(devices[i]->layer->mIsTimedOut) << i;     // the search is over
  }
  EXPECT_EQ(devices[0]->protocol().mTableSet, 0);

  std::vector<int> orders(4, 0);
  for (int i = 0; i < 4; ++i)
    devices[i]->events().onUpdateCardIndices.Subscribe(
        [&orders, i](const std::vector<int>& o) { orders[i] = static_cast<int>(o.size()); });
  // The order is sent to the sender too, so the master takes its own shuffle by the same route as
  // the others, and all four sizes are 41.
  devices[0]->protocol().updateCardIndices(Identity());
  Run(0.5);
  EXPECT_EQ(orders, (std::vector<int>{41, 41, 41, 41}));
  seen.clear();
  // Three of four confirmations must not start the deal, or a device could be dealt cards before
  // it has the new order.
  for (int i = 0; i < 3; ++i) devices[i]->protocol().onCardsUpdated();
  Run(0.5);
  EXPECT_TRUE(seen.empty());
  devices[3]->protocol().onCardsUpdated();
  Run(0.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"deal 0", "deal 1", "deal 2", "deal 3"}));
  for (auto& d : devices) {
    EXPECT_EQ(d->protocol().mShuffled, 0);
    EXPECT_EQ(d->protocol().mTableSet, 0);
  }
}

// The nest step has a latch besides its counter. The first full set of acknowledgements completes
// it and sets the latch; later sets in the round only add to the counter until the latch is
// cleared.
TEST_F(TableProtocolTest, TheNestStepCompletesOncePerRound) {
  std::vector<int> completed(4, 0);
  for (int i = 0; i < 4; ++i)
    devices[i]->events().onAllPlayersDiscardedNestCardInfoRecieved.Subscribe(
        [&completed, i] { completed[i]++; });
  auto allAck = [&] {
    for (auto& d : devices) d->protocol().ackDiscardedNestcardInfoRecieved();
    Run(0.5);
  };
  allAck();
  EXPECT_EQ(completed, (std::vector<int>{1, 1, 1, 1}));
  allAck();  // replayed by a recovery: counted, raises nothing
  EXPECT_EQ(completed, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(devices[1]->protocol().mTrumpNestCardAck, 4);
  EXPECT_TRUE(devices[1]->protocol().needToCallMissingDiscardNestCardIndoReceivedRPC());
  // A new round needs both resets. ResetRoundVariables clears only the latch, so without the
  // second line the 4 left from the replay would be carried into the next round's count.
  for (auto& d : devices) {
    d->protocol().ResetRoundVariables();
    d->protocol().mTrumpNestCardAck = 0;
  }
  allAck();
  EXPECT_EQ(completed, (std::vector<int>{2, 2, 2, 2}));
}

// Follows device 0's requirement, active players minus paused ones, through a pause, a lost link,
// a departure and a return: 4 - 0, then 3 - 1 = 2, then 2 - 1 = 1, then 2 - 0 = 2.
TEST_F(TableProtocolTest, PresenceIsKeptPerPlayer) {
  TableProtocol& a = devices[0]->protocol();
  // B paused and C dropping out: A waits for itself and D.
  devices[1]->protocol().setPlayerPauseState(1, true);
  Run(0.5);
  hub.CutLink(2);
  // A cut link is not noticed at once, so this waits for the count to drop, up to a limit of 15.
  // It is an assertion because the numbers below all build on three active players.
  ASSERT_TRUE(RunUntil([&] { return a.mNumOfActivePlayers() == 3; }, 15));
  EXPECT_EQ(a.mNumOfPausedPlayers(), 1);
  EXPECT_EQ(a.getAcksRequired(), 2);
  // A second pause before the return counts once.
  devices[1]->protocol().setPlayerPauseState(1, true);
  Run(0.5);
  EXPECT_EQ(a.mNumOfPausedPlayers(), 1);
  // Leaving for good during set-up, without a pause message, is no longer waited for.
  for (auto& d : devices) d->table.started = true;
  devices[3]->layer->LeaveRoom();
  Run(0.5);
  EXPECT_EQ(a.mNumOfActivePlayers(), 2);
  EXPECT_EQ(a.getAcksRequired(), 1);
  // B's return counts it again.
  devices[1]->protocol().setPlayerPauseState(1, false);
  Run(0.5);
  EXPECT_EQ(a.getAcksRequired(), 2);
}

// Sends calls that break one rule or another and expects no event on any device, then sends valid
// ones and counts the events exactly. The second half shows that the silence of the first is not
// due to missing subscriptions.
TEST_F(TableProtocolTest, ForgedAndMalformedCallsAreDropped) {
  int raised = 0;
  // One list per event signature, since the subscription type depends on the event's arguments.
  // All callbacks add to the same counter, so zero means that no device accepted anything.
  std::vector<engine::Event<>::Subscription> keep0;
  std::vector<engine::Event<int>::Subscription> keep1;
  std::vector<engine::Event<int, bool>::Subscription> keep2;
  std::vector<engine::Event<int, const std::string&>::Subscription> keep3;
  std::vector<engine::Event<int, int>::Subscription> keep4;
  for (auto& d : devices) {
    TableEvents& e = d->events();
    keep0.emplace_back(e.onDealCards, [&] { raised++; });
    keep1.emplace_back(e.onSetPlayerTurn, [&](int) { raised++; });
    keep1.emplace_back(e.onActivePlayersFound, [&](int) { raised++; });
    keep2.emplace_back(e.onSetPlayerStateAsAI, [&](int, bool) { raised++; });
    keep2.emplace_back(e.onSetPlayerRejoinState, [&](int, bool) { raised++; });
    keep2.emplace_back(e.onSetPlayerPauseState, [&](int, bool) { raised++; });
    keep3.emplace_back(e.onPlayerDiscardCard, [&](int, const std::string&) { raised++; });
    keep3.emplace_back(e.onChatMessageReceived, [&](int, const std::string&) { raised++; });
    keep4.emplace_back(e.onSetPlayerBiddingAmountRecieved, [&](int, int) { raised++; });
    keep4.emplace_back(e.onPlayerFollowedYou, [&](int, int) { raised++; });
    e.onUpdateCardIndices.Subscribe([&](const std::vector<int>&) { raised++; });
    e.onGamePlayDataInfoFromMasterReceived.Subscribe(
        [&](int, const std::string&, const std::string&, float) { raised++; });
  }
  // Actor numbers, not seats: chat and game data calls name a player by actor, while the turn,
  // card, bid and pause calls name a seat.
  const int ann = devices[0]->actor();
  const int bob = devices[1]->actor();
  // Forty entries, 0 to 39, each a valid index without repeats, so the length is what makes it
  // unacceptable.
  std::vector<int> shortOrder = Identity();
  shortOrder.pop_back();
  struct Case {
    int from;
    const char* method;
    // The positional arguments as a JSON array. Calls without arguments use Json::array(), because
    // empty braces would give a null value instead.
    Json args;
  };
  const Case forged[] = {
      {1, "dealCards", Json::array()},                                  // master only
      {1, "setTurnRPC", {2}},                                           // master only
      {1, "setCardIndices", {Identity()}},                              // master only
      {1, "sendActivePlayerCountRPC", {4}},                             // master only
      {1, "sendGamePlayInfoToPlayerRPC", {bob, "{}", "{}", 1.5}},       // master only
      {1, "setPlayerAsAiRPC", {0, true}},                               // master only
      {1, "discardCardRPC", {0, "b5"}},                                 // Ann's seat
      {1, "setBidAmountRPC", {2, 80}},                                  // Cem's seat
      {1, "setPlayerPauseStateRPC", {2, true}},                         // Cem's seat
      {1, "ChatMessage", {ann, "Well played!"}},                        // in Ann's name
      {1, "ChatMessage", {bob, "<color=red>hi</color>"}},               // not a preset
      {1, "ChatMessage", {bob, "<size=100><sprite=99>"}},               // no such emoji
      {1, "FollowedPlayer", {0, 3}},                                    // not Bob's seat
      {1, "setPlayerRejoinStateRPC", {7, true}},                        // no such seat
      {1, "discardCardRPC", {"b5", 1}},                                 // wrong kinds
      {1, "discardCardRPC", {1}},                                       // too few
      {1, "noSuchCall", Json::array()},                                 // unknown
      {0, "setCardIndices", {shortOrder}},                              // not a deck order
      {0, "sendGamePlayInfoToPlayerRPC", {bob, "{\"a\":", "{}", 1.5}},  // broken JSON
      {0, "setTurnRPC", {4}},                                           // no such seat
  };
  for (const Case& c : forged) Forge(c.from, c.method, c.args);
  Run(1.0);
  EXPECT_EQ(raised, 0);
  // The forged pause for seat 2 must leave the presence untouched as well as raise no event, or
  // the master would stop waiting for a player who is still there.
  EXPECT_EQ(devices[0]->protocol().mNumOfPausedPlayers(), 0);

  // The same calls from the right sender pass.
  for (auto& d : devices) d->protocol().chatPresets = {"Well played!"};
  Forge(1, "discardCardRPC", {1, "b5"});
  Forge(1, "ChatMessage", {bob, "Well played!"});
  Forge(1, "ChatMessage", {bob, "<size=100><sprite=3>"});
  Forge(1, "FollowedPlayer", {0, 1}, RpcTarget::Others);
  Forge(0, "setTurnRPC", {2});
  Run(1.0);
  // Calls to all raise one event on each of four devices, the sender included. The follow call
  // goes to the others only and raises three, which makes 19 in total.
  EXPECT_EQ(raised, 4 + 4 + 4 + 3 + 4);
}

// While Bob was away the others marked his seat paused and the master played his turn. Bob's
// own device, just back, does not count itself paused any more, and its return is on its way
// through the room: it takes the master's card for its seat that the room put before the return,
// as the others do, or its hand would keep a card the rest of the table saw played. A card of the
// master's that the room put after the return is refused on Bob's device, as every device that
// has seen the return refuses it (these scripted devices keep the seat paused, and take it).
TEST_F(TableProtocolTest, TheMastersCardForASeatItPlayedWhileAwayIsTakenOnThatSeatsDevice) {
  // Device 1 is left out: it does not see its own seat as paused, so only its return in flight can
  // make it take the master's card.
  for (std::size_t i = 0; i < devices.size(); ++i)
    if (i != 1) devices[i]->table.seats[1].isPaused = true;
  std::vector<int> taken(devices.size(), 0);
  std::vector<engine::Event<int, const std::string&>::Subscription> keep;
  for (std::size_t i = 0; i < devices.size(); ++i)
    keep.emplace_back(devices[i]->events().onPlayerDiscardCard,
                      [&taken, i](int seat, const std::string&) { taken[i] += seat == 1; });
  // The order of these two sends matters: the master's card has to be ahead of the return in the
  // room's order.
  Forge(0, "discardCardRPC", {1, "b5"});
  devices[1]->protocol().setPlayerPauseState(1, false);
  EXPECT_TRUE(devices[1]->protocol().ownReturnInFlight());
  // Another member's card for Bob's seat is still refused everywhere.
  Forge(2, "discardCardRPC", {1, "r9"});
  Run(1.0);
  // One card each: the master's b5. The r9 from device 2 would have made a 2 somewhere, and it is
  // refused even on the device that sent it.
  EXPECT_EQ(taken, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_FALSE(devices[1]->protocol().ownReturnInFlight());
  Forge(0, "discardCardRPC", {1, "b6"});
  Run(1.0);
  // Device 1 has had its return back, so it refuses b6 and stays at 1. The others still have the
  // seat marked paused and go to 2.
  EXPECT_EQ(taken, (std::vector<int>{2, 1, 2, 2}));
}

TEST_F(TableProtocolTest, PlayersInfoCarriesTheMastersSeatOrderWhenItHasOne) {
  std::vector<std::optional<std::vector<int>>> received;
  std::vector<std::string> names;
  devices[1]->events().onPlayersInfoReceived.Subscribe(
      [&](const std::vector<std::string>& n, const std::vector<int>&,
          const std::optional<std::vector<int>>& actors) {
        names = n;
        received.push_back(actors);
      });
  // Three human players and one computer name fill the four seats. Devices 1 and 2 are swapped, so
  // the expected list differs from the plain device order and must come from the call itself.
  const std::vector<int> order = {devices[0]->actor(), devices[2]->actor(), devices[1]->actor()};
  devices[0]->protocol().sendPlayersInfo({"Ada"}, {3}, order);
  Forge(0, "transferPlayersInfo", {Json::array({"Ada"}), Json::array({3})});  // an older peer
  Forge(0, "transferPlayersInfo", {Json::array({"Ada"}), Json::array({3}), Json::array({1, 2})});
  Forge(1, "transferPlayersInfo", {Json::array({"Ada"}), Json::array({3}), order});
  Run(1.0);
  ASSERT_EQ(received.size(), 2u);  // not four seats; not from the master
  EXPECT_EQ(received[0], order);
  EXPECT_FALSE(received[1].has_value());
  EXPECT_EQ(names, std::vector<std::string>{"Ada"});
}

// The turn call and the departure are sent with no run between them. The three remaining devices
// must each still take turn 1, although its sender has left and device 1 is the master by the end.
TEST_F(TableProtocolTest, AMasterCallInFlightAcrossASwitchIsKept) {
  std::vector<int> turns;
  for (int i = 1; i < 4; ++i)
    devices[i]->events().onSetPlayerTurn.Subscribe([&turns](int seat) { turns.push_back(seat); });
  devices[0]->protocol().setTurn(1);
  devices[0]->layer->LeaveRoom();
  Run(1.0);
  EXPECT_TRUE(devices[1]->layer->isMasterClient());
  EXPECT_EQ(turns, (std::vector<int>{1, 1, 1}));
}

TEST_F(TableProtocolTest, EveryDeviceSeesTheCallsInOneRoomOrder) {
  // Latencies of 0.01, 0.04, 0.07 and 0.10, so that the devices' calls mix on the way instead of
  // arriving in the order of this loop.
  for (int i = 0; i < 4; ++i) hub.SetLatency(i, 0.01 + 0.03 * i);
  std::vector<std::vector<std::string>> received(4);
  // This hook runs before the checks, so the log holds each call that arrives on the view, whether
  // or not it is then accepted.
  for (int i = 0; i < 4; ++i)
    devices[i]->protocol().onReceived = [&received, i](const RoomCall& c) {
      received[i].push_back(c.method + " " + std::to_string(c.senderActor));
    };
  for (int round = 0; round < 3; ++round) {
    for (auto& d : devices) {
      d->protocol().ackSetTurn();
      d->protocol().discardCard(static_cast<int>(&d - &devices[0]), "b5");
      d->protocol().ackPlayerDiscard(0);
    }
    // Shorter than the latencies of devices 2 and 3, so a new round starts while their calls from
    // the last one are still travelling.
    Run(0.05);
  }
  Run(1.0);
  // Three rounds of four devices with three calls each: 36, of which 9 are device 0's own,
  // received back through the room.
  ASSERT_EQ(received[0].size(), 36u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(received[i], received[0]) << i;
}

// Without a connection nobody is required: every counted step completes at once, and the
// recovery checks answer by their bounds.
TEST(TableProtocolCounts, RecoveryChecksFollowTheirBounds) {
  TableEvents events;
  TableProtocol p(events);
  int ready = 0;
  events.onAllPlayersAckRreadyforNextRound.Subscribe([&] { ready++; });
  RoomCall ack;
  ack.viewId = TableProtocol::kViewId;
  ack.method = "ackReadyForNextRoundRPC";
  p.Receive(ack);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(p.getAcksRequired(), 0);
  EXPECT_TRUE(p.needToCallAckResultDisplayedRPC());
  EXPECT_TRUE(p.needToCallAckScoreDisplayedRPC());
  EXPECT_TRUE(p.needToCallAckReadyForNextRoundRPC());
  EXPECT_TRUE(p.needToCallDiscardNestCardIndoReceivedRPC());
  EXPECT_FALSE(p.needToCallMissingDiscardNestCardIndoReceivedRPC());
  // With nobody required, a counter of 0 would meet the bound. These checks also want at least one
  // acknowledgement, so they stay false, while the result, score and next round checks above are
  // already true.
  EXPECT_FALSE(p.needToCallTableSetRPC());
  EXPECT_FALSE(p.needToCallacknowledgeShuffleRPC());
  EXPECT_FALSE(p.needToCallBidAmountReceived());
  EXPECT_FALSE(p.needToCallDiscardCardRPCForRoundCompletion());
  EXPECT_FALSE(p.needToCallAckRoundWinnerRPC());
  EXPECT_FALSE(p.needToCallDiscardCardRPC());

  // Two present players raise the requirement to 2, so a counter of 1 falls short and 2 is enough.
  p.PlayerEntered(1);
  p.PlayerEntered(2);
  struct Check {
    const char* name;
    int TableProtocol::*counter;
    bool (TableProtocol::*check)();
    bool resets;
  };
  const Check checks[] = {
      {"table set", &TableProtocol::mTableSet, &TableProtocol::needToCallTableSetRPC, true},
      {"shuffle", &TableProtocol::mShuffled, &TableProtocol::needToCallacknowledgeShuffleRPC, true},
      {"bid", &TableProtocol::mBidAmtAck, &TableProtocol::needToCallBidAmountReceived, true},
      {"card", &TableProtocol::mDiscarded,
       &TableProtocol::needToCallDiscardCardRPCForRoundCompletion, true},
      {"trick winner", &TableProtocol::mRoundWinnerAnimAck,
       &TableProtocol::needToCallAckRoundWinnerRPC, true},
      {"result", &TableProtocol::mResultScreenDisplayedAck,
       &TableProtocol::needToCallAckResultDisplayedRPC, true},
      {"score", &TableProtocol::mFinalScoreScreenDisplayedAck,
       &TableProtocol::needToCallAckScoreDisplayedRPC, true},
  };
  // A check that fails must leave the counter at 1, so that acknowledgements still to come can
  // complete the step. One that succeeds sets it to 0, so asking again does not report the same
  // step twice.
  for (const Check& c : checks) {
    p.*c.counter = 1;
    EXPECT_FALSE((p.*c.check)()) << c.name;
    EXPECT_EQ(p.*c.counter, 1) << c.name;
    p.*c.counter = 2;
    EXPECT_TRUE((p.*c.check)()) << c.name;
    EXPECT_EQ(p.*c.counter, 0) << c.name;
  }
  // Tested apart from the table because this check is const: it only reads the counter, and its
  // type does not fit the table's pointer to a non-const method.
  p.mReadyforNextRoundAck = 2;
  EXPECT_TRUE(p.needToCallAckReadyForNextRoundRPC());
  EXPECT_EQ(p.mReadyforNextRoundAck, 2);  // kept
  // One acknowledgement of two: the step is not complete, but the other check already answers
  // true, as it asks only for a counter above zero.
  p.mTrumpNestCardAck = 1;
  EXPECT_FALSE(p.needToCallDiscardNestCardIndoReceivedRPC());
  EXPECT_TRUE(p.needToCallMissingDiscardNestCardIndoReceivedRPC());
}

}  // namespace
}  // namespace varnel
