#pragma once
// A headless app on an online skin with the backend manager on the in-process backend: the
// set-up the services' tests share. Included by tests only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/scene_manager.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_template.h"
#include "platform/backend/in_process_backend.h"
#include "platform/device_facts.h"

namespace varnel {

class ServicesTest : public ::testing::Test {
 protected:
  // Boots a scene with the manager, the dialog layer and what `extra` adds.
  void StartServices(const std::string& deviceId, std::function<void()> extra = {}) {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
    GameData data;
    data._gameMode = GameMode::Online;
    data._playfabID = "T";
    GameSkins skins;
    skins.skins.push_back({data});
    ASSERT_EQ(GameSkinData::Init(skins), "");
    PlayerProfile::ResetForTests();
    PlayFabManager::ResetForTests();
    platform::DeviceFacts::ResetReachability();
    PlayFabManager::deviceUniqueIdentifier = [deviceId] { return deviceId; };
    auto backend = std::make_unique<platform::InProcessBackend>();
    backend_ = backend.get();
    PlayFabManager::UseClient(std::move(backend));
    engine::SceneManager::Register("ServicesScene", [extra] {
      PlayFabManager::Create();
      CreateDialogBox();
      if (extra) extra();
    });
    host_.Boot("ServicesScene");
    host_.Step();
  }
  void StopServices() {
    PlayFabManager::ResetForTests();
    PlayerProfile::ResetForTests();
    platform::DeviceFacts::ResetReachability();
    GameSkinData::Reset();
    Game::ResetForTests();
  }
  void LogIn() {
    PlayFabManager::Login(LoginType::Guest);
    host_.RunFor(1);
    ASSERT_TRUE(PlayFabManager::loggedInToCurrentSession());
  }
  // The player's stored value of a user-data key, "<absent>" without one.
  std::string Stored(const std::string& key) {
    auto data = backend_->store().GetUserData(PlayerProfile::playFabID(), {key}, false);
    if (!data.ok() || !data.value().count(key)) return "<absent>";
    return data.value()[key].value;
  }

  engine::HeadlessHost host_;
  platform::InProcessBackend* backend_ = nullptr;
};

}  // namespace varnel
