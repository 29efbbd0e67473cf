/*
 * Checks the static Game state, the text and enum name tables, and the boot sequence up to the
 * first GameManager. The fixture resets Game around each of its tests and swaps in a memory
 * preference store. The boot tests add a headless host on top, so scenes run in engine time and
 * launches are counted in that store.
 */
#include "game/core/game.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/app_preferences.h"
#include "game/core/game_manager.h"
#include "game/core/ui_boot_scene.h"
#include "platform/localization_table.h"

using namespace varnel;

namespace {
// Game is static, so it is reset on both sides: a test neither inherits state from an earlier one
// nor leaves its own behind.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
  }
  void TearDown() override { Game::ResetForTests(); }
};
}  // namespace

TEST_F(GameTest, LevelTable) {
  struct Case {
    int xp, level, min, next;
  };
  // Levels start at 0, 50, 125 and 225, and the next at 350: each span is 25 wider than the one
  // before. The lower bound belongs to the level and the upper to the next, so 49 is level 0 and
  // 50 is level 1. Negative totals count as level 0.
  for (Case c : {Case{-10, 0, 0, 50}, Case{0, 0, 0, 50}, Case{49, 0, 0, 50}, Case{50, 1, 50, 125},
                 Case{124, 1, 50, 125}, Case{125, 2, 125, 225}, Case{224, 2, 125, 225},
                 Case{225, 3, 225, 350}}) {
    // No case expects -1, so a bound left unwritten would show.
    int min = -1, next = -1;
    EXPECT_EQ(Game::FindMyLevel(c.xp, min, next), c.level) << c.xp;
    EXPECT_EQ(min, c.min) << c.xp;
    EXPECT_EQ(next, c.next) << c.xp;
  }
}

TEST_F(GameTest, PlayerLevelReportsProgressAndLevelUpsByTheRules) {
  int xp = 0;
  // Reads the local by reference, so each new value of xp below is seen by the next call.
  Game::playerXPSource = [&] { return xp; };
  struct Report {
    int level;
    float progress;
    bool up;
    float cur;
    float next;
  };
  std::vector<Report> reports;
  auto record = [&](int l, float p, bool u, float c, float n) {
    reports.push_back({l, p, u, c, n});
  };

  xp = 49;
  Game::GetPlayerLevel(record);
  EXPECT_EQ(reports.back().level, 0);
  // Progress is the share of the current level's span: (49 - 0) / (50 - 0).
  EXPECT_FLOAT_EQ(reports.back().progress, 49.0f / 50);
  xp = 50;  // 0 -> 1 while the previous level is still 0: no level-up
  Game::GetPlayerLevel(record);
  EXPECT_EQ(reports.back().level, 1);
  EXPECT_FLOAT_EQ(reports.back().progress, 0);
  EXPECT_FALSE(reports.back().up);
  xp = 124;
  Game::GetPlayerLevel(record);
  // (124 - 50) / (125 - 50): progress counts from the start of the level, not from zero.
  EXPECT_FLOAT_EQ(reports.back().progress, 74.0f / 75);
  EXPECT_FALSE(reports.back().up);
  xp = 125;  // 1 -> 2 reports once
  Game::GetPlayerLevel(record);
  EXPECT_EQ(reports.back().level, 2);
  EXPECT_TRUE(reports.back().up);
  EXPECT_FLOAT_EQ(reports.back().cur, 125);
  EXPECT_FLOAT_EQ(reports.back().next, 225);
  // With the same total, the previous level is now 2 as well, so no second level-up is reported.
  Game::GetPlayerLevel(record);
  EXPECT_FALSE(reports.back().up);
  // A negative total sits at the start of level 0.
  Game::ResetForTests();
  Game::playerXPSource = [] { return -30; };
  Game::GetPlayerLevel(record);
  EXPECT_EQ(reports.back().level, 0);
  // Taken literally, -30 of 50 would be -0.6; the progress stays at 0 instead.
  EXPECT_FLOAT_EQ(reports.back().progress, 0);
  Game::GetPlayerLevel(nullptr);  // no callback: nothing to call
}

TEST_F(GameTest, SetUIStateRaisesEvenForTheCurrentStateAndModesTellOnline) {
  std::vector<UIScreens> seen;
  Game::onUIStateChangedEvent.Subscribe([&](UIScreens s) { seen.push_back(s); });
  Game::SetUIState(UIScreens::MainMenuScreen);
  Game::SetUIState(UIScreens::MainMenuScreen);
  EXPECT_EQ(seen.size(), 2u);
  // The second call moved the current screen into the previous one, so both now name the same
  // screen.
  EXPECT_EQ(Game::prevUIScreen(), UIScreens::MainMenuScreen);
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);

  EXPECT_FALSE(Game::isOnlineGame());
  EXPECT_EQ(Game::SetGameMode(PlayModes::OnlinePrivate), PlayModes::OnlinePrivate);
  EXPECT_TRUE(Game::isOnlineGame());
  Game::SetGameMode(PlayModes::OnlineRandom);
  EXPECT_TRUE(Game::isOnlineGame());
}

TEST_F(GameTest, GetLocTxtAsksTheTableForTheMembersName) {
  auto& table = platform::LocalizationTable::Shared();
  // The key column holds the enum members' names, which is how GetLocTxt finds its row.
  ASSERT_TRUE(table.LoadFromText("key,en,fr\nSTR_VARNEL,Varnel!,Varnel fr\nSTR_PASS,Pass,Passe\n"));
  table.SetLanguage("en");
  EXPECT_EQ(Game::GetLocTxt(LKeys::STR_VARNEL), "Varnel!");
  table.SetLanguage("fr");
  EXPECT_EQ(Game::GetLocTxt(LKeys::STR_PASS), "Passe");
  // The table is shared beyond this test, so the language is put back.
  table.SetLanguage("en");
}

TEST(LKeysTest, ValuesSkipTheGapsAndNamesRoundTrip) {
  // 305 members but a value as high as 309: a key's value cannot serve as its position in the
  // list.
  EXPECT_EQ(kLKeysCount, 305u);
  EXPECT_EQ(static_cast<int>(LKeys::READY), 122);
  EXPECT_EQ(static_cast<int>(LKeys::VIDEO), 124);
  EXPECT_EQ(static_cast<int>(LKeys::UPDATEGAMETITLE), 127);
  EXPECT_EQ(static_cast<int>(LKeys::CHANGELANG), 171);
  EXPECT_EQ(static_cast<int>(LKeys::CLAIM), 176);
  EXPECT_EQ(static_cast<int>(LKeys::STR_VARNEL), 222);
  EXPECT_EQ(static_cast<int>(LKeys::PRIVACY), 309);
  for (const auto& e : AllLKeys()) EXPECT_EQ(LKeyFromName(e.name), e.key) << e.name;
  // 126 lies in a gap, so the cast makes a key without a name.
  EXPECT_EQ(LKeyName(static_cast<LKeys>(126)), "");
  EXPECT_FALSE(LKeyFromName("NOT_A_KEY"));
}

TEST(EnumsTest, NamesAndValuesAreTheSharedOnes) {
  EXPECT_EQ(EnumName(AudioClips::coinSlide), "coinSlide");
  EXPECT_EQ(static_cast<int>(UIWindows::CodeEnterWindow), 18);
  EXPECT_EQ(EnumFromName<LoginType>("Guest"), LoginType::Guest);
  // Names match by exact case.
  EXPECT_FALSE(EnumFromName<LoginType>("guest"));
  EXPECT_EQ(EnumName(BaseGoogleLink::developer), "developer");
}

namespace {
// As a fixture member, the host is built before SetUp and destroyed after TearDown, so Game is
// reset while the host still exists.
class BootTest : public GameTest {
 protected:
  engine::HeadlessHost host;
};
}  // namespace

TEST_F(BootTest, BootLoadsIntroSceneAfterTheDelayAndTheFirstManagerCountsOneLaunch) {
  RegisterScenes();
  std::vector<std::pair<std::string, double>> loads;
  // Notes the engine time of each load request, from which the delay is checked below.
  auto token = engine::SceneManager::loadRequested().Subscribe(
      [&](const std::string& name, engine::LoadSceneMode) {
        loads.emplace_back(name, engine::Time::time());
      });
  host.Boot(UIBootScene::kSceneName);
  ASSERT_TRUE(host.RunUntil(
      [] { return engine::SceneManager::GetSceneByName("IntroScene") != nullptr; }, 3));
  // The handler writes to a local vector, so it is removed before that vector goes away; the loads
  // further down are not recorded.
  engine::SceneManager::loadRequested().Unsubscribe(token);
  ASSERT_GE(loads.size(), 2u);
  // The first request precedes IntroScene's, so the one of interest is at index 1.
  EXPECT_EQ(loads[1].first, "IntroScene");
  EXPECT_DOUBLE_EQ(loads[1].second, 1.0);
  EXPECT_EQ(AppPreferences::Store().GetInt(GameManager::kLaunchCountKey), 1);
  ASSERT_TRUE(GameManager::instance);
  // Holds the first manager, to compare identity after the scenes change.
  engine::Ref<GameManager> first = GameManager::instance;

  // Coming back to the menu makes a second manager, which destroys itself uncounted.
  engine::SceneManager::LoadScene("GameScene");
  host.Step();
  engine::SceneManager::LoadScene("IntroScene");
  host.RunFor(0.1);
  EXPECT_EQ(GameManager::instance, first);
  EXPECT_EQ(AppPreferences::Store().GetInt(GameManager::kLaunchCountKey), 1);
  // Lookups take "scene:object". The survivor lives under DontDestroyOnLoad, so anything found
  // under IntroScene would be the duplicate.
  EXPECT_EQ(engine::HeadlessHost::Find("IntroScene:GameManager"), nullptr);
  EXPECT_NE(engine::HeadlessHost::Find("DontDestroyOnLoad:GameManager"), nullptr);
}

TEST_F(BootTest, AFailedSkinInitStopsTheBootWithItsReason) {
  RegisterScenes();
  // A non-empty text means failure and becomes the boot error.
  UIBootScene::skinInit = [] { return std::string("no skins configured"); };
  host.Boot(UIBootScene::kSceneName);
  host.RunFor(2);
  // The hook is static and would outlive this test.
  UIBootScene::skinInit = nullptr;
  EXPECT_EQ(UIBootScene::bootError, "no skins configured");
  EXPECT_EQ(engine::SceneManager::GetSceneByName("IntroScene"), nullptr);
}
