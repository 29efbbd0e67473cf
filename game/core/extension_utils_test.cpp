/*
 * Checks the extension helpers and the JSON helper, mostly by comparing exact results at their
 * edges. The delay test drives time by hand through a headless host, so it needs no real waiting.
 * The clipboard test swaps in a recording bridge and reads back what reached it, and the JSON
 * tests write records to text and parse them again.
 */
#include "game/core/extension_utils.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/math.h"
#include "game/core/game_config.h"
#include "game/core/json_helper.h"
#include "platform/native_bridge.h"

using namespace varnel;

TEST(ExtensionUtils, InvokeDelayedRunsLaterAndNotAfterItsOwnerIsDeactivated) {
  engine::HeadlessHost host;
  // Two owners let one be deactivated while the routines of the other carry on.
  struct Owner : engine::Component {};
  auto* a = engine::GameObject::Create("A")->AddComponent<Owner>();
  auto* b = engine::GameObject::Create("B")->AddComponent<Owner>();
  int ranA = 0, ranB = 0, ranLater = 0;
  ExtensionUtils::InvokeDelayed(
      a, [&] { ++ranA; }, 0);
  ExtensionUtils::InvokeDelayed(
      b, [&] { ++ranB; }, 0.5f);
  ExtensionUtils::InvokeDelayed(
      a, [&] { ++ranLater; }, 0.25f);
  ExtensionUtils::InvokeDelayed(
      a, [&] { ++ranLater; }, 0.25f);  // independent of the first
  // Shares ranA with the first call, so a callback run for the null owner would make the count 2
  // below.
  ExtensionUtils::InvokeDelayed(
      nullptr, [&] { ++ranA; }, 0);
  EXPECT_EQ(ranA, 0);  // never inside the call
  host.Step();
  EXPECT_EQ(ranA, 1);
  // Deactivated while its 0.5 second wait is still pending. Activating it again further down must
  // not revive the dropped routine.
  b->gameObject()->SetActive(false);
  host.RunFor(1);
  EXPECT_EQ(ranB, 0);
  EXPECT_EQ(ranLater, 2);
  b->gameObject()->SetActive(true);
  host.RunFor(1);
  EXPECT_EQ(ranB, 0);
}

TEST(ExtensionUtils, TextHelpers) {
  EXPECT_EQ(ExtensionUtils::AddLineBreakAfterWords("a b c d e", 4), "a b c d\ne");
  // The text has four spaces, so a fifth is never found and it comes back unchanged.
  EXPECT_EQ(ExtensionUtils::AddLineBreakAfterWords("a b c d e", 5), "a b c d e");
  EXPECT_EQ(ExtensionUtils::AddLineBreakAfterWords("a b", 0), "a b");

  EXPECT_EQ(ExtensionUtils::Truncate("Abcdefghij", 6), "Abcdef");
  EXPECT_EQ(ExtensionUtils::Truncate("Abc", 6), "Abc");
  EXPECT_EQ(ExtensionUtils::Truncate("", 6), "");
  // Counted in characters: accented letters and emoji are never cut in half.
  EXPECT_EQ(ExtensionUtils::Truncate("Jérômeee", 5), "Jérôm");
  // The emoji is one character of four bytes. The literal is split because a hex escape takes in
  // every hex digit that follows, and "abc" would be read as part of \x8F.
  EXPECT_EQ(ExtensionUtils::Truncate("\xF0\x9F\x83\x8F"
                                     "abc",
                                     1),
            "\xF0\x9F\x83\x8F");

  EXPECT_EQ(ExtensionUtils::convertToString(LKeys::STR_PASS), "STR_PASS");
  EXPECT_EQ(ExtensionUtils::convertToString(UIScreens::PauseScreen), "PauseScreen");

  // The third decimal is cut off, not rounded: rounding would give 1.78 here and 2.17 on the next
  // line.
  EXPECT_FLOAT_EQ(ExtensionUtils::TruncateDecimal(1.7777f, 2), 1.77f);
  EXPECT_FLOAT_EQ(ExtensionUtils::TruncateDecimal(2.168f, 2), 2.16f);
  EXPECT_FLOAT_EQ(ExtensionUtils::TruncateDecimal(-2.168f, 1), -2.1f);
}

TEST(ExtensionUtils, IsValidURL) {
  struct Case {
    const char* text;
    bool valid;
  };
  for (Case c : {Case{"https://example.org/a?b=1#c", true}, Case{"http://localhost:8080", true},
                 Case{"mailto:someone@example.org", true}, Case{"file:///home/x", true},
                 Case{"", false}, Case{"example.org", false}, Case{"/relative/path", false},
                 Case{"http://", false}, Case{"https://exa mple.org", false},
                 Case{"1http://x.org", false}, Case{"http://x.org/%zz", false}}) {
    EXPECT_EQ(ExtensionUtils::IsValidURL(c.text), c.valid) << c.text;
  }
}

TEST(ExtensionUtils, SetTransparencyKeepsTheColour) {
  // SetTransparency is a template that needs just color() and SetColor(), so this small type can
  // stand in for an image or a label.
  struct Fake {
    engine::Color c{0.2f, 0.4f, 0.6f, 1};
    engine::Color color() const { return c; }
    void SetColor(engine::Color v) { c = v; }
  } image;
  ExtensionUtils::SetTransparency(&image, 0.5f);
  EXPECT_EQ(image.c, (engine::Color{0.2f, 0.4f, 0.6f, 0.5f}));
  // The type is written out because nullptr gives the compiler nothing to deduce it from.
  ExtensionUtils::SetTransparency<Fake>(nullptr, 0.5f);
}

TEST(ExtensionUtils, ClipboardGoesThroughTheNativeBridge) {
  auto bridge = std::make_unique<platform::RecordingNativeBridge>();
  // Taken before the move, which leaves bridge null.
  auto* raw = bridge.get();
  platform::NativeBridge::Set(std::move(bridge));
  ExtensionUtils::CopyStringToClipboard("PLAYER-42");
  EXPECT_EQ(raw->ClipboardText(), "PLAYER-42");
  EXPECT_FALSE(raw->OpenURL("javascript:alert(1)"));
  EXPECT_TRUE(raw->OpenURL("https://example.org"));
}

struct NamedRecord {
  std::string name;
  int level = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(NamedRecord, name, level)

TEST(JSONHelper, InvalidUtf8InATextFieldIsReplacedNotThrown) {
  // The byte \xff can't start a sequence, and \xc3 opens a two-byte one that 'c' doesn't complete,
  // which makes two separate errors. "cd" is a string of its own because c and d are hex digits.
  const NamedRecord record{std::string("ab\xff\xc3") + "cd", 4};
  std::string text;
  ASSERT_NO_THROW(text = JSONHelper::SerializeJSON(record));
  auto back = JSONHelper::DeSerializeJSON<NamedRecord>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name,
            "ab\xEF\xBF\xBD\xEF\xBF\xBD"
            "cd");  // each bad sequence is one U+FFFD
  EXPECT_EQ(back->level, 4);
}

TEST(JSONHelper, RoundTripKeepsAbsentFieldsAndRejectsBadText) {
  GameConfig cfg{3, 7};
  std::string text = JSONHelper::SerializeJSON(cfg);
  EXPECT_EQ(text, R"({"_configVersion":3,"_dataSample":7})");
  auto back = JSONHelper::DeSerializeJSON<GameConfig>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->_configVersion, 3);
  // An unknown key is ignored and a missing field takes the default, here 0.
  auto partial = JSONHelper::DeSerializeJSON<GameConfig>(R"({"_dataSample":9,"other":1})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->_configVersion, 0);
  EXPECT_EQ(partial->_dataSample, 9);
  // The first two texts are not complete JSON; the others parse, but have the wrong shape or field
  // type.
  for (const char* bad : {"", "{", "[1,2]", R"({"_configVersion":"three"})", "null"})
    EXPECT_FALSE(JSONHelper::DeSerializeJSON<GameConfig>(bad)) << bad;
}
