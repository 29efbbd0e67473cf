// The HUD's quit at an online table, with the room layer of two devices on one in-process room
// service: the player is marked paused, then leaves the room for good, then the connection
// closes, and the menu loads once.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/game.h"
#include "game/menus/game_scene_hud.h"
#include "game/menus/game_scene_ui_controller.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/room_test_devices.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "platform/compression.h"

namespace varnel {
namespace {

using testing::RoomDevice;

class OnlineHud : public testing::RoomDevices {
 protected:
  void TearDown() override {
    PhotonManager::instance = nullptr;
    PhotonManager::quitConfirmed = nullptr;
    RoomDevices::TearDown();
  }
};

TEST_F(OnlineHud, AnOnlineQuitPausesThenLeavesThenDisconnectsAndLoadsTheMenuOnce) {
  FormRandomTable(2);
  SeatEveryone();
  for (auto& d : devices) engine::DontDestroyOnLoad(d->layer->gameObject());
  RoomDevice& quitter = *devices[0];
  RoomDevice& other = *devices[1];
  const int actor = quitter.actor();
  PhotonManager::instance = quitter.layer;
  Game::SetGameMode(PlayModes::OnlineRandom);
  int menuLoads = 0;
  engine::SceneManager::Register(Game::GAMESCENEHUDNAME, BuildGameSceneHud);
  engine::SceneManager::Register(Game::INTROSCENENAME, [&menuLoads] {
    ++menuLoads;
    engine::GameObject::Create("Menu");
  });
  engine::SceneManager::LoadScene(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
  Run(1.0);
  auto* hud = dynamic_cast<GameSceneUIController*>(GameSceneHudLink::Get());
  ASSERT_NE(hud, nullptr);
  ASSERT_EQ(Game::uiScreen(), UIScreens::GameplayScreen);
  EXPECT_FALSE(PhotonManager::quitConfirmed());

  // The other device learns of the leave with the player as he left: paused by then.
  bool leftPaused = false;
  double leftAt = -1, disconnectedAt = -1;
  other.events().onOtherPlayerLeftRoom.Subscribe([&](const platform::RoomPlayer& player) {
    if (player.actorNumber != actor) return;
    leftAt = engine::Time::time();
    auto flag = player.customProperties.find(PhotonManager::PLAYERWENTTOBG);
    leftPaused = flag != player.customProperties.end() && flag->is_binary() &&
                 platform::Bytes(flag->get_binary().begin(), flag->get_binary().end()) ==
                     platform::Compression::Zip(true);
  });
  DialogProbe probe;
  hud->QuitGame();
  ASSERT_TRUE(RunUntil([] { return DialogBox::showingDialog(); }, 2));
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(RunUntil(
      [&] {
        if (disconnectedAt < 0 && !quitter.client().IsConnected())
          disconnectedAt = engine::Time::time();
        return leftAt >= 0 && disconnectedAt >= 0;
      },
      5));
  EXPECT_TRUE(quitter.presence.Called("handlePause true"));
  EXPECT_TRUE(leftPaused);
  EXPECT_LT(leftAt, disconnectedAt);
  ASSERT_TRUE(RunUntil([&] { return menuLoads > 0; }, 5));
  Run(2);
  EXPECT_EQ(menuLoads, 1);
}

}  // namespace
}  // namespace varnel
