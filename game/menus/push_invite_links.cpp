/*
 * Connects the push manager to the room service, the table and the menu by filling its links with
 * functions, and registers the `invite` and `accept` commands. An accepted invitation arrives at
 * PlayOnlinePrivateFromInvite, whose result says whether it was followed, refused or has to wait.
 * The `accept` command and the automatic acceptance share one probe and press the dialog's own
 * confirm button, so both go through the dialog's normal handling.
 */
#include "game/menus/push_invite_links.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/app/headless_control.h"
#include "engine/core/scene_manager.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/core/table_launch_settings.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/player_profile.h"
#include "game/services/push_notification_manager.h"
#include "game/table/game_play_script.h"
#include "game/table/table_launch.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"

namespace varnel {

namespace {

// Answers invitation dialogs by their buttons, as a player would.
DialogProbe& Probe() {
  static DialogProbe probe;
  return probe;
}

// Zero means that nothing is subscribed.
engine::Event<const std::string&>::Token acceptToken = 0;

// The menu's private-table flow for an accepted invitation: with the menu open, its play-with-
// friends path (the stake window, then straight to the invited table); elsewhere the table opens
// at the smallest stake when the player has the coins.
InviteFollow PlayOnlinePrivateFromInvite() {
  // Tested before anything is changed, so NotNow leaves the game mode and the stake untouched and
  // a later call starts afresh.
  if (Game::tweeningUI || DialogBox::showingDialog()) return InviteFollow::NotNow;
  // Headless runs have nobody to choose a stake: their table opens at once.
  if (!IntroScreenUIController::guestLoginWithoutQuestions && GameManager::instance &&
      GameManager::instance->introScreenUIController) {
    GameManager::instance->introScreenUIController->PlayOnlinePrivate(true);
    return InviteFollow::Done;
  }
  // Exactly kOfflineStake coins are enough. The check comes before the mode and the launch
  // settings are written, so a refusal leaves them alone.
  if (PlayerProfile::totalCoins() < kOfflineStake) {
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NOTENOUGHCOINS),
                    Game::GetLocTxt(LKeys::OK), nullptr);
    return InviteFollow::Refused;
  }
  // The invitation wrote the room, the table type and the invitation flag.
  Game::SetGameMode(PlayModes::OnlinePrivate);
  TableLaunchSettings::mBetAmount = kOfflineStake;
  TableLaunchSettings::isSavedGameExists = false;
  // The table scene goes first because a Single load replaces the open scenes; the HUD, loaded
  // before it, would be removed again.
  engine::SceneManager::LoadScene(Game::GAMESCENENAME, engine::LoadSceneMode::Single);
  engine::SceneManager::LoadScene(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
  return InviteFollow::Done;
}

bool InviteCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "invite takes one player id";
    return false;
  }
  const std::string playerId = args[0];
  PushNotificationManager::InvitePlayer(playerId, [playerId](bool ok, const std::string& why) {
    if (ok) {
      engine::Trace::Emit("invite-sent", playerId);
      return;
    }
    std::fprintf(stderr, "varnel: invite %s: %s\n", playerId.c_str(), why.c_str());
    engine::Trace::Emit("command-error", "invite " + playerId);
  });
  // True means only that the invitation was requested. A later failure can't reach error any more,
  // so the callback reports it on stderr and as a command-error trace.
  return true;
}

bool AcceptCommand(const std::vector<std::string>&, std::string& error) {
  auto* manager = PushNotificationManager::instance.get();
  // Without this check the probe could confirm some other dialog that happens to be open.
  if (!manager || !manager->invitationShowing()) {
    error = "no invitation is showing";
    return false;
  }
  if (!Probe().Answer(DialogProbe::Reply::Confirm)) {
    error = "the invitation's Join button is not there";
    return false;
  }
  return true;
}

}  // namespace

// The functions look up the room manager and the table when they are called, not here, so
// installing needs neither of them to exist yet.
void InstallPushInviteLinks() {
  PushInviteLinks& l = PushNotificationManager::links;
  l.leaveRoomAndDisconnect = [] { PhotonManager::LeaveRoomAndDisconnectFromPhoton(); };
  l.roomServiceConnected = [] { return PhotonManager::IsConnected(); };
  l.clearJoinRandomFailed = [] {
    if (PhotonManager::instance) PhotonManager::instance->mJoinRandomFailed = false;
  };
  l.tableExists = [] { return static_cast<bool>(GamePlayScript::mObjInstance); };
  l.playOnlinePrivate = PlayOnlinePrivateFromInvite;
  engine::HeadlessControl::Register(
      "invite", "invite <player id>  invite the player to this device's private table",
      InviteCommand);
  engine::HeadlessControl::Register(
      "accept", "accept  accept the invitation whose dialog is showing", AcceptCommand);
}

bool TakeAcceptInvitesOption(std::vector<std::string>& args) {
  auto it = std::find(args.begin(), args.end(), "--accept-invites");
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

// The old subscription is dropped first, so calling this twice with true leaves one handler and
// not two answering the same dialog. With false the function ends there, and dialogs wait for a
// player again.
void SetAcceptInvites(bool accept) {
  if (acceptToken) PushNotificationManager::onInviteReceived.Unsubscribe(acceptToken);
  acceptToken = 0;
  if (!accept) return;
  acceptToken = PushNotificationManager::onInviteReceived.Subscribe(
      [](const std::string&) { Probe().Answer(DialogProbe::Reply::Confirm); });
}

}  // namespace varnel
