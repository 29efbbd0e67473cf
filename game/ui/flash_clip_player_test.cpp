/*
 * Tests the clip player by itself and together with UIFlashAnimation, with time driven by a
 * headless host. The fixture registers one clip whose showFrame only writes down the sequence and
 * frame, so the tests can check what was drawn without pictures.
 */
#include "game/ui/flash_clip_player.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_flash_animation.h"
#include "game/ui/ui_test_skins.h"

using namespace varnel;

namespace {

class FlashTest : public ::testing::Test {
 public:
  void SetUp() override {
    auto clip = std::make_shared<FlashClip>();
    clip->name = "Anim/Result";
    clip->sequences = {{"won", 8, 16}, {"lost", 4, 16}};
    clip->showFrame = [this](engine::GameObject*, const FlashClip::Sequence& s, int frame) {
      shown.push_back(s.name + ":" + std::to_string(frame));
    };
    FlashClips::Register(clip);
  }
  // The registry is static and the clip's callback holds this fixture's pointer, so the clip must
  // not stay registered for the next test.
  void TearDown() override { FlashClips::Reset(); }

  std::vector<std::string> shown;  // outlives the host, whose end disables the players
  engine::HeadlessHost host;
};

TEST_F(FlashTest, PlaysASequenceOnceOrInALoop) {
  auto* player = engine::GameObject::Create("Clip")->AddComponent<FlashClipPlayer>();
  EXPECT_FALSE(player->SetClip("Anim/None"));
  ASSERT_TRUE(player->SetClip("Anim/Result"));
  EXPECT_FALSE(player->SetSequence("draw"));
  ASSERT_TRUE(player->SetSequence("won"));
  int stopped = 0;
  player->onStopped.Subscribe([&] { ++stopped; });
  player->Play(true);
  // 0.25 s at 16 frames a second is frame 4 of 8.
  host.RunFor(0.25);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->currentFrame(), 4);
  // 0.55 s in all would be frame 8, past the last index, so the player rests on frame 7 and raises
  // onStopped once.
  host.RunFor(0.3);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->currentFrame(), 7);
  EXPECT_EQ(stopped, 1);

  player->SetSequence("lost");
  player->SetLoopMode(FlashClipPlayer::LoopMode::Loop);
  player->Play(true);
  host.RunFor(0.27);  // 4.5 frames into a 4-frame loop
  EXPECT_TRUE(player->isPlaying());
  // One pass lasts 4 / 16 = 0.25 s, so 0.02 s remain after the wrap and the frame is 0 again.
  EXPECT_EQ(player->currentFrame(), 0);
  player->GotoLastFrame();
  EXPECT_EQ(shown.back(), "lost:3");
  player->Stop();
  // The loop never ends by itself; the second event comes from this explicit Stop, since
  // SetSequence raises none.
  EXPECT_EQ(stopped, 2);
}

TEST_F(FlashTest, FlashAnimationTakesTheSkinClipAndJumpsOnEnableAndDisable) {
  varnel::testing::UseOneSkin();
  engine::GameObject* o = engine::CreateUIObject("Trophy");
  FlashClipPlayer* player = nullptr;
  {
    engine::BuildScope scope;
    player = o->AddComponent<FlashClipPlayer>();
    auto* flash = o->AddComponent<UIFlashAnimation>();
    flash->style = varnel::testing::StyleWith<UIFlashStyle>(FlashStyle{"Anim/Result"});
    flash->animationKey = "won";
    flash->jumpToEndFrameOnDisable = true;
    flash->resetToStartOnEnable = true;
  }
  // Adding the components must not set the clip yet; it is expected only after the host's first
  // step, when the fields filled in above are read.
  EXPECT_EQ(player->clipName(), "");
  host.Step();  // starts
  EXPECT_EQ(player->clipName(), "Anim/Result");
  EXPECT_EQ(player->sequence(), "won");
  o->SetActive(false);
  // Disabling jumps to the last of the 8 frames, index 7, and enabling again returns to frame 0.
  EXPECT_EQ(shown.back(), "won:7");
  o->SetActive(true);
  EXPECT_EQ(shown.back(), "won:0");
  GameSkinData::Reset();
}

}  // namespace
