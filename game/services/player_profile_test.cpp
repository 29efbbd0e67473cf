/*
 * Exercises the player profile against an in-process backend, in-memory preferences and a silent
 * audio device that records what was played. The fixture starts each test online, connected and
 * not logged in; a test that needs a session calls LogIn, which runs the login and hands the
 * balance to InitCurrency. Results are then compared in up to three places: the profile's own
 * answer, the preference and the backend's store. Requests and replies need host steps to travel,
 * so the helpers that read the backend step the host first. The last test covers the seat record's
 * JSON on its own, without the fixture.
 */
#include "game/services/player_profile.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/main_thread.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/player_preference.h"
#include "game/core/sound_manager.h"
#include "game/services/playfab_manager.h"
#include "platform/backend/in_process_backend.h"
#include "platform/device_facts.h"

using namespace varnel;

namespace {

constexpr int kMaxCoins = std::numeric_limits<int>::max();

// The list sizes matter to the tests: two guest pictures but one online picture make index 1 valid
// in only one list, and the nameless online entry reaches the fallback identity.
GameSkins TestSkins(GameMode mode) {
  GameData data;
  data._gameMode = mode;
  data._aiPlayerProfiles = {{"Marta", 0}, {"Olu", 1}, {"Ines", 2}};
  data._onlineAIPlayerProfiles = {{"Lina_K", 3}, {"", 5}};
  data._guestAvatars = {"avatars/avatar_00", "avatars/avatar_01"};
  data._onlineFakePlayerAvatars = {"avatars/avatar_02"};
  GameSkins skins;
  skins.skins.push_back({data});
  return skins;
}

class PlayerProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, so everything set up below works on empty in-memory preferences.
    AppPreferences::UseMemoryStore();
    UseMode(GameMode::Online);
    PlayerProfile::ResetForTests();
    PlayFabManager::ResetForTests();
    NewBackend();
    platform::DeviceFacts::SetReachabilityOverride(true);
    engine::MainThread::Clear();
    auto device = std::make_unique<engine::NullAudioDevice>();
    // The raw pointer is taken before ownership moves to Audio; it is good until TearDown replaces
    // the device.
    audio_ = device.get();
    engine::Audio::SetDevice(std::move(device));
    engine::SceneManager::Register("ProfileScene", [] { SoundManager::Create(); });
    host_.Boot("ProfileScene");
    host_.Step();
    // Forgets whatever booting played, so sound counts begin at 0.
    audio_->ClearRecords();
    // Subscribed only after ResetForTests, which clears this event's listeners.
    coinEvents_ = Currency::onPlayerCoinsUpdatedEvent.Subscribe([this](int o, int n) {
      coinEvents.push_back({o, n});
    });
    PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Subscribe([this](int o, int n) {
      offlineCoinEvents.push_back({o, n});
    });
  }
  void TearDown() override {
    PlayerProfile::ResetForTests();
    PlayFabManager::ResetForTests();
    // The profile's reset does not clear this event, and its listener captures a fixture that is
    // about to go away.
    PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Clear();
    platform::DeviceFacts::SetReachabilityOverride(std::nullopt);
    engine::Audio::SetDevice(nullptr);
    GameSkinData::Reset();
    Game::ResetForTests();
  }

  void UseMode(GameMode mode) { ASSERT_EQ(GameSkinData::Init(TestSkins(mode)), ""); }

  // Logs the device in to the in-process backend, as the backend manager will, and hands the
  // payload's balance to the profile. Answers the backend's player id.
  std::string LogIn() {
    // Filled by the callback while Drain steps the host, so it stays empty if no reply comes.
    std::optional<platform::BackendResult<platform::BackendLogin>> answer;
    backend().LoginWithCustomId("T", "device-1", [&](const auto& r) { answer = r; });
    Drain();
    EXPECT_TRUE(answer && answer->ok);
    if (!answer || !answer->ok) return {};
    // The manager learns of the login before InitCurrency runs, because InitCurrency may send a
    // coin change at once.
    PlayFabManager::OnLoginEvent(true, LoginType::Guest, false, nullptr);
    PlayerProfile::InitCurrency(answer->value.payload.virtualCurrency->at(Game::CURRENCY_COINS));
    return answer->value.playerId;
  }
  platform::InProcessBackend& backend() { return *backend_; }
  // A new backend (a new account of 1000 at the next login), owned by the backend manager.
  void NewBackend() {
    auto backend = std::make_unique<platform::InProcessBackend>();
    // Taken before the move, which leaves the local pointer null.
    backend_ = backend.get();
    PlayFabManager::UseClient(std::move(backend));
  }
  // Gives queued requests and their replies a few frames to arrive.
  void Drain() {
    for (int i = 0; i < 4; ++i) host_.Step();
  }
  // Reads the backend's own record, not the profile. -1 marks a failed read, which no expected
  // balance equals.
  std::int64_t BackendCoins(const std::string& playerId) {
    Drain();
    auto balances = backend().store().GetBalances(playerId);
    return balances.ok() ? balances.value()[Game::CURRENCY_COINS] : -1;
  }
  // Steps the host first, so a write made just before is seen. The marker text keeps a missing key
  // apart from a stored "0".
  std::string BackendUserData(const std::string& playerId, const std::string& key) {
    Drain();
    auto data = backend().store().GetUserData(playerId, {key}, false);
    if (!data.ok() || !data.value().count(key)) return "<absent>";
    return data.value()[key].value;
  }
  int CoinSounds() const {
    int n = 0;
    for (const auto& r : audio_->records()) n += r.clip == "FX/CoinJingle" ? 1 : 0;
    return n;
  }

  engine::HeadlessHost host_;
  engine::NullAudioDevice* audio_ = nullptr;
  platform::InProcessBackend* backend_ = nullptr;
  engine::Event<int, int>::Token coinEvents_ = 0;
  std::vector<std::pair<int, int>> coinEvents, offlineCoinEvents;
};

}  // namespace

// No test case logs in, so there is no Currency and each change takes the preference path, in
// offline and online builds alike. The stake case runs 2000 - 500 + 1000 = 2500; the saturating
// case adds the largest int to 100 and stays at the largest int.
TEST_F(PlayerProfileTest, CoinsWithoutALoginLiveInThePreferenceAndStayInRange) {
  struct Op {
    bool add;
    int amount;
  };
  struct Case {
    const char* name;
    GameMode mode;
    int stored;  // -1: never set
    int before;  // totalCoins before any change
    std::vector<Op> ops;
    int after;
  };
  const Case cases[] = {
      {"offline first run starts with the grant", GameMode::Offline, -1, 1000, {{true, 250}}, 1250},
      {"online build never logged in counts the marker as 0",
       GameMode::Online,
       -1,
       0,
       {{true, 300}},
       300},
      {"subtract floors at 0", GameMode::Offline, 300, 300, {{false, 500}}, 0},
      {"add saturates", GameMode::Online, 100, 100, {{true, kMaxCoins}}, kMaxCoins},
      {"started offline with a saved login: stake then winnings",
       GameMode::Online,
       2000,
       2000,
       {{false, 500}, {true, 1000}},
       2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store per case brings back the never-set marker, which a case with -1 relies on.
    AppPreferences::UseMemoryStore();
    UseMode(c.mode);
    if (c.stored >= 0) PlayerPreference::coins(c.stored);
    offlineCoinEvents.clear();
    audio_->ClearRecords();
    EXPECT_EQ(PlayerProfile::totalCoins(), c.before);
    for (const Op& op : c.ops) {
      if (op.add) {
        PlayerProfile::AddCoins(op.amount);
      } else {
        PlayerProfile::SubtractCoins(op.amount);
      }
    }
    EXPECT_EQ(PlayerProfile::totalCoins(), c.after);
    EXPECT_EQ(PlayerPreference::coins(), c.after);
    // One jingle for each change, including the one that was cut off at 0.
    EXPECT_EQ(CoinSounds(), static_cast<int>(c.ops.size()));
    ASSERT_FALSE(offlineCoinEvents.empty());
    // Only the last event's new value is compared, so earlier writes such as the starting grant do
    // not matter.
    EXPECT_EQ(offlineCoinEvents.back().second, c.after);
    // This event belongs to the coin store, which does not exist without a login.
    EXPECT_TRUE(coinEvents.empty());
  }
  EXPECT_EQ(backend().SentCount("AddVirtualCurrency"), 0);
}

// With the marker still at -1 the balance flows one way, from backend to preference, and nothing
// is sent back.
TEST_F(PlayerProfileTest, FirstLoginOfAFreshInstallTakesTheBackendBalance) {
  ASSERT_EQ(PlayerPreference::coins(), -1);
  const std::string id = LogIn();
  EXPECT_EQ(PlayerPreference::coins(), 1000);
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000);
  // Making the coin store counts as a change from 0, which also accounts for the single jingle
  // below.
  EXPECT_EQ(coinEvents, (std::vector<std::pair<int, int>>{{0, 1000}}));
  EXPECT_TRUE(offlineCoinEvents.empty());  // the coin store raises its own event
  EXPECT_EQ(CoinSounds(), 1);
  EXPECT_EQ(BackendCoins(id), 1000);
  EXPECT_EQ(backend().SentCount("AddVirtualCurrency"), 0);
  EXPECT_EQ(backend().SentCount("SubtractVirtualCurrency"), 0);
}

// The local count wins in both directions, and one request carries the whole difference.
TEST_F(PlayerProfileTest, LoginRaisesOrLowersTheBackendToTheLocalCount) {
  struct Case {
    int local;
    int adds, subtracts;
    std::vector<std::pair<int, int>> events;
  };
  // Each case starts from a backend balance of 1000: 1500 sends one add of 500, 200 one subtract
  // of 800. A stored 0 is a real count, not the never-set marker, so the account is drained to 0.
  const Case cases[] = {
      {1500, 1, 0, {{0, 1000}, {1000, 1500}}},
      {200, 0, 1, {{0, 1000}, {1000, 200}}},
      {1000, 0, 0, {{0, 1000}}},
      {0, 0, 1, {{0, 1000}, {1000, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local);
    NewBackend();  // a new account of 1000
    AppPreferences::UseMemoryStore();
    // Must be stored before LogIn, since InitCurrency compares the balance with it.
    PlayerPreference::coins(c.local);
    coinEvents.clear();
    audio_->ClearRecords();
    const std::string id = LogIn();
    EXPECT_EQ(coinEvents, c.events);
    EXPECT_EQ(CoinSounds(), static_cast<int>(c.events.size()));
    EXPECT_EQ(PlayerProfile::totalCoins(), c.local);
    EXPECT_EQ(PlayerPreference::coins(), c.local);
    EXPECT_EQ(BackendCoins(id), c.local);
    EXPECT_EQ(backend().SentCount("AddVirtualCurrency"), c.adds);
    EXPECT_EQ(backend().SentCount("SubtractVirtualCurrency"), c.subtracts);
  }
}

// Follows one account through changes that are cut at either end of the range, and through a spell
// offline.
TEST_F(PlayerProfileTest, CoinChangesAfterLoginSendTheChangeMadeAndOnlyWhileOnline) {
  PlayerPreference::coins(300);
  const std::string id = LogIn();
  ASSERT_EQ(BackendCoins(id), 300);
  // The login itself already sent a subtract, 1000 down to 300, so later counts are measured from
  // here.
  const int subtractsAtLogin = backend().SentCount("SubtractVirtualCurrency");

  // A stake larger than the total stops at 0, and the backend hears the 300 that went.
  PlayerProfile::SubtractCoins(500);
  EXPECT_EQ(PlayerProfile::totalCoins(), 0);
  EXPECT_EQ(BackendCoins(id), 0);
  EXPECT_EQ(backend().SentCount("SubtractVirtualCurrency"), subtractsAtLogin + 1);
  // Nothing changed, so nothing is sent.
  PlayerProfile::SubtractCoins(100);
  EXPECT_EQ(backend().SentCount("SubtractVirtualCurrency"), subtractsAtLogin + 1);

  PlayerProfile::AddCoins(700);
  EXPECT_EQ(BackendCoins(id), 700);
  // The event's old value is 0, not a negative number: the oversized stake left no debt to pay off
  // first.
  EXPECT_EQ(coinEvents.back(), std::make_pair(0, 700));

  // Offline the change stays local (the preference keeps it) and the next login heals the gap.
  platform::DeviceFacts::SetReachabilityOverride(false);
  PlayerProfile::AddCoins(50);
  EXPECT_EQ(PlayerProfile::totalCoins(), 750);
  EXPECT_EQ(PlayerPreference::coins(), 750);
  platform::DeviceFacts::SetReachabilityOverride(true);
  // Still 700 although the connection is back: reconnecting alone resends nothing.
  EXPECT_EQ(BackendCoins(id), 700);
  // The same device id reaches the same account, where InitCurrency finds 750 locally against 700
  // and adds the 50.
  LogIn();
  EXPECT_EQ(BackendCoins(id), 750);
  EXPECT_EQ(PlayerProfile::totalCoins(), 750);

  // The top of the range: the backend is told only what fitted.
  PlayerProfile::AddCoins(kMaxCoins);
  EXPECT_EQ(PlayerProfile::totalCoins(), kMaxCoins);
  // From 750 only 2147482897 more fits, and that is the amount the backend must have received to
  // end at the same total.
  EXPECT_EQ(BackendCoins(id), kMaxCoins);
}

// Checks that the floor is applied once, before the value spreads, so preference, backend and
// listeners agree.
TEST_F(PlayerProfileTest, ExperienceFloorsAtZeroAndReachesTheBackendWhenLoggedIn) {
  std::vector<int> heard;
  PlayerProfile::onPlayerXPModifiedEvent.Subscribe([&](int xp) { heard.push_back(xp); });
  const std::string id = LogIn();
  PlayerProfile::playerXP(-5);
  EXPECT_EQ(PlayerPreference::playerXP(), 0);
  EXPECT_EQ(BackendUserData(id, "playerXP"), "0");
  PlayerProfile::playerXP(20);
  // 20 - 30 would be -10; the floor makes it 0, so the next gain of 75 counts from 0.
  PlayerProfile::UpdatePlayerXP(30, false);
  EXPECT_EQ(PlayerProfile::playerXP(), 0);
  PlayerProfile::UpdatePlayerXP(75, true);
  EXPECT_EQ(PlayerProfile::playerXP(), 75);
  EXPECT_EQ(BackendUserData(id, "playerXP"), "75");
  // Listeners hear the stored values, so the first entry is 0 and not -5.
  EXPECT_EQ(heard, (std::vector<int>{0, 20, 0, 75}));
  // 75 plus the largest int stays at the largest int; a wrapped sum would be negative and end as
  // 0.
  PlayerProfile::UpdatePlayerXP(kMaxCoins, true);
  EXPECT_EQ(PlayerProfile::playerXP(), kMaxCoins);

  // The level follows the profile.
  PlayerProfile::playerXP(50);
  // Starts at a value the check cannot accept, so a callback that does not run fails the test.
  int level = -1;
  Game::GetPlayerLevel([&](int l, float, bool, float, float) { level = l; });
  EXPECT_EQ(level, 1);
}

// Guards the set flag: if an unset copy were read as 0, the first gain would store 10 over the 700
// points.
TEST_F(PlayerProfileTest, ARunWithoutALoginBuildsOnTheStoredProgress) {
  // An online build on a connected device whose login never happened in this run.
  PlayerPreference::playerXP(700);
  PlayerPreference::gamesPlayed(12);
  PlayerPreference::gameRoundsWon(40);
  EXPECT_EQ(PlayerProfile::playerXP(), 700);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 12);
  PlayerProfile::UpdatePlayerXP(10, true);
  // This first write sets the memory copy, so reads after it no longer come from the preference.
  PlayerProfile::gamesPlayed(PlayerProfile::gamesPlayed() + 1);
  PlayerProfile::gameRoundsWon(PlayerProfile::gameRoundsWon() + 1);
  EXPECT_EQ(PlayerPreference::playerXP(), 710);
  EXPECT_EQ(PlayerPreference::gamesPlayed(), 13);
  EXPECT_EQ(PlayerPreference::gameRoundsWon(), 41);
  EXPECT_EQ(backend().SentCount("UpdateUserData"), 0);  // not logged in: skipped
}

// Counters have no floor, unlike experience, so -1 must come through unchanged in all three
// places. The four different values would show a setter that writes under another counter's key.
TEST_F(PlayerProfileTest, CountersAreStoredAsGivenAndWrittenUnderTheirOwnKeys) {
  const std::string id = LogIn();
  PlayerProfile::gamesPlayed(-1);
  PlayerProfile::gameRoundsPlayed(9);
  PlayerProfile::gamesWon(3);
  PlayerProfile::gameRoundsWon(4);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), -1);
  EXPECT_EQ(PlayerPreference::gamesPlayed(), -1);
  EXPECT_EQ(BackendUserData(id, "gamesPlayed"), "-1");
  EXPECT_EQ(BackendUserData(id, "gameRoundsPlayed"), "9");
  EXPECT_EQ(BackendUserData(id, "gamesWon"), "3");
  EXPECT_EQ(BackendUserData(id, "gameRoundsWon"), "4");
  // Offline the memory copy and the preference move; the backend does not.
  platform::DeviceFacts::SetReachabilityOverride(false);
  PlayerProfile::gamesWon(5);
  EXPECT_EQ(PlayerProfile::gamesWon(), 5);
  platform::DeviceFacts::SetReachabilityOverride(true);
  // The offline win count of 5 was not queued for later, so the backend keeps 3.
  EXPECT_EQ(BackendUserData(id, "gamesWon"), "3");
}

// Stores a value in the preference first to see it used as the fallback, then sets the live one
// and expects that to answer.
TEST_F(PlayerProfileTest, IdentityValuesPreferTheMemoryCopy) {
  std::vector<std::string> names;
  PlayerProfile::onPlayerNameUpdatedEvent.Subscribe(
      [&](const std::string& n) { names.push_back(n); });
  PlayerPreference::playfabID("STORED");
  EXPECT_EQ(PlayerProfile::playFabID(), "STORED");
  PlayerProfile::playFabID("LIVE");
  EXPECT_EQ(PlayerPreference::playfabID(), "LIVE");
  PlayerPreference::pushID("old-push");
  EXPECT_EQ(PlayerProfile::pushID(), "old-push");
  PlayerProfile::pushID("push-1");
  EXPECT_EQ(PlayerProfile::pushID(), "push-1");
  PlayerProfile::playerName("Rosa");
  EXPECT_EQ(PlayerPreference::playerName(), "Rosa");
  // Exactly one event: of the setters called here, only the name's raises this one.
  EXPECT_EQ(names, (std::vector<std::string>{"Rosa"}));
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), -1);
  PlayerProfile::guestAvatarIndex(1);
  EXPECT_EQ(PlayerPreference::avatarIndex(), 1);
}

TEST_F(PlayerProfileTest, ComputerIdentitiesDoNotRepeatUntilThePoolRefills) {
  // A fixed seed makes runs repeat; the results go into sets, so the order of the draws does not
  // matter.
  engine::Random::SeedAll(7);
  std::set<std::string> firstFill;
  for (int i = 0; i < 3; ++i) {
    PlayerProfileCC p = PlayerProfile::GetRandomAIProfile(false);
    EXPECT_TRUE(p.playFabID().empty());
    EXPECT_EQ(p.totalCoins(), 0);
    firstFill.insert(p.playerName());
  }
  EXPECT_EQ(firstFill, (std::set<std::string>{"Marta", "Olu", "Ines"}));
  // The fourth draw refills the pool, so any of the three may come again.
  EXPECT_EQ(firstFill.count(PlayerProfile::GetRandomAIProfile(false).playerName()), 1u);

  // The online pool is separate; its nameless entry seats the fallback identity.
  std::set<std::pair<std::string, int>> online;
  for (int i = 0; i < 2; ++i) {
    PlayerProfileCC p = PlayerProfile::GetRandomAIProfile(true);
    online.insert({p.playerName(), p.avatarID()});
  }
  // {"", 5} arrives as Guest with avatar 0: the entry's own avatar is not carried over.
  EXPECT_EQ(online, (std::set<std::pair<std::string, int>>{{"Lina_K", 3}, {"Guest", 0}}));

  // A skin without identities gives the fallback rather than reading past an empty list.
  GameSkins bare = TestSkins(GameMode::Offline);
  bare.skins[0].gameData._aiPlayerProfiles.clear();
  ASSERT_EQ(GameSkinData::Init(bare), "");
  // Needed after the skin change. A pool refills only when empty, so without the reset the two
  // leftover names of the old skin would still be drawn.
  PlayerProfile::ResetForTests();
  EXPECT_EQ(PlayerProfile::GetRandomAIProfile(false), PlayerProfileCC("AI", "", 0, 0));
}

TEST_F(PlayerProfileTest, PicturesComeFromTheSkinListsAndNothingOutsideThem) {
  const auto guest1 = engine::Sprites::Get("avatars/avatar_01");
  ASSERT_NE(guest1, nullptr);
  EXPECT_EQ(PlayerProfile::GetProfileSprite(1, false), guest1);
  EXPECT_EQ(PlayerProfile::GetProfileSprite(0, true), engine::Sprites::Get("avatars/avatar_02"));
  // Just past the guest list, just past the shorter online list, and the index that means no
  // avatar.
  for (auto [index, online] : {std::pair{2, false}, {1, true}, {-1, false}}) {
    EXPECT_EQ(PlayerProfile::GetProfileSprite(index, online), nullptr) << index;
  }

  // An offline build answers from the skin within the call, so the results can be checked without
  // stepping the host.
  UseMode(GameMode::Offline);
  int calls = 0;
  // Starts as a real picture, so the null checked below must have come from the callback.
  engine::SpritePtr got = guest1;
  PlayerProfile::GetLocalPlayerProfileImage([&](engine::SpritePtr s) {
    ++calls;
    got = std::move(s);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);  // no avatar chosen yet
  PlayerProfile::guestAvatarIndex(1);
  PlayerProfile::GetLocalPlayerProfileImage([&](engine::SpritePtr s) { got = std::move(s); });
  EXPECT_EQ(got, guest1);
  PlayerProfile::GetLocalPlayerProfileImage(nullptr);  // no callback: nothing to do
}

TEST(PlayerProfileCCTest, JsonByFieldNameAndBadTextIsRefused) {
  const PlayerProfileCC seat("Rosa", "ABC123", 4, 2500);
  const std::string text = seat.ToJsonText();
  // Parsed before comparing, so key order and spacing do not matter.
  EXPECT_EQ(
      nlohmann::json::parse(text),
      nlohmann::json::parse(
          R"({"_playerName":"Rosa","_playFabID":"ABC123","_avatarID":4,"_totalCoins":2500})"));
  EXPECT_EQ(PlayerProfileCC::FromJsonText(text), seat);
  // Fields missing from the text keep their defaults: no id, avatar 0, 0 coins.
  EXPECT_EQ(PlayerProfileCC::FromJsonText(R"({"_playerName":"Kim"})"),
            PlayerProfileCC("Kim", "", 0, 0));
  // Each stage of the reader is reached: cut-off text fails to parse, the array is not an object,
  // and the word in a number field makes get throw.
  for (const char* bad : {"", "[1,2]", "{\"_avatarID\":\"four\"}", "{\"_playerName\":"}) {
    EXPECT_FALSE(PlayerProfileCC::FromJsonText(bad).has_value()) << bad;
  }
}
