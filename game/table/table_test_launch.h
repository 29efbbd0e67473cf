#pragma once
// Test shorthand: the launch settings the menu hands the table, then the table scene booted on
// a headless host, as a tap on a table's button would; with the HUD, the game scene's HUD loaded
// beside it in the same frame, as the menu loads both (its builder registered by the caller).
#include <cstdint>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "game/core/game.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"

namespace varnel::testing {

struct TableLaunch {
  std::uint64_t seed = 5;
  int tableType = Constants::OFFLINE;
  int stake = 500;
  bool savedGame = false;  // the menu's resume question answered yes
  bool autopilot = false;
  bool withHud = false;
};

// Returns the table's controller, or null when the scene made none.
inline GamePlayScript* BootTable(engine::HeadlessHost& host, const TableLaunch& launch) {
  engine::Random::SeedAll(launch.seed);
  GamePlayScript::mTableType = launch.tableType;
  GamePlayScript::mBetAmount = launch.stake;
  GamePlayScript::isSavedGameExists = launch.savedGame;
  GamePlayScript::mAutopilot = launch.autopilot;
  RegisterTableScenes();
  host.Boot(Game::GAMESCENENAME);
  if (launch.withHud) {
    engine::SceneManager::LoadScene(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
    host.Step();
    host.Step();
  }
  engine::GameObject* root = engine::HeadlessHost::Find("Table");
  return root ? root->GetComponent<GamePlayScript>() : nullptr;
}

}  // namespace varnel::testing
