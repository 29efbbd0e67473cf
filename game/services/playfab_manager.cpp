/*
 * Logs the player in to the game backend as a guest and turns the answer into settings, profile
 * values and events for the rest of the app. LoginOnLaunch or Login leads to LoginAsGuest, whose
 * answer raises onLoginEvent; the enabled component's handler marks the session as open,
 * ProcessPlayerDataPayLoad then applies the payload, and SetupComplete announces the result. A
 * failed login raises the same event with false and ends in OnPlayfabError. UseClient has to
 * supply a client and the component has to be enabled before a login, because later backend calls
 * pass through CanCallBackend, which reads the flag that handler sets.
 */
#include "game/services/playfab_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/app/headless_control.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/json_helper.h"
#include "game/core/player_preference.h"
#include "game/services/achievements_handler.h"
#include "game/services/ads_settings.h"
#include "game/services/player_profile.h"
#include "game/services/update_user_data.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_links.h"
#include "platform/date_time_text.h"
#include "platform/device_facts.h"
#include "platform/device_id.h"
#include "platform/native_bridge.h"

namespace varnel {

using nlohmann::json;

namespace {

std::string PlatformDeviceIdentifier() {
  return platform::DeviceUniqueIdentifier(engine::Paths::DataDir());
}

constexpr std::size_t kCustomIdLength = 30;
constexpr double kReachabilityCheckSeconds = 5;

// The whole text must be one number that fits an int: "12" and "+12" give 12, while "", "12a", "
// 12" and "99999999999" give nothing.
std::optional<int> ParseDecimal(const std::string& text) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over
  // first.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// An integer member: a JSON number or its decimal text.
std::optional<int> IntMember(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  // The library stores 2.0 as a floating-point number, so it is not an integer here and yields
  // nothing, as do booleans and null.
  if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    // The range is checked in 64 bits before the cast, so 3000000000 yields nothing instead of a
    // changed number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(v);
  }
  if (it->is_string()) return ParseDecimal(it->get<std::string>());
  return std::nullopt;
}

// The text is taken by value because it is lowered in place. Nothing is trimmed, so "TRUE" passes
// and "true " does not.
bool IsTrueText(std::string text) {
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text == "true";
}

// A flag member: true for JSON true or the text "true" in any letter case.
bool FlagMember(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  // A number is no flag: the JSON value 1 reads as false.
  return it->is_string() && IsTrueText(it->get<std::string>());
}

// The pointer leads into the payload's own map and must not outlive it. Null means the key is
// absent; a key with empty text gives a pointer to an empty string, which callers test separately.
const std::string* TitleValue(const platform::BackendLoginPayload& payload, const char* key) {
  auto it = payload.titleData.find(key);
  return it == payload.titleData.end() ? nullptr : &it->second;
}

// The same contract as TitleValue, but for the player's records: the pointer leads to the record's
// value text.
const std::string* UserValue(const platform::BackendLoginPayload& payload, const char* key) {
  auto it = payload.userData.find(key);
  return it == payload.userData.end() ? nullptr : &it->second.value;
}

int CurrentSkinIndex() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? skins->currentSkinIndex() : 0;
}

// An object replaces the whole group of settings: a member it lacks becomes 0 or false and does
// not keep its former value. With {"showbanner":"True"} the banner is on, both interstitial flags
// are off and the priorities are 0.
void ApplyAdConfig(const std::string& text) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so takes the warning path below.
  json config = json::parse(text, nullptr, false);
  if (!config.is_object()) {
    VLOG_WARN("title data \"adconfig\" is not an object; the ad settings stay");
    return;
  }
  Game::admobPriority = IntMember(config, "admobintandrewardpriority").value_or(0);
  Game::admobBannerPriority = IntMember(config, "admobbannerpriority").value_or(0);
  Game::showBanner = FlagMember(config, "showbanner");
  Game::showInterstial = FlagMember(config, "showinterstitial");
  Game::useAdaptiveBanner = FlagMember(config, Game::USEADAPTIVEBANNER);
  Game::showInterstitialOnLaunch = FlagMember(config, "showinterstitialonlaunch");
  Game::interstitialLaunchFrequncy = IntMember(config, "interstitialonlaunchfrequency").value_or(0);
}

// The text is a JSON array with one object per skin, picked by the current skin's index: index 1
// in [{"message":"a"},{"message":"b"}] gives "b". Malformed text, an index past the end or a
// missing message gives an empty string.
std::string ShareMessage(const std::string& text) {
  json list = json::parse(text, nullptr, false);
  const int index = CurrentSkinIndex();
  if (!list.is_array() || index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
  const json& element = list[static_cast<std::size_t>(index)];
  if (!element.is_object()) return {};
  auto message = element.find("message");
  return message != element.end() && message->is_string() ? message->get<std::string>()
                                                          : std::string();
}

// Calling an empty std::function throws, so the link is tested first; the login also runs where no
// menu has installed its links.
void ShowSplashStatus(LKeys key) {
  if (PlayFabManager::menuLinks.showSplashStatus) PlayFabManager::menuLinks.showSplashStatus(key);
}

void QuitApp() {
  platform::NativeBridge::Get().Quit();
}

}  // namespace

PlayFabManager::MenuLinks PlayFabManager::menuLinks;
std::function<std::string()> PlayFabManager::deviceUniqueIdentifier = PlatformDeviceIdentifier;
engine::Ref<PlayFabManager> PlayFabManager::instance;
engine::Event<bool, LoginType, bool, const platform::BackendError*> PlayFabManager::onLoginEvent;
engine::Event<bool> PlayFabManager::onPlayfabSetupCompleteEvent;
engine::Event<GameEvents, const EventBody&> PlayFabManager::onEventLogged;
std::map<std::string, platform::BackendUserDataRecord> PlayFabManager::completeUserData;
std::optional<platform::BackendAccountInfo> PlayFabManager::userAccountInfo;
std::map<std::string, std::string> PlayFabManager::completeTitleData;
std::string PlayFabManager::guestname;
std::string PlayFabManager::achievementsJSON;
std::unique_ptr<platform::BackendClient> PlayFabManager::client_;
std::string PlayFabManager::titleId_;
bool PlayFabManager::loggedInToCurrentSession_ = false;
bool PlayFabManager::_isNewAccount = false;
std::string PlayFabManager::_gameRedirectConfig;
std::string PlayFabManager::_crossPromotionDataJSON;
std::string PlayFabManager::_shareUrlAvailablePlatformsMessage;
std::string PlayFabManager::_oneSignalID;
int PlayFabManager::_lastReward = 0;
std::int64_t PlayFabManager::_lastRewardTime = platform::kMinDateTimeMs;
bool PlayFabManager::_useVivoxChat = false;

// The achievements handler shares the manager's object, so both are kept across scene loads and
// destroyed together.
PlayFabManager* PlayFabManager::Create() {
  if (instance) return instance.get();
  engine::GameObject* object = engine::GameObject::Create("PlayFabManager");
  PlayFabManager* manager = object->AddComponent<PlayFabManager>();
  object->AddComponent<AchievementsHandler>();
  return manager;
}

AchievementsHandler* PlayFabManager::achievements() {
  return AchievementsHandler::instance.get();
}

// The first manager to wake becomes the instance. A later one destroys its own object and leaves
// the instance alone.
void PlayFabManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void PlayFabManager::OnEnable() {
  // A duplicate on its way to destruction must not subscribe, or one login would be handled twice.
  if (instance.get() != this) return;
  // This subscription is what opens the session: while the component is disabled, a successful
  // login raises the event but does not set loggedInToCurrentSession_ through it.
  loginToken_ = onLoginEvent.Subscribe(
      [](bool success, LoginType type, bool isNew, const platform::BackendError* error) {
        OnLoginEvent(success, type, isNew, error);
      });
  InvokeRepeating("CheckReachability", kReachabilityCheckSeconds, kReachabilityCheckSeconds,
                  [] { CheckReachability(); });
}

void PlayFabManager::OnDisable() {
  // Zero stands for no subscription, as in a duplicate that left OnEnable early; clearing the
  // token below keeps a second disable from unsubscribing again.
  if (loginToken_) onLoginEvent.Unsubscribe(loginToken_);
  loginToken_ = 0;
  CancelInvoke("CheckReachability");
}

// With a skin present, its id replaces one set earlier through SetTitleId; without skins the
// present id stays.
void PlayFabManager::Start() {
  if (const GameSkins* skins = GameSkinData::gameSkin())
    titleId_ = skins->currentGameData()._playfabID;
}

// Takes ownership of the client and destroys the previous one. A null pointer leaves the manager
// without a backend, so CanCallBackend refuses. The session flag is not touched, so changing the
// client does not log the player out here.
void PlayFabManager::UseClient(std::unique_ptr<platform::BackendClient> client) {
  UpdateUserData::ResetForTests();  // writers of the old client die with it
  client_ = std::move(client);
}

// The client is part of the test, so a caller may use client_ without its own null check once this
// returns true.
bool PlayFabManager::CanCallBackend() {
  return client_ && Game::isConnectedToInternet() && loggedInToCurrentSession_;
}

// While the server does not answer, an unguarded request (the title news needs no session)
// finds out when it answers again; every backend answer also counts as a check.
void PlayFabManager::CheckReachability() {
  if (!client_ || platform::DeviceFacts::HasReachabilityOverride() ||
      platform::DeviceFacts::IsNetworkReachable())
    return;
  // The answer's content is ignored here, since the request matters only as a sign that the server
  // answers again.
  client_->GetTitleNews(titleId_, 1, [](const auto&) {});
}

// The message from this run's login comes first; until there is one, the copy stored by an earlier
// run is used.
std::string PlayFabManager::shareUrlAvailablePlatformsMessage() {
  return _shareUrlAvailablePlatformsMessage.empty()
             ? PlayerPreference::shareUrlAvailablePlatformsMessage()
             : _shareUrlAvailablePlatformsMessage;
}

void PlayFabManager::Login(LoginType loginType) {
  if (!Game::isConnectedToInternet()) {
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION),
                    Game::GetLocTxt(LKeys::OK), [](bool, bool) { QuitApp(); });
    return;
  }
  // A saved type other than Guest starts no login.
  if (loginType == LoginType::Guest) LoginAsGuest();
}

void PlayFabManager::LoginOnLaunch() {
  if (loggedInToCurrentSession_) return;
  if (!Game::isConnectedToInternet()) {
    // With a saved login the game goes on without the backend, as the menu does.
    if (PlayerPreference::isLoggedIn()) return;
    Login(LoginType::Guest);  // the no-network dialog
    return;
  }
  const LoginType saved = PlayerPreference::loginType();
  // A saved login whose type is None would make Login do nothing, so it is turned into a guest
  // login.
  Login(PlayerPreference::isLoggedIn() && saved != LoginType::None ? saved : LoginType::Guest);
}

void PlayFabManager::LoginAsGuest() {
  // A login asked before the manager's first frame still goes to the current skin's title.
  if (titleId_.empty()) {
    if (const GameSkins* skins = GameSkinData::gameSkin())
      titleId_ = skins->currentGameData()._playfabID;
  }
  ShowSplashStatus(LKeys::LOGGINGIN);
  // An unset identifier source gives an empty custom id; a longer identifier is cut, so 64
  // characters become the first 30 and the same device keeps producing the same id.
  std::string customId = deviceUniqueIdentifier ? deviceUniqueIdentifier() : std::string();
  if (customId.size() > kCustomIdLength) customId.resize(kCustomIdLength);
  // The event goes first, so the session flag is already false when OnPlayfabError decides between
  // going on and the dialog. Listeners get a pointer to the caller's error record and must not
  // keep it after the event.
  auto fail = [](const platform::BackendError& error) {
    engine::Trace::Emit("login", "false false -");
    onLoginEvent.Raise(false, LoginType::None, false, &error);
    OnPlayfabError(error);
  };
  if (!client_) {
    // A missing client is reported with the service-unavailable code, so it takes the same route
    // as a backend that cannot be reached.
    fail({0, "ServiceUnavailable", platform::kBackendServiceUnavailable, "No backend"});
    return;
  }
  // The answer handler captures no manager pointer and works on static state, so it does not
  // depend on the component still existing when the answer arrives.
  client_->LoginWithCustomId(
      titleId_, customId, [fail](const platform::BackendResult<platform::BackendLogin>& r) {
        if (!r.ok) {
          fail(r.error);
          return;
        }
        const platform::BackendLogin& login = r.value;
        // The player id and login type are stored before the event, so its listeners already read
        // the new values.
        PlayerProfile::playFabID(login.playerId);
        PlayerPreference::loginType(LoginType::Guest);
        engine::Trace::Emit(
            "login",
            std::string("true ") + (login.newlyCreated ? "true " : "false ") + login.playerId);
        // This has to come before the calls below: OnLoginEvent sets the session flag during the
        // event, and without it the guard would silently drop the push id request and the
        // experience write made while the payload is applied.
        onLoginEvent.Raise(true, LoginType::Guest, login.newlyCreated, nullptr);
        UpdateUserTitleDisplayName(PlayerProfile::playerName());
        // An avatar chosen on this device is sent to the account. The value -1 means none is
        // chosen, and the payload step then takes the account's avatar instead.
        if (PlayerProfile::guestAvatarIndex() != -1)
          UpdateUserAvatarURL(std::to_string(PlayerProfile::guestAvatarIndex()));
        ProcessPlayerDataPayLoad(login.payload);
        // Requested after the payload has been applied, so setup-complete listeners cannot count
        // on the push id of this login.
        GetPlayerTitleData(login.playerId, Game::PTD_PUSHID,
                           [](bool found, const std::string& value) {
                             // A missing key or a failed request leaves the push id as it was.
                             if (!found) return;
                             _oneSignalID = value;
                             PlayerProfile::pushID(value);
                           });
      });
}

void PlayFabManager::OnLoginEvent(bool success, LoginType type, bool isNewAccount,
                                  const platform::BackendError*) {
  // Set for failures too, so a failed new login also closes a session that was open before.
  loggedInToCurrentSession_ = success;
  if (!success) return;
  PlayerPreference::loginType(type);
  // The saved flag stays when a login fails. Later launches rely on it: LoginOnLaunch then goes on
  // offline without a dialog, and OnPlayfabError reports setup as finished without the backend.
  PlayerPreference::isLoggedIn(true);
  _isNewAccount = isNewAccount;
  ShowSplashStatus(LKeys::FETCHINGUSERDATA);
  FetchAndCacheTitleNews();
}

// Expects an open session, because the experience write in step 7 is guarded and would otherwise
// be lost. The saved login type must also be set, since step 6 reads it.
void PlayFabManager::ProcessPlayerDataPayLoad(const platform::BackendLoginPayload& payload) {
  // 1. Coins: the backend balance, reconciled with the local count.
  if (payload.virtualCurrency) {
    // A currency list without coins counts as a balance of 0, whereas a payload without any list
    // leaves the local count alone.
    auto cn = payload.virtualCurrency->find(Game::CURRENCY_COINS);
    PlayerProfile::InitCurrency(cn == payload.virtualCurrency->end() ? 0 : cn->second);
  }
  // 2. The payload's records replace the kept ones.
  completeUserData = payload.userData;
  userAccountInfo = payload.accountInfo;
  completeTitleData = payload.titleData;
  // 3. The stored achievements, as text until the achievement list reads them.
  const std::string* achievements = UserValue(payload, Game::PTD_ACHIEVEMENTS);
  achievementsJSON = achievements ? *achievements : std::string();
  // 4. and 5. The daily-reward state.
  if (const std::string* time = UserValue(payload, Game::PTD_LASTREWARDTIME)) {
    if (auto parsed = platform::ParseRoundTripDateTime(*time)) _lastRewardTime = *parsed;
  }
  const std::string* reward = UserValue(payload, Game::PTD_LASTREWARD);
  // A missing or unreadable reward counts as 0.
  _lastReward = reward ? ParseDecimal(*reward).value_or(0) : 0;
  // 6. A device without a chosen avatar takes the account's.
  if (PlayerProfile::guestAvatarIndex() == -1) {
    const std::string url = userAccountInfo ? userAccountInfo->avatarUrl : std::string();
    const int index = ParseAvatarIndex(url);
    // Kept as the device's own choice, so from the next login on a valid index takes the branch in
    // LoginAsGuest that sends it to the account.
    PlayerProfile::guestAvatarIndex(index);
    if (PlayerPreference::loginType() == LoginType::Guest)
      UpdateUserAvatarURL(std::to_string(index));
  }
  // 7. Experience only grows, so the larger of the local and the stored value is kept; an
  // account without the key gets the local value written.
  const int localXP = PlayerProfile::playerXP();
  if (const std::string* xp = UserValue(payload, Game::PTD_PLAYER_XP)) {
    // With 120 locally, a stored "90" keeps 120 and a stored "300" gives 300. Unreadable text
    // counts as 0, so it cannot lower the local value.
    PlayerProfile::playerXP(std::max(localXP, ParseDecimal(*xp).value_or(0)));
  } else {
    UpdateUserData(Game::PTD_PLAYER_XP, std::to_string(std::max(localXP, 0)), true);
  }
  // 8. The game version the rooms require.
  if (const std::string* version = TitleValue(payload, Game::TD_PHOTON_GAME_VERSION)) {
    json config = json::parse(*version, nullptr, false);
    // Text that is not an object, or has no readable punVerAndroid, sets the version to 0 instead
    // of keeping the last one.
    Game::photonRemoteGameVersion =
        config.is_object() ? IntMember(config, "punVerAndroid").value_or(0) : 0;
  }
  // 9. to 15. The rest of the title's configuration.
  const std::string* crossPromotion = TitleValue(payload, Game::TD_CROSS_PROMOTION_DATA);
  _crossPromotionDataJSON = crossPromotion ? *crossPromotion : std::string();
  // Absent or empty text leaves the ad settings as they are, while an object, even an empty one,
  // replaces them.
  if (const std::string* ads = TitleValue(payload, Game::TD_AD_CONFIG); ads && !ads->empty())
    ApplyAdConfig(*ads);
  // The simulated ad networks' knobs, which the command line may override.
  if (const std::string* networks = TitleValue(payload, AdsSettings::TD_AD_NETWORKS);
      networks && !networks->empty())
    AdsSettings::ApplyTitleData(*networks);
  if (const std::string* config = TitleValue(payload, Game::TD_GAME_CONFIG);
      config && !config->empty())
    ProcessGameConfig(*config);
  if (const std::string* share = TitleValue(payload, Game::TD_APP_SHARE_URLS);
      share && !share->empty()) {
    _shareUrlAvailablePlatformsMessage = ShareMessage(*share);
    // Stored on the device as well, so the getter has a message to fall back on in a later run
    // before its login.
    PlayerPreference::shareUrlAvailablePlatformsMessage(_shareUrlAvailablePlatformsMessage);
  }
  const std::string* redirect = TitleValue(payload, Game::TD_GAME_REDIRECT_CONFIG);
  _gameRedirectConfig = redirect ? *redirect : std::string();
  // The cross-promotion and redirect texts become empty when their key is absent. Here, and for
  // the two test device ids below, an absent key keeps the current value.
  if (const std::string* vivox = TitleValue(payload, Game::USE_VIVOX_CHAT))
    _useVivoxChat = IsTrueText(*vivox);
  if (const std::string* id = TitleValue(payload, Game::ADMOB_UMP_TEST_DEVICE_ID_ANDROID))
    Game::admob_device_id_android = *id;
  if (const std::string* id = TitleValue(payload, Game::ADMOB_UMP_TEST_DEVICE_ID_IOS))
    Game::admob_device_id_ios = *id;
  // 16. Last, as the menu, the rooms and the push manager rely on.
  SetupComplete(true);
}

// Both outcomes end here: true after a payload has been applied, false when a player with a saved
// login goes on without the backend. Listeners must therefore check the value before they use
// session data.
void PlayFabManager::SetupComplete(bool success) {
  engine::Trace::Emit("setup-complete", success ? "true" : "false");
  onPlayfabSetupCompleteEvent.Raise(success);
}

// Chooses between the stored and the received configuration by version: stored 4 and received 5
// takes and stores the received one; stored 5 and received 5, or stored 6 and received 5, uses the
// stored one. A changed configuration therefore reaches a device only with a higher version.
void PlayFabManager::ProcessGameConfig(const std::string& gameConfigJSON) {
  const std::optional<GameConfig> remote = JSONHelper::DeSerializeJSON<GameConfig>(gameConfigJSON);
  if (!remote) return;  // nothing is cached
  std::optional<GameConfig> local;
  const std::string stored = PlayerPreference::gameConfig();
  if (!stored.empty()) local = JSONHelper::DeSerializeJSON<GameConfig>(stored);
  // A stored copy that no longer reads would otherwise block every later configuration.
  if (!local) {
    if (!stored.empty()) VLOG_WARN("the stored game configuration does not read; replaced");
    // The received text is stored unchanged, not written out again from the parsed object.
    PlayerPreference::gameConfig(gameConfigJSON);
    // Both versions are now equal, so the comparison below takes its second branch and puts the
    // received configuration to use.
    local = remote;
  }
  if (local->configVersion() < remote->configVersion()) {
    PlayerPreference::gameConfig(gameConfigJSON);
    Game::_gameConfig = remote;
  } else {
    Game::_gameConfig = local;  // equal versions keep the local copy
  }
}

// The saved login decides, not this run's session: a player who has logged in before goes on with
// the data on the device, while a first login that cannot reach the backend is asked to try again.
void PlayFabManager::OnPlayfabError(const platform::BackendError& error) {
  if (PlayerPreference::isLoggedIn()) {
    SetupComplete(false);  // the app goes on without the backend
    return;
  }
  // Other errors open no dialog; for a guest login, onLoginEvent has already carried them to its
  // listeners.
  if (error.errorCode != platform::kBackendServiceUnavailable) return;
  if (DialogBox::showingLoadingScreen()) DialogBox::HideLoadingScreen();
  DialogBox::Show(Game::GetLocTxt(LKeys::NETWORKERROR), Game::GetLocTxt(LKeys::CONNECTFAILED),
                  Game::GetLocTxt(LKeys::OK), [](bool, bool) {
                    if (menuLinks.showLoginScreen) menuLinks.showLoginScreen();
                    // The connection is tested when the dialog closes, not when the error
                    // occurred, so a player who has come back online by then gets the guest login
                    // window instead of quitting.
                    if (!Game::isConnectedToInternet()) {
                      QuitApp();
                    } else if (menuLinks.showGuestLoginWindow) {
                      menuLinks.showGuestLoginWindow();
                    }
                  });
}

void PlayFabManager::UpdateUserData(const std::string& key, const std::string& value,
                                    bool isPrivateUserData) {
  if (!CanCallBackend()) return;
  // C++ ignores functions when it looks up a name before "::", so this is the writer from
  // update_user_data.h and not this method calling itself.
  varnel::UpdateUserData::Write(key, value, isPrivateUserData);
}

// The pointer leads into completeUserData, which the next login payload replaces, so use it at
// once and do not keep it.
const platform::BackendUserDataRecord* PlayFabManager::GetLocalPlayerTitleDataValue(
    const std::string& key) {
  auto it = completeUserData.find(key);
  return it == completeUserData.end() ? nullptr : &it->second;
}

// Answers from the kept records before it returns and needs no session. A missing key gives false
// with empty text.
void PlayFabManager::GetLocalPlayerTitleData(const std::string& key, const TextCallback& callback) {
  if (!callback) return;
  const platform::BackendUserDataRecord* record = GetLocalPlayerTitleDataValue(key);
  callback(record != nullptr, record ? record->value : std::string());
}

void PlayFabManager::GetPlayerTitleData(const std::string& playfabId, const std::string& key,
                                        TextCallback callback) {
  if (!CanCallBackend()) return;
  // The key and callback are stored in the answer handler, because the caller's arguments may be
  // gone when the answer arrives.
  client_->GetUserData(
      playfabId, {key},
      [key, callback = std::move(callback)](
          const platform::BackendResult<std::map<std::string, platform::BackendUserDataRecord>>&
              r) {
        if (!callback) return;
        // A failed request is mapped to the end iterator too, so one test covers both failure and
        // a missing key; the callback cannot tell them apart.
        auto it = r.ok ? r.value.find(key) : r.value.end();
        if (it == r.value.end()) {
          callback(false, {});
        } else {
          callback(true, it->second.value);
        }
      });
}

void PlayFabManager::ClaimDailyRewardPrice(int availableReward) {
  // The local value changes even when the guard then refuses the write, so an offline claim is
  // kept only in memory.
  _lastReward = availableReward;
  UpdateUserData(Game::PTD_LASTREWARD, std::to_string(availableReward), true);
}

void PlayFabManager::RecordLastClaimedTime(const std::string& lastClaimedStr) {
  // Text that does not parse leaves the local time as it was, yet the text itself is still handed
  // to the writer.
  if (auto parsed = platform::ParseRoundTripDateTime(lastClaimedStr)) _lastRewardTime = *parsed;
  UpdateUserData(Game::PTD_LASTREWARDTIME, lastClaimedStr, true);
}

void PlayFabManager::RecordDailyRewardClaim(int day, const std::string& lastClaimedStr) {
  _lastReward = day;
  if (auto parsed = platform::ParseRoundTripDateTime(lastClaimedStr)) _lastRewardTime = *parsed;
  // The local day and time are already updated here; without a session only the backend write is
  // skipped, and it is not queued.
  if (!CanCallBackend()) return;
  varnel::UpdateUserData::WriteTogether(
      {{Game::PTD_LASTREWARD, std::to_string(day)}, {Game::PTD_LASTREWARDTIME, lastClaimedStr}},
      true);
}

void PlayFabManager::LogEvent(GameEvents eventName, const EventBody& body) {
  // No analytics leave the device.
  onEventLogged.Raise(eventName, body);
}

// The manager component and its instance reference are not touched; only static state is put back.
// The writer is reset before the client goes, in the same order as in UseClient.
void PlayFabManager::ResetForTests() {
  UpdateUserData::ResetForTests();
  client_.reset();
  titleId_.clear();
  menuLinks = {};
  onLoginEvent.Clear();
  onPlayfabSetupCompleteEvent.Clear();
  onEventLogged.Clear();
  loggedInToCurrentSession_ = false;
  _isNewAccount = false;
  completeUserData.clear();
  userAccountInfo.reset();
  completeTitleData.clear();
  guestname.clear();
  achievementsJSON.clear();
  _gameRedirectConfig.clear();
  _crossPromotionDataJSON.clear();
  _shareUrlAvailablePlatformsMessage.clear();
  _oneSignalID.clear();
  _lastReward = 0;
  _lastRewardTime = platform::kMinDateTimeMs;
  _useVivoxChat = false;
  mFriendPlayfabIds.clear();
  mDidLoadFriendList = false;
  loadingFriendList_ = false;
  _titleNewsTitle.clear();
  _titleNewsBody.clear();
  // A test may have replaced the identifier source, so the platform's one is put back.
  deviceUniqueIdentifier = PlatformDeviceIdentifier;
  InstallServiceLinks();
}

// The command returning true means that the wait was accepted, not that the backend is idle; the
// trace line reports that later. Arguments or a missing client make it fail with an error text.
void PlayFabManager::RegisterControlCommands() {
  engine::HeadlessControl::Register(
      "backend-wait", "backend-wait  trace backend-idle once every backend call sent has its answer",
      [](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) {
          error = "backend-wait takes nothing";
          return false;
        }
        if (!client_) {
          error = "no backend";
          return false;
        }
        client_->WhenIdle([] {
          // The client is tested again because it may have been reset or replaced between the
          // command and this callback.
          if (client_) engine::Trace::Emit("backend-idle", std::to_string(client_->CallsSent()));
        });
        return true;
      });
}

// The hooks read the values at each call, so they may be installed before any login and still
// follow later changes. Calling this again just assigns the same hooks anew.
void InstallServiceLinks() {
  Game::playerXPSource = [] { return PlayerProfile::playerXP(); };
  PlayerPreference::loggedInToCurrentSession = [] {
    return PlayFabManager::loggedInToCurrentSession();
  };
  UILinks::Get().loggedInToCurrentSession = [] {
    return PlayFabManager::loggedInToCurrentSession();
  };
}

}  // namespace varnel
