#include "game/menus/game_scene_hud.h"

#include "engine/ui/canvas.h"
#include "game/menus/coins_pill.h"

namespace varnel {

void BuildGameSceneHud() {
  // Above the table, below the dialog layer.
  engine::GameObject* root = engine::CreateCanvas("HUD", 10)->gameObject();
  BuildCoinsPill(root, {1, 0}, {-24, 24});
}

}  // namespace varnel
