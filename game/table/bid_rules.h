#pragma once
// The auction's rules: legal amounts (70 to 120 in steps of 5), when it ends and who wins it.
#include <array>

#include "game/table/constants.h"

namespace engine {
class Rng;
}

namespace varnel {

// 70 while nobody has bid, else the standing amount + 5.
int GetNextBidAmount(bool firstBidAttempt, int gameBidAmount);
// A bid from the next amount up to 120, in steps of 5 (a person may bid above the next amount).
bool IsLegalBid(int amount, bool firstBidAttempt, int gameBidAmount);
// False up to 80; above 80, whether both seats of the other partnership have passed.
bool IsOpponentTeamPassedBid(int currentBidPlayer, int nextBidAmount,
                             const std::array<bool, TOTAL_PLAYERS>& bidPassed);
// The seat that opens a local auction: 0, 1 or 2 (the right-hand seat never opens).
int GetLocalBiddingOpener(engine::Rng& rng);

// The auction fields of the table, reset at every round start.
struct AuctionState {
  int mGameBidAmount = STARTING_BID_AMOUNT;
  bool mFirstBidAttempt = true;
  int mGameBidWinner = 0;
  std::array<bool, TOTAL_PLAYERS> mBidPassed{};

  int NextBidAmount() const { return GetNextBidAmount(mFirstBidAttempt, mGameBidAmount); }
  // A bid (an amount) or a pass (kBidPass) of a seat. Refused, changing nothing, for a seat
  // out of range or already passed, for an amount that is not legal, and once the auction is
  // complete.
  bool ApplyBid(int seat, int amount);
  int GetNumberOfPlayersPassedBid() const;
  // Three seats have passed, or 120 has been bid.
  bool CheckforBiddingProcessCompletion() const;
  // The bidder of 120; otherwise the one seat that has not passed, which is the last bidder,
  // or the fourth seat at 70 when three passed before anybody bid.
  int GetPlayerwhoWontheFinalBid() const;
};

}  // namespace varnel
