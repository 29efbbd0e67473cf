#pragma once
// How an accepted invitation reaches the room layer, the table and the menu (the push manager
// sits beneath them), and the headless control's invitation commands:
//   invite <player id>   invites the player to the private table this device sits at
//   accept               accepts the invitation whose dialog is showing, by its Join button
// With `--accept-invites` every invitation is accepted the same way once its dialog is up.
#include <string>
#include <vector>

namespace varnel {

void InstallPushInviteLinks();

// Takes `--accept-invites` out of the arguments; true when it was there.
bool TakeAcceptInvitesOption(std::vector<std::string>& args);
void SetAcceptInvites(bool accept);

}  // namespace varnel
