#include "game/menus/game_scene_hud.h"

#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "game/menus/coins_pill.h"
#include "game/menus/friends_panel.h"
#include "game/menus/invite_friends_button.h"
#include "game/menus/menu_widgets.h"
#include "game/table/game_play_script.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_root_scaler.h"

namespace varnel {

namespace {

// The back key at the table: an open dialog closes as cancelled, then the table's own back
// handling runs, whatever the dialog layer did.
class TableBackKey : public engine::Component {
 public:
  void LateUpdate() override {
    if (!engine::Input::ConsumeBack()) return;
    if (!DialogBox::showingLoadingScreen() && DialogBox::showingDialog())
      DialogBox::CloseDialogWithCancelCallback();
    if (GamePlayScript* table = GamePlayScript::mObjInstance.get()) table->HandleDeviceBack();
  }
};

}  // namespace

void BuildGameSceneHud() {
  // Above the table, below the dialog layer.
  engine::Canvas* canvas = engine::CreateCanvas("HUD", 10);
  FitRootCanvasToAnyWindow(canvas, true);
  engine::GameObject* root = canvas->gameObject();
  BuildCoinsPill(root, {1, 0}, {-24, 24});
  menu::BuildInviteFriendsButton(root);
  menu::BuildFriendsInviteWindow(menu::Stretched("Windows", root));
  root->AddComponent<TableBackKey>();
}

}  // namespace varnel
