#pragma once
// The auction's rules: legal amounts (70 to 120 in steps of 5), when it ends and who wins it.
#include <array>
#include <optional>
#include <ostream>

#include "game/table/constants.h"

namespace engine {
class Rng;
}

namespace varnel {

// 70 while nobody has bid, else the standing amount + 5.
int GetNextBidAmount(bool firstBidAttempt, int gameBidAmount);
// The amount the local dial offers when a table is shown again mid-auction: after this seat's
// own bid, the table's bid + 5 (120 at most); before it, 70 on the round's first bid, else the
// table's bid + 5 (75 at least).
int GetRebuiltDialAmount(bool hasBid, bool firstBidAttempt, int gameBidAmount);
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
  // The seat has answered its turn: it stands as the bidder, or it has passed. A seat at its
  // turn has done neither (a passed seat gets no turn, and the bidder's turn ends the auction).
  bool HasAnsweredItsTurn(int seat) const;
  friend bool operator==(const AuctionState&, const AuctionState&) = default;
};

// The local user's bid dial: the bid label with + and - beside the Bid and Pass buttons.
struct BidDialButtons {
  bool increase = false;
  bool decrease = false;
  friend bool operator==(const BidDialButtons&, const BidDialButtons&) = default;
  // "+ on, - off".
  friend std::ostream& operator<<(std::ostream& out, const BidDialButtons& buttons);
};

// What the Bid button bids: the dialled amount when it is above the standing bid, else the next
// amount; never above 120.
int GetLocalUserBidAmount(int stagedBidAmount, const AuctionState& auction);
// The dial's buttons when the user's bid buttons are enabled: - while the dialled amount is more
// than 5 above the standing bid; + below 120, and never once the standing bid is above 114.
BidDialButtons GetBidDialButtonsWhenEnabled(int gameBidAmount, int stagedBidAmount);
// A press of +: the shown amount + 5, at most 120; empty (nothing happens) from 120 up.
std::optional<int> IncreaseStagedBid(int shownAmount, int stagedBidAmount);
// A press of -: 5 less when the step is allowed (from 75 over an opening 70, else while more
// than 5 above the standing bid); empty otherwise.
std::optional<int> DecreaseStagedBid(int gameBidAmount, int stagedBidAmount);
// The buttons after a press of +: + below 120; - once the dialled amount is above the standing bid
// (a false - leaves that button as it was).
BidDialButtons GetBidDialButtonsAfterIncrease(const AuctionState& auction, int stagedBidAmount);
// The buttons after a press of -.
BidDialButtons GetBidDialButtonsAfterDecrease(const AuctionState& auction, int stagedBidAmount);

}  // namespace varnel
