#pragma once
// Plays the local seat the way the computer player would, through the same buttons and cards a
// person taps, at their places on the screen through the hit test: bid or pass, the trump, the five
// nest cards, each card, the result and score panels' buttons and the HUD's game-over screen.
// Each action waits a short moment after the table becomes ready for it, so a game played this
// way can be watched.
#include "engine/core/object.h"

namespace varnel {

class GamePlayScript;

class TableAutopilot : public engine::Component {
 public:
  void Update() override;

  // Seconds between the table becoming ready for an action and the tap.
  double delay = 0.35;

 private:
  // Taps `target` once the same decision point has held for `delay`.
  void TapWhenDue(engine::GameObject* target, int decisionKey, bool tableButton = true);
  int pendingKey_ = -1;
  double readySince_ = 0;
};

}  // namespace varnel
