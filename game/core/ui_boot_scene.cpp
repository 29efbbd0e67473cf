/*
 * Starts the app and ties scene names to the functions that fill them. The boot component runs the
 * skin initialiser as it wakes and, when that reports no error, loads the intro scene after a
 * delay. RegisterScenes has to run before that load, because the scene is asked for by name.
 */
#include "game/core/ui_boot_scene.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/core/sound_manager.h"

namespace varnel {

std::function<std::string()> UIBootScene::skinInit = [] {
  return GameSkinData::Init(std::nullopt);
};
std::string UIBootScene::bootError;

void UIBootScene::Awake() {
  bootError.clear();
  // An empty skinInit counts as success and the boot goes on.
  if (skinInit) {
    bootError = skinInit();
    if (!bootError.empty()) {
      std::fprintf(stderr, "varnel: cannot start: %s\n", bootError.c_str());
      engine::Trace::Emit("boot-failed", bootError);
      // Returning before Invoke keeps the app in the boot scene, with the reason left in
      // bootError.
      return;
    }
  }
  Invoke("LoadLevel", _loadDelay, [this] { LoadLevel(); });
}

void UIBootScene::LoadLevel() {
  engine::SceneManager::LoadSceneAsync(Game::INTROSCENENAME, engine::LoadSceneMode::Single);
}

void BuildIntroManagers() {
  engine::GameObject* managers = engine::GameObject::Create("GameManager");
  managers->AddComponent<GameManager>();
  managers->AddComponent<PlayerPreference>();
  SoundManager::Create();
}

void RegisterScenes() {
  using engine::GameObject;
  using engine::SceneManager;
  SceneManager::Register(UIBootScene::kSceneName,
                         [] { GameObject::Create("Boot")->AddComponent<UIBootScene>(); });
  SceneManager::Register(Game::INTROSCENENAME, BuildIntroManagers);
  SceneManager::Register(Game::GAMESCENENAME, [] { GameObject::Create("GameScene"); });
  SceneManager::Register(Game::GAMESCENEHUDNAME, [] { GameObject::Create("GameSceneHUD"); });
}

}  // namespace varnel
