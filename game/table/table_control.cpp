/*
 * Connects the headless control with the table's round state in both directions. The control asks
 * through the installed matcher whether the table is in a state, and the table reports each state
 * it enters as a number and as a name.
 */
#include "game/table/table_control.h"

#include <charconv>
#include <string>

#include "engine/app/headless_control.h"
#include "game/table/game_play_script.h"

namespace varnel {

std::optional<int> ParseGameStateWord(std::string_view word) {
  int state = -1;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), state);
  // The number must fill the word: "10x" falls through to the names, while "16" is rejected here
  // as out of range.
  if (ec == std::errc() && end == word.data() + word.size())
    return state >= eGameStateNone && state <= eGameShowScoreScreen ? std::optional<int>(state)
                                                                    : std::nullopt;
  for (int s = eGameStateNone; s <= eGameShowScoreScreen; ++s)
    if (word == GameStateName(s)) return s;
  return std::nullopt;
}

void InstallTableControl() {
  engine::HeadlessControl::SetStateMatcher([](std::string_view word) {
    std::optional<int> state = ParseGameStateWord(word);
    return state && GamePlayScript::mObjInstance &&
           GamePlayScript::mObjInstance->mGameState == *state;
  });
}

void ReportGameStateEntered(int state) {
  engine::HeadlessControl::StateEntered(std::to_string(state));
  engine::HeadlessControl::StateEntered(GameStateName(state));
}

}  // namespace varnel
