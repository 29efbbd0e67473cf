#pragma once
// The heads-up display beside the card table: for now the player's coins in the corner, kept
// in step with every change of the total.
namespace varnel {

void BuildGameSceneHud();

}  // namespace varnel
