/*
 * Plays a match in a loop of rounds: shuffle, pick the opener, let PlayComputerRound work out the
 * whole round, then replay its result to the recorder in the order a table would produce it. The
 * score lists persist across rounds and decide when the match is over.
 */
#include "game/simulation/rules_game_source.h"

#include "engine/core/random.h"
#include "game/table/bid_rules.h"
#include "game/table/computer_round.h"
#include "game/table/deck_rules.h"
#include "game/table/trick_rules.h"

namespace varnel {

void RulesGameSource::PlayGame(std::uint64_t seed, GameRecorder& recorder) {
  engine::Rng rng(seed);
  MatchScore match;
  for (int r = 0; r < kMaxRounds; ++r) {
    // The shuffle and the opener draw from one stream, so swapping these calls or adding a draw
    // would change the game a seed gives.
    DeckOrder order = ShuffleCardDeckIndices(rng);
    int opener = GetLocalBiddingOpener(rng);
    auto round = PlayComputerRound(order, opener);
    if (!round) {
      recorder.OnFailure("the rules could not play a round");
      return;
    }
    recorder.OnDeal(round->deckOrder, round->dealtHands, round->dealtNest);
    recorder.OnBiddingOpener(round->opener);
    for (const BidRecord& bid : round->bids) recorder.OnBid(bid.seat, bid.amount);
    recorder.OnBidWinner(round->bidWinner, round->bidAmount);
    recorder.OnTrump(round->trumpIndex);
    recorder.OnNestDiscarded(round->nest);
    for (std::size_t t = 0; t < round->tricks.size(); ++t) {
      for (const PlayedCard& played : round->tricks[t]) {
        recorder.OnCardPlayed(played.seat, played.card);
      }
      recorder.OnTrickWon(round->trickWinners[t]);
    }
    // Seat 0 is the local seat of an offline table: "us" is its partnership.
    TeamRoundScore points = CalucateFinalRoundScoreForCurrentRound(round->ClaimedPointsBySeat(), 0);
    match.UpdateTeamRoundScore(points, round->bidAmount, AreTeammates(0, round->bidWinner));
    // back() is the entry that the update above has just added, so the score must be updated
    // first.
    recorder.OnRoundScored(points, {match.mOurTeamScore.back(), match.mAITeamScore.back()});
    if (match.IsGameRoundCompleted()) {
      recorder.OnGameEnd({match.OurTotal(), match.TheirTotal()},
                         GetMatchWinner(match.OurTotal(), match.TheirTotal()));
      return;
    }
  }
  recorder.OnFailure("the match did not end within the round limit");
}

}  // namespace varnel
