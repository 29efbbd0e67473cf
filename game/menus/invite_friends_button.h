#pragma once
// The game scene's "Invite friends" button: it shows while a private table shows its room code
// or waits for players, and opens the invite-friends window.
#include "engine/core/object.h"

namespace varnel {

// Whether the button shows for the table's type and dialog state.
bool ShowInviteFriendsButton(int tableType, int dialogState);

class InviteFriendsButton : public engine::Component {
 public:
  engine::Ref<engine::GameObject> button;

  void Start() override;
  void LateUpdate() override;

 private:
  void Refresh();
  bool shown_ = false;
};

namespace menu {
void BuildInviteFriendsButton(engine::GameObject* hudRoot);
}

}  // namespace varnel
