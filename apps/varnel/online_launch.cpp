/*
 * Prepares the online side before the first frame. One function sets the factory from which
 * PhotonManager gets its room clients; the other waits for the backend's set-up event and then
 * loads the table and its HUD. Both leave state in function statics, because the work happens long
 * after they return.
 */
#include "apps/varnel/online_launch.h"

#include <cstdio>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/frame.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/game.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/playfab_manager.h"
#include "game/table/table_launch.h"
#include "platform/rooms/room_hub.h"
#include "platform/rooms/web_socket_room_transport.h"
#include "platform/server_address.h"

namespace varnel {

void InstallRoomClient(double timeScale) {
  if (auto address = platform::ParseHostPort(platform::ServerAddress::Get())) {
    // Host and port are copied into the factory, so it does not depend on the parsed address,
    // which is gone after this block.
    PhotonManager::clientFactory = [host = address->host, port = address->port, timeScale] {
      return platform::MakeWebSocketRoomClient(host, port, timeScale);
    };
    return;
  }
  // The hub lives until the process ends, after every client it made.
  static std::unique_ptr<platform::RoomHub> hub;
  // The check keeps a second call from adding another frame hook, which would advance the hub
  // twice a frame.
  if (!hub) {
    hub = std::make_unique<platform::RoomHub>();
    engine::Frame::AddHook(engine::FramePhase::Input,
                           [] { hub->Advance(engine::Time::unscaledDeltaTime()); });
  }
  PhotonManager::clientFactory = [] { return hub->CreateClient(0.02); };
}

void OpenOnlineTableAfterSetUp(int tableType, std::string code, int stake) {
  // Nobody answers the menu's first-launch questions on this path: it logs in as a guest.
  IntroScreenUIController::guestLoginWithoutQuestions = true;
  // Static, so that the subscription outlives this function.
  static engine::Event<bool>::Subscription setUp;
  static bool opened = false;
  setUp = engine::Event<bool>::Subscription(
      PlayFabManager::onPlayfabSetupCompleteEvent, [tableType, code, stake](bool success) {
        if (opened) return;  // only the first set-up opens a table
        // A failed login leaves opened false, so a later successful set-up still opens the table.
        if (!success) {
          std::fprintf(stderr, "varnel: the login failed; the table does not open\n");
          return;
        }
        opened = true;
        // The settings are written before the scenes load, so the table starts with them in place.
        WriteOnlineLaunchSettings(tableType, code, stake);
        engine::SceneManager::LoadScene(Game::GAMESCENENAME);
        engine::SceneManager::LoadScene(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
      });
}

}  // namespace varnel
