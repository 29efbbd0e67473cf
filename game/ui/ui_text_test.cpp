/*
 * Tests how UIText, UILocalizedText and UITextData share one label. The fixture loads one skin,
 * the localisation table and a style of size 40; Make then builds a label carrying UIText and
 * UILocalizedText, and the tests switch colour state or language and read the label back. Skin
 * data and the language table are shared by the whole program, so TearDown puts the language back
 * to English and clears the skins.
 */
#include "game/ui/ui_text.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/assets/fonts.h"
#include "engine/core/paths.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/ui/ui_test_skins.h"
#include "platform/localization_table.h"

using namespace varnel;
using varnel::testing::StyleWith;

namespace {

constexpr engine::Color kInk{0.2f, 0.1f, 0.1f, 1};
constexpr engine::Color kSelected{0.1f, 0.6f, 0.2f, 1};

class UITextTest : public ::testing::Test {
 public:
  void SetUp() override {
    varnel::testing::UseOneSkin();
    // The shipped texts, whatever another test of this program loaded.
    ASSERT_TRUE(table().LoadFromFile(engine::Paths::AssetsDir() /
                                     platform::LocalizationTable::kDefaultFile));
    table().SetLanguage("en");
    TextStyle entry;
    entry._uiFontAsset = "DejaVu Serif";
    entry._normalColor = kInk;
    entry._selectedColor = kSelected;
    // Four different values, so swapped sides would show.
    entry._margin = {8, 4, 6, 2};
    entry._fontSize = 40;
    entry._fontStyle = {"Bold", "Underline"};
    style = StyleWith<UITextStyle>(entry);
  }
  void TearDown() override {
    table().SetLanguage("en");
    GameSkinData::Reset();
  }
  static platform::LocalizationTable& table() { return platform::LocalizationTable::Shared(); }

  struct Widget {
    engine::Label* label;
    UIText* text;
    UILocalizedText* localized;
  };
  Widget Make(LKeys key, bool overrideLocalization = false, bool scale = true) {
    // The fields are assigned after AddComponent, while Awake and OnEnable read them. The scope
    // spans the whole build so that the components start with their fields set.
    engine::BuildScope scope;
    engine::GameObject* o = engine::CreateUIObject("Label");
    auto* label = o->AddComponent<engine::Label>();
    // Stands for text set by a scene; it survives only where the localisation is overridden.
    label->SetText("Scene text");
    auto* text = o->AddComponent<UIText>();
    text->_style = style;
    text->_overrideLocalization = overrideLocalization;
    text->_scaleNonEnglishTexts = scale;
    auto* localized = o->AddComponent<UILocalizedText>();
    localized->key = key;
    return {label, text, localized};
  }

  engine::HeadlessHost host;
  std::shared_ptr<UITextStyle> style;
};

TEST_F(UITextTest, StylesTheLabelAndSwitchesTheColourState) {
  Widget w = Make(LKeys::SETTINGS);
  EXPECT_EQ(w.label->font(), "DejaVu Serif");
  EXPECT_EQ(w.label->color(), kInk);
  EXPECT_EQ(w.label->fontSize(), 40);
  EXPECT_EQ(w.label->fontStyle(), engine::kFontBold);
  EXPECT_TRUE(w.label->underline());
  EXPECT_EQ(w.label->margins(), (engine::Label::Margins{8, 4, 6, 2}));
  w.text->SetTextColorState(UIText::TextColorState::selected);
  EXPECT_EQ(w.label->color(), kSelected);
  w.text->SetTextColorState(UIText::TextColorState::normal);
  EXPECT_EQ(w.label->color(), kInk);
}

TEST_F(UITextTest, LocalizedTextFollowsTheLanguage) {
  // Three cases: localised and scaled, localised with scaling off, and overridden text with
  // scaling on.
  Widget scaled = Make(LKeys::SETTINGS);
  Widget keepsSize = Make(LKeys::NONET, false, false);
  Widget keepsText = Make(LKeys::ALERT, true);
  EXPECT_EQ(scaled.label->text(), "Settings");
  EXPECT_EQ(keepsText.label->text(), "Scene text");

  ASSERT_TRUE(table().SetLanguage("de"));
  EXPECT_EQ(scaled.label->text(), table().Lookup("SETTINGS"));
  EXPECT_NE(scaled.label->text(), "Settings");
  // 40 less the 5 of LOCALIZATIONSCALEOVERRIDE.
  EXPECT_EQ(scaled.label->fontSize(), 35);
  EXPECT_EQ(keepsSize.label->text(), table().Lookup("NONET"));
  // With scaling off LocalizedFontSize returns nothing, so the size set in English remains.
  EXPECT_EQ(keepsSize.label->fontSize(), 40);
  EXPECT_EQ(keepsText.label->text(), "Scene text");  // its own text, but the size rule still
  EXPECT_EQ(keepsText.label->fontSize(), 35);

  ASSERT_TRUE(table().SetLanguage("en"));
  EXPECT_EQ(scaled.label->text(), "Settings");
  // The size is taken from the entry again, not added back to the label's, so repeated changes
  // cannot drift.
  EXPECT_EQ(scaled.label->fontSize(), 40);
  EXPECT_EQ(keepsText.label->fontSize(), 40);

  // A label destroyed before the next change is left alone.
  engine::Destroy(scaled.label->gameObject());
  // Lets the destruction finish, so that OnDestroy has unsubscribed before the next language
  // event.
  host.Step();
  EXPECT_TRUE(table().SetLanguage("fr"));
  EXPECT_EQ(keepsSize.label->text(), table().Lookup("NONET"));
}

TEST_F(UITextTest, TextDataGivesTheSkinTextWhenTheLabelIsNotLocalised) {
  auto data = StyleWith<UITextDataStyle>(TextDataStyle{"Varnel"});
  engine::Label* alone = nullptr;
  Widget localised{}, overriding{};
  {
    // The style is assigned after AddComponent here too, so this scope stays open past the one
    // inside Make.
    engine::BuildScope scope;
    alone = engine::CreateUIObject("Alone")->AddComponent<engine::Label>();
    alone->gameObject()->AddComponent<UITextData>()->style = data;
    localised = Make(LKeys::SETTINGS);
    localised.label->gameObject()->AddComponent<UITextData>()->style = data;
    overriding = Make(LKeys::SETTINGS, true);
    overriding.label->gameObject()->AddComponent<UITextData>()->style = data;
  }
  // No UIText sits beside this label, so the skin's text goes in unconditionally.
  EXPECT_EQ(alone->text(), "Varnel");
  // UIText without the override leaves the text to UILocalizedText.
  EXPECT_EQ(localised.label->text(), "Settings");
  // The override stops the localised text, and the skin's text replaces "Scene text".
  EXPECT_EQ(overriding.label->text(), "Varnel");
}

}  // namespace
