#pragma once
// Test set-up shared by the widget tests: one skin (index 0) whose atlas holds the pictures
// named, and style assets built in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/game_skin_data.h"
#include "game/ui/ui_style.h"

namespace varnel::testing {

inline void UseOneSkin(std::vector<std::string> atlas = {"ui/button_primary"}) {
  GameSkins skins;
  skins.skins.resize(1);
  skins.skins[0].gameData._assetsCollection._atlasSprites = std::move(atlas);
  skins._skinIndex = 0;
  GameSkinData::Reset();
  ASSERT_EQ(GameSkinData::Init(skins), "");
}

template <class Asset>
std::shared_ptr<Asset> StyleWith(typename decltype(Asset::styles)::value_type entry) {
  auto asset = std::make_shared<Asset>();
  asset->styles = {entry};
  return asset;
}

}  // namespace varnel::testing
