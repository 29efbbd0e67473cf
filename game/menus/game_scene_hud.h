#pragma once
// The heads-up display beside the card table: the coins, the pot, the ping and the pause and chat
// buttons, placed for the window's orientation clear of the table; the pause, game-over, rules,
// how-to-play and chat screens; the notice banner.
namespace varnel {

void BuildGameSceneHud();

}  // namespace varnel
