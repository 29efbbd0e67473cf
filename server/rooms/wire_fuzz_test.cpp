// Seeded random frames against the decoder and the core: nothing crashes (the sanitizers watch),
// nothing throws, and a room of honest clients beside the noise sees exactly its own traffic.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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

// What the frame decoder must accept, said with the map decoder alone: a map within the size and
// depth caps, every text UTF-8, its type a text.
bool AllText(const Json& v) {
  if (v.is_string()) return IsValidUtf8(v.get_ref<const std::string&>());
  if (v.is_array())
    return std::all_of(v.begin(), v.end(), [](const Json& item) { return AllText(item); });
  if (v.is_object())
    for (auto& [key, item] : v.items())
      if (!IsValidUtf8(key) || !AllText(item)) return false;
  return true;
}

std::optional<Json> ReferenceDecode(std::string_view bytes) {
  if (bytes.size() > kMaxFrameBytes || !IsWellFormedMsgpack(bytes)) return std::nullopt;
  Json m = Json::from_msgpack(bytes.begin(), bytes.end(), true, false);
  if (m.is_discarded() || !m.is_object() || !AllText(m) || !m.contains("t") || !m["t"].is_string())
    return std::nullopt;
  return m;
}

template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// Equal as the wire sees them (a NaN among the values is then equal to itself).
std::string Wire(const std::optional<Json>& value) {
  return value ? EncodeFrame(*value) : "absent";
}

// The fields reader relays calls without decoding them, so it must refuse and read exactly as
// the decoder does, field by field.
void ExpectReadAsDecoded(const std::string& bytes) {
  auto expected = ReferenceDecode(bytes);
  auto fields = FrameFields::Read(bytes);
  ASSERT_EQ(fields.has_value(), expected.has_value());
  ASSERT_EQ(Wire(DecodeFrame(bytes)), Wire(expected));
  if (!fields) return;
  EXPECT_EQ(fields->Type(), (*expected)["t"].get<std::string>());
  for (auto& [key, value] : expected->items()) {
    auto raw = fields->Raw(key);
    ASSERT_TRUE(raw) << key;
    EXPECT_EQ(Wire(Json::from_msgpack(raw->begin(), raw->end())), Wire(value)) << key;
    EXPECT_EQ(fields->Int(key), GetInt(*expected, key)) << key;
    auto text = fields->Text(key);
    EXPECT_EQ(text ? std::optional<std::string>(std::string(*text)) : std::nullopt,
              GetString(*expected, key))
        << key;
    EXPECT_EQ(FrameFields::IsArray(*raw), value.is_array()) << key;
  }
  EXPECT_FALSE(fields->Raw("absent"));
}

TEST(WireFuzz, TheFieldsReaderAcceptsAndReadsExactlyWhatTheDecoderDoes) {
  std::mt19937 rng(20261228);
  for (int i = 0; i < 8000; ++i) {
    std::string bytes = i % 4 == 0 ? RandomBytes(rng, 64) : EncodeFrame(RandomMessage(rng));
    if (i % 2) bytes = Mutate(rng, bytes);
    ExpectReadAsDecoded(bytes);
  }
  const std::string shapes[] = {
      // Numbers in longer forms than needed, and the widest of each width.
      Bytes("\x84\xa1t\xa3rpc\xa1v\xd2\x00\x00\x00\x07\xa1u\xcf\x80\x00\x00\x00\x00\x00\x00\x00"
            "\xa1n\xd3\xff\xff\xff\xff\xff\xff\xff\xfe"),
      Bytes("\x83\xa1t\xd9\x03rpc\xa1" "a\xdc\x00\x01\xd0\x80\xa1m\xcd\xff\xff"),
      Bytes("\x85\xa1t\xa1x\xa1v\xd0\x80\xa1w\xd1\x80\x00\xa1u\xd2\x80\x00\x00\x00"
            "\xa1n\xce\xff\xff\xff\xff"),
      Bytes("\x82\xa1t\xa1x\xa1v\xcb\x3f\xf0\x00\x00\x00\x00\x00\x00"),  // a float
      Bytes("\x83\xa1t\xa1x\xa1m\xa1" "a\xa1m\xa1" "b"),  // the last of a key counts
      Bytes("\x82\xa1t\xa1x\x01\x02"),                    // a key that is no text
      Bytes("\x82\xa1t\xa1x\xa1k\x81\x01\x02"),           // such a key deeper down
      Bytes("\x82\xa1t\xa1x\xc4\x01k\x01"),               // bytes as a key
      Bytes("\x81\xa1t\xc4\x03rpc"),                      // bytes as the type
      Bytes("\x80"),                                      // no type at all
  };
  for (const std::string& bytes : shapes) {
    SCOPED_TRACE(Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).dump());
    ExpectReadAsDecoded(bytes);
  }
}

TEST(Wire, PackedValuesAreWhatTheEncoderWrites) {
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{127}, std::int64_t{128}, std::int64_t{255},
                         std::int64_t{256}, std::int64_t{65535}, std::int64_t{65536},
                         std::int64_t{4294967295}, std::int64_t{4294967296}, INT64_MAX,
                         std::int64_t{-1}, std::int64_t{-32}, std::int64_t{-33},
                         std::int64_t{-128}, std::int64_t{-129}, std::int64_t{-32768},
                         std::int64_t{-32769}, std::int64_t{INT32_MIN},
                         std::int64_t{INT32_MIN} - 1, INT64_MIN}) {
    std::string out;
    pack::Int(out, v);
    EXPECT_EQ(out, EncodeFrame(Json(v))) << v;
  }
  std::string out;
  pack::Unsigned(out, UINT64_MAX);
  EXPECT_EQ(out, EncodeFrame(Json(UINT64_MAX)));
  for (std::size_t n : {0, 31, 32, 255, 256, 65535, 65536}) {
    out.clear();
    pack::Text(out, std::string(n, 'x'));
    EXPECT_EQ(out, EncodeFrame(Json(std::string(n, 'x')))) << n;
  }
  for (std::size_t n : {0, 15, 16, 65536}) {
    Json map = Json::object();
    for (std::size_t i = 0; i < n; ++i) map[std::to_string(i)] = nullptr;
    out.clear();
    pack::MapHeader(out, n);
    EXPECT_EQ(out, EncodeFrame(map).substr(0, out.size())) << n;
  }
  for (bool b : {false, true}) {
    out.clear();
    pack::Bool(out, b);
    EXPECT_EQ(out, EncodeFrame(Json(b)));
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
    // In a value, deep in a list, and as a key, in every length of text: all refused alike.
    for (std::size_t pad : {0, 40, 300}) {
      Json nick = {{"t", "nick"}, {"n", std::string(pad, 'a') + c.text}};
      EXPECT_EQ(DecodeFrame(EncodeFrame(nick)).has_value(), c.ok) << c.what << pad;
    }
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
