#pragma once
// The game configuration record the backend's title data carries ("gameconfig").
#include <nlohmann/json.hpp>

namespace varnel {

struct GameConfig {
  int _configVersion = 0;
  int _dataSample = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(GameConfig, _configVersion, _dataSample)
};

}  // namespace varnel
