/*
 * Decides whose turn it is in a trick, who takes it, what a round scores and when the match is
 * over. A trick is read in play order: its first card gives the led colour and its last card the
 * next seat. Points claimed per seat are summed by partnership, checked against the bid and
 * appended to MatchScore's lists, whose sums are the totals the end-of-match functions compare.
 * Only MatchScore keeps state between calls.
 */
#include "game/table/trick_rules.h"

#include <numeric>

#include "engine/core/log.h"

namespace varnel {

int SeatToPlay(const TrickTable& trick, int leader) {
  if (trick.empty()) return leader;
  // Checked before NextSeat, which after four cards would wrap round to the seat that led.
  if (static_cast<int>(trick.size()) >= TOTAL_PLAYERS) return kNoSeat;
  // Once a card is down, `leader` no longer matters: a last card from seat 3 gives seat 0.
  return NextSeat(trick.back().seat);
}

int GetTrickRoundWinner(const TrickTable& trick, char trumpSuite) {
  if (trick.empty()) return kNoSeat;
  // The Dunlo card wins from any position and against any trump, so it is looked for before
  // colours are compared.
  for (const PlayedCard& played : trick) {
    if (played.card.IsDunlo()) return played.seat;
  }
  // Faces are unique within a colour, so the highest of one colour is never tied.
  auto highestOf = [&trick](char letter) {
    const PlayedCard* best = nullptr;
    for (const PlayedCard& played : trick) {
      if (played.card.IsOfColour(letter) &&
          (!best || played.card.FaceValue() > best->card.FaceValue())) {
        best = &played;
      }
    }
    return best;
  };
  // When no card matches the trump letter, as with kNoTrump, the result is null and the led colour
  // decides.
  if (const PlayedCard* trump = highestOf(trumpSuite)) return trump->seat;
  // Not null: the led card is of its own colour, so it is at least a candidate. With trump r, b9
  // g14 b6 y13 goes to b9, as g14 and y13 are never compared.
  return highestOf(trick.front().card.Letter())->seat;
}

int GetTrickRoundWinner(const std::vector<CardName>& trickRoundCards,
                        const std::vector<int>& trickRoundIndexes, char trumpSuite) {
  if (trickRoundCards.size() != trickRoundIndexes.size()) {
    VLOG_WARN("trick: " << trickRoundCards.size() << " cards but " << trickRoundIndexes.size()
                        << " seats");
    return kNoSeat;
  }
  TrickTable trick;
  trick.reserve(trickRoundCards.size());
  for (std::size_t i = 0; i < trickRoundCards.size(); ++i) {
    trick.push_back({trickRoundIndexes[i], trickRoundCards[i]});
  }
  return GetTrickRoundWinner(trick, trumpSuite);
}

TeamRoundScore CalucateFinalRoundScoreForCurrentRound(const std::vector<int>& claimedPointsBySeat,
                                                      int localSeat) {
  TeamRoundScore points;
  for (std::size_t seat = 0; seat < claimedPointsBySeat.size(); ++seat) {
    // The index is the seat number, and the local seat counts as its own teammate. {30, 20, 45,
    // 25} seen from seat 0 gives us 30 + 45 = 75 and them 45.
    if (AreTeammates(localSeat, static_cast<int>(seat))) {
      points.us += claimedPointsBySeat[seat];
    } else {
      points.them += claimedPointsBySeat[seat];
    }
  }
  return points;
}

std::ostream& operator<<(std::ostream& out, const PlayedCard& played) {
  return out << played.card << " by seat " << played.seat;
}

std::ostream& operator<<(std::ostream& out, const TeamRoundScore& score) {
  return out << "us " << score.us << ", them " << score.them;
}

std::ostream& operator<<(std::ostream& out, MatchWinner winner) {
  switch (winner) {
    case MatchWinner::None:
      return out << "None";
    case MatchWinner::Us:
      return out << "Us";
    case MatchWinner::Them:
      return out << "Them";
  }
  // Reached only by a value cast from outside the enumerators, which prints as its number.
  return out << "MatchWinner(" << static_cast<int>(winner) << ")";
}

bool IsBidMade(TeamRoundScore roundPoints, int gameBidAmount, bool gameBidWonByUs) {
  return (gameBidWonByUs ? roundPoints.us : roundPoints.them) >= gameBidAmount;
}

TeamRoundScore ScoreRoundAgainstBid(TeamRoundScore roundPoints, int gameBidAmount,
                                    bool gameBidWonByUs) {
  // A missed bid costs the whole bid, not the shortfall: a bid of 100 with points 95 and 25 scores
  // -100 and 25. The parameter is a copy, so the caller's points stay as they were.
  if (IsBidMade(roundPoints, gameBidAmount, gameBidWonByUs)) return roundPoints;
  (gameBidWonByUs ? roundPoints.us : roundPoints.them) = -gameBidAmount;
  return roundPoints;
}

int MatchScore::OurTotal() const {
  return std::accumulate(mOurTeamScore.begin(), mOurTeamScore.end(), 0);
}

int MatchScore::TheirTotal() const {
  return std::accumulate(mAITeamScore.begin(), mAITeamScore.end(), 0);
}

void MatchScore::UpdateTeamRoundScore(TeamRoundScore roundPoints, int gameBidAmount,
                                      bool gameBidWonByUs) {
  // Counted before the branch, so a round that ends in a forced tie counts too. A direct call of
  // ApplyForcedTie leaves the counter alone.
  ++mGameRound;
  if (mbForceTieGame) {
    ApplyForcedTie();
    return;
  }
  TeamRoundScore scored = ScoreRoundAgainstBid(roundPoints, gameBidAmount, gameBidWonByUs);
  mOurTeamScore.push_back(scored.us);
  mAITeamScore.push_back(scored.them);
}

void MatchScore::ApplyForcedTie() {
  if (!mbForceTieGame) return;
  // Totals of 240 and 120 get entries of 60 and 180. A total already above the winning score gets
  // a negative entry, 320 for example -20.
  const int ours = VARNEL_TOTAL_WINNING_SCORE - OurTotal();
  const int theirs = VARNEL_TOTAL_WINNING_SCORE - TheirTotal();
  mOurTeamScore.push_back(ours);
  mAITeamScore.push_back(theirs);
  mbForceTieGame = false;
}

// Empties the lists only; the round counter and the tie flag keep their values.
void MatchScore::ClearTeamScores() {
  mOurTeamScore.clear();
  mAITeamScore.clear();
}

bool IsGameRoundCompleted(int ourTotal, int theirTotal) {
  return (ourTotal >= VARNEL_TOTAL_WINNING_SCORE || theirTotal >= VARNEL_TOTAL_WINNING_SCORE) &&
         ourTotal != theirTotal;
}

bool IsGameTied(int ourTotal, int theirTotal) {
  return ourTotal >= VARNEL_TOTAL_WINNING_SCORE && theirTotal >= VARNEL_TOTAL_WINNING_SCORE &&
         ourTotal == theirTotal;
}

MatchWinner GetMatchWinner(int ourTotal, int theirTotal) {
  if (!IsGameRoundCompleted(ourTotal, theirTotal)) return MatchWinner::None;
  // A finished match has different totals, so no equal case is left to handle here.
  return ourTotal > theirTotal ? MatchWinner::Us : MatchWinner::Them;
}

}  // namespace varnel
