/*
 * Exercises the typed preferences, their first-launch set-up and the offline coin event, mostly
 * against an in-memory store and twice against real files. Most checks write through one side, the
 * typed property or the raw key, and read through the other, which pins the stored form along with
 * the value. The store, the skins, the login callback and the event are process-wide, so the
 * fixture resets them around each test. The file tests open a store in a temporary directory and
 * return to the memory store before deleting it.
 */
#include "game/core/player_preference.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "game/core/app_preferences.h"
#include "game/core/game_manager.h"
#include "game/core/game_skin_data.h"
#include "platform/localization_table.h"

using namespace varnel;
namespace fs = std::filesystem;

namespace {

// With a single entry, the mode given here is the current skin's mode, which is what decides
// whether a coin write raises the event.
GameSkins SkinsWithMode(GameMode mode) {
  GameSkins skins;
  skins.skins.push_back({GameData{}});
  skins.skins[0].gameData._gameMode = mode;
  return skins;
}

class PlayerPreferenceTest : public ::testing::Test {
 protected:
  // Opening the memory store runs the first-launch set-up, so a test body starts with the marker
  // and the first-launch values in place, not with an empty store.
  void SetUp() override {
    AppPreferences::UseMemoryStore();
    GameSkinData::Reset();
    PlayerPreference::loggedInToCurrentSession = nullptr;
  }
  // These statics outlive the fixture; a callback or handler left behind would be called in the
  // next test.
  void TearDown() override {
    GameSkinData::Reset();
    PlayerPreference::loggedInToCurrentSession = nullptr;
    PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Clear();
  }
  engine::PreferenceStore& store() { return AppPreferences::Store(); }
};

}  // namespace

TEST_F(PlayerPreferenceTest, FreshStoreGetsExactlyTheFirstLaunchValues) {
  auto& s = store();
  // The marker, the three sound switches and avatarIndex make five. Coins and the player name are
  // not stored, so the -1 and "Player" read below are the getters' defaults.
  EXPECT_EQ(s.size(), 5u);
  EXPECT_EQ(s.GetInt("1"), 1);
  EXPECT_EQ(s.GetInt("isSFXEnabled"), 1);
  EXPECT_EQ(s.GetInt("isMusicEnabled"), 1);
  EXPECT_EQ(s.GetInt("isVoiceSFXEnabled"), 1);
  EXPECT_EQ(s.GetInt("avatarIndex"), -1);
  EXPECT_EQ(PlayerPreference::coins(), -1);
  EXPECT_EQ(PlayerPreference::playerName(), "Player");
  EXPECT_EQ(PlayerPreference::avatarIndex(), -1);
  EXPECT_TRUE(PlayerPreference::isSFXEnabled());
  // A store that has the marker is left alone, whatever else it holds.
  s.SetInt("coins", 700);
  PlayerPreference::RunFirstLaunchSetup(s);
  // A second wipe would have made this read -1 again.
  EXPECT_EQ(PlayerPreference::coins(), 700);
}

TEST_F(PlayerPreferenceTest, FirstLaunchWipesStrayKeysButNotTheLaunchCounted) {
  // An old store without the marker: everything goes, other parts' keys too.
  engine::PreferenceStore old;
  old.SetString("SavedGame", "{}");
  old.SetInt("launchCount", 9);
  PlayerPreference::RunFirstLaunchSetup(old);
  EXPECT_FALSE(old.HasKey("SavedGame"));
  EXPECT_FALSE(old.HasKey("launchCount"));
  // The set-up ran when the store was opened, so the first launch's count survives the
  // preference component made after the manager.
  engine::HeadlessHost host;
  auto* root = engine::GameObject::Create("Managers");
  root->AddComponent<GameManager>();
  root->AddComponent<PlayerPreference>();
  host.Step();
  EXPECT_EQ(PlayerPreference::launchCount(), 1);
  // The static reference would otherwise carry this test's manager into the next one.
  GameManager::instance.reset();
}

TEST_F(PlayerPreferenceTest, FlagsReadTrueOnlyForExactlyOneAndHaveTheirOwnDefaults) {
  auto& s = store();
  // The first launch stored 1 for all three sound switches; they must go before the getters' own
  // defaults can show.
  s.DeleteAll();
  EXPECT_TRUE(PlayerPreference::isVoiceSFXEnabled());  // absent: the one flag read with default 1
  EXPECT_FALSE(PlayerPreference::isSFXEnabled());
  EXPECT_FALSE(PlayerPreference::isMusicEnabled());
  // The flag is compared with 1, not tested for non-zero, so 2 reads as off.
  s.SetInt("isSFXEnabled", 2);
  EXPECT_FALSE(PlayerPreference::isSFXEnabled());
  // The default of 1 stands in for an absent key, not for a bad value: a stored -1 reads as off.
  s.SetInt("isVoiceSFXEnabled", -1);
  EXPECT_FALSE(PlayerPreference::isVoiceSFXEnabled());
  PlayerPreference::didRate(true);
  EXPECT_EQ(s.GetInt("didRate"), 1);
  PlayerPreference::didRate(false);
  EXPECT_EQ(s.GetInt("didRate"), 0);
}

TEST_F(PlayerPreferenceTest, EnumerationsAreStoredByMemberName) {
  auto& s = store();
  // The first-launch values include no login type, so this is the default member.
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::None);
  PlayerPreference::loginType(LoginType::Guest);
  EXPECT_EQ(s.GetString("loginType"), "Guest");
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Guest);
  s.SetString("loginType", "Wizard");  // names no member: the default member
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::None);
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), LanguageCode::en);
  PlayerPreference::defaultSelectedLangCode(LanguageCode::de);
  EXPECT_EQ(s.GetString("defaultSelectedLangCode"), "de");
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), LanguageCode::de);
  // The configuration is kept as plain text, so its quotes and braces have to come back unchanged.
  PlayerPreference::gameConfig("{\"_configVersion\":2}");
  EXPECT_EQ(PlayerPreference::gameConfig(), "{\"_configVersion\":2}");
}

// The saved language is spoken from the start only when the player chose one: a store with a
// code but no choice (the first launch's default) leaves the texts as they are.
TEST_F(PlayerPreferenceTest, TheSavedLanguageAppliesOnlyWhenThePlayerChoseOne) {
  auto& texts = platform::LocalizationTable::Shared();
  struct Case {
    bool chosen;
    LanguageCode code;
    const char* expected;
  };
  for (const Case& c : {Case{true, LanguageCode::de, "de"}, Case{true, LanguageCode::pt, "pt"},
                        Case{false, LanguageCode::fr, "en"}, Case{true, LanguageCode::en, "en"}}) {
    SCOPED_TRACE(c.expected);
    // The table is shared, so each round starts from "en". Without this, the case that chose
    // nothing would still find "pt" from the round before and fail.
    texts.SetLanguage("en");
    PlayerPreference::defaultLangSelected(c.chosen);
    PlayerPreference::defaultSelectedLangCode(c.code);
    PlayerPreference::ApplySavedLanguage();
    EXPECT_EQ(texts.CurrentLanguage(), c.expected);
  }
  texts.SetLanguage("en");
}

TEST_F(PlayerPreferenceTest, CoinsEventFollowsTheSkinAndTheBackendLogin) {
  // The optionals keep "not set up" apart from a value: no backend layer is a different case from
  // a backend that reports logged out, though both count as not logged in.
  struct Case {
    const char* name;
    std::optional<GameMode> skin;  // none: the built-in skins (the online one is current)
    std::optional<bool> loggedIn;  // none: no backend layer
    bool raised;
  };
  // A login silences the event just when the skin is online. Rows three and six therefore expect
  // nothing, and row one shows that an offline skin raises it despite the login.
  const Case cases[] = {
      {"offline skin, logged in", GameMode::Offline, true, true},
      {"offline skin, no backend", GameMode::Offline, std::nullopt, true},
      {"online skin, logged in", GameMode::Online, true, false},
      {"online skin, logged out", GameMode::Online, false, true},
      {"online skin, no backend", GameMode::Online, std::nullopt, true},
      {"built-in skins, logged in", std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameSkinData::Reset();
    if (c.skin) {
      ASSERT_EQ(GameSkinData::Init(SkinsWithMode(*c.skin)), "");
    }
    // Row two has no backend and follows a logged-in row; the old callback would otherwise still
    // answer for it.
    PlayerPreference::loggedInToCurrentSession = nullptr;
    if (c.loggedIn) PlayerPreference::loggedInToCurrentSession = [v = *c.loggedIn] { return v; };
    // Written before subscribing, so this change goes unrecorded and the old value is known: the
    // next write must report the pair 700, 200.
    PlayerPreference::coins(700);
    std::vector<std::pair<int, int>> seen;
    engine::Event<int, int>::Subscription sub(PlayerPreference::onPlayerOfflineCoinsUpdatedEvent,
                                              [&](int o, int n) { seen.emplace_back(o, n); });
    PlayerPreference::coins(200);
    // The new value is stored whether or not the event is raised.
    EXPECT_EQ(PlayerPreference::coins(), 200);
    if (c.raised) {
      EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{700, 200}}));
    } else {
      EXPECT_TRUE(seen.empty());
    }
  }
}

TEST_F(PlayerPreferenceTest, SavesOnQuitAndOnGoingToTheBackground) {
  std::string pattern = (fs::temp_directory_path() / "varnel-pp-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the string holds the real directory name
  // only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  AppPreferences::Open(dir);
  const fs::path file = AppPreferences::Store().path();
  EXPECT_TRUE(fs::exists(file));  // the first launch saved its values
  {
    // The inner block ends the host and its component before the store is swapped and the
    // directory removed.
    engine::HeadlessHost host;
    engine::GameObject::Create("Prefs")->AddComponent<PlayerPreference>();
    host.Step();
    PlayerPreference::playerName("Ana");
    // Reading the file afresh shows what is on disk: a write stays in memory until something saves
    // it.
    EXPECT_EQ(engine::PreferenceStore::Open(file).GetString("playerName"), "");
    // Going to the background is what saves here; no test line calls a save.
    engine::Application::SetPaused(true);
    EXPECT_EQ(engine::PreferenceStore::Open(file).GetString("playerName"), "Ana");
    engine::Application::SetPaused(false);
    PlayerPreference::playerName("Bea");
    engine::Application::SetPaused(false);  // returning saves nothing
    // "Bea" is still in memory alone, so the file keeps the name from the last pause.
    EXPECT_EQ(engine::PreferenceStore::Open(file).GetString("playerName"), "Ana");
    engine::Application::Quit();
    host.Step();
    EXPECT_EQ(engine::PreferenceStore::Open(file).GetString("playerName"), "Bea");
    engine::Application::ResetState();
  }
  // The app's store leaves the directory first, so nothing still points at a file in it when it is
  // deleted.
  AppPreferences::UseMemoryStore();
  std::error_code ec;
  // The overload with an error code does not throw on a failed delete, so leftovers cannot fail
  // the test.
  fs::remove_all(dir, ec);
}

TEST_F(PlayerPreferenceTest, AnUnreadableStoreFileIsSetAsideAndTheAppStartsAfresh) {
  std::string pattern = (fs::temp_directory_path() / "varnel-pp-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // The damaged file has to sit at the path that Open derives from the same directory.
  const fs::path file = engine::PreferenceStore::DefaultPath(dir);
  std::ofstream(file) << "{\"ints\": {\"coins\": 900";  // cut off mid-write by an old build
  AppPreferences::Open(dir);
  EXPECT_TRUE(fs::exists(engine::PreferenceStore::SetAsidePath(file)));
  // The 900 coins in the damaged text are not salvaged: the key is absent and the default shows.
  EXPECT_EQ(PlayerPreference::coins(), -1);
  EXPECT_EQ(PlayerPreference::avatarIndex(), -1);
  EXPECT_TRUE(PlayerPreference::isMusicEnabled());
  EXPECT_EQ(engine::PreferenceStore::Open(file).GetInt("1"), 1);  // the fresh start is saved
  AppPreferences::UseMemoryStore();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
