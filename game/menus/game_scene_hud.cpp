#include "game/menus/game_scene_hud.h"

#include "engine/ui/canvas.h"
#include "game/menus/coins_pill.h"
#include "game/menus/friends_panel.h"
#include "game/menus/invite_friends_button.h"
#include "game/menus/menu_widgets.h"
#include "game/ui/ui_root_scaler.h"

namespace varnel {

void BuildGameSceneHud() {
  // Above the table, below the dialog layer.
  engine::Canvas* canvas = engine::CreateCanvas("HUD", 10);
  FitRootCanvasToAnyWindow(canvas, true);
  engine::GameObject* root = canvas->gameObject();
  BuildCoinsPill(root, {1, 0}, {-24, 24});
  menu::BuildInviteFriendsButton(root);
  menu::BuildFriendsInviteWindow(menu::Stretched("Windows", root));
}

}  // namespace varnel
