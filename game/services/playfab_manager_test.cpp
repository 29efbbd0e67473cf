/*
 * Runs the backend manager against an in-process backend inside a headless host, so logins,
 * retries and answers pass through the real manager code while time advances with the host's
 * steps. The fixture installs a fresh backend, a recording native bridge and a device id before it
 * boots a scene that creates the manager. Tests then log in, make a call, run the host for a while
 * and compare three things: the callbacks, the backend's stored data and its count of sent
 * requests. Failures, latency and lost reachability are switched on through the backend and the
 * device facts. Much of the manager's state is static, so it is reset before and after each test.
 */
#include "game/services/playfab_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/main_thread.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/services/ads_settings.h"
#include "game/services/player_profile.h"
#include "game/services/update_user_data.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/dialog_template.h"
#include "platform/backend/in_process_backend.h"
#include "platform/date_time_text.h"
#include "platform/device_facts.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"

using namespace varnel;

namespace {

constexpr const char* kTitle = "T";

// Builds two equal online skins, so that skin index 1 is valid too, each with the seven avatars 0
// to 6. Index 7 is therefore the first one without a picture.
GameSkins OnlineSkins(int skinIndex = 0) {
  GameData data;
  data._gameMode = GameMode::Online;
  data._playfabID = kTitle;
  for (int i = 0; i < 7; ++i) data._guestAvatars.push_back("avatars/avatar_0" + std::to_string(i));
  GameSkins skins;
  skins.skins.push_back({data});
  skins.skins.push_back({data});
  skins._skinIndex = skinIndex;
  return skins;
}

// Shared setup for the tests below. The order in SetUp matters: old static state is cleared first,
// then the device id and client are put in place, and the scene that creates the manager boots
// last.
class PlayFabManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
    // Init answers with a text, and an empty one means success.
    ASSERT_EQ(GameSkinData::Init(OnlineSkins()), "");
    ASSERT_TRUE(platform::LocalizationTable::Shared().LoadFromFile(
        engine::Paths::AssetsDir() / platform::LocalizationTable::kDefaultFile));
    platform::LocalizationTable::Shared().SetLanguage("en");
    PlayerProfile::ResetForTests();
    PlayFabManager::ResetForTests();
    platform::DeviceFacts::ResetReachability();
    auto bridge = std::make_unique<platform::RecordingNativeBridge>();
    // The pointer is taken before ownership moves to NativeBridge; bridge_ just borrows the object
    // to read the recorded calls.
    bridge_ = bridge.get();
    platform::NativeBridge::Set(std::move(bridge));
    UseDevice("device-A");
    auto backend = std::make_unique<platform::InProcessBackend>();
    // The manager takes ownership of the client, and backend_ is a borrowed view for injecting
    // failures and reading the store.
    backend_ = backend.get();
    PlayFabManager::UseClient(std::move(backend));
    engine::SceneManager::Register("BackendScene", [] {
      PlayFabManager::Create();
      CreateDialogBox();
    });
    host_.Boot("BackendScene");
    // One step lets the booted scene run before a test starts.
    host_.Step();
  }
  void TearDown() override {
    PlayFabManager::ResetForTests();
    PlayerProfile::ResetForTests();
    platform::DeviceFacts::ResetReachability();
    GameSkinData::Reset();
    Game::ResetForTests();
  }

  // The id is captured by value because the manager calls the function later, at login. Changing
  // it takes effect with the next LogIn, which is how tests switch accounts.
  void UseDevice(std::string id) {
    PlayFabManager::deviceUniqueIdentifier = [id] { return id; };
  }
  // News item i gets the id "n" plus i, the time 1000 + i and a body made from its title, so later
  // entries are newer: two items get 1000 and 1001.
  void PutTitle(std::map<std::string, std::string> data, std::vector<std::string> news = {}) {
    std::vector<server::store::NewsItem> items;
    for (std::size_t i = 0; i < news.size(); ++i)
      items.push_back({"n" + std::to_string(i), 1000 + static_cast<std::int64_t>(i), news[i],
                       news[i] + " body"});
    ASSERT_TRUE(backend_->store().PutTitle({kTitle, 1000}, data, items).ok());
  }
  // Logs in as a guest and waits for the answers to settle.
  void LogIn() {
    PlayFabManager::Login(LoginType::Guest);
    // The wait lets the login answer and the requests that follow from it arrive before the test
    // goes on.
    host_.RunFor(0.5);
  }
  // Reads from the store directly, for the player now logged in, without adding to the request
  // counts. "<absent>" tells a key that was never written from one with an empty value.
  std::string Stored(const std::string& key) {
    auto data = backend_->store().GetUserData(PlayerProfile::playFabID(), {key}, false);
    if (!data.ok() || !data.value().count(key)) return "<absent>";
    return data.value()[key].value;
  }
  // The count runs over the whole test, and the login sends requests too, so tests take a value
  // beforehand and compare the difference. The name is the backend's request name: SubmitStatistic
  // counts as "UpdateStatistics".
  int Sent(const char* call) const { return backend_->SentCount(call); }

  engine::HeadlessHost host_;
  platform::InProcessBackend* backend_ = nullptr;
  platform::RecordingNativeBridge* bridge_ = nullptr;
  DialogProbe probe_;
};

TEST_F(PlayFabManagerTest, GuestLoginRaisesTheLoginEventFirstAndSetupCompleteLast) {
  PutTitle({{"adconfig", R"({"showbanner":"false","interstitialonlaunchfrequency":"3"})"},
            {"photongameversion", R"({"punVerAndroid":"12"})"},
            {"gameconfig", R"({"_configVersion":2,"_dataSample":5})"},
            {"usevivoxchat", "TRUE"}},
           {"Welcome"});
  std::vector<std::string> order;
  auto loginToken =
      PlayFabManager::onLoginEvent.Subscribe([&](bool ok, LoginType type, bool isNew, auto*) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(type, LoginType::Guest);
        EXPECT_TRUE(isNew);
        // The manager's own handler ran before, so what follows passes the guard.
        EXPECT_TRUE(PlayFabManager::loggedInToCurrentSession());
        // No display name has been sent at the login event, and one has been at setup complete,
        // which places that request between the two events.
        EXPECT_EQ(Sent("UpdateDisplayName"), 0);
        order.push_back("login");
      });
  auto setupToken = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([&](bool ok) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(Sent("UpdateDisplayName"), 1);
    EXPECT_NE(PlayerProfile::currency(), nullptr);
    EXPECT_EQ(Game::photonRemoteGameVersion, 12);
    EXPECT_TRUE(Game::_gameConfig.has_value());
    order.push_back("setup");
  });
  PlayerProfile::onPlayerNameUpdatedEvent.Subscribe(
      [&](const std::string&) { order.push_back("name"); });
  LogIn();
  // The name comes after setup because the manager sets it when the backend's answer arrives, not
  // when the request goes out.
  EXPECT_EQ(order, (std::vector<std::string>{"login", "setup", "name"}));
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000);
  EXPECT_EQ(PlayerPreference::coins(), 1000);
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Guest);
  EXPECT_FALSE(PlayerProfile::playFabID().empty());
  EXPECT_EQ(PlayFabManager::titleNewsTitle(), "Welcome");
  EXPECT_FALSE(Game::showBanner);
  // The ad configuration above has no priority member, and the value becomes 0 instead of keeping
  // the default of -1.
  EXPECT_EQ(Game::admobPriority, 0);
  EXPECT_FALSE(Game::useAdaptiveBanner);
  EXPECT_EQ(Game::interstitialLaunchFrequncy, 3);
  EXPECT_TRUE(PlayFabManager::useVivoxChat());
  EXPECT_EQ(Game::_gameConfig->dataSample(), 5);
  EXPECT_EQ(Stored("playerXP"), "0");  // an account without experience gets it written
  // Both handlers have to go before the next login: the first expects a new account and the second
  // exactly one name request, which no longer holds when the same device logs in again.
  PlayFabManager::onLoginEvent.Unsubscribe(loginToken);
  PlayFabManager::onPlayfabSetupCompleteEvent.Unsubscribe(setupToken);

  // The same device is the same account; another device is another player.
  const std::string first = PlayerProfile::playFabID();
  bool isNew = true;
  PlayFabManager::onLoginEvent.Subscribe([&](bool, LoginType, bool n, auto*) { isNew = n; });
  LogIn();
  EXPECT_FALSE(isNew);
  EXPECT_EQ(PlayerProfile::playFabID(), first);
  UseDevice("device-B");
  LogIn();
  EXPECT_TRUE(isNew);
  EXPECT_NE(PlayerProfile::playFabID(), first);
}

// The first id has 31 characters and the second is its first 30. Landing on the same account, with
// isNew false, shows that the last character was cut before the login.
TEST_F(PlayFabManagerTest, ACustomIdLongerThanThirtyCharactersLogsInWithItsFirstThirty) {
  UseDevice(std::string(30, 'a') + "b");
  LogIn();
  const std::string id = PlayerProfile::playFabID();
  bool isNew = true;
  PlayFabManager::onLoginEvent.Subscribe([&](bool, LoginType, bool n, auto*) { isNew = n; });
  UseDevice(std::string(30, 'a'));
  LogIn();
  EXPECT_FALSE(isNew);
  EXPECT_EQ(PlayerProfile::playFabID(), id);
}

// Feeds title data straight into the payload processing, without a login round trip, and checks
// where each value ends up. Each case starts from reset game, ad and preference state, so values
// cannot leak from one case to the next.
TEST_F(PlayFabManagerTest, TitleDataValuesLandByTheirRules) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> titleData;
    // Runs after the payload is processed and reads the static state that the case is about.
    std::function<void()> check;
  };
  // Three outcomes are kept apart here: unreadable JSON leaves the defaults, readable JSON without
  // a member gives 0 or false, and a missing key leaves the default. The game version shows the
  // last two as 0 and -1.
  const Case cases[] = {
      {"adconfig with one member",
       {{"adconfig", R"({"showbanner": "false"})"}},
       [] {
         EXPECT_FALSE(Game::showBanner);
         EXPECT_EQ(Game::admobPriority, 0);
         EXPECT_EQ(Game::admobBannerPriority, 0);
         EXPECT_FALSE(Game::showInterstial);
         EXPECT_FALSE(Game::useAdaptiveBanner);
         EXPECT_FALSE(Game::showInterstitialOnLaunch);
         EXPECT_EQ(Game::interstitialLaunchFrequncy, 0);
       }},
      {"adconfig that is not JSON keeps the defaults",
       {{"adconfig", "{oops"}},
       [] {
         EXPECT_TRUE(Game::showBanner);
         EXPECT_EQ(Game::admobPriority, -1);
       }},
      {"adconfig numbers and flags",
       {{"adconfig", R"({"admobintandrewardpriority":2,"admobbannerpriority":"1",)"
                     R"("showbanner":true,"showinterstitial":"True","useadaptiveBanner":false})"}},
       [] {
         EXPECT_EQ(Game::admobPriority, 2);
         EXPECT_EQ(Game::admobBannerPriority, 1);
         EXPECT_TRUE(Game::showBanner);
         EXPECT_TRUE(Game::showInterstial);
         EXPECT_FALSE(Game::useAdaptiveBanner);
       }},
      {"game version as text",
       {{"photongameversion", R"({"punVerAndroid":"12"})"}},
       [] { EXPECT_EQ(Game::photonRemoteGameVersion, 12); }},
      {"game version without the member",
       {{"photongameversion", "{}"}},
       [] { EXPECT_EQ(Game::photonRemoteGameVersion, 0); }},
      {"no game version", {}, [] { EXPECT_EQ(Game::photonRemoteGameVersion, -1); }},
      {"share text of the current skin",
       {{"shareurl", R"([{"message":"zero"},{"message":"one"}])"}},
       [] {
         EXPECT_EQ(PlayFabManager::shareUrlAvailablePlatformsMessage(), "one");
         EXPECT_EQ(PlayerPreference::shareUrlAvailablePlatformsMessage(), "one");
       }},
      {"share list shorter than the skin index",
       {{"shareurl", R"([{"message":"zero"}])"}},
       [] { EXPECT_EQ(PlayerPreference::shareUrlAvailablePlatformsMessage(), ""); }},
      {"redirect and cross promotion kept raw",
       {{"gameredirectconfig", "[1]"}, {"crosspromotiondata", "[2]"}},
       [] {
         EXPECT_EQ(PlayFabManager::gameRedirectConfig(), "[1]");
         EXPECT_EQ(PlayFabManager::crossPromotionDataJSON(), "[2]");
       }},
      {"simulated ad networks",
       {{"adnetworks", R"({"mode":"off","first":{"fill":{"interstitial":0.5}}})"}},
       [] {
         EXPECT_EQ(AdsSettings::mode(), platform::AdsMode::Off);
         EXPECT_DOUBLE_EQ(AdsSettings::config().first.FillOf("interstitial"), 0.5);
       }},
      {"consent test ids",
       {{"admobumptestid_android", "A1"}, {"admobumptestid_ios", "I1"}},
       [] {
         EXPECT_EQ(Game::admob_device_id_android, "A1");
         EXPECT_EQ(Game::admob_device_id_ios, "I1");
       }},
  };
  // Skin index 1 is what makes the share text "one" in the two-entry list, and an empty text in
  // the list with a single entry.
  ASSERT_EQ(GameSkinData::Init(OnlineSkins(1)), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game::ResetForTests();
    AdsSettings::ResetForTests();
    AppPreferences::UseMemoryStore();
    int setups = 0;
    // Drops the handler of the previous round, which holds a reference to that round's setups
    // counter, gone by now.
    PlayFabManager::onPlayfabSetupCompleteEvent.Clear();
    // Adds 1 for a successful event and 0 for a failed one, so the expected 1 means exactly one
    // success.
    PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([&](bool ok) { setups += ok; });
    platform::BackendLoginPayload payload;
    payload.titleData = c.titleData;
    PlayFabManager::ProcessPlayerDataPayLoad(payload);
    c.check();
    EXPECT_EQ(setups, 1);  // a missing key never holds up the setup-complete event
  }
}

// Each case starts with a stored text and a remote one and checks both the version cached in
// memory and the text left in the preferences.
TEST_F(PlayFabManagerTest, TheNewerGameConfigurationWinsAndEqualVersionsKeepTheLocalCopy) {
  struct Case {
    const char* stored;
    const char* remote;
    // Empty means that nothing may be cached, as with a remote text that is not JSON; the stored
    // copy then stays as it was.
    std::optional<int> cachedVersion;
    const char* storedAfter;
  };
  // The equal-version case differs in _dataSample alone: the stored text must still hold 1, not
  // the remote 2, which proves that the local copy was kept.
  const Case cases[] = {
      {"", R"({"_configVersion":3})", 3, R"({"_configVersion":3})"},
      {R"({"_configVersion":3,"_dataSample":1})", R"({"_configVersion":3,"_dataSample":2})", 3,
       R"({"_configVersion":3,"_dataSample":1})"},
      {R"({"_configVersion":3})", R"({"_configVersion":4})", 4, R"({"_configVersion":4})"},
      {R"({"_configVersion":5})", R"({"_configVersion":4})", 5, R"({"_configVersion":5})"},
      {R"({"_configVersion":3})", "not json", std::nullopt, R"({"_configVersion":3})"},
      // A stored copy that no longer reads is replaced instead of blocking every later one.
      {"garbage", R"({"_configVersion":1})", 1, R"({"_configVersion":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.remote);
    Game::_gameConfig.reset();
    PlayerPreference::gameConfig(c.stored);
    PlayFabManager::ProcessGameConfig(c.remote);
    ASSERT_EQ(Game::_gameConfig.has_value(), c.cachedVersion.has_value());
    if (c.cachedVersion) {
      EXPECT_EQ(Game::_gameConfig->configVersion(), *c.cachedVersion);
    }
    EXPECT_EQ(PlayerPreference::gameConfig(), c.storedAfter);
  }
  // A separate check that Restore takes over both numbers of the configuration it is given.
  GameConfigData data;
  data.Restore(GameConfig(7, 9));
  EXPECT_EQ(data.gameConfig().configVersion(), 7);
  EXPECT_EQ(data.gameConfig().dataSample(), 9);
}

TEST_F(PlayFabManagerTest, ANewDeviceAdoptsTheAccountAvatarAndKeepsTheLargerExperience) {
  LogIn();
  // Written straight to the store, as if another device had chosen the avatar and earned the
  // experience.
  ASSERT_TRUE(backend_->store().SetAvatarUrl(PlayerProfile::playFabID(), "3").ok());
  ASSERT_TRUE(backend_->store()
                  .SetUserData(PlayerProfile::playFabID(), {{"playerXP", {"40", false, 0}}})
                  .ok());
  // A new device on the same account: no avatar chosen, less experience on the device.
  PlayerProfile::ResetForTests();
  // With -1 no avatar is chosen on the device, so the account's 3 is adopted. The experience is
  // the larger of 25 and 40.
  PlayerPreference::avatarIndex(-1);
  PlayerPreference::playerXP(25);
  LogIn();
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 3);
  EXPECT_EQ(backend_->store().GetPlayer(PlayerProfile::playFabID()).value().avatarUrl, "3");
  EXPECT_EQ(PlayerProfile::playerXP(), 40);
  // A run that played on without the backend counted further: the device's count wins.
  PlayerProfile::ResetForTests();
  // Now the device leads with 60 against the stored 40, so the value is kept and also written back
  // to the account.
  PlayerPreference::playerXP(60);
  LogIn();
  EXPECT_EQ(PlayerProfile::playerXP(), 60);
  EXPECT_EQ(Stored("playerXP"), "60");
}

// Checks the retry timing by counting requests at chosen moments. Six attempts are the limit: the
// first one and five retries.
TEST_F(PlayFabManagerTest, AWriteThatFailsFiveTimesSucceedsOnTheSixthAfterTheBackoff) {
  LogIn();
  const int before = Sent("UpdateUserData");
  backend_->FailNext("UpdateUserData", platform::kBackendServiceUnavailable, 5);
  PlayFabManager::UpdateUserData("gamesWon", "7", true);
  host_.Step();
  EXPECT_EQ(Sent("UpdateUserData"), before + 1);
  // Retries after 0.5, 1, 2, 4 and 8 s: 15.5 s in all.
  host_.RunFor(0.4);
  EXPECT_EQ(Sent("UpdateUserData"), before + 1);
  host_.RunFor(0.2);
  EXPECT_EQ(Sent("UpdateUserData"), before + 2);
  // About 15.1 s have passed by now. Retries at 0.5, 1.5, 3.5 and 7.5 s make five requests in all,
  // and the last retry at 15.5 s falls into the next second.
  host_.RunFor(14.5);
  EXPECT_EQ(Sent("UpdateUserData"), before + 5);
  host_.RunFor(1);
  EXPECT_EQ(Sent("UpdateUserData"), before + 6);
  EXPECT_EQ(Stored("gamesWon"), "7");
  EXPECT_EQ(UpdateUserData::ActiveWriters(), 0u);

  // Six failures: the write is given up after its fifth retry.
  backend_->FailNext("UpdateUserData", platform::kBackendServiceUnavailable, 6);
  PlayFabManager::UpdateUserData("gamesWon", "8", true);
  host_.RunFor(30);
  // Six more requests on top of the earlier six. The stored value is still 7, and no writer is
  // left behind.
  EXPECT_EQ(Sent("UpdateUserData"), before + 12);
  EXPECT_EQ(Stored("gamesWon"), "7");
  EXPECT_EQ(UpdateUserData::ActiveWriters(), 0u);
}

TEST_F(PlayFabManagerTest, GoingOfflineAfterTheSecondFailureStopsTheRetries) {
  LogIn();
  const int before = Sent("UpdateUserData");
  backend_->FailNext("UpdateUserData", platform::kBackendServiceUnavailable, 5);
  PlayFabManager::UpdateUserData("gamesWon", "7", true);
  // At 0.7 s the first attempt and the retry at 0.5 s have both failed, and the next retry would
  // be due at 1.5 s.
  host_.RunFor(0.7);
  ASSERT_EQ(Sent("UpdateUserData"), before + 2);
  platform::DeviceFacts::SetReachabilityOverride(false);
  // Runs past the 1.5 s mark while offline, so the due retry meets the lost connection and is not
  // sent.
  host_.RunFor(1.5);
  EXPECT_EQ(Sent("UpdateUserData"), before + 2);
  platform::DeviceFacts::SetReachabilityOverride(true);
  // Coming back online does not revive the write: it was dropped, as the writer count of 0 shows,
  // and a new call would be needed.
  host_.RunFor(20);
  EXPECT_EQ(Sent("UpdateUserData"), before + 2);
  EXPECT_EQ(UpdateUserData::ActiveWriters(), 0u);
}

// Writes to one key go out one after another, and a newer value replaces the one still waiting.
// Writes to different keys do not wait for each other.
TEST_F(PlayFabManagerTest, QuickWritesOfOneKeyLandTheNewestValue) {
  LogIn();
  // The latency keeps the first write unanswered while the next two are made; without it there
  // would be little for them to wait behind.
  backend_->SetLatency(0.5);
  const int before = Sent("UpdateUserData");
  PlayFabManager::UpdateUserData("playerXP", "10", true);
  PlayFabManager::UpdateUserData("playerXP", "20", true);
  PlayFabManager::UpdateUserData("playerXP", "30", true);
  PlayFabManager::UpdateUserData("gamesWon", "1", true);  // another key goes at once
  host_.Step();
  // Two requests so far: playerXP with 10 and gamesWon with 1. The values 20 and 30 are held back.
  EXPECT_EQ(Sent("UpdateUserData"), before + 2);
  host_.RunFor(2);
  // The first value, then only the newest of those that waited.
  EXPECT_EQ(Sent("UpdateUserData"), before + 3);
  EXPECT_EQ(Stored("playerXP"), "30");
  EXPECT_EQ(Stored("gamesWon"), "1");

  // A retry sends the value given meanwhile.
  backend_->FailNext("UpdateUserData", platform::kBackendServiceUnavailable, 1);
  PlayFabManager::UpdateUserData("playerXP", "40", true);
  host_.RunFor(0.6);
  // Given 0.6 s after the 40 whose first attempt fails, so the write still has its retry ahead and
  // has to carry the 50.
  PlayFabManager::UpdateUserData("playerXP", "50", true);
  host_.RunFor(3);
  EXPECT_EQ(Stored("playerXP"), "50");
}

TEST_F(PlayFabManagerTest, GuardedCallsWhileNotLoggedInOrOfflineNeverCallBack) {
  int answers = 0;
  // Takes any arguments, so one counter serves callbacks of different signatures.
  auto count = [&](auto&&...) { ++answers; };
  auto callAll = [&] {
    PlayFabManager::UpdateUserData("gamesWon", "1", true);
    PlayFabManager::GetPlayerTitleData("x", "pushid", count);
    PlayFabManager::GetFriendsList(count);
    PlayFabManager::AddFriend("x", count);
    PlayFabManager::RemoveFriend("x", count);
    PlayFabManager::GetTopPlayersLeaderboard("WeeklyLeaderboard", 10, count);
    PlayFabManager::GetPlayerAccountInfo("x", count);
    // The empty URL forces the route through the account request; an index such as "2" would be
    // answered without the backend and would be counted.
    PlayFabManager::GetProfileImage("x", "", count);
    PlayFabManager::SubmitStatistic("WeeklyLeaderboard", 1);
    PlayFabManager::UpdateUserTitleDisplayName("Someone");
    PlayFabManager::UpdateUserAvatarURL("2");
    host_.RunFor(1);
  };
  callAll();  // not logged in
  LogIn();
  // Taken after the login, which sends requests of its own, so that the later comparison covers
  // the offline round alone.
  const int sentAtLogin = Sent("UpdateUserData") + Sent("GetUserData") + Sent("GetFriendsList");
  platform::DeviceFacts::SetReachabilityOverride(false);
  callAll();  // logged in, offline
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(Sent("UpdateUserData") + Sent("GetUserData") + Sent("GetFriendsList"), sentAtLogin);
  // Unlike the sum above, these requests are compared with 0, because they are expected neither at
  // login nor in the two guarded rounds.
  EXPECT_EQ(Sent("AddFriend") + Sent("RemoveFriend") + Sent("GetLeaderboard") +
                Sent("GetAccountInfo") + Sent("UpdateStatistics"),
            0);
  // The title news needs no login and always answers.
  platform::DeviceFacts::SetReachabilityOverride(std::nullopt);
  // Starts empty, so an answer of false can be told from no answer at all.
  std::optional<bool> news;
  PlayFabManager::FetchTitleNews([&](bool ok, const std::string& t, const std::string& b) {
    news = ok;
    EXPECT_EQ(t + b, "");
  });
  host_.RunFor(0.2);
  EXPECT_EQ(news, false);  // the title has no news
}

TEST_F(PlayFabManagerTest, TheFriendCacheCountsAsLoadedOnlyAfterASuccessfulAnswer) {
  PlayFabManager::LoadPlayFabFriendsToCachedList();  // before the login: nothing is sent
  host_.RunFor(0.2);
  EXPECT_EQ(Sent("GetFriendsList"), 0);
  // The friend's account has to exist before it can be added, so that device logs in first and
  // leaves its player id behind.
  UseDevice("friend");
  LogIn();
  const std::string friendId = PlayerProfile::playFabID();
  UseDevice("device-A");
  LogIn();
  std::optional<bool> added;
  PlayFabManager::AddFriend(friendId, [&](bool ok, const std::string& id) {
    added = ok;
    EXPECT_EQ(id, friendId);
  });
  host_.RunFor(0.2);
  ASSERT_EQ(added, true);

  // The failure is used up by the next load, so the one after it can succeed.
  backend_->FailNext("GetFriendsList", platform::kBackendServiceUnavailable);
  PlayFabManager::LoadPlayFabFriendsToCachedList();
  host_.RunFor(0.2);
  EXPECT_FALSE(PlayFabManager::didLoadFriendList());
  EXPECT_FALSE(PlayFabManager::isPlayerAlreadyFriend(friendId));
  PlayFabManager::AddPlayFabfriendToCachedList("someone");  // nothing while not loaded
  // The next main-menu entry tries again; later calls in the run ask nothing more.
  PlayFabManager::LoadPlayFabFriendsToCachedList();
  // Called while the first load is still running, so it must not send anything. The total of 2 is
  // the failed request plus one good one.
  PlayFabManager::LoadPlayFabFriendsToCachedList();
  host_.RunFor(0.2);
  EXPECT_EQ(Sent("GetFriendsList"), 2);
  EXPECT_TRUE(PlayFabManager::didLoadFriendList());
  EXPECT_TRUE(PlayFabManager::isPlayerAlreadyFriend(friendId));
  PlayFabManager::LoadPlayFabFriendsToCachedList();
  host_.RunFor(0.2);
  EXPECT_EQ(Sent("GetFriendsList"), 2);
  PlayFabManager::AddPlayFabfriendToCachedList("someone");
  PlayFabManager::AddPlayFabfriendToCachedList("someone");
  // The friend from the backend plus one "someone": the add made before loading was ignored, and
  // the repeated one was not doubled.
  EXPECT_EQ(PlayFabManager::friendPlayfabIds().size(), 2u);
  // Changes the cache alone; the friendship on the backend still stands, which is why the request
  // below succeeds.
  PlayFabManager::RemovePlayFabfriendFromCachedList(friendId);
  EXPECT_FALSE(PlayFabManager::isPlayerAlreadyFriend(friendId));

  std::optional<std::pair<bool, std::string>> removed;
  PlayFabManager::RemoveFriend(friendId, [&](bool ok, const std::string& m) { removed = {ok, m}; });
  host_.RunFor(0.2);
  EXPECT_EQ(removed, std::make_pair(true, std::string("success")));
  // The same request again, now that the friendship is gone, has to fail and bring a message with
  // it.
  PlayFabManager::RemoveFriend(friendId, [&](bool ok, const std::string& m) { removed = {ok, m}; });
  host_.RunFor(0.2);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(removed->first);
  EXPECT_FALSE(removed->second.empty());  // the backend's message
}

TEST_F(PlayFabManagerTest, PicturesFollowTheAvatarIndexRule) {
  UseDevice("other");
  LogIn();
  const std::string other = PlayerProfile::playFabID();
  // Sets the account's avatar to 2, so a picture of avatar_02 in the cases shows that the account
  // was asked.
  ASSERT_TRUE(backend_->store().SetAvatarUrl(other, "2").ok());
  UseDevice("device-A");
  LogIn();
  struct Case {
    const char* url;
    const char* picture;  // null: no picture
    // How many account requests the case may add: 0 when the URL reads as an index, and 1 when the
    // account has to be looked up.
    int accountRequests;
  };
  // "7" is a readable index with no avatar behind it, so the answer is null and the account is not
  // consulted. "-3" does not count as an index and goes to the account.
  const Case cases[] = {{"7", nullptr, 0},
                        {"6", "avatars/avatar_06", 0},
                        {"", "avatars/avatar_02", 1},
                        {"abc", "avatars/avatar_02", 1},
                        {"-3", "avatars/avatar_02", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const int before = Sent("GetAccountInfo");
    // The optional around the pointer separates a callback that never ran from one that ran with a
    // null picture.
    std::optional<engine::SpritePtr> got;
    PlayFabManager::GetProfileImage(other, c.url, [&](engine::SpritePtr p) { got = p; });
    host_.RunFor(0.2);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.picture ? engine::Sprites::Get(c.picture) : nullptr);
    EXPECT_EQ(Sent("GetAccountInfo") - before, c.accountRequests);
  }
  // The player's own picture: the local index, or the account's when none is chosen.
  PlayerProfile::guestAvatarIndex(4);
  std::optional<engine::SpritePtr> own;
  // Checked without running the host, so with a local index the answer has to come within the
  // call.
  PlayerProfile::GetLocalPlayerProfileImage([&](engine::SpritePtr p) { own = p; });
  EXPECT_EQ(own, engine::Sprites::Get("avatars/avatar_04"));
}

// Four logins in a row, whose outcome depends on the error code and on whether this device has
// logged in before. The lists of events are compared at the end.
TEST_F(PlayFabManagerTest, AFailedLoginShowsTheConnectDialogOnlyOnADeviceThatNeverLoggedIn) {
  std::vector<std::string> menu;
  PlayFabManager::menuLinks.showLoginScreen = [&] { menu.push_back("login screen"); };
  PlayFabManager::menuLinks.showGuestLoginWindow = [&] { menu.push_back("guest window"); };
  std::vector<bool> logins, setups;
  PlayFabManager::onLoginEvent.Subscribe(
      [&](bool ok, LoginType, bool, const platform::BackendError* e) {
        logins.push_back(ok);
        // The error pointer is expected to be set for a failed login and null for a successful
        // one.
        EXPECT_EQ(e != nullptr, !ok);
      });
  PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([&](bool ok) { setups.push_back(ok); });

  // Another code on a new device: the login event alone.
  backend_->FailNext("LoginWithCustomId", 1001);
  LogIn();
  EXPECT_TRUE(probe_.shown(DialogKind::Message).empty());
  // Service unavailable on a new device: the connect-failed dialog, then the login screen and,
  // online, the guest-login window.
  backend_->FailNext("LoginWithCustomId", platform::kBackendServiceUnavailable);
  LogIn();
  ASSERT_TRUE(probe_.lastDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::CONNECTFAILED));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  // Gives the steps that follow the closed dialog time to run; the login screen has to come before
  // the guest window.
  host_.RunFor(1);
  EXPECT_EQ(menu, (std::vector<std::string>{"login screen", "guest window"}));
  EXPECT_FALSE(PlayFabManager::loggedInToCurrentSession());

  // A device that logged in before goes on without the backend: setup complete (false).
  LogIn();
  ASSERT_TRUE(PlayFabManager::loggedInToCurrentSession());
  probe_.Clear();
  backend_->FailNext("LoginWithCustomId", platform::kBackendServiceUnavailable);
  LogIn();
  EXPECT_TRUE(probe_.shown(DialogKind::Message).empty());
  EXPECT_FALSE(PlayFabManager::loggedInToCurrentSession());  // a failed login clears it
  // One login event for each attempt. Setup complete came just twice: true for the third attempt
  // and false for the fourth, while the two failures on a new device raised none.
  EXPECT_EQ(logins, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(setups, (std::vector<bool>{true, false}));
}

TEST_F(PlayFabManagerTest, ALoginAskedOfflineShowsTheNoNetworkDialogThatQuits) {
  platform::DeviceFacts::SetReachabilityOverride(false);
  PlayFabManager::LoginOnLaunch();
  host_.RunFor(0.5);
  // The offline check comes before the request, so the backend sees no login at all.
  EXPECT_EQ(Sent("LoginWithCustomId"), 0);
  ASSERT_TRUE(probe_.lastDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::CHECKCONNECTION));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  host_.RunFor(1);
  // back() on an empty list is undefined, so the test stops here if the bridge recorded nothing.
  ASSERT_FALSE(bridge_->calls().empty());
  EXPECT_EQ(bridge_->calls().back().what, "quit");
}

// The device's own reachability stays on; it is the unanswered request that turns the game's
// connection state to offline.
TEST_F(PlayFabManagerTest, AServerThatStopsAnsweringCountsAsOfflineUntilItAnswersAgain) {
  LogIn();
  ASSERT_TRUE(Game::isConnectedToInternet());
  backend_->SetOffline(true);
  // Any request would do here; this one needs no login and accepts a null callback.
  PlayFabManager::FetchTitleNews(nullptr);
  host_.RunFor(0.2);
  EXPECT_FALSE(Game::isConnectedToInternet());
  backend_->SetOffline(false);
  host_.RunFor(6);  // the manager checks again while the server does not answer
  EXPECT_TRUE(Game::isConnectedToInternet());
}

// Covers both directions: values written during the run are stored as the given text, and values
// in a login payload are read back with their own rules for unreadable text.
TEST_F(PlayFabManagerTest, DailyRewardStateIsReadAtLoginAndWrittenAsGiven) {
  EXPECT_EQ(PlayFabManager::lastRewardTime(), platform::kMinDateTimeMs);
  LogIn();
  PlayFabManager::ClaimDailyRewardPrice(3);
  PlayFabManager::RecordLastClaimedTime("2025-01-06T07:08:09.1234567Z");
  host_.RunFor(0.5);
  EXPECT_EQ(Stored("lastReward"), "3");
  EXPECT_EQ(Stored("lastRewardTime"), "2025-01-06T07:08:09.1234567Z");
  const std::int64_t claimed = PlayFabManager::lastRewardTime();
  // The time is kept in whole milliseconds: the fraction .1234567 becomes 123 and the remaining
  // digits are cut off.
  EXPECT_EQ(claimed, 1736147289123);

  platform::BackendLoginPayload payload;
  payload.userData["lastReward"].value = "abc";
  payload.userData["lastRewardTime"].value = "yesterday";
  PlayFabManager::ProcessPlayerDataPayLoad(payload);
  // The two fields treat unreadable text differently: the reward number falls back to 0, while the
  // time keeps its earlier value.
  EXPECT_EQ(PlayFabManager::lastReward(), 0);
  EXPECT_EQ(PlayFabManager::lastRewardTime(), claimed);  // a text that does not read is ignored
  payload.userData["lastReward"].value = "5";
  payload.userData["lastRewardTime"].value = "2025-01-07T00:00:00+01:00";
  PlayFabManager::ProcessPlayerDataPayLoad(payload);
  EXPECT_EQ(PlayFabManager::lastReward(), 5);
  // The offset counts: midnight at +01:00 is 23:00 UTC on the day before, and that is the moment
  // stored.
  EXPECT_EQ(PlayFabManager::lastRewardTime(), 1736204400000);
}

// Each submitted 1 is added to the player's score on the board instead of replacing it, so two
// games end at 2.
TEST_F(PlayFabManagerTest, TwoGamesWonGiveEachBoardTwoAndTheBoardListsThePlayer) {
  LogIn();
  for (int game = 0; game < 2; ++game) {
    PlayFabManager::SubmitStatistic(Game::STATS_WEEKLY_LEADERBOARD, 1);
    PlayFabManager::SubmitStatistic(Game::STATS_HIGHSCORE_LEADERBOARD, 1);
  }
  host_.RunFor(0.5);
  // Two games on two boards make four requests; equal submissions are not merged.
  EXPECT_EQ(Sent("UpdateStatistics"), 4);
  for (const char* board : {Game::STATS_WEEKLY_LEADERBOARD, Game::STATS_HIGHSCORE_LEADERBOARD}) {
    SCOPED_TRACE(board);
    std::optional<std::vector<platform::BackendLeaderboardEntry>> entries;
    PlayFabManager::GetTopPlayersLeaderboard(
        board, 100, [&](bool ok, const std::vector<platform::BackendLeaderboardEntry>& e) {
          EXPECT_TRUE(ok);
          entries = e;
        });
    host_.RunFor(0.2);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().playerId, PlayerProfile::playFabID());
    EXPECT_EQ(entries->front().statValue, 2);
    EXPECT_EQ(entries->front().displayName, "Player");
  }
}

// Each counter shows another case: the device ahead with 9 against 4, the account ahead with 3, a
// text that is not a number, and a key that is absent from the payload.
TEST_F(PlayFabManagerTest, TheCounterSyncKeepsTheLargerCountAndWritesMissingKeys) {
  LogIn();
  PlayerPreference::gamesPlayed(9);  // a run without the backend counted further
  platform::BackendLoginPayload payload;
  payload.userData["gamesPlayed"].value = "4";
  payload.userData["gamesWon"].value = "3";
  payload.userData["gameRoundsWon"].value = "x";
  PlayFabManager::ProcessPlayerDataPayLoad(payload);
  PlayerProfile::SyncGameCounters();
  host_.RunFor(0.5);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 9);
  EXPECT_EQ(PlayerProfile::gamesWon(), 3);
  // The unreadable "x" counts as no progress and leaves the counter at 0.
  EXPECT_EQ(PlayerProfile::gameRoundsWon(), 0);
  // The device's larger count is also sent back, so the account catches up from 4 to 9.
  EXPECT_EQ(Stored("gamesPlayed"), "9");
  EXPECT_EQ(Stored("gameRoundsPlayed"), "0");  // missing: written
}

}  // namespace
