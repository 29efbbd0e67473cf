// A running app switches language: a label that follows the language and a dialog title read
// through the hub's text lookup both show the new language's texts.
#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "game/core/game.h"
#include "platform/localization_table.h"

using namespace varnel;

namespace {

// What a localised label does: show its key's text, and show it again whenever the language
// changes.
class LocalizedLabel : public engine::Component {
 public:
  explicit LocalizedLabel(LKeys key) : key_(key) {}
  void OnEnable() override {
    Refresh();
    sub_ = engine::Event<>::Subscription(platform::LocalizationTable::Shared().onLanguageChanged,
                                         [this] { Refresh(); });
  }
  void OnDisable() override { sub_.Reset(); }
  const std::string& text() const { return text_; }

 private:
  void Refresh() { text_ = Game::GetLocTxt(key_); }
  LKeys key_;
  std::string text_;
  engine::Event<>::Subscription sub_;
};

class LanguageSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& table = platform::LocalizationTable::Shared();
    ASSERT_TRUE(
        table.LoadFromFile(engine::Paths::AssetsDir() / platform::LocalizationTable::kDefaultFile));
    table.SetLanguage("en");
  }
  void TearDown() override { platform::LocalizationTable::Shared().SetLanguage("en"); }
  engine::HeadlessHost host;
};

}  // namespace

TEST_F(LanguageSwitchTest, LabelAndDialogTitleFollowTheLanguage) {
  engine::SceneManager::Register("LabelScene", [] {
    engine::GameObject::Create("PassLabel")->AddComponent<LocalizedLabel>(LKeys::STR_PASS);
  });
  host.Boot("LabelScene");
  host.Step();
  auto* label = engine::HeadlessHost::Find("PassLabel")->GetComponent<LocalizedLabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Pass");
  EXPECT_EQ(Game::GetLocTxt(LKeys::QUIT), "Quit");

  ASSERT_TRUE(platform::LocalizationTable::Shared().SetLanguage("de"));
  host.Step();
  EXPECT_EQ(label->text(), "Passen");
  EXPECT_EQ(Game::GetLocTxt(LKeys::STR_PASS), "Passen");
  EXPECT_EQ(Game::GetLocTxt(LKeys::QUIT), "Beenden");  // the quit dialog's title
  EXPECT_EQ(Game::GetLocTxt(LKeys::QUITCONFIRMATION), "Möchtest du wirklich gehen?");

  ASSERT_TRUE(platform::LocalizationTable::Shared().SetLanguage("en"));
  host.Step();
  EXPECT_EQ(label->text(), "Pass");
  EXPECT_EQ(Game::GetLocTxt(LKeys::QUIT), "Quit");
  EXPECT_EQ(Game::GetLocTxt(LKeys::QUITCONFIRMATION), "Do you really want to leave?");
}
