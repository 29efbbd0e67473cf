#pragma once
// The card table's part in the headless control: `at <state>` names a round state by its
// number ("10") or its member name ("eGamePlayDecideTrickRoundWinnerState").
#include <optional>
#include <string_view>

namespace varnel {

// The round state a word names, if any.
std::optional<int> ParseGameStateWord(std::string_view word);

// Installs the matcher of `at <state>`: the table of this scene is in that state.
void InstallTableControl();

// Tells the control that the table has entered `state`, under both its words.
void ReportGameStateEntered(int state);

}  // namespace varnel
