#pragma once
// The rules of trick play and scoring: who wins a trick, what a round scores against the bid,
// and when a match is over.
#include <optional>
#include <ostream>
#include <vector>

#include "game/table/card_name.h"
#include "game/table/constants.h"

namespace varnel {

// One card on the table and the seat that played it; a trick lists them in play order.
struct PlayedCard {
  int seat = kNoSeat;
  CardName card;
  friend bool operator==(const PlayedCard&, const PlayedCard&) = default;
  // "y14 by seat 2", for test messages and logs.
  friend std::ostream& operator<<(std::ostream& out, const PlayedCard& played);
};
using TrickTable = std::vector<PlayedCard>;

// The seat that leads the round's first trick: the one after the bid winner.
constexpr int GetFirstTrickLeader(int gameBidWinner) {
  return NextSeat(gameBidWinner);
}

// The seat whose card the trick waits for: the leader of an empty trick, else the seat after the
// last card's; kNoSeat once all four have played.
int SeatToPlay(const TrickTable& trick, int leader);

// The seat that takes the trick (also the winner so far of an unfinished one): the Dunlo card;
// else the highest trump; else the highest card of the led colour. kNoSeat for an empty trick.
int GetTrickRoundWinner(const TrickTable& trick, char trumpSuite);
// The table's parallel lists (names in play order and their seats); kNoSeat when they differ
// in length.
int GetTrickRoundWinner(const std::vector<CardName>& trickRoundCards,
                        const std::vector<int>& trickRoundIndexes, char trumpSuite);

// Card points of a round, for the local seat's partnership and for the other.
struct TeamRoundScore {
  int us = 0;
  int them = 0;
  friend bool operator==(const TeamRoundScore&, const TeamRoundScore&) = default;
  // "us 85, them 35".
  friend std::ostream& operator<<(std::ostream& out, const TeamRoundScore& score);
};

// The claimed points of the four seats summed per partnership; localSeat 0 at an offline table.
TeamRoundScore CalucateFinalRoundScoreForCurrentRound(const std::vector<int>& claimedPointsBySeat,
                                                      int localSeat);

// The bidding partnership reached its bid with the round's points.
bool IsBidMade(TeamRoundScore roundPoints, int gameBidAmount, bool gameBidWonByUs);

// The bidding partnership scores its points when they reach the bid and minus the bid when they
// do not; the other partnership scores its points.
TeamRoundScore ScoreRoundAgainstBid(TeamRoundScore roundPoints, int gameBidAmount,
                                    bool gameBidWonByUs);

// Over when a total has reached 300 and the totals differ; equal totals play on.
bool IsGameRoundCompleted(int ourTotal, int theirTotal);
// Both totals at least 300 and equal.
bool IsGameTied(int ourTotal, int theirTotal);

// A match: one entry per finished round in each partnership's score list.
struct MatchScore {
  std::vector<int> mOurTeamScore;
  std::vector<int> mAITeamScore;
  int mGameRound = 0;
  bool mbForceTieGame = false;

  int OurTotal() const;
  int TheirTotal() const;
  // Appends the round's entries. A forced tie instead tops both totals up to exactly the
  // winning score and clears the flag.
  void UpdateTeamRoundScore(TeamRoundScore roundPoints, int gameBidAmount, bool gameBidWonByUs);
  bool IsGameRoundCompleted() const {
    return varnel::IsGameRoundCompleted(OurTotal(), TheirTotal());
  }
  bool IsGameTied() const { return varnel::IsGameTied(OurTotal(), TheirTotal()); }
  // The entries a forced tie adds when the match ends on it: each total topped up to exactly
  // the winning score. Clears the flag; nothing without it.
  void ApplyForcedTie();
  void ClearTeamScores();
};

enum class MatchWinner { None, Us, Them };
std::ostream& operator<<(std::ostream& out, MatchWinner winner);
// The partnership with the larger total once the match is over; None while it goes on.
MatchWinner GetMatchWinner(int ourTotal, int theirTotal);

}  // namespace varnel
