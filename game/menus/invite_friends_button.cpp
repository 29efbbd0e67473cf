#include "game/menus/invite_friends_button.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/menu_widgets.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/ui/dialog_box.h"
#include "game/ui/share_window.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_links.h"
#include "game/ui/ui_root_scaler.h"

namespace varnel {

namespace {
// Just above the dialog layer (100), whose loading overlay is the waiting screen.
constexpr int kSortOrder = 101;
}  // namespace

bool ShowInviteFriendsButton(int tableType, int dialogState) {
  return tableType == Constants::PRIVATE_TABLE &&
         (dialogState == eGamePrivateModeShareDialog ||
          dialogState == eGamePrivateModePlayerWaitingDialog);
}

void InviteFriendsButton::Start() {
  shown_ = true;  // so the first refresh hides it
  Refresh();
}

// A check of two integers per frame: the table has no event for its dialog state.
void InviteFriendsButton::LateUpdate() {
  Refresh();
}

void InviteFriendsButton::Refresh() {
  GamePlayScript* table = GamePlayScript::mObjInstance.get();
  const bool show =
      table && ShowInviteFriendsButton(GamePlayScript::mTableType, table->mDialogState) &&
      !DialogBox::showingDialog() && !ShareWindow::IsOpen() &&
      !(inviteWindow && inviteWindow->activeInHierarchy());
  if (show == shown_ || !button) return;
  shown_ = show;
  button->SetActive(show);
}

namespace menu {

void BuildInviteFriendsButton(engine::GameObject* inviteWindow) {
  engine::Canvas* canvas = engine::CreateCanvas("InviteFriendsCanvas", kSortOrder);
  FitRootCanvasToAnyWindow(canvas, true);
  // At the bottom's middle, under the code screen: the top's middle is the seat opposite in a
  // wide window, and before the deal no hand lies at the bottom.
  engine::GameObject* holder = Node("InviteFriends", canvas->gameObject(), {0, 0});
  engine::RectOf(holder)->SetAnchors({0.5f, 0}, {0.5f, 0});
  UIButton* b = Button(holder, "InviteFriendsButton", LKeys::INVITEFRIENDS, {420, 100}, {0, 90},
                       ButtonLook::Gold, 40);
  auto* watcher = holder->AddComponent<InviteFriendsButton>();
  watcher->button = b->gameObject();
  watcher->inviteWindow = inviteWindow;
  OnClick(b, watcher, [] {
    if (UILinks::Get().showInviteFriendsPanel) UILinks::Get().showInviteFriendsPanel();
  });
  b->gameObject()->SetActive(false);
}

}  // namespace menu

}  // namespace varnel
