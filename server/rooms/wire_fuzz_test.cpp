// Seeded random frames against the decoder and the core: nothing crashes (the sanitizers watch),
// nothing throws, and a room of honest clients beside the noise sees exactly its own traffic.
#include <gtest/gtest.h>

#include <random>

#include "server/rooms/core_harness.h"
#include "server/rooms/wire.h"

namespace server::rooms {
namespace {

using testing::CoreHarness;

std::string RandomBytes(std::mt19937& rng, std::size_t maxLen) {
  std::uniform_int_distribution<std::size_t> len(0, maxLen);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(len(rng), '\0');
  for (auto& c : s) c = static_cast<char>(byte(rng));
  return s;
}

// A plausible message, so that mutations reach deep into the handlers.
Json RandomMessage(std::mt19937& rng) {
  static const char* kTypes[] = {"connect", "lobby",     "create",      "join", "random", "rejoin",
                                 "leave",   "roomProps", "playerProps", "nick", "flags",  "master",
                                 "rpc",     "event",     "ping",        "bogus"};
  std::uniform_int_distribution<int> pick(0, 15), small(-3, 300), coin(0, 1);
  Json values[] = {nullptr,
                   true,
                   small(rng),
                   -1,
                   3.5,
                   "x",
                   "fuzz",
                   Json::array({1, "a"}),
                   Json::object({{"GameMode", "1"}}),
                   Json::binary({1, 2, 3})};
  auto any = [&] { return values[std::uniform_int_distribution<int>(0, 9)(rng)]; };
  Json m = {{"t", kTypes[pick(rng)]}};
  for (const char* key :
       {"v",    "u",   "n",  "r",   "o", "pp",  "e", "max", "tok", "i",   "p",
        "open", "vis", "to", "exp", "m", "tgt", "a", "c",   "d",   "rcv", "cache"})
    if (coin(rng)) m[key] = any();
  if (coin(rng)) m["r"] = "fuzzroom";
  return m;
}

std::string Mutate(std::mt19937& rng, std::string s) {
  std::uniform_int_distribution<int> op(0, 3), byte(0, 255);
  int n = std::uniform_int_distribution<int>(1, 4)(rng);
  for (int k = 0; k < n && !s.empty(); ++k) {
    std::size_t at = std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(rng);
    switch (op(rng)) {
      case 0:
        s[at] = static_cast<char>(byte(rng));
        break;
      case 1:
        s.resize(at);
        break;
      case 2:
        s.insert(at, 1, static_cast<char>(byte(rng)));
        break;
      default:
        s[at] = static_cast<char>(s[at] ^ (1 << (byte(rng) % 8)));
        break;
    }
  }
  return s;
}

TEST(WireFuzz, DecoderAcceptsOnlyWellFormedMapsAndNeverThrows) {
  std::mt19937 rng(20261227);
  for (int i = 0; i < 20000; ++i) {
    std::string bytes = i % 2 ? RandomBytes(rng, 64) : Mutate(rng, EncodeFrame(RandomMessage(rng)));
    auto decoded = DecodeFrame(bytes);
    if (decoded) {
      EXPECT_TRUE(decoded->is_object());
      EXPECT_TRUE(decoded->at("t").is_string());
    }
  }
}

TEST(WireFuzz, HostileShapesAreRefused) {
  std::string deep(kMaxFrameBytes - 1, '\x91');  // 64 KiB of nested one-element arrays
  deep += '\x01';
  EXPECT_FALSE(IsWellFormedMsgpack(deep));
  EXPECT_FALSE(DecodeFrame(deep));
  std::string bigCount = "\xdd\xff\xff\xff\xff";  // claims four billion elements
  EXPECT_FALSE(IsWellFormedMsgpack(bigCount));
  EXPECT_FALSE(DecodeFrame(std::string(kMaxFrameBytes + 1, '\0')));
  EXPECT_FALSE(DecodeFrame(EncodeFrame(Json::array({1, 2}))));     // not a map
  EXPECT_FALSE(DecodeFrame(EncodeFrame(Json{{"t", 5}})));          // type not a text
  EXPECT_FALSE(DecodeFrame(EncodeFrame(Json{{"t", "x"}}) + "z"));  // trailing bytes
  Json nested = Json{{"t", "x"}};
  Json* at = &nested;
  for (int i = 0; i < kMaxNestingDepth - 2; ++i) at = &((*at)["d"] = Json::object());
  EXPECT_TRUE(DecodeFrame(EncodeFrame(nested)));
}

TEST(WireFuzz, CoreSurvivesRandomTrafficAndLeavesOtherRoomsAlone) {
  std::mt19937 rng(7);
  CoreOptions options;
  options.rateBurst = 1e9;  // the noise must reach the handlers, not the rate limit
  CoreHarness h(options);
  ClientId a = h.Connect("honest-a"), b = h.Connect("honest-b");
  h.Create(a, "calm");
  h.Join(b, "calm");
  h.Send(a, {{"t", "flags"}, {"open", false}});  // the noise may not walk in
  h.Take(a);
  h.Take(b);

  std::vector<ClientId> noisy;
  int sent = 0;
  for (int step = 0; step < 6000; ++step) {
    if (noisy.size() < 8 || step % 500 == 0) noisy.push_back(h.Connect("n" + std::to_string(step)));
    ClientId who = noisy[std::uniform_int_distribution<std::size_t>(0, noisy.size() - 1)(rng)];
    if (h.closed.count(who)) continue;
    std::string frame = EncodeFrame(RandomMessage(rng));
    if (step % 3 == 0) frame = Mutate(rng, frame);
    h.core.Frame(who, frame, h.now);
    if (step % 97 == 0) h.Drop(who);
    if (step % 50 == 0) {
      h.Send(a, {{"t", "rpc"}, {"v", 1}, {"m", "calm"}, {"tgt", 1}, {"a", {sent++}}});
      h.now += 0.5;
      h.core.Tick(h.now);
      h.core.Message(b, {{"t", "ping"}}, h.now);
    }
    h.Pump();
  }
  int expected = 0;
  for (auto& m : h.Take(b)) {
    if (m["t"] == "pong") continue;
    ASSERT_EQ(m["t"], "rpc") << m.dump();
    EXPECT_EQ(m["a"][0], expected++);
  }
  EXPECT_EQ(expected, sent);
  EXPECT_FALSE(h.closed.count(a));
  EXPECT_FALSE(h.closed.count(b));
}

TEST(Wire, TextThatIsNotUtf8IsRefusedAtDecode) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {"ascii", "hello", true},
      {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x82\xa1", true},
      {"lone continuation", "a\x80", false},
      {"cut short", "\xe2\x82", false},
      {"overlong slash", "\xc0\xaf", false},
      {"overlong three bytes", "\xe0\x80\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false},
      {"invalid lead", "\xff", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.ok) << c.what;
    // In a value, deep in a list, and as a key: all refused alike.
    EXPECT_EQ(DecodeFrame(EncodeFrame(Json{{"t", "nick"}, {"n", c.text}})).has_value(), c.ok)
        << c.what;
    EXPECT_EQ(DecodeFrame(EncodeFrame(Json{{"t", "rpc"}, {"a", {1, {{"x", c.text}}}}})).has_value(),
              c.ok)
        << c.what;
    EXPECT_EQ(DecodeFrame(EncodeFrame(Json{{"t", "roomProps"}, {"p", {{c.text, 1}}}})).has_value(),
              c.ok)
        << c.what;
  }
  // Bytes travel as MessagePack bin, which carries no promise of text.
  Json bytes = Json{{"t", "playerProps"}, {"p", {{"pWentToBG", Json::binary({0xff, 0x00, 0x80})}}}};
  EXPECT_TRUE(DecodeFrame(EncodeFrame(bytes)).has_value());
}

}  // namespace
}  // namespace server::rooms
