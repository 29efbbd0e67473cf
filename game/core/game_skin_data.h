#pragma once
// Skins: one build carries several skins of the game, each with its own configuration record
// (GameData). The skins live in assets/skins/skins.json, which lists the skin in use and one
// record file per skin. GameSkinData is the static access point to the loaded skins.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/core/enums.h"

namespace varnel {

void to_json(nlohmann::json& j, GameMode v);
void from_json(const nlohmann::json& j, GameMode& v);  // throws on a name that is no member
void to_json(nlohmann::json& j, BaseGoogleLink v);
void from_json(const nlohmann::json& j, BaseGoogleLink& v);

// Enumerations in records are written by member name; a name that is no member throws, which
// fails the whole record.
template <class E>
void ReadEnumByName(const nlohmann::json& j, E& v, const char* what) {
  auto parsed = EnumFromName<E>(j.get<std::string>());
  if (!parsed) {
    throw nlohmann::json::other_error::create(501, std::string("unknown ") + what + " " + j.dump(),
                                              &j);
  }
  v = *parsed;
}

// A file holding one JSON object; nothing, with the reason in `error`, otherwise.
std::optional<nlohmann::json> ReadJsonObjectFile(const std::filesystem::path& file,
                                                 std::string* error);

struct AIPlayerProfile {
  std::string _playerName;
  int _avatarID = 0;
  const std::string& playerName() const { return _playerName; }
  int avatarID() const { return _avatarID; }
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AIPlayerProfile, _playerName, _avatarID)
};

// The skin's sprites by name (resource names of pictures under assets/).
struct AssetsCollection {
  std::vector<std::string> _atlasSprites;
  std::string _sampleSprite, _cardBack, _cardFace, _cardPlaceHolder, _skinAtlasPath;
  const std::string& cardFront() const { return _cardFace; }
  // The first sprite whose name equals `name` exactly (case matters), or none.
  std::optional<std::string> GetSprite(const std::string& name) const;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AssetsCollection, _atlasSprites, _sampleSprite,
                                              _cardBack, _cardFace, _cardPlaceHolder,
                                              _skinAtlasPath)
};

struct GameData {
  GameMode _gameMode = GameMode::Online;
  int _gameVersion = 1;
  std::string _playfabID;
  std::string _oneSignalID;
  bool _useAds = false;
  bool _useTestAds = true;
  std::string _androidAdmobAppID, _androidBannerID, _androidInterstitialID,
      _androidExitInterstitialID, _androidRewardID;
  std::string _iosAdmobAppID, _iosBannerID, _iosInterstitialID, _iosRewardID;
  bool _useTavoAds = false;
  std::string _tavoAdAppIDAndroid, _tavoAdAppIDiOS;
  int _rewardAdCoins = 500;
  std::string _backgroundMusicClip;  // sound resource name, e.g. "Music/TableLoop"
  std::vector<std::string> _guestAvatars;
  std::vector<std::string> _onlineFakePlayerAvatars;
  std::vector<AIPlayerProfile> _aiPlayerProfiles;
  std::vector<AIPlayerProfile> _onlineAIPlayerProfiles;
  std::vector<std::string> _chatPresets;
  std::string _privacyPolicyURL, _facebookPageURL;
  std::string _androidDeveloperID;
  BaseGoogleLink _baseGoogleLink = BaseGoogleLink::dev;
  std::string _iosAPPID;
  std::string _gameTitleAndroid;
  AssetsCollection _assetsCollection;
  // Build settings the running app does not consult.
  int _skinIndex = 0;
  int _localNotificationReward = 0;
  std::string _photonID, _photonChatID;
  bool _useLogs = false, _usePlayfab = true, _usePhoton = true, _useOneSignal = true;
  std::string _vivoxServer, _vivoxDomain, _vivoxtokenIssuer;

  GameMode gameMode() const { return _gameMode; }
  int gameVersion() const { return _gameVersion; }
  int rewardAdCoins() const { return _rewardAdCoins; }
  const std::string& backgroundMusicClip() const { return _backgroundMusicClip; }
  const std::vector<std::string>& guestAvatars() const { return _guestAvatars; }
  const std::vector<std::string>& onlineFakePlayerAvatars() const {
    return _onlineFakePlayerAvatars;
  }
  const std::vector<AIPlayerProfile>& aiPlayerProfiles() const { return _aiPlayerProfiles; }
  const std::vector<AIPlayerProfile>& onlineAIPlayerProfiles() const {
    return _onlineAIPlayerProfiles;
  }
  const std::vector<std::string>& chatPresets() const { return _chatPresets; }
  const std::string& privacyPolicyURL() const { return _privacyPolicyURL; }
  const std::string& facebookPageURL() const { return _facebookPageURL; }
  const std::string& gameTitle() const { return _gameTitleAndroid; }
  const AssetsCollection& assetsCollection() const { return _assetsCollection; }

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(
      GameData, _gameMode, _gameVersion, _playfabID, _oneSignalID, _useAds, _useTestAds,
      _androidAdmobAppID, _androidBannerID, _androidInterstitialID, _androidExitInterstitialID,
      _androidRewardID, _iosAdmobAppID, _iosBannerID, _iosInterstitialID, _iosRewardID, _useTavoAds,
      _tavoAdAppIDAndroid, _tavoAdAppIDiOS, _rewardAdCoins, _backgroundMusicClip, _guestAvatars,
      _onlineFakePlayerAvatars, _aiPlayerProfiles, _onlineAIPlayerProfiles, _chatPresets,
      _privacyPolicyURL, _facebookPageURL, _androidDeveloperID, _baseGoogleLink, _iosAPPID,
      _gameTitleAndroid, _assetsCollection, _skinIndex, _localNotificationReward, _photonID,
      _photonChatID, _useLogs, _usePlayfab, _usePhoton, _useOneSignal, _vivoxServer, _vivoxDomain,
      _vivoxtokenIssuer)
};

struct GameSkins {
  struct GameSkin {
    GameData gameData;
  };
  std::vector<std::string> gameUIStates;
  std::vector<std::string> gameWindowTypes;
  std::vector<GameSkin> skins;
  int _skinIndex = 0;

  int currentSkinIndex() const { return _skinIndex; }
  int skinIndex() const { return _skinIndex; }
  // The record of the skin in use; an index past the end takes the last skin. Only valid on a
  // set of skins that Check accepted.
  const GameData& currentGameData() const;
  // Empty when the skins can be used, else the reason they cannot.
  std::string Check() const;

  // Reads the index file and every skin record it names (paths relative to the index file).
  // Nothing, with the reason in `error`, when a file is missing or malformed.
  static std::optional<GameSkins> Load(const std::filesystem::path& indexFile, std::string* error);
};

class GameSkinData {
 public:
  static constexpr const char* kSkinsFile = "skins/skins.json";

  // Keeps the given skins; with none, loads the built-in ones (assets/skins/skins.json). Returns
  // an empty text, or why the app cannot start (nothing is kept then).
  static std::string Init(std::optional<GameSkins> gameSkins);
  // The kept skins; with none kept, the built-in ones are loaded and kept. Null when they
  // cannot be loaded.
  static const GameSkins* gameSkin();
  // The current skin's build mode; Online while no skins are loaded.
  static GameMode CurrentGameMode();
  // When set, the built-in skins start on their first skin of this build mode instead of the
  // shipped current one (--offline, the simulator and the offline-table runs take the offline
  // skin).
  static std::optional<GameMode> builtInSkinMode;
  static void Reset();  // tests
};

}  // namespace varnel
