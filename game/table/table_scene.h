#pragma once
// The game scene: the green-felt table with four seats (bottom, left, top, right), the hand rows
// at the bottom, the trick in the middle, the bid controls, the trump, discard and score panels,
// and the result and final score panels, wired into a GamePlayScript beside the Deck.
#include "engine/core/object.h"

namespace varnel {

class GamePlayScript;

// Builds the table under a root named "Table" and returns its controller.
GamePlayScript* BuildGameScene();
// Registers "GameScene" with this builder.
void RegisterTableScenes();

}  // namespace varnel
