// The HUD at an online table, with the room layers of several devices on one in-process room
// service: a quit marks the player paused, then leaves the room for good, then the connection
// closes, and the menu loads once; a new master's countdowns run on the HUD.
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

// This process's own device sits at the table through the process-wide room layer, as the app
// does, beside two other devices on the same in-process room service.
class NewMasterHud : public OnlineHud {
 protected:
  void TearDown() override {
    PhotonManager::clientFactory = nullptr;
    PhotonManager::tableLink = nullptr;
    PhotonManager::tablePresence = nullptr;
    OnlineHud::TearDown();
  }
  testing::ScriptedTable table_;
  testing::ScriptedPresence presence_;
};

TEST_F(NewMasterHud, ANewMastersCountdownsRunOnTheHudAndOnlyTheMasterStartsThem) {
  PhotonManager::clientFactory = [this] { return hub.CreateClient(0.02); };
  PhotonManager::tableLink = &table_;
  PhotonManager::tablePresence = &presence_;
  RoomDevice& first = Add();
  first.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return first.layer->inRoom(); }, 10));
  PhotonManager* self = PhotonManager::Create();
  self->Connect();
  ASSERT_TRUE(RunUntil([&] { return self->inRoom(); }, 10));
  RoomDevice& third = Add();
  third.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return third.layer->inRoom(); }, 10));
  for (auto& d : devices) engine::DontDestroyOnLoad(d->layer->gameObject());
  ASSERT_TRUE(first.layer->isMasterClient());
  Game::SetGameMode(PlayModes::OnlineRandom);
  engine::SceneManager::Register(Game::GAMESCENEHUDNAME, BuildGameSceneHud);
  engine::SceneManager::LoadScene(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
  Run(1.0);
  auto* hud = dynamic_cast<GameSceneUIController*>(GameSceneHudLink::Get());
  ASSERT_NE(hud, nullptr);

  // Only the master starts them: the same call from another device is dropped.
  third.protocol().doResultSceneCountdownTimerToAll();
  third.protocol().doScoreSceneCountdownTimerToAll();
  Run(1.0);
  EXPECT_FALSE(hud->mIsResultSceneCountDownTicking);
  EXPECT_EQ(hud->mFinalScoreSceneCountDown, 0);

  // The master goes; whoever the room makes master starts the round-result countdown, which
  // takes the waiting screen away and runs its ten seconds on this device's HUD.
  first.layer->LeaveRoom();
  ASSERT_TRUE(RunUntil([&] { return self->isMasterClient() || third.layer->isMasterClient(); }, 5));
  TableProtocol& master = self->isMasterClient() ? self->protocol() : third.protocol();
  DialogBox::ShowLoadingScreen("waiting");
  master.doResultSceneCountdownTimerToAll();
  ASSERT_TRUE(RunUntil([&] { return hud->mIsResultSceneCountDownTicking; }, 2));
  const double started = engine::Time::time();
  EXPECT_EQ(hud->mResultSceneCountDown, 10);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  ASSERT_TRUE(RunUntil([&] { return !hud->mIsResultSceneCountDownTicking; }, 12));
  EXPECT_NEAR(engine::Time::time() - started, 10.0, 2.0 / 64 + 1e-9);

  // And the final score's countdown the same way.
  master.doScoreSceneCountdownTimerToAll();
  ASSERT_TRUE(RunUntil([&] { return hud->mFinalScoreSceneCountDown == 10; }, 2));
  Run(3.01);
  EXPECT_EQ(hud->mFinalScoreSceneCountDown, 7);
}

}  // namespace
}  // namespace varnel
