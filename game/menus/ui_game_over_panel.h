#pragma once
// The game-over panel of the HUD: a won game's emblem springs up and then glows on; a lost
// game's cracked card drops and then rocks gently. It only shows the outcome: the table has
// already counted the game for the achievements.
#include "engine/core/object.h"

namespace varnel {

class FlashClipPlayer;

class UIGameOverPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> winAnimationScreen, looseAnimationScreen;
  engine::Ref<FlashClipPlayer> winAnimation, loseAnimation;

  // Clip and sequence names.
  static constexpr const char* kWinClip = "GameOverWin";
  static constexpr const char* kLoseClip = "GameOverLose";
  // The localised words for who won.
  static constexpr const char* kWonKey = "GAMEOVER_WON";
  static constexpr const char* kLostKey = "GAMEOVER_LOST";

  void Awake() override;
  void Init(bool won);

  // Registers the two clips (once per process is enough; again is harmless).
  static void RegisterClips();

 private:
  std::uint64_t winStopped_ = 0, loseStopped_ = 0;
};

}  // namespace varnel
