/*
 * Drives the room core through a harness with a hand-moved clock and checks what each client
 * receives. Clients connect, create or join a room and send messages; the tests then read the
 * replies from the clients' inboxes or count the rooms left in the core. They cover matchmaking,
 * failure codes, rejoining, mastership, relayed calls, cached events, lifetimes and the dropping
 * of clients. Reading an inbox with Take empties it, so many tests do that first to see only what
 * follows. Moving the clock is what makes idle limits and room lives run out.
 */
#include "server/rooms/room_core.h"

#include <gtest/gtest.h>

#include "server/rooms/core_harness.h"

namespace server::rooms {
namespace {

using testing::CoreHarness;

// The master as a client last heard it.
int MasterSeenBy(const CoreHarness& h, ClientId id) {
  // Stays -1 if the client has heard of no master, which matches no actor.
  int master = -1;
  // Goes through the whole inbox and lets later messages win. It reads without emptying, so a test
  // that uses it must not Take the client's inbox in between, or the answer is lost.
  for (auto& m : h.inbox.at(id)) {
    if (m["t"] == "joined" || m["t"] == "master") master = m["m"].get<int>();
  }
  return master;
}

TEST(RoomCore, JoinRandomTakesOldestOpenVisibleMatchingRoomAndNeverAPrivateOne) {
  CoreHarness h;
  struct RoomCase {
    const char* name;
    Json options;
    bool open;
    bool visible;
  };
  Json otherMode = CoreHarness::RandomOptions("3");
  Json hidden = CoreHarness::RandomOptions();
  hidden["vis"] = false;
  Json closed = CoreHarness::RandomOptions();
  closed["open"] = false;
  // Gets the mode that is searched for, so the room is not passed over merely because the property
  // is missing.
  Json privateWithSameMode = CoreHarness::PrivateOptions();
  privateWithSameMode["p"]["GameMode"] = "1";
  Json unlisted = CoreHarness::RandomOptions();
  // The room still has the mode among its properties, but the empty list keeps the search from
  // matching on it.
  unlisted["l"] = Json::array();
  std::vector<std::pair<std::string, Json>> rooms = {{"private", privateWithSameMode},
                                                     {"hidden", hidden},
                                                     {"closed", closed},
                                                     {"mode3", otherMode},
                                                     {"unlisted", unlisted},
                                                     {"first", CoreHarness::RandomOptions()},
                                                     {"second", CoreHarness::RandomOptions()}};
  // The rooms are created in this order, each by its own connection. The five that must not be
  // found are older than "first", so a search that skipped one of the conditions would land in one
  // of them.
  for (auto& [name, options] : rooms) h.Create(h.Connect("owner-" + name), name, options);

  ClientId seeker = h.Connect("seeker");
  h.Send(seeker, {{"t", "random"}, {"e", {{"GameMode", "1"}}}, {"max", 4}});
  ASSERT_FALSE(h.Last(seeker, "joined").is_null());
  EXPECT_EQ(h.Last(seeker, "joined")["room"]["n"], "first");

  // Fill "first" and "second"; then nothing matches.
  for (int i = 0; i < 5; ++i)
    h.Send(h.Connect("filler" + std::to_string(i)),
           {{"t", "random"}, {"e", {{"GameMode", "1"}}}, {"max", 4}});
  // "first" held its owner and the seeker, so two fillers completed it. "second" held its owner,
  // so the other three completed that. Both are now at 4, and only rooms that do not match are
  // left.
  ClientId late = h.Connect("late");
  h.Send(late, {{"t", "random"}, {"e", {{"GameMode", "1"}}}, {"max", 4}});
  EXPECT_EQ(h.Last(late, "randomFailed")["code"], error::kNoRandomMatch);
  h.Send(late, {{"t", "random"}, {"e", {{"GameMode", "3"}}}, {"max", 4}});
  // The same client succeeds with another filter, so the failure was about the match and left the
  // client able to try again.
  EXPECT_EQ(h.Last(late, "joined")["room"]["n"], "mode3");
}

TEST(RoomCore, JoinAndCreateFailuresCarryTheirCodes) {
  CoreHarness h;
  ClientId owner = h.Connect("owner");
  h.Create(owner, "DunloRoom_1234", CoreHarness::PrivateOptions());
  ClientId member = h.Connect("member");
  h.Join(member, "DunloRoom_1234");
  ASSERT_EQ(h.Actor(member), 2);

  // The action gets a fresh connection, and the reply is then looked up by its type and code.
  struct Case {
    const char* what;
    std::function<void(ClientId)> act;
    const char* reply;
    int code;
  };
  std::vector<Case> cases = {
      {"unknown name", [&](ClientId c) { h.Join(c, "DunloRoom_9999"); }, "joinFailed",
       error::kNoSuchRoom},
      {"taken name", [&](ClientId c) { h.Create(c, "DunloRoom_1234"); }, "createFailed",
       error::kNameInUse},
      {"closed room",
       [&](ClientId c) {
         // Closed only around this one join and opened again, because the next case has to fail on
         // a full room and not on a closed one.
         h.Send(owner, {{"t", "flags"}, {"open", false}});
         h.Join(c, "DunloRoom_1234");
         h.Send(owner, {{"t", "flags"}, {"open", true}});
       },
       "joinFailed", error::kRoomClosed},
      {"full room",
       [&](ClientId c) {
         // Owner and member are already inside, so these two bring the room to 4. It stays full
         // from here on, which is why the case comes after those that need a free seat.
         h.Join(h.Connect("third"), "DunloRoom_1234");
         h.Join(h.Connect("fourth"), "DunloRoom_1234");
         h.Join(c, "DunloRoom_1234");
       },
       "joinFailed", error::kRoomFull},
      {"create while in a room", [&](ClientId) { h.Create(owner, "another"); }, "createFailed",
       error::kWrongState},
      {"name too long", [&](ClientId c) { h.Create(c, std::string(65, 'x')); }, "createFailed",
       error::kInvalidArgument},
  };
  for (auto& c : cases) {
    ClientId who = h.Connect(std::string("probe ") + c.what);
    c.act(who);
    // In this one case the owner sends the request, since it is the client that is in a room, so
    // the answer is in its inbox and not in the probe's.
    ClientId asked = std::string(c.what) == "create while in a room" ? owner : who;
    Json reply = h.Last(asked, c.reply);
    ASSERT_FALSE(reply.is_null()) << c.what;
    EXPECT_EQ(reply["code"], c.code) << c.what;
  }
  // Counts after all the refused creations: none of them may leave a room behind.
  EXPECT_EQ(h.core.RoomCount("1"), 1u);
}

TEST(RoomCore, ClosedRoomStillAcceptsARejoinWithTheIssuedToken) {
  CoreHarness h;
  ClientId a = h.Connect("a");
  h.Create(a, "r");
  ClientId b = h.Connect("b");
  h.Join(b, "r");
  // Read before the drop, while the client still has its "joined" answer at hand. The token
  // belongs to the actor, not to the connection, and a later connection presents it.
  std::string token = h.Token(b);
  // A closed room refuses new joins, but the seat of an actor that was already in it stays open to
  // its owner.
  h.Send(a, {{"t", "flags"}, {"open", false}});
  h.Drop(b);
  ClientId back = h.Connect("b");
  h.Send(back, {{"t", "rejoin"}, {"r", "r"}, {"tok", "forged"}});
  EXPECT_EQ(h.Last(back, "joinFailed")["code"], error::kActorNotFound);
  // The same connection may try again after the wrong token, and gets its old actor number.
  h.Send(back, {{"t", "rejoin"}, {"r", "r"}, {"tok", token}});
  EXPECT_EQ(h.Actor(back), 2);
  EXPECT_TRUE(h.Last(back, "joined")["rj"].get<bool>());
  // Another user cannot take the seat with the stolen token.
  h.Drop(back);
  ClientId thief = h.Connect("mallory");
  h.Send(thief, {{"t", "rejoin"}, {"r", "r"}, {"tok", token}});
  EXPECT_EQ(h.Last(thief, "joinFailed")["code"], error::kActorNotFound);
}

TEST(RoomCore, RejoinBeforeTheOldConnectionIsKnownDeadTakesTheActorOverQuietly) {
  CoreHarness h;
  ClientId a = h.Connect("a"), b = h.Connect("b");
  h.Create(a, "r");
  h.Join(b, "r");
  std::string token = h.Token(b);
  // Empties a's inbox, so that the check below for silence covers just the takeover.
  h.Take(a);
  ClientId again = h.Connect("b");  // b's new connection; the old one still looks alive
  h.Send(again, {{"t", "rejoin"}, {"r", "r"}, {"tok", token}});
  EXPECT_EQ(h.Actor(again), 2);
  // The core closes the old connection itself, so one actor never has two connections that receive
  // for it.
  EXPECT_TRUE(h.closed.count(b));
  EXPECT_TRUE(h.Take(a).empty());  // nobody saw it leave, so nobody sees it enter
  // Shows that the seat now belongs to the new connection: a call to the others has to arrive
  // there.
  h.Send(a, {{"t", "rpc"}, {"v", 1}, {"m", "x"}, {"tgt", 1}});
  EXPECT_EQ(h.Last(again, "rpc")["m"], "x");
  h.Drop(b);  // the old connection's late close changes nothing
  EXPECT_TRUE(h.Last(a, "left").is_null());
}

TEST(RoomCore, MasterMovesToLowestActiveActorAndDoesNotReturn) {
  CoreHarness h;
  std::vector<ClientId> c;
  for (int i = 0; i < 4; ++i) c.push_back(h.Connect("u" + std::to_string(i)));
  h.Create(c[0], "r");
  for (int i = 1; i < 4; ++i) h.Join(c[i], "r");
  EXPECT_EQ(MasterSeenBy(h, c[3]), 1);

  std::string token0 = h.Token(c[0]);
  h.Drop(c[0]);  // inactive
  // Actors 2, 3 and 4 are left active, and the lowest of them takes over. Going inactive is enough
  // to lose the mastership.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(MasterSeenBy(h, c[i]), 2) << i;

  ClientId back = h.Connect("u0");
  h.Send(back, {{"t", "rejoin"}, {"r", "r"}, {"tok", token0}});
  // Actor 1 is back and has the lowest number, but a return alone moves nothing. The "joined"
  // answer already names 2.
  EXPECT_EQ(MasterSeenBy(h, back), 2);
  EXPECT_EQ(MasterSeenBy(h, c[3]), 2);

  h.Send(c[1], {{"t", "leave"}});  // the master leaves for good
  // Now there is a vacancy, with actors 1, 3 and 4 active, so the rule of the lowest number brings
  // the mastership back to 1.
  EXPECT_EQ(MasterSeenBy(h, c[3]), 1);
  EXPECT_EQ(MasterSeenBy(h, back), 1);
}

TEST(RoomCore, SetMasterIsACompareAndSet) {
  CoreHarness h;
  ClientId a = h.Connect("a"), b = h.Connect("b"), c = h.Connect("c");
  h.Create(a, "r");
  h.Join(b, "r");
  h.Join(c, "r");
  // The request names the wanted master and the one the caller believes in. It takes effect only
  // if that belief is right at that moment.
  struct Case {
    ClientId who;
    int to;
    int expected;
    bool ok;
    int masterAfter;
  };
  // The cases share one room and build on each other, so their order counts: the master goes from
  // 1 to 3 in the second and back to 1 in the last.
  for (Case k : {Case{b, 3, 2, false, 1},  // stale belief: 2 is not master
                 Case{b, 3, 1, true, 3},   // any member may ask
                 Case{a, 2, 1, false, 3},  // now stale again
                 Case{c, 9, 3, false, 3},  // no such actor
                 Case{c, 1, 3, true, 1}}) {
    h.Send(k.who, {{"t", "master"}, {"to", k.to}, {"exp", k.expected}});
    Json refused = h.Last(k.who, "masterRefused");
    EXPECT_EQ(refused.is_null(), k.ok) << k.who << "->" << k.to;
    // Checked for everyone after refusals too, since a refused request must not change anybody's
    // view.
    for (ClientId id : {a, b, c}) EXPECT_EQ(MasterSeenBy(h, id), k.masterAfter) << id;
    // Refusals are cleared after each case. b and c are refused first and succeed later, and an
    // old refusal in the inbox would make that success look like a failure.
    h.inbox[k.who].erase(std::remove_if(h.inbox[k.who].begin(), h.inbox[k.who].end(),
                                        [](const Json& m) { return m["t"] == "masterRefused"; }),
                         h.inbox[k.who].end());
  }
  // The last case made actor 1 master again, so its call has to carry the mark of a master's call.
  h.Send(a, {{"t", "rpc"}, {"v", 1}, {"m", "x"}, {"tgt", 0}});
  EXPECT_TRUE(h.Last(c, "rpc")["sm"].get<bool>());
  EXPECT_EQ(h.Last(c, "rpc")["s"], 1);
}

// Room "r" of two members: a created it, b joined; what they received so far is taken.
struct TwoMembers : ::testing::Test {
  // Runs after the members below have been initialised, so both clients are connected here.
  // Emptying the inboxes lets each test start from silence.
  TwoMembers() {
    h.Create(a, "r");
    h.Join(b, "r");
    h.Take(a);
    h.Take(b);
  }
  // Must be declared before a and b, whose initialisers connect through it: members are
  // initialised in the order of their declaration.
  CoreHarness h;
  ClientId a = h.Connect("a");
  ClientId b = h.Connect("b");
};

// Calls are relayed from their bytes: each member gets the frame the encoder of the decoded
// map would write, a caller's longer number forms read the same, and a call too long to relay
// is refused before it takes a place in the room's order.
TEST_F(TwoMembers, ACallIsRelayedAsEncodedAndNeverLongerThanAClientReads) {
  struct Case {
    const char* what;
    std::string frame;
    Json relayed;  // null: refused with the code below
    int code = 0;
    bool shortestForms = true;  // as the encoder writes them, so the relay is byte for byte its
  };
  const Json args = {3, "x", Json::array({1, 2}), {{"k", -40}}};
  // The 20 bytes are 1 for the map, 6 for the type, 3 for the view, 4 for the method name and 6
  // for the key, list and string headers of the arguments. The relay adds the sender and the
  // sequence number, so it no longer fits.
  const std::string huge(kMaxFrameBytes - 20, 'x');  // the call below then fills the frame cap
  // {t: rpc, v: 7 as 32 bits, m: "m" as a str 8, a: [5 as 64 bits]}
  const char kLonger[] =
      "\x84\xa1t\xa3rpc\xa1v\xd2\x00\x00\x00\x07\xa1m\xd9\x01m\xa1"
      "a\x91\xd3\x00\x00\x00\x00\x00\x00\x00\x05";
  // The byte string contains zeros, so its length comes from sizeof, less the closing null,
  // instead of from the first zero. It is written as two literals because the letter a after \xa1
  // would otherwise be read as part of the escape.
  const Case cases[] = {
      {"a call to All",
       EncodeFrame({{"t", "rpc"}, {"v", 7}, {"m", "discardCardRPC"}, {"tgt", 0}, {"a", args}}),
       {{"t", "rpc"}, {"v", 7}, {"m", "discardCardRPC"}, {"a", args}, {"s", 1}, {"sm", true}}},
      {"no arguments and a negative view",
       EncodeFrame({{"t", "rpc"}, {"v", -70000}, {"m", "m"}}),
       {{"t", "rpc"}, {"v", -70000}, {"m", "m"}, {"a", Json::array()}, {"s", 1}, {"sm", true}}},
      {"longer number forms", std::string(kLonger, sizeof kLonger - 1),
       {{"t", "rpc"}, {"v", 7}, {"m", "m"}, {"a", {5}}, {"s", 1}, {"sm", true}},
       0,
       false},
      {"arguments that fit the frame but not its relay",
       EncodeFrame({{"t", "rpc"}, {"v", 1}, {"m", "m"}, {"a", {huge}}}), nullptr,
       error::kTooLarge},
      {"arguments that are no list",
       EncodeFrame({{"t", "rpc"}, {"v", 1}, {"m", "m"}, {"a", 5}}), nullptr,
       error::kInvalidArgument},
  };
  // 0 means that no relayed call has been seen yet. The joins have used numbers already, so the
  // first one is learned and not assumed.
  std::uint64_t q = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.frame.size(), kMaxFrameBytes);
    // The frame itself is valid and within the cap, so a refusal below comes from the rules for
    // calls and not from decoding, which would close the client.
    ASSERT_TRUE(DecodeFrame(c.frame));
    // Bypasses the harness's own sending and receiving, because the test needs the exact bytes on
    // both sides.
    h.core.Frame(a, c.frame, h.now);
    auto out = h.core.TakeOutput();
    if (c.relayed.is_null()) {
      // One frame, to the caller: the other member hears nothing of a refused call.
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out[0].client, a);
      EXPECT_EQ((*DecodeFrame(*out[0].frame))["code"], c.code);
      continue;
    }
    ASSERT_EQ(out.size(), 2u);  // both members, one shared frame
    // Compares the pointers, not the contents: the frame is encoded once and shared by its
    // recipients.
    EXPECT_EQ(out[0].frame, out[1].frame);
    Json expected = c.relayed;
    // The first relayed case takes its number from the frame. Every later one must be exactly one
    // higher.
    expected["q"] = q ? q + 1 : (*DecodeFrame(*out[0].frame))["q"].get<std::uint64_t>();
    q = expected["q"];
    EXPECT_EQ(DecodeFrame(*out[0].frame), expected);
    // Only comparable when the caller used the shortest forms. The third case is equal in meaning
    // but may differ in its bytes.
    if (c.shortestForms) {
      EXPECT_EQ(*out[0].frame, EncodeFrame(expected));
    }
  }
  h.Send(a, {{"t", "rpc"}, {"v", 1}, {"m", "after"}});
  EXPECT_EQ(h.Last(b, "rpc")["q"], q + 1);  // the refused calls took no number
}

TEST(RoomCore, RejoinKeepsActorAndPropertiesWithinTtlAndFailsAfter) {
  struct Case {
    double away;
    bool back;
  };
  // One second to either side of the 60 seconds an inactive actor has by default in these rooms.
  for (Case k : {Case{59, true}, Case{61, false}}) {
    CoreHarness h;
    ClientId a = h.Connect("a"), b = h.Connect("b");
    h.Create(a, "r");
    h.Send(b, {{"t", "join"}, {"r", "r"}, {"pp", {{"name", "Bea"}}}});
    std::string token = h.Token(b);
    h.Drop(b);
    // The others are told that the actor is inactive, which is not yet its final departure.
    EXPECT_EQ(h.Last(a, "left")["i"], true);
    h.Advance(k.away);
    ClientId back = h.Connect("b");
    h.Send(back, {{"t", "rejoin"}, {"r", "r"}, {"tok", token}});
    if (k.back) {
      Json joined = h.Last(back, "joined");
      ASSERT_FALSE(joined.is_null());
      EXPECT_EQ(joined["a"], 2);
      // The name came with the original join and is not sent again, so it must have been kept with
      // the actor.
      EXPECT_EQ(joined["players"][1]["p"]["name"], "Bea");
      EXPECT_EQ(h.Last(a, "entered")["rj"], true);
    } else {
      EXPECT_EQ(h.Last(back, "joinFailed")["code"], error::kActorNotFound);
      // The second "left", with i false, is the final one, sent when the life ran out.
      EXPECT_EQ(h.Last(a, "left")["i"], false);
    }
  }
}

TEST(RoomCore, RoomLivesUntilEmptyTtlOrLastInactiveTtlWhicheverIsLater) {
  struct Case {
    const char* what;
    int playerTtlMs;
    bool drop;
    double aliveAt;
    double goneAt;
  };
  // An empty room lives 30 seconds here. In the first case no actor is left to wait for. In the
  // second the inactive actor's 60 seconds outlast the 30. In the third the actor is gone after
  // 10, but the room still gets its 30.
  for (Case k : {Case{"left for good", 60000, false, 29.5, 30.5},
                 Case{"inactive, long player life", 60000, true, 59.5, 60.5},
                 Case{"inactive, short player life", 10000, true, 29.5, 30.5}}) {
    CoreHarness h;
    ClientId a = h.Connect("a");
    Json options = CoreHarness::RandomOptions();
    options["pttl"] = k.playerTtlMs;
    h.Create(a, "r", options);
    if (k.drop)
      h.Drop(a);
    else
      h.Send(a, {{"t", "leave"}});
    h.Advance(k.aliveAt);
    EXPECT_EQ(h.core.RoomCount("1"), 1u) << k.what;
    // Advance takes a distance and not a moment, so this moves on by the one second between the
    // two checks.
    h.Advance(k.goneAt - k.aliveAt);
    EXPECT_EQ(h.core.RoomCount("1"), 0u) << k.what;
  }
}

TEST(RoomCore, RoomWithAnInactiveActorFailsRejoinWith32758OnceGone) {
  CoreHarness h;
  ClientId a = h.Connect("a");
  h.Create(a, "r");
  std::string token = h.Token(a);
  h.Drop(a);
  h.Advance(61);
  ClientId back = h.Connect("a");
  h.Send(back, {{"t", "rejoin"}, {"r", "r"}, {"tok", token}});
  // With its last actor the room went too, so the answer is about the room. In a room that still
  // lives the same late rejoin fails on the actor instead.
  EXPECT_EQ(h.Last(back, "joinFailed")["code"], error::kNoSuchRoom);
}

TEST(RoomCore, CachedEventsReachLaterJoinersAndLeaveWithTheirActor) {
  CoreHarness h;
  ClientId a = h.Connect("a"), b = h.Connect("b");
  h.Create(a, "r");
  h.Join(b, "r");
  // The cache flag keeps the event for later joiners, in addition to sending it to those present.
  h.Send(b, {{"t", "event"}, {"c", 17}, {"d", true}, {"rcv", 0}, {"cache", true}});
  EXPECT_EQ(h.Last(a, "event")["s"], 2);
  EXPECT_TRUE(h.Last(b, "event").is_null());  // Others: not echoed

  ClientId c = h.Connect("c");
  h.Join(c, "r");
  auto got = h.Take(c);
  ASSERT_GE(got.size(), 3u);
  // The order is part of the rule: the joiner gets its "joined" answer first, so it knows the
  // players before it sees what they sent.
  EXPECT_EQ(got[got.size() - 2]["t"], "joined");
  EXPECT_EQ(got.back()["t"], "event");
  EXPECT_EQ(got.back()["s"], 2);

  h.Drop(b);  // inactive: the cache keeps its events
  ClientId d = h.Connect("d");
  h.Join(d, "r");
  EXPECT_FALSE(h.Last(d, "event").is_null());
  h.Send(d, {{"t", "leave"}});

  h.Advance(61);  // b's life runs out: its events go with it
  ClientId e = h.Connect("e");
  h.Join(e, "r");
  EXPECT_TRUE(h.Last(e, "event").is_null());
}

TEST_F(TwoMembers, CallsGoToAllWithEchoOrToOthersStampedWithTheSender) {
  // A call with target 0 comes back to its sender as well, while target 1 leaves the sender out.
  // So a gets both calls and b just the first.
  h.Send(b, {{"t", "rpc"}, {"v", 1}, {"m", "tableSetRPC"}, {"tgt", 0}, {"a", Json::array()}});
  h.Send(b, {{"t", "rpc"}, {"v", 1}, {"m", "ChatMessage"}, {"tgt", 1}, {"a", {2, "hi"}}});
  auto ofA = h.Take(a), ofB = h.Take(b);
  ASSERT_EQ(ofA.size(), 2u);
  ASSERT_EQ(ofB.size(), 1u);
  EXPECT_EQ(ofB[0]["m"], "tableSetRPC");
  EXPECT_EQ(ofA[1]["m"], "ChatMessage");
  EXPECT_EQ(ofA[1]["a"], Json({2, "hi"}));
  EXPECT_EQ(ofA[1]["s"], 2);
  // b is not the master, so the receiver must not take its call for one from the master.
  EXPECT_FALSE(ofA[1]["sm"].get<bool>());
}

TEST(RoomCore, EveryMemberSeesTheSameOrder) {
  CoreHarness h;
  std::vector<ClientId> c;
  for (int i = 0; i < 4; ++i) c.push_back(h.Connect("u" + std::to_string(i)));
  h.Create(c[0], "r");
  // The fourth client is connected but stays out for now. It joins in round 2, in the middle of
  // the traffic.
  for (int i = 1; i < 3; ++i) h.Join(c[i], "r");
  for (ClientId id : c) h.Take(id);
  // Interleaved traffic from every member, a join, a master switch and a leave.
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 3; ++i) {
      h.Send(c[i], {{"t", "rpc"}, {"v", 1}, {"m", "r"}, {"tgt", 0}, {"a", {round, i}}});
      h.Send(c[i], {{"t", "playerProps"}, {"p", {{"k", round}}}});
    }
    // From actor 1 to actor 3, who leaves after the last round and so gives up the mastership once
    // more.
    if (round == 1) h.Send(c[1], {{"t", "master"}, {"to", 3}, {"exp", 1}});
    if (round == 2) h.Join(c[3], "r");
    if (round == 3) h.Send(c[2], {{"t", "roomProps"}, {"p", {{"gamedata", "{}"}}}});
  }
  h.Send(c[2], {{"t", "leave"}});
  auto stream = [&](ClientId id) {
    std::vector<std::string> out;
    // Only messages with a sequence number belong to the common order; answers to a single client
    // are left out. The number is put in front of the text so that std::stoi can read it back
    // later.
    for (auto& m : h.Take(id))
      if (m.contains("q")) out.push_back(std::to_string(m["q"].get<int>()) + m.dump());
    return out;
  };
  auto s0 = stream(c[0]), s1 = stream(c[1]), s3 = stream(c[3]);
  // Equal in full, so a member must also receive its own property changes, in the same place as
  // the others do.
  EXPECT_EQ(s0, s1);
  ASSERT_GT(s3.size(), 1u);
  // After its join answer, the newcomer sees exactly what the others saw after its entry.
  std::vector<std::string> after(s3.begin() + 1, s3.end());
  // Takes as many entries from the end of the older member's stream as the newcomer has after its
  // answer.
  std::vector<std::string> tail(s0.end() - static_cast<long>(after.size()), s0.end());
  EXPECT_EQ(tail, after);
  ASSERT_FALSE(tail.empty());
  // The newcomer's answer carries the number just before the first event it sees, so there is no
  // gap and no repetition between the two.
  EXPECT_EQ(std::stoi(s3.front()), std::stoi(tail[0]) - 1);
  // Sequence numbers rise by one per event.
  for (std::size_t i = 1; i < s0.size(); ++i) EXPECT_LT(std::stoi(s0[i - 1]), std::stoi(s0[i]));
}

// b sends nothing, not even a heartbeat.
struct SilentMember : TwoMembers {
  // The base has connected b and joined it to the room by now, so the silence starts with a
  // regular member.
  SilentMember() { h.silent.insert(b); }
};

TEST_F(SilentMember, IsDroppedAndGoesInactive) {
  // 9 seconds are still under the default limit of 10; the next step makes it 11.
  h.Advance(9);
  EXPECT_FALSE(h.closed.count(b));
  h.Advance(2);
  EXPECT_TRUE(h.closed.count(b));
  EXPECT_EQ(h.Last(b, "disconnect")["cause"], cause::kServerTimeout);
  EXPECT_EQ(h.Last(a, "left")["i"], true);
}

// A server that did not run for a while cannot tell its clients' silence: the time it was
// out counts for none of them, and silence counts again after it.
TEST_F(SilentMember, TheServersOwnStallIsNotItsSilence) {
  h.Advance(3);
  h.core.Forgive(5);  // the server slept 5 s; b's frames of that time would still be unread
  // The clock is now 13 seconds on, but 5 are forgiven, so the silence counts as 8 of the 10
  // allowed. Without Forgive b would be gone here.
  h.Advance(10);
  EXPECT_FALSE(h.closed.count(b));
  // 16 seconds less the 5 forgiven are 11, over the limit again.
  h.Advance(3);
  EXPECT_TRUE(h.closed.count(b));
  EXPECT_EQ(h.Last(b, "disconnect")["cause"], cause::kServerTimeout);
}

TEST(RoomCore, FloodingOrMalformedClientIsClosedAloneAndOthersCarryOn) {
  CoreOptions options;
  options.rateBurst = 50;
  options.ratePerSecond = 10;
  CoreHarness h(options);
  ClientId a = h.Connect("a"), b = h.Connect("b"), bad = h.Connect("bad");
  h.Create(a, "r");
  h.Join(b, "r");
  h.Join(bad, "r");
  // The clock stands still in this loop, so nothing is added to the allowance of 50 frames and 60
  // are more than enough to use it up.
  for (int i = 0; i < 60 && !h.closed.count(bad); ++i)
    h.Send(bad, {{"t", "rpc"}, {"v", 1}, {"m", "x"}, {"tgt", 1}});
  EXPECT_TRUE(h.closed.count(bad));
  // For the room the flooder is just an actor that left; the other members stay.
  EXPECT_EQ(h.Last(a, "left")["a"], 3);

  ClientId garbler = h.Connect("g");
  // The bytes go straight to the core because Send takes a message and could not produce an
  // invalid frame. The length is given since the second byte is zero. Pump then collects what the
  // core has put out.
  h.core.Frame(garbler, std::string("\xc1\x00", 2), h.now);
  h.Pump();
  EXPECT_TRUE(h.closed.count(garbler));
  h.Send(a, {{"t", "rpc"}, {"v", 1}, {"m", "still"}, {"tgt", 1}});
  EXPECT_EQ(h.Last(b, "rpc")["m"], "still");
  EXPECT_FALSE(h.closed.count(a));
}

TEST(RoomCore, VersionsArePartitionsAndRoomCountIsPerPartition) {
  CoreHarness h;
  h.Create(h.Connect("a", "1"), "r");
  ClientId other = h.Connect("b", "2");
  // The room created under version 1 does not count for a client of version 2, and the join by
  // name below does not find it either.
  EXPECT_EQ(h.Last(other, "connected")["rooms"], 0);
  h.Join(other, "r");
  EXPECT_EQ(h.Last(other, "joinFailed")["code"], error::kNoSuchRoom);
  ClientId same = h.Connect("c", "1");
  h.Send(same, {{"t", "lobby"}});
  EXPECT_EQ(h.Last(same, "lobby")["rooms"], 1);
  h.Send(same, {{"t", "ping"}, {"c", 12.5}});
  // The value comes back unchanged, fraction included, so a client can match the answer to its
  // question.
  EXPECT_EQ(h.Last(same, "pong")["c"], 12.5);
}

TEST(RoomCore, OperationsBeforeConnectOrOutsideARoomAreRefused) {
  CoreHarness h;
  // Opened directly on the core, so this client has a connection but has not introduced itself as
  // Connect's clients have.
  h.core.Open(99, 0);
  h.Send(99, {{"t", "create"}, {"r", "x"}});
  EXPECT_EQ(h.Last(99, "error")["code"], error::kWrongState);
  ClientId a = h.Connect("a");
  // This client is connected properly but in no room, so the call has nobody to go to and is
  // refused with the same code.
  h.Send(a, {{"t", "rpc"}, {"v", 1}, {"m", "x"}});
  EXPECT_EQ(h.Last(a, "error")["code"], error::kWrongState);
  h.Send(a, {{"t", "leave"}});
  // The error names the refused operation, which lets a client tell which of its requests failed.
  EXPECT_EQ(h.Last(a, "error")["op"], "leave");
  EXPECT_EQ(h.core.RoomCount("1"), 0u);
}

}  // namespace
}  // namespace server::rooms
