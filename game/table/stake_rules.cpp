/*
 * Works out stake decisions, payouts and experience purely from the arguments; nothing here keeps
 * state or moves coins, so applying a result is the caller's job.
 */
#include "game/table/stake_rules.h"

namespace varnel {

StakeCheck DecideStakeCheck(int coins, int stake, int tableType, bool rewardVideoReady) {
  if (coins >= stake) return StakeCheck::Accept;
  if (tableType != Constants::OFFLINE) return StakeCheck::LeaveOnline;
  return rewardVideoReady ? StakeCheck::OfferVideo : StakeCheck::ToMenu;
}

int TotalBetAmount(const std::array<int, TOTAL_PLAYERS>& seatStakes) {
  long long total = 0;
  // Adding in long long keeps the sum from overflowing; the total must still fit in int for the
  // cast.
  for (int stake : seatStakes) total += stake;
  return static_cast<int>(total);
}

int WinningBetAmount(int tableType, int stake, const std::array<int, TOTAL_PLAYERS>& seatStakes,
                     int localSeat) {
  if (tableType == Constants::OFFLINE) return stake + kOfflineWinBonus;
  // The next seat and its partner are the two opponents: for seat 1, seats 2 and 0.
  const int left = NextSeat(localSeat);
  const int right = PartnerSeat(left);
  const long long opponents = static_cast<long long>(seatStakes[static_cast<std::size_t>(left)]) +
                              seatStakes[static_cast<std::size_t>(right)];
  return static_cast<int>(stake + opponents / 2);
}

bool IsRoundWonByUs(TeamRoundScore roundPoints, int gameBidAmount, bool gameBidWonByUs) {
  // When the opponents took the bid, this is false without looking at the points.
  return gameBidWonByUs && IsBidMade(roundPoints, gameBidAmount, true);
}

int GameExperience(int roundsPlayed, int roundsWon, bool gameWon) {
  return kGamePlayedXP + roundsPlayed * kRoundPlayedXP + roundsWon * kRoundWonXP +
         (gameWon ? kGameWonXP : 0);
}

}  // namespace varnel
