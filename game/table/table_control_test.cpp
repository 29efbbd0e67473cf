/*
 * Checks the parser at both ends of the state range, just outside it, and with words that are
 * neither a whole number nor a member name.
 */
#include "game/table/table_control.h"

#include <gtest/gtest.h>

#include "game/table/game_play_script.h"

namespace varnel {
namespace {

TEST(TableControl, AStateIsNamedByItsNumberOrItsMemberName) {
  struct Case {
    const char* word;
    std::optional<int> state;
  } cases[] = {
      {"0", eGameStateNone},        {"10", eGamePlayDecideTrickRoundWinnerState},
      {"15", eGameShowScoreScreen}, {"eGameBiddingState", eGameBiddingState},
      {"16", std::nullopt},         {"-1", std::nullopt},
      {"10x", std::nullopt},        {"", std::nullopt},
      {"bidding", std::nullopt},
  };
  // The word is printed on failure, since the cases share one line.
  for (const Case& c : cases) EXPECT_EQ(ParseGameStateWord(c.word), c.state) << c.word;
}

}  // namespace
}  // namespace varnel
