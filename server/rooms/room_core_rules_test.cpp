// The documented rules of the room service, the caps on what one client may make the server
// hold, and the tokens a rejoin depends on.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "server/rooms/core_harness.h"
#include "server/rooms/room_core.h"

namespace server::rooms {
namespace {

using testing::CoreHarness;

// Works on a copied box, usually the result of Take, so that a later count covers only what
// arrived after the box was last emptied.
int Count(const std::vector<Json>& box, const std::string& type) {
  int n = 0;
  for (auto& m : box) n += m["t"] == type ? 1 : 0;
  return n;
}

// Keeps the order of arrival, which the cached-event rules rely on when they look at the front and
// back of the result.
std::vector<Json> OfType(const std::vector<Json>& box, const std::string& type) {
  std::vector<Json> out;
  for (auto& m : box)
    if (m["t"] == type) out.push_back(m);
  return out;
}

// The defaults send to the other members (rcv 0) and leave nothing behind for later joiners. The
// code is a plain int, so that values outside 0..255 can be tried as well.
Json Event(int code, const Json& data, int receivers = 0, bool cache = false) {
  return {{"t", "event"}, {"c", code}, {"d", data}, {"rcv", receivers}, {"cache", cache}};
}

// Room "r" with the given members, all joined in order; the first created it.
std::vector<ClientId> Table(CoreHarness& h, int members,
                            Json options = CoreHarness::RandomOptions()) {
  // Actor numbers follow the order of joining, so ids[i] is actor i + 1 and ids[0] starts as the
  // master. The rules below use both facts, for example when they name actor 3 after dropping
  // ids[2].
  std::vector<ClientId> ids;
  for (int i = 0; i < members; ++i) ids.push_back(h.Connect("u" + std::to_string(i)));
  h.Create(ids[0], "r", options);
  for (int i = 1; i < members; ++i) h.Join(ids[i], "r");
  return ids;
}

// One row of the table: the text names the rule in a failure report, and the check gets a server
// of its own.
struct Rule {
  const char* rule;
  std::function<void(CoreHarness&)> check;
};

TEST(RoomCoreRules, EachDocumentedRuleHolds) {
  const Rule rules[] = {
      {"the master cannot be given to an inactive actor",
       [](CoreHarness& h) {
         auto ids = Table(h, 3);
         // Dropped, not left: actor 3 still belongs to the room but has no connection, so it must
         // not be able to become master.
         h.Drop(ids[2]);
         h.Send(ids[1], {{"t", "master"}, {"to", 3}});
         EXPECT_FALSE(h.Last(ids[1], "masterRefused").is_null());
         // The refusal names the master that still holds, so the caller can correct its view.
         EXPECT_EQ(h.Last(ids[1], "masterRefused")["m"], 1);
       }},
      {"an actor number beyond 32 bits is refused, not cut to another actor's",
       [](CoreHarness& h) {
         auto ids = Table(h, 2);
         // Cut to 32 bits this number would be 2, which is a real actor here. A narrowing
         // conversion before the check would therefore switch the master instead of refusing.
         h.Send(ids[0], {{"t", "master"}, {"to", (std::int64_t{1} << 32) + 2}});
         EXPECT_FALSE(h.Last(ids[0], "masterRefused").is_null());
         EXPECT_TRUE(h.Last(ids[1], "master").is_null());
       }},
      {"every master switch reaches every member, the caller included",
       [](CoreHarness& h) {
         auto ids = Table(h, 3);
         // Actor 3 hands the mastership from 1 to 2, so the caller is neither the old master nor
         // the new one and must still hear of it.
         h.Send(ids[2], {{"t", "master"}, {"to", 2}, {"exp", 1}});
         for (ClientId id : ids) EXPECT_EQ(h.Last(id, "master")["m"], 2) << id;
       }},
      {"at most 256 cached events per actor, the oldest go first",
       [](CoreHarness& h) {
         auto ids = Table(h, 1);
         // Events 0 to 299 are cached. With room for 256 the first 300 - 256 = 44 are pushed out,
         // so a late joiner gets 44 to 299 in the order they were sent.
         for (int i = 0; i < 300; ++i) h.Send(ids[0], Event(5, i, 0, true));
         ClientId late = h.Connect("late");
         h.Join(late, "r");
         auto cached = OfType(h.Take(late), "event");
         ASSERT_EQ(cached.size(), 256u);
         EXPECT_EQ(cached.front()["d"], 44);
         EXPECT_EQ(cached.back()["d"], 299);
       }},
      {"clean: false keeps a departed actor's cached events",
       [](CoreHarness& h) {
         Json options = CoreHarness::RandomOptions();
         options["clean"] = false;
         auto ids = Table(h, 2, options);
         h.Send(ids[1], Event(7, "kept", 0, true));
         // A leave for good, which would normally take the actor's cached events along. ids[0]
         // stays, so the room itself lives on.
         h.Send(ids[1], {{"t", "leave"}});
         ClientId late = h.Connect("late");
         h.Join(late, "r");
         auto cached = OfType(h.Take(late), "event");
         ASSERT_EQ(cached.size(), 1u);
         EXPECT_EQ(cached[0]["d"], "kept");
         // The event still carries the number of the actor that sent it, although that actor is no
         // longer in the room.
         EXPECT_EQ(cached[0]["s"], 2);
       }},
      {"rcv 2 reaches only the master",
       [](CoreHarness& h) {
         auto ids = Table(h, 3);
         // Empties the inboxes, so that the counts below see nothing from the joining phase.
         for (ClientId id : ids) h.Take(id);
         h.Send(ids[2], Event(9, "to master", 2));
         EXPECT_EQ(Count(h.Take(ids[0]), "event"), 1);
         EXPECT_EQ(Count(h.Take(ids[1]), "event"), 0);
         // The sender is not the master, so it gets no copy of its own event either.
         EXPECT_EQ(Count(h.Take(ids[2]), "event"), 0);
       }},
      {"join random honours the room's maximum",
       [](CoreHarness& h) {
         Json options = CoreHarness::RandomOptions();
         options["max"] = 2;
         // The only room is filled to its own maximum of 2, below the server's 4, so a search that
         // looked only at the server's cap would wrongly find it.
         Table(h, 2, options);
         ClientId third = h.Connect("third");
         h.Send(third, {{"t", "random"}, {"e", {{"GameMode", "1"}}}});
         EXPECT_EQ(h.Last(third, "randomFailed")["code"], error::kNoRandomMatch);
       }},
      {"rooms hold at most 4, whatever the creator asks",
       [](CoreHarness& h) {
         Json options = CoreHarness::RandomOptions();
         options["max"] = 10;
         auto ids = Table(h, 4, options);
         // The requested 10 is cut to 4, not refused, and the creator is told the number that
         // really applies.
         EXPECT_EQ(h.Last(ids[0], "joined")["room"]["max"], 4);
         ClientId fifth = h.Connect("fifth");
         h.Join(fifth, "r");
         EXPECT_EQ(h.Last(fifth, "joinFailed")["code"], error::kRoomFull);
       }},
      {"event content up to 16 KiB encoded is relayed, beyond it refused",
       [](CoreHarness& h) {
         auto ids = Table(h, 2);
         // A str 16 header is 3 bytes.
         h.Send(ids[0], Event(1, std::string(16 * 1024 - 3, 'x')));
         EXPECT_FALSE(h.Last(ids[1], "event").is_null());
         // 16382 characters and the 3-byte header make 16385 bytes, one over the cap. The call
         // above, with 16381 characters, came to exactly 16384.
         h.Send(ids[0], Event(2, std::string(16 * 1024 - 2, 'x')));
         EXPECT_EQ(h.Last(ids[0], "error")["code"], error::kInvalidArgument);
         // The last event the other member has is still code 1, so the refused one was not
         // relayed.
         EXPECT_EQ(h.Last(ids[1], "event")["c"], 1);
       }},
      {"event codes are 0..255",
       [](CoreHarness& h) {
         auto ids = Table(h, 2);
         // The nearest values on either side of the valid range.
         for (int code : {-1, 256}) {
           h.Send(ids[0], Event(code, 1));
           EXPECT_EQ(h.Last(ids[0], "error")["code"], error::kInvalidArgument) << code;
         }
         // Must come before the valid codes are sent, because after those the member does have
         // events in its inbox.
         EXPECT_TRUE(h.Last(ids[1], "event").is_null());
         for (int code : {0, 255}) {
           h.Send(ids[0], Event(code, 1));
           EXPECT_EQ(h.Last(ids[1], "event")["c"], code);
         }
       }},
      {"an inactive actor may come back until its life is up, not at it",
       [](CoreHarness& h) {
         Json options = CoreHarness::RandomOptions();
         // The life is given in milliseconds, so it is 5 seconds here.
         options["pttl"] = 5000;
         auto ids = Table(h, 2, options);
         std::string token = h.Token(ids[1]);
         h.Drop(ids[1]);
         // Half a second before the life is up, so the seat must still be there.
         h.Advance(4.5);
         ClientId back = h.Connect("u1");
         h.Send(back, {{"t", "rejoin"}, {"r", "r"}, {"tok", token}});
         EXPECT_EQ(h.Last(back, "joined")["a"], 2);
         h.Drop(back);
         h.Advance(5);  // the life counts from the second drop, and is up exactly now
         ClientId late = h.Connect("u1");
         h.Send(late, {{"t", "rejoin"}, {"r", "r"}, {"tok", token}});
         EXPECT_EQ(h.Last(late, "joinFailed")["code"], error::kActorNotFound);
         // A wrong token would give the same failure code. This second "left", now with i false,
         // shows that the actor was really removed.
         EXPECT_EQ(h.Last(ids[0], "left")["i"], false);
       }},
  };
  // A new harness for each rule: they all use the room name "r" and count on actor numbers
  // starting at 1.
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.rule);
    CoreHarness h;
    r.check(h);
  }
}

// The caps are made small so that a few values reach them. With values of 1500 characters, two fit
// a room's 4000 bytes and three do not, while one fits a player's 2000 and two do not. Each value
// also stays below the 3000 for one property, so it is the total that refuses.
TEST(RoomCoreRules, CapsRefuseWhatWouldMakeTheServerHoldTooMuch) {
  CoreOptions caps;
  caps.maxRoomPropertiesBytes = 4000;
  caps.maxPlayerPropertiesBytes = 2000;
  caps.maxPropertyBytes = 3000;
  caps.roomsPerMinute = 3;
  caps.roomsPerAddress = 5;
  const std::string k1(1500, 'a');  // one value that fits alone
  struct Cap {
    const char* what;
    std::function<void(CoreHarness&)> check;
  };
  const Cap cases[] = {
      {"room properties: merges up to the total, then refused",
       [&](CoreHarness& h) {
         auto ids = Table(h, 2);
         h.Send(ids[0], {{"t", "roomProps"}, {"p", {{"a", k1}, {"b", k1}}}});
         EXPECT_EQ(Count(h.Take(ids[1]), "roomProps"), 1);
         // A third value would bring the total to over 4500 bytes. The merge is judged by what the
         // room would hold afterwards, not by the size of this one message.
         h.Send(ids[0], {{"t", "roomProps"}, {"p", {{"c", k1}}}});
         EXPECT_EQ(h.Last(ids[0], "error")["code"], error::kTooLarge);
         // Nothing reaches the other member: a merge over the cap is refused as a whole.
         EXPECT_EQ(Count(h.Take(ids[1]), "roomProps"), 0);
         // Replacing a key with a value of the same size still fits.
         h.Send(ids[0], {{"t", "roomProps"}, {"p", {{"a", std::string(1500, 'z')}}}});
         // The total is counted with the old value gone. Adding the new one on top would give over
         // 4500 bytes and refuse it.
         EXPECT_EQ(Count(h.Take(ids[1]), "roomProps"), 1);
       }},
      {"room properties at creation",
       [&](CoreHarness& h) {
         ClientId a = h.Connect("a");
         Json options = CoreHarness::RandomOptions();
         // Three values of 1500 characters exceed 4000 bytes in total although each is allowed
         // alone, so creation has to check the sum as well.
         options["p"] = {{"a", k1}, {"b", k1}, {"c", k1}};
         h.Create(a, "r", options);
         EXPECT_EQ(h.Last(a, "createFailed")["code"], error::kTooLarge);
       }},
      {"player properties: merges, and what a create, join or random brings",
       [&](CoreHarness& h) {
         auto ids = Table(h, 2);
         h.Send(ids[1], {{"t", "playerProps"}, {"p", {{"a", k1}}}});
         EXPECT_EQ(Count(h.Take(ids[0]), "playerProps"), 1);
         h.Send(ids[1], {{"t", "playerProps"}, {"p", {{"b", k1}}}});
         EXPECT_EQ(h.Last(ids[1], "error")["code"], error::kTooLarge);
         EXPECT_EQ(Count(h.Take(ids[0]), "playerProps"), 0);
         // About 3000 bytes against a player's 2000. The same connection tries join, random and
         // create in turn, which works because each refusal leaves it outside any room.
         Json big = {{"a", k1}, {"b", k1}};
         ClientId c = h.Connect("c");
         h.Send(c, {{"t", "join"}, {"r", "r"}, {"pp", big}});
         EXPECT_EQ(h.Last(c, "joinFailed")["code"], error::kTooLarge);
         h.Send(c, {{"t", "random"}, {"e", Json::object()}, {"pp", big}});
         EXPECT_EQ(h.Last(c, "randomFailed")["code"], error::kTooLarge);
         h.Send(c, {{"t", "create"}, {"r", "s"}, {"pp", big}});
         EXPECT_EQ(h.Last(c, "createFailed")["code"], error::kTooLarge);
       }},
      {"rooms one connection creates per minute",
       [&](CoreHarness& h) {
         ClientId a = h.Connect("a");
         for (int i = 0; i < 4; ++i) {
           h.Send(a, {{"t", "create"}, {"r", "r" + std::to_string(i)}});
           // Leaving first is needed, since a client that is still in a room is refused with a
           // different code. Leaving does not give back the creation it used.
           h.Send(a, {{"t", "leave"}});
         }
         EXPECT_EQ(h.Last(a, "createFailed")["code"], error::kLimitReached);
         // Reads the inbox without emptying it, so the count goes on from 3 to 4 once a minute has
         // passed.
         EXPECT_EQ(Count(h.inbox[a], "created"), 3);
         h.Advance(60);
         h.Send(a, {{"t", "create"}, {"r", "later"}});
         EXPECT_EQ(Count(h.inbox[a], "created"), 4);
       }},
      {"rooms alive from one address, whatever the connection; freed when a room ends",
       [&](CoreHarness& h) {
         // Five connections make one room each, so the cap of 3 per connection and minute cannot
         // be what refuses the sixth.
         std::vector<ClientId> made;
         for (int i = 0; i < 5; ++i) {
           ClientId c = h.Connect("c" + std::to_string(i), "1", "10.0.0.1");
           h.Create(c, "r" + std::to_string(i));
           made.push_back(c);
         }
         ClientId sixth = h.Connect("c6", "1", "10.0.0.1");
         h.Create(sixth, "r6");
         EXPECT_EQ(h.Last(sixth, "createFailed")["code"], error::kLimitReached);
         ClientId elsewhere = h.Connect("d", "1", "10.0.0.2");
         h.Create(elsewhere, "d");
         EXPECT_FALSE(h.Last(elsewhere, "created").is_null());
         // Leaving only empties the room. It goes on counting against the address until its empty
         // life is over, hence the wait before the second try.
         h.Send(made[0], {{"t", "leave"}});
         h.Advance(31);  // the empty room's life ends
         h.Create(sixth, "r6");
         EXPECT_FALSE(h.Last(sixth, "created").is_null());
       }},
  };
  for (const Cap& c : cases) {
    SCOPED_TRACE(c.what);
    CoreHarness h(caps);
    c.check(h);
  }
}

// Builds the largest room the defaults allow. Room properties of 24 KiB and four players with 6
// KiB each make 48 KiB, which leaves the rest of the frame for names, ids and the structure around
// them.
TEST(RoomCoreRules, DefaultCapsLetTheBiggestJoinedFrameFitWhatAClientReads) {
  CoreOptions defaults;
  CoreHarness h(defaults);
  auto fill = [](std::size_t bytes) {
    // Keys of at most 256 bytes, each value within the one-property cap.
    Json p = Json::object();
    // The 1100 covers one more entry with its headers, so the result stays within the limit. For
    // 6144 bytes an entry such as k0 takes 1006: after five the size is 5031 and a sixth still
    // goes in, giving 6037, where the loop stops.
    for (int i = 0; EncodeFrame(p).size() + 1100 < bytes; ++i)
      p["k" + std::to_string(i)] = std::string(1000, 'v');
    return p;
  };
  ClientId a = h.Connect(std::string(128, 'u'));
  Json options = CoreHarness::RandomOptions();
  options["p"] = fill(defaults.maxRoomPropertiesBytes);
  h.Send(a, {{"t", "create"},
             {"r", std::string(64, 'r')},
             {"o", options},
             {"pp", fill(defaults.maxPlayerPropertiesBytes)}});
  for (int i = 1; i < 4; ++i) {
    // 127 characters and one digit keep each id at 128 characters and still different from the
    // others.
    ClientId c = h.Connect(std::string(127, 'u') + std::to_string(i));
    h.Send(c, {{"t", "nick"}, {"n", std::string(128, 'n')}});
    h.Send(c, {{"t", "join"},
               {"r", std::string(64, 'r')},
               {"pp", fill(defaults.maxPlayerPropertiesBytes)}});
    ASSERT_FALSE(h.Last(c, "joined").is_null()) << i;
    // The answer lists the players already present, so it grows with each joiner and the last one
    // is the real test.
    EXPECT_LE(EncodeFrame(h.Last(c, "joined")).size(), kMaxFrameBytes);
  }
}

TEST(RoomCoreRules, TokensIdsAndNamesAreUnpredictableAndARejoinNeedsThatActorsToken) {
  // Two servers started at the same moment: a seeded generator would repeat itself here.
  std::set<std::string> seen;
  // The set outlives both servers, so a value repeated by the second one fails the insert, as
  // would two equal values within one server.
  for (int server = 0; server < 2; ++server) {
    CoreHarness h;
    ClientId a = h.Connect("");
    h.Send(a, {{"t", "create"}, {"r", ""}});
    Json joined = h.Last(a, "joined");
    for (std::string value :
         {h.Last(a, "connected")["u"].get<std::string>(), joined["tok"].get<std::string>(),
          joined["room"]["n"].get<std::string>()})
      EXPECT_TRUE(seen.insert(value).second) << value;
    EXPECT_EQ(joined["tok"].get<std::string>().size(), 32u);  // 128 bits
  }

  CoreHarness h;
  auto ids = Table(h, 3);
  std::string token1 = h.Token(ids[0]);
  std::string token2 = h.Token(ids[1]);
  h.Drop(ids[1]);
  struct Attempt {
    const char* who;
    std::string user;
    std::string token;
    bool ok;
  };
  // The order matters: the accepted attempt is last because it takes the seat back. The failures
  // before it also show that wrong tries do not use up the actor's token.
  const Attempt attempts[] = {
      {"the right user with a made-up token", "u1", std::string(32, '0'), false},
      {"the right user with another actor's token", "u1", token1, false},
      {"another user with the right token", "u2", token2, false},
      {"the right user and token", "u1", token2, true},
  };
  for (const Attempt& a : attempts) {
    ClientId c = h.Connect(a.user);
    h.Send(c, {{"t", "rejoin"}, {"r", "r"}, {"tok", a.token}});
    EXPECT_EQ(h.Last(c, "joined").is_null(), !a.ok) << a.who;
    if (a.ok) {
      EXPECT_EQ(h.Last(c, "joined")["a"], 2);
    } else {
      EXPECT_EQ(h.Last(c, "joinFailed")["code"], error::kActorNotFound) << a.who;
    }
  }
  // The failed attempts carried the token of actor 1 and the user of actor 3, both still
  // connected. Neither may lose its connection through them.
  EXPECT_TRUE(h.closed.count(ids[0]) == 0 && h.closed.count(ids[2]) == 0);
}

}  // namespace
}  // namespace server::rooms
