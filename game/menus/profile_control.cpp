/*
 * Adds a headless `account` command that asks the backend for one player's name and avatar. The
 * command returns before the answer is known: true says only that the request was made, and the
 * result follows as a trace from the callback.
 */
#include "game/menus/profile_control.h"

#include <string>
#include <vector>

#include "engine/app/headless_control.h"
#include "engine/core/trace.h"
#include "game/services/playfab_manager.h"

namespace varnel {

namespace {

bool AccountCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: account <player id>";
    return false;
  }
  if (!PlayFabManager::CanCallBackend()) {
    error = "not logged in to the backend";
    return false;
  }
  const std::string id = args[0];
  PlayFabManager::GetPlayerAccountInfo(
      id, [id](bool success, const std::optional<platform::BackendAccountInfo>& account) {
        if (!success || !account) {
          engine::Trace::Emit("account", id + " false");
          return;
        }
        // The display name goes last because it may hold spaces, and "-" keeps the avatar's place
        // when the url is empty, so the fields can still be told apart by position.
        engine::Trace::Emit("account", id + " true " +
                                           (account->avatarUrl.empty() ? "-" : account->avatarUrl) +
                                           " " + account->displayName);
      });
  return true;
}

}  // namespace

void InstallProfileControl() {
  engine::HeadlessControl::Register(
      "account", "account <player id>  read another player's name and avatar from the backend",
      AccountCommand);
}

}  // namespace varnel
