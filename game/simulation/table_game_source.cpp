/*
 * Runs the real table scene in a headless host and lets the autopilot play until the recorder sees
 * the match end. Recorder, autopilot and time scale are process-wide settings, so PlayGame sets
 * them before the run and puts them back afterwards.
 */
#include "game/simulation/table_game_source.h"

#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/game_skin_data.h"
#include "game/core/ui_boot_scene.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_recording.h"
#include "game/table/table_scene.h"

namespace varnel {

std::string TableGameSource::LoadSkin() {
  GameSkinData::builtInSkinMode = GameMode::Offline;  // the simulator plays offline tables
  return UIBootScene::skinInit ? UIBootScene::skinInit() : std::string();
}

void TableGameSource::PlayGame(std::uint64_t seed, GameRecorder& recorder) {
  // What the menu writes before it opens an offline table, and the autopilot in the local seat.
  WriteOfflineLaunchSettings();
  GamePlayScript::mAutopilot = true;
  RegisterTableScenes();
  TableRecording::SetRecorder(&recorder);
  {
    engine::HeadlessHost host;
    // Seeded before the scene boots, so that whatever the table draws from the shared streams
    // follows from the seed.
    engine::Random::SeedAll(seed);
    engine::Time::SetTimeScale(timeScale_);
    host.Boot("GameScene");
    // The limit shrinks with the scale: 21600 s of game time at scale 8 is 2700 s for the host.
    bool ended = host.RunUntil([&recorder] { return recorder.record().finished; },
                               kMaxGameSeconds / timeScale_);
    if (!ended) {
      recorder.OnFailure("the table did not reach the match's end in " +
                         std::to_string(static_cast<int>(kMaxGameSeconds)) + " s of game time");
    }
    // The scenes are torn down while the host still exists and the recorder is still registered.
    engine::SceneManager::DestroyAll();
  }
  TableRecording::SetRecorder(nullptr);
  GamePlayScript::mAutopilot = false;
  engine::Time::SetTimeScale(1);
}

}  // namespace varnel
