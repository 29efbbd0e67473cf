#pragma once
// The game configuration record the backend's title data carries ("gameconfig"): a version,
// so that a newer record replaces an older one, and the value it configures.
#include <nlohmann/json.hpp>

namespace varnel {

struct GameConfig {
  int _configVersion = 0;
  int _dataSample = 0;

  GameConfig() = default;
  GameConfig(int configVersion, int dataSample)
      : _configVersion(configVersion), _dataSample(dataSample) {}

  int configVersion() const { return _configVersion; }
  int dataSample() const { return _dataSample; }

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(GameConfig, _configVersion, _dataSample)
};

// The data asset that holds one configuration record; Restore replaces it.
struct GameConfigData {
  GameConfig _gameConfig;

  const GameConfig& gameConfig() const { return _gameConfig; }
  void Restore(const GameConfig& gameConfig) { _gameConfig = gameConfig; }
};

}  // namespace varnel
