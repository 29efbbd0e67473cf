#pragma once
// The stake's rules: what a game costs, what a won game pays, what the stake check decides
// when the coins fall short, and the experience each step of a game earns.
#include <array>

#include "game/table/constants.h"
#include "game/table/trick_rules.h"

namespace varnel {

inline constexpr int kDefaultStake = 500;
// What a computer seat puts on the table.
inline constexpr int kComputerSeatStake = 500;
// An offline win pays the stake back and this much more.
inline constexpr int kOfflineWinBonus = 500;
// Coins a rewarded video gives at the stake panel (no automatic start).
inline constexpr int kStakeVideoCoins = 500;

// Experience points.
inline constexpr int kGamePlayedXP = 100;
inline constexpr int kRoundPlayedXP = 20;
inline constexpr int kRoundWonXP = 50;
inline constexpr int kGameWonXP = 500;

// What the stake check does with the player's coins.
enum class StakeCheck {
  Accept,       // the coins cover the stake: the game starts
  LeaveOnline,  // an online table: out of the room, and to the menu
  OfferVideo,   // offline with a rewarded video ready: watch it or go to the menu
  ToMenu,       // offline without a video: to the menu
};
StakeCheck DecideStakeCheck(int coins, int stake, int tableType, bool rewardVideoReady);

// The pot: the four seats' stakes.
int TotalBetAmount(const std::array<int, TOTAL_PLAYERS>& seatStakes);

// The payout of a won game. Offline: the stake plus the bonus. At the other tables: the local
// seat's stake plus half (rounded toward zero) of the two opponents' stakes.
int WinningBetAmount(int tableType, int stake, const std::array<int, TOTAL_PLAYERS>& seatStakes,
                     int localSeat);

// A round counts as won for the counters when our partnership took the bid and made it.
bool IsRoundWonByUs(TeamRoundScore roundPoints, int gameBidAmount, bool gameBidWonByUs);

// The experience of a finished game: its start, each round, each round won and a won game.
int GameExperience(int roundsPlayed, int roundsWon, bool gameWon);

}  // namespace varnel
