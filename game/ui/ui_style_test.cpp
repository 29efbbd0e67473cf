/*
 * Tests the choice of the current entry, the colour text, the refusal of malformed assets and the
 * style files on disk. The first test sets the shared skin data through UseSkins and clears it at
 * its end. The last one reads the skins file and walks the styles directory, so it depends on the
 * assets being present and tells each file's kind by the fields of its first entry.
 */
#include "game/ui/ui_style.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/paths.h"
#include "game/core/game_skin_data.h"

using namespace varnel;
using nlohmann::json;

namespace {

// Replaces whatever skins an earlier call set. A failed ASSERT in a helper leaves only the helper,
// so the calling test still goes on.
void UseSkins(int count, int index) {
  GameSkins skins;
  skins.skins.resize(static_cast<std::size_t>(count));
  skins._skinIndex = index;
  GameSkinData::Reset();
  ASSERT_EQ(GameSkinData::Init(skins), "");
}

UIColorStyle ThreeColours() {
  UIColorStyle style;
  style.styles = {{engine::Color(1, 0, 0)}, {engine::Color(0, 1, 0)}, {engine::Color(0, 0, 1)}};
  return style;
}

}  // namespace

TEST(UIStyle, CurrentStyleIsTheEntryOfTheSkinIndexOrNone) {
  // Index 5 is past the three entries, so currentStyle gives null instead of clamping to the last
  // one.
  UseSkins(3, 5);
  EXPECT_EQ(ThreeColours().currentStyle(), nullptr);  // while the skin record is the third one
  EXPECT_EQ(GameSkinData::gameSkin()->currentGameData().gameTitle(), "");
  UseSkins(3, 1);
  ASSERT_NE(ThreeColours().currentStyle(), nullptr);
  EXPECT_EQ(ThreeColours().currentStyle()->_color, engine::Color(0, 1, 0));
  UseSkins(1, 0);
  UIButtonStyle fresh;  // a new asset starts with one default entry
  ASSERT_EQ(fresh.allStyles().size(), 1u);
  ASSERT_NE(fresh.currentStyle(), nullptr);
  EXPECT_EQ(fresh.currentStyle()->_buttonHeight, 50);
  EXPECT_EQ(fresh.currentStyle()->_buttonTapAudioClip, AudioClips::ButtonTap);
  EXPECT_FLOAT_EQ(fresh.currentStyle()->_disabledColor.a, 150 / 255.0f);
  // The skin data is static and outlives the test.
  GameSkinData::Reset();
}

TEST(UIStyle, HexColours) {
  struct Case {
    const char* text;
    std::optional<engine::Color> want;
  };
  // The second case has no '#', uses lower case and carries an alpha; the later ones fail on a
  // length of three, on a G that is no hex digit and on a length of zero.
  const Case cases[] = {
      {"#FF0000", engine::Color(1, 0, 0, 1)},
      {"00ff0080", engine::Color(0, 1, 0, 128 / 255.0f)},
      {"#fff", std::nullopt},
      {"#GG0000", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseHexColor(c.text), c.want);
  }
  json j = engine::Color(1, 0.5f, 0, 1);
  EXPECT_EQ(j, "#FF8000FF");
}

TEST(UIStyle, MalformedAssetsAreRefused) {
  const char* bad[] = {
      R"({})",                                             // no entries at all
      R"({"styles": []})",                                 // an empty list
      R"({"styles": [{"_buttonTapAudioClip": "Honk"}]})",  // names no sound
      R"({"styles": [{"_normalColor": "red"}]})",          // no colour
      R"({"styles": [{"_buttonHeight": "tall"}]})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadStyleAsset<UIButtonStyle>(json::parse(text)));
  }
  // An empty object is a valid entry made of defaults, which is why the second height is 50.
  auto ok = ReadStyleAsset<UIButtonStyle>(
      json::parse(R"({"_spriteName": "ui/b", "styles": [{"_buttonHeight": 70}, {}]})"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->_spriteName, "ui/b");
  EXPECT_EQ(ok->styles[0]._buttonHeight, 70);
  EXPECT_EQ(ok->styles[1]._buttonHeight, 50);
}

TEST(UIStyle, ShippedStyleAssetsHaveAnEntryForEverySkin) {
  std::string error;
  auto skins = GameSkins::Load(engine::Paths::AssetsDir() / GameSkinData::kSkinsFile, &error);
  ASSERT_TRUE(skins) << error;
  const std::size_t skinCount = skins->skins.size();
  const std::filesystem::path dir = engine::Paths::AssetsDir() / "skins" / "styles";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    auto doc = ReadStyleFile(name);
    ASSERT_TRUE(doc);
    // The files name no type, so the first matching field decides, and an entry with none of them
    // is read as a colour style.
    const json& first = doc->at("styles").at(0);
    // The asset type cannot be deduced from an argument, so callers pass it through operator()
    // explicitly. A refused asset counts as 0 entries.
    auto entriesOf = [&]<class Asset>() -> std::size_t {
      auto asset = ReadStyleAsset<Asset>(*doc);
      return asset ? asset->styles.size() : 0;
    };
    std::size_t entries = 0;
    if (first.contains("_buttonHeight")) {
      entries = entriesOf.template operator()<UIButtonStyle>();
    } else if (first.contains("_uiImageType")) {
      entries = entriesOf.template operator()<UIImageStyle>();
    } else if (first.contains("_fontSize")) {
      entries = entriesOf.template operator()<UITextStyle>();
    } else if (first.contains("_text")) {
      entries = entriesOf.template operator()<UITextDataStyle>();
    } else {
      entries = entriesOf.template operator()<UIColorStyle>();
    }
    EXPECT_EQ(entries, skinCount);
    ++seen;
  }
  // An empty directory would otherwise pass without a single check.
  EXPECT_GT(seen, 0);
  auto title = LoadStyleAsset<UITextDataStyle>("GameTitleText");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->styles[1]._text, "Varnel");
  EXPECT_FALSE(LoadStyleAsset<UIColorStyle>("NoSuchStyle"));
}
