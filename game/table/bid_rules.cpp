/*
 * Holds the auction's arithmetic and the state of one auction. ApplyBid is the step that moves the
 * state on; the completion and winner queries read the passes and the standing amount it leaves.
 * The dial functions only compute what the local user may stage, and GetLocalUserBidAmount turns
 * the staged amount into the bid.
 */
#include "game/table/bid_rules.h"

#include <algorithm>

#include "engine/core/random.h"

namespace varnel {

std::ostream& operator<<(std::ostream& out, const BidDialButtons& buttons) {
  return out << "+ " << (buttons.increase ? "on" : "off") << ", - "
             << (buttons.decrease ? "on" : "off");
}

int GetNextBidAmount(bool firstBidAttempt, int gameBidAmount) {
  return firstBidAttempt ? STARTING_BID_AMOUNT : gameBidAmount + BID_INCREMENTAL_AMOUNT;
}

int GetRebuiltDialAmount(bool hasBid, bool firstBidAttempt, int gameBidAmount) {
  if (hasBid) {
    return gameBidAmount < MAX_BID_AMOUNT ? gameBidAmount + BID_INCREMENTAL_AMOUNT : MAX_BID_AMOUNT;
  }
  if (firstBidAttempt) return STARTING_BID_AMOUNT;
  const int next = gameBidAmount + BID_INCREMENTAL_AMOUNT;
  // Over a standing 70 this gives 75, and over 120 the sum 125 is cut to 120.
  return next > STARTING_BID_AMOUNT ? std::min(next, MAX_BID_AMOUNT)
                                    : STARTING_BID_AMOUNT + BID_INCREMENTAL_AMOUNT;
}

bool IsLegalBid(int amount, bool firstBidAttempt, int gameBidAmount) {
  // Once 120 stands the next amount is 125, above the maximum, so no further bid is legal.
  return amount >= GetNextBidAmount(firstBidAttempt, gameBidAmount) && amount <= MAX_BID_AMOUNT &&
         amount % BID_INCREMENTAL_AMOUNT == 0;
}

bool IsOpponentTeamPassedBid(int currentBidPlayer, int nextBidAmount,
                             const std::array<bool, TOTAL_PLAYERS>& bidPassed) {
  if (nextBidAmount <= 80) return false;
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    // With seat 0 bidding, seats 1 and 3 must both have passed; the partner's pass does not count.
    if (!AreTeammates(currentBidPlayer, seat) && !bidPassed[static_cast<std::size_t>(seat)]) {
      return false;
    }
  }
  return true;
}

int GetLocalBiddingOpener(engine::Rng& rng) {
  // The upper bound is excluded, so 3 is not drawn.
  return rng.Range(0, 3);
}

bool AuctionState::ApplyBid(int seat, int amount) {
  if (seat < 0 || seat >= TOTAL_PLAYERS || CheckforBiddingProcessCompletion()) return false;
  bool& passed = mBidPassed[static_cast<std::size_t>(seat)];
  if (passed) return false;
  // A pass is handled before the amount check and leaves the standing bid and its bidder as they
  // were.
  if (amount == kBidPass) {
    passed = true;
    return true;
  }
  if (!IsLegalBid(amount, mFirstBidAttempt, mGameBidAmount)) return false;
  mGameBidAmount = amount;
  // The amount is 70 both before any bid and after an opening 70; only this flag tells them apart
  // and lifts the minimum from 70 to 75.
  mFirstBidAttempt = false;
  mGameBidWinner = seat;
  return true;
}

int AuctionState::GetNumberOfPlayersPassedBid() const {
  return static_cast<int>(std::count(mBidPassed.begin(), mBidPassed.end(), true));
}

bool AuctionState::CheckforBiddingProcessCompletion() const {
  return GetNumberOfPlayersPassedBid() > 2 || mGameBidAmount >= MAX_BID_AMOUNT;
}

bool AuctionState::HasAnsweredItsTurn(int seat) const {
  if (seat < 0 || seat >= TOTAL_PLAYERS) return false;
  // mGameBidWinner starts at 0, so without the flag seat 0 would seem to have bid before anyone
  // did.
  return mBidPassed[static_cast<std::size_t>(seat)] || (!mFirstBidAttempt && mGameBidWinner == seat);
}

int AuctionState::GetPlayerwhoWontheFinalBid() const {
  // A bid of 120 can end the auction with several seats still in, so the search below could name
  // the wrong one.
  if (mGameBidAmount >= MAX_BID_AMOUNT) return mGameBidWinner;
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    if (!mBidPassed[static_cast<std::size_t>(seat)]) return seat;
  }
  return 0;
}

int GetLocalUserBidAmount(int stagedBidAmount, const AuctionState& auction) {
  // Over a standing 90, a dialled 100 is bid as it is, while a stale 85 becomes 95.
  int amount = auction.mGameBidAmount < stagedBidAmount ? stagedBidAmount : auction.NextBidAmount();
  return std::min(amount, MAX_BID_AMOUNT);
}

BidDialButtons GetBidDialButtonsWhenEnabled(int gameBidAmount, int stagedBidAmount) {
  BidDialButtons buttons;
  buttons.decrease = gameBidAmount < stagedBidAmount;
  // Over 80 a dialled 85 is already the lowest raise, so - goes off; at 90 it stays on.
  if (gameBidAmount + BID_INCREMENTAL_AMOUNT >= stagedBidAmount) buttons.decrease = false;
  buttons.increase = stagedBidAmount < MAX_BID_AMOUNT;
  // Over 115 the only legal bid left is 120, so there is nothing to dial up to.
  if (gameBidAmount >= MAX_BID_AMOUNT - BID_INCREMENTAL_AMOUNT) buttons.increase = false;
  return buttons;
}

std::optional<int> IncreaseStagedBid(int shownAmount, int stagedBidAmount) {
  if (stagedBidAmount >= MAX_BID_AMOUNT) return std::nullopt;
  return std::min(shownAmount + BID_INCREMENTAL_AMOUNT, MAX_BID_AMOUNT);
}

std::optional<int> DecreaseStagedBid(int gameBidAmount, int stagedBidAmount) {
  // Over 70 the dial may return from 75 to 70, since 70 may still be unbid; if it has been bid,
  // GetLocalUserBidAmount makes it 75. Over 80 it steps from 90 to 85 but no lower.
  bool allowed = gameBidAmount == STARTING_BID_AMOUNT
                     ? stagedBidAmount >= STARTING_BID_AMOUNT + BID_INCREMENTAL_AMOUNT
                     : stagedBidAmount > gameBidAmount + BID_INCREMENTAL_AMOUNT;
  if (!allowed) return std::nullopt;
  return stagedBidAmount - BID_INCREMENTAL_AMOUNT;
}

BidDialButtons GetBidDialButtonsAfterIncrease(const AuctionState& auction, int stagedBidAmount) {
  BidDialButtons buttons;
  buttons.increase = stagedBidAmount < MAX_BID_AMOUNT;
  buttons.decrease = auction.mGameBidAmount < stagedBidAmount;
  return buttons;
}

BidDialButtons GetBidDialButtonsAfterDecrease(const AuctionState& auction, int stagedBidAmount) {
  BidDialButtons buttons;
  const int g = auction.mGameBidAmount;
  // Before any bid, - goes off only at 70 itself. Once 70 has been bid it goes off at 75 already,
  // the lowest raise.
  buttons.decrease =
      !((!auction.mFirstBidAttempt && stagedBidAmount <= g + BID_INCREMENTAL_AMOUNT) ||
        stagedBidAmount == g);
  buttons.increase = stagedBidAmount < MAX_BID_AMOUNT;
  return buttons;
}

}  // namespace varnel
