#pragma once
// The identity a seat of the card table carries: name, backend id, avatar and coins. Written as
// JSON by field name; a missing field keeps its default.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace varnel {

class PlayerProfileCC {
 public:
  PlayerProfileCC() = default;
  PlayerProfileCC(std::string playerName, std::string playFabID, int avatarID, int totalCoins)
      : _playerName(std::move(playerName)),
        _playFabID(std::move(playFabID)),
        _avatarID(avatarID),
        _totalCoins(totalCoins) {}

  const std::string& playerName() const { return _playerName; }
  const std::string& playFabID() const { return _playFabID; }
  int avatarID() const { return _avatarID; }
  int totalCoins() const { return _totalCoins; }

  void UpdatePlayerName(std::string name) { _playerName = std::move(name); }
  void UpdatePlayfabID(std::string id) { _playFabID = std::move(id); }
  void UpdateGuestAvatarID(int avatarID) { _avatarID = avatarID; }
  void UpdateTotalCoins(int totalCoins) { _totalCoins = totalCoins; }

  bool operator==(const PlayerProfileCC&) const = default;

  // The record in a JSON text; nothing, with a log line, when the text is not one.
  static std::optional<PlayerProfileCC> FromJsonText(const std::string& text);
  std::string ToJsonText() const;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PlayerProfileCC, _playerName, _playFabID, _avatarID,
                                              _totalCoins)

 private:
  std::string _playerName;
  std::string _playFabID;
  int _avatarID = 0;
  int _totalCoins = 0;
};

}  // namespace varnel
