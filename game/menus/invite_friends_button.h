#pragma once
// The game scene's "Invite friends" button: it shows while a private table shows its room code
// or waits for players, and opens the invite-friends window. The waiting screen is the dialog
// layer's loading overlay, so the button has a canvas of its own above that layer; it steps
// aside while a dialog or the invite window itself shows.
#include "engine/core/object.h"

namespace varnel {

// Whether the button shows for the table's type and dialog state.
bool ShowInviteFriendsButton(int tableType, int dialogState);

class InviteFriendsButton : public engine::Component {
 public:
  engine::Ref<engine::GameObject> button;
  engine::Ref<engine::GameObject> inviteWindow;

  void Start() override;
  void LateUpdate() override;

 private:
  void Refresh();
  bool shown_ = false;
};

namespace menu {
void BuildInviteFriendsButton(engine::GameObject* inviteWindow);
}

}  // namespace varnel
