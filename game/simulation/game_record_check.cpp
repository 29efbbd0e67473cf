/*
 * Replays a finished game from its record and lists the places where the record departs from the
 * rules. CheckGameRecord walks the rounds in order and gives each one to a fresh RoundChecker,
 * whose steps build on each other: the deal, the auction, the nest and trump, the tricks, then the
 * score. Each round's entries are added to running totals, which decide when the match is over,
 * who won it and what the stakes should have paid. Problems collect in one list shared by all the
 * steps, so a failed round does not stop the ones after it from being checked.
 */
#include "game/simulation/game_record_check.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace varnel {

namespace {

// Side 0 is "us" (seats 0 and 2), side 1 "them" (seats 1 and 3).
int SideOf(int seat) {
  return seat % 2;
}

bool Holds(const Hand& hand, CardName card) {
  return std::find(hand.begin(), hand.end(), card) != hand.end();
}

bool HoldsColour(const Hand& hand, char letter) {
  return std::any_of(hand.begin(), hand.end(),
                     [letter](CardName c) { return c.Letter() == letter; });
}

// Every seat plays for 500, 1000 or 2000 coins. A won game pays the local seat its own stake
// and half the two opponents' stakes (an offline table's computer seats put 500 each, so 500
// more); a lost game pays nothing. A record without stakes was played without any.
void CheckStakes(const GameRecord& record, MatchWinner winner, std::vector<std::string>& problems) {
  // Without stakes but with a payout the check still runs: each seat is then reported as playing
  // for 0, and the payout as not due.
  if (record.stakes == std::array<int, TOTAL_PLAYERS>{} && record.payout == 0) return;
  for (std::size_t seat = 0; seat < record.stakes.size(); ++seat) {
    const int stake = record.stakes[seat];
    if (stake != 500 && stake != 1000 && stake != 2000)
      problems.push_back("seat " + std::to_string(seat) + " played for " + std::to_string(stake));
  }
  const auto stakeAt = [&](int seat) {
    // The remainder wraps the opponents' seats round the table: for local seat 2 they are seat 3
    // and, from 5, seat 1. The sums are made in long long so that absurd recorded stakes cannot
    // overflow an int.
    return static_cast<long long>(record.stakes[static_cast<std::size_t>(seat % TOTAL_PLAYERS)]);
  };
  const int local = record.payoutSeat;
  // "us" is seats 0 and 2.
  const bool won = (local % 2 == 0) == (winner == MatchWinner::Us) && winner != MatchWinner::None;
  // With 1000 at the local seat and 500 and 2000 at the opponents', a win is due 1000 + 2500 / 2 =
  // 2250. A match without a winner is due 0, like a lost one.
  const long long due = won ? stakeAt(local) + (stakeAt(local + 1) + stakeAt(local + 3)) / 2 : 0;
  if (record.payout != due)
    problems.push_back("the game paid " + std::to_string(record.payout) + ", not " +
                       std::to_string(due));
}

}  // namespace

// The follow rules: anything when leading; the Dunlo card always; after a Dunlo lead a trump
// when the hand has one; after a coloured lead that colour when held; a hand without it that
// was led trump and holds the Dunlo card must play the Dunlo card; otherwise anything.
bool IsLegalRecordedPlay(const Hand& hand, std::optional<CardName> led, char trump, CardName card) {
  // An empty led means this card opens the trick. Past this line the card is known not to be the
  // Dunlo card, and the last line relies on that.
  if (!led || card.IsDunlo()) return true;
  if (led->IsDunlo()) return !HoldsColour(hand, trump) || card.Letter() == trump;
  char colour = led->Letter();
  if (HoldsColour(hand, colour)) return card.Letter() == colour;
  // The hand has none of the led colour here. If that colour is trump and the hand holds the Dunlo
  // card, this other card is refused; in every other case it may be thrown off.
  return !(colour == trump && Holds(hand, CardName::Dunlo()));
}

// The Dunlo card takes the trick wherever it was played. Otherwise the highest trump wins, however
// low its face, and only a trick without trumps goes to the highest card of the colour led.
int RecordedTrickWinner(const TrickTable& trick, char trump) {
  if (trick.empty()) return kNoSeat;
  for (const PlayedCard& played : trick) {
    if (played.card.IsDunlo()) return played.seat;
  }
  auto highest = [&trick](char letter) {
    int seat = kNoSeat;
    int face = 0;
    for (const PlayedCard& played : trick) {
      // A card must beat the face value held so far, which starts at 0, so kNoSeat comes back when
      // the trick has no card of this colour.
      if (played.card.Letter() == letter && played.card.FaceValue() > face) {
        face = played.card.FaceValue();
        seat = played.seat;
      }
    }
    return seat;
  };
  int seat = highest(trump);
  return seat != kNoSeat ? seat : highest(trick.front().card.Letter());
}

namespace {

// Works on its own copy, so the record keeps its order while two hands are compared as sets of
// cards.
Hand Sorted(Hand hand) {
  std::sort(hand.begin(), hand.end());
  return hand;
}

// Checks one round, once: the tricks add to claimed_ and use up hands_, so a second Check on the
// same object would start from spent state. It keeps references to the round and the problem list,
// and both must outlive it.
class RoundChecker {
 public:
  RoundChecker(const RoundRecord& round, std::size_t index, std::vector<std::string>& problems)
      : round_(round), index_(index), problems_(problems) {}

  // The round's score entries as the rules give them; empty when the round is unsound.
  std::optional<TeamRoundScore> Check() {
    // The order matters, since each step relies on what the earlier ones proved. The auction, for
    // one, settles that bidWinner is a real seat before the next step uses it as an index. The
    // first failure skips the rest of the round.
    if (!CheckDeal() || !CheckAuction() || !CheckNestAndTrump() || !CheckTricks()) {
      return std::nullopt;
    }
    return CheckScore();
  }

 private:
  // The result is false in every case, so a check can report and leave in one return statement.
  // Rounds are numbered from 1 in the text, so index 0 reads "round 1".
  bool Fail(const std::string& what) {
    problems_.push_back("round " + std::to_string(index_ + 1) + ": " + what);
    return false;
  }

  bool CheckDeal() {
    const DeckOrder& order = round_.deckOrder;
    std::array<bool, TOTAL_PLAY_CARDS> seen{};
    if (order.size() != TOTAL_PLAY_CARDS) return Fail("the DeckOrder does not hold 41 entries");
    for (int index : order) {
      // With 41 entries, all in range and none repeated, every number from 0 to 40 must be there,
      // so no separate search for a missing one is needed.
      if (index < 0 || index >= TOTAL_PLAY_CARDS || seen[static_cast<std::size_t>(index)]) {
        return Fail("the DeckOrder is not a permutation of 0 to 40");
      }
      seen[static_cast<std::size_t>(index)] = true;
    }
    // From here seen marks cards by their index instead of DeckOrder entries. It is shared by the
    // four hands and the nest, so a card dealt to two different places is caught too.
    seen = {};
    auto dealtOnce = [&seen](const Hand& cards) {
      for (CardName card : cards) {
        if (seen[static_cast<std::size_t>(card.Index())]) return false;
        seen[static_cast<std::size_t>(card.Index())] = true;
      }
      return true;
    };
    for (std::size_t s = 0; s < TOTAL_PLAYERS; ++s) {
      const Hand& hand = round_.hands[s];
      if (hand.size() != TOTAL_TRICK_ROUNDS) {
        return Fail("seat " + std::to_string(s) + " was dealt " + std::to_string(hand.size()) +
                    " cards");
      }
      if (!dealtOnce(hand)) return Fail("a card was dealt twice");
      // Seat s takes deal positions s, s + 4, ..., s + 32.
      Hand expected;
      for (std::size_t pass = 0; pass < TOTAL_TRICK_ROUNDS; ++pass) {
        expected.push_back(CardName::At(order[pass * TOTAL_PLAYERS + s]));
      }
      // The record keeps a hand in hand order and not in the order of the deal, so both sides are
      // sorted before they are compared.
      if (Sorted(expected) != Sorted(hand)) {
        return Fail("seat " + std::to_string(s) + "'s hand is not the one its DeckOrder deals");
      }
    }
    if (round_.nest.size() != TOTAL_NEST_CARDS) return Fail("the nest does not hold five cards");
    if (!dealtOnce(round_.nest)) return Fail("a card was dealt twice");
    // The nest takes deal positions 36 to 40.
    Hand expectedNest;
    for (std::size_t k = TOTAL_PLAY_CARDS - TOTAL_NEST_CARDS; k < TOTAL_PLAY_CARDS; ++k) {
      expectedNest.push_back(CardName::At(order[k]));
    }
    if (Sorted(expectedNest) != Sorted(round_.nest)) {
      return Fail("the nest is not the one its DeckOrder deals");
    }
    return true;
  }

  bool CheckAuction() {
    // The right-hand seat never opens an offline auction.
    if (round_.opener < 0 || round_.opener > 2) return Fail("the opener is not seat 0, 1 or 2");
    std::array<bool, TOTAL_PLAYERS> passed{};
    int passes = 0;
    int amount = STARTING_BID_AMOUNT;
    int lastBidder = kNoSeat;
    int previous = kNoSeat;
    for (std::size_t i = 0; i < round_.bids.size(); ++i) {
      const BidRecord& bid = round_.bids[i];
      std::string turn = "bid " + std::to_string(i + 1) + " ";
      // Tested before each entry, so the third pass or a bid of the maximum has to be the last
      // entry in the list.
      if (passes >= 3 || amount >= MAX_BID_AMOUNT)
        return Fail(turn + "came after the auction ended");
      if (bid.seat < 0 || bid.seat >= TOTAL_PLAYERS) return Fail(turn + "names no seat");
      // Turns go round from the opener; a seat that has passed may take its pass turn again or
      // be left out.
      int expected = round_.opener;
      if (previous != kNoSeat) {
        expected = (previous + 1) % TOTAL_PLAYERS;
        // Steps over passed seats only until the recorded seat is reached. If seat 0 acted last
        // and seats 1 and 2 have passed, an entry from seat 1, 2 or 3 is in turn. The count stops
        // the loop after one trip round the table.
        for (int k = 0; k < TOTAL_PLAYERS && passed[static_cast<std::size_t>(expected)] &&
                        expected != bid.seat;
             ++k) {
          expected = (expected + 1) % TOTAL_PLAYERS;
        }
      }
      if (bid.seat != expected) {
        return Fail(turn + "was made by seat " + std::to_string(bid.seat) + " out of turn");
      }
      previous = bid.seat;
      auto& seatPassed = passed[static_cast<std::size_t>(bid.seat)];
      if (seatPassed) {
        // A repeated pass moves the turn on but is not counted, so passes stays the number of
        // different seats that are out.
        if (bid.amount != kBidPass) return Fail(turn + "was a bid by a seat that had passed");
        continue;
      }
      if (bid.amount == kBidPass) {
        seatPassed = true;
        ++passes;
        continue;
      }
      // The first bid may equal the starting amount, and each later one must be at least one step
      // higher. Larger jumps are legal up to the maximum, as long as the amount is a multiple of
      // the step.
      int next = lastBidder == kNoSeat ? STARTING_BID_AMOUNT : amount + BID_INCREMENTAL_AMOUNT;
      if (bid.amount < next || bid.amount > MAX_BID_AMOUNT ||
          bid.amount % BID_INCREMENTAL_AMOUNT != 0) {
        return Fail(turn + "of " + std::to_string(bid.amount) + " is not legal (next " +
                    std::to_string(next) + ")");
      }
      amount = bid.amount;
      lastBidder = bid.seat;
    }
    if (passes < 3 && amount < MAX_BID_AMOUNT) return Fail("the auction did not end");
    int winner = lastBidder;
    if (amount < MAX_BID_AMOUNT) {
      // Below the maximum the auction ended on three passes, so exactly one seat has not passed,
      // and it wins. If nobody bid, that seat takes the round at the starting amount, which amount
      // still holds.
      winner = static_cast<int>(std::find(passed.begin(), passed.end(), false) - passed.begin());
    }
    if (round_.bidWinner != winner || round_.bidAmount != amount) {
      return Fail("the bid went to seat " + std::to_string(round_.bidWinner) + " at " +
                  std::to_string(round_.bidAmount) + ", not to seat " + std::to_string(winner) +
                  " at " + std::to_string(amount));
    }
    return true;
  }

  bool CheckNestAndTrump() {
    if (!ColourIndexOfLetter(round_.trump)) return Fail("no trump colour was named");
    const Hand& nest = round_.newNest;
    if (nest.size() != TOTAL_NEST_CARDS) return Fail("the new nest does not hold five cards");
    // Plays on a copy of the dealt hands. The bid winner's grows from 9 cards to 14 with the nest
    // and is back at 9 after the discard, which is the state CheckTricks starts from.
    hands_ = round_.hands;
    Hand& winner = hands_[static_cast<std::size_t>(round_.bidWinner)];
    winner.insert(winner.end(), round_.nest.begin(), round_.nest.end());
    for (CardName card : nest) {
      auto it = std::find(winner.begin(), winner.end(), card);
      if (it == winner.end()) {
        return Fail("the new nest's " + card.ToString() + " is not the bid winner's");
      }
      // Each discarded card leaves the hand at once, so a card listed twice in the new nest is not
      // found the second time.
      winner.erase(it);
    }
    return true;
  }

  bool CheckTricks() {
    if (round_.tricks.size() != TOTAL_TRICK_ROUNDS) {
      return Fail(std::to_string(round_.tricks.size()) + " tricks were played");
    }
    // The seat after the bid winner leads the first trick: bid winner 3 gives leader 0. After that
    // the winner of each trick leads the next.
    int leader = (round_.bidWinner + 1) % TOTAL_PLAYERS;
    for (std::size_t t = 0; t < round_.tricks.size(); ++t) {
      const TrickRecord& trick = round_.tricks[t];
      std::string where = "trick " + std::to_string(t + 1) + " ";
      if (trick.cards.size() != TOTAL_PLAYERS) return Fail(where + "does not hold four cards");
      std::optional<CardName> led;
      for (std::size_t k = 0; k < trick.cards.size(); ++k) {
        const PlayedCard& played = trick.cards[k];
        int seat = (leader + static_cast<int>(k)) % TOTAL_PLAYERS;
        if (played.seat != seat) {
          return Fail(where + "card " + std::to_string(k + 1) + " came from seat " +
                      std::to_string(played.seat) + ", not seat " + std::to_string(seat));
        }
        Hand& hand = hands_[static_cast<std::size_t>(seat)];
        auto it = std::find(hand.begin(), hand.end(), played.card);
        if (it == hand.end()) {
          return Fail(where + "seat " + std::to_string(seat) + " played " + played.card.ToString() +
                      ", which it does not hold");
        }
        // The hand must still contain the card here. Were it removed first, a seat playing its
        // last trump to a trump lead while holding the Dunlo card would look out of trumps and be
        // refused.
        if (!IsLegalRecordedPlay(hand, led, round_.trump, played.card)) {
          return Fail(where + "seat " + std::to_string(seat) + " may not play " +
                      played.card.ToString());
        }
        hand.erase(it);
        // Set only after the first card has been judged, so that the leader is bound by no colour.
        if (!led) led = played.card;
      }
      int winner = RecordedTrickWinner(trick.cards, round_.trump);
      if (trick.winner != winner) {
        return Fail(where + "went to seat " + std::to_string(trick.winner) + ", not seat " +
                    std::to_string(winner));
      }
      for (const PlayedCard& played : trick.cards) {
        claimed_[static_cast<std::size_t>(SideOf(winner))] += played.card.Points();
      }
      leader = winner;
    }
    // The last trick's winner also takes the nest.
    for (CardName card : round_.newNest) {
      claimed_[static_cast<std::size_t>(SideOf(leader))] += card.Points();
    }
    return true;
  }

  std::optional<TeamRoundScore> CheckScore() {
    if (!round_.scored) {
      Fail("was not scored");
      return std::nullopt;
    }
    TeamRoundScore points{claimed_[0], claimed_[1]};
    // Nine tricks of four cards and the five in the new nest make up all 41 cards, so the two
    // sides together must reach the full round's points.
    if (points.us + points.them != kRoundPoints) {
      Fail("the cards carry " + std::to_string(points.us + points.them) + " points, not 120");
      return std::nullopt;
    }
    if (round_.points != points) {
      Fail("the points claimed were recorded as " + Pair(round_.points) + ", not " + Pair(points));
      return std::nullopt;
    }
    TeamRoundScore scores = points;
    int& bidders = SideOf(round_.bidWinner) == 0 ? scores.us : scores.them;
    // Only the bidding side can lose points, and making exactly the bid is enough. If "us" bid 90
    // and the points are 80/40, the entries are -90/40.
    if (bidders < round_.bidAmount) bidders = -round_.bidAmount;
    if (round_.scores != scores) {
      Fail("the round was scored " + Pair(round_.scores) + ", not " + Pair(scores));
      return std::nullopt;
    }
    return scores;
  }

  static std::string Pair(TeamRoundScore sides) {
    return std::to_string(sides.us) + "/" + std::to_string(sides.them);
  }

  const RoundRecord& round_;
  std::size_t index_;
  std::vector<std::string>& problems_;
  // The cards each seat still holds: filled by CheckNestAndTrump and emptied card by card in
  // CheckTricks.
  std::array<Hand, TOTAL_PLAYERS> hands_;
  // Points won by each side, indexed by SideOf: filled by CheckTricks and read by CheckScore.
  std::array<int, 2> claimed_{};
};

}  // namespace

// A table's own error is listed first, but the rounds it did record are still checked. A game
// without an end returns before its totals, winner and payout are compared.
std::vector<std::string> CheckGameRecord(const GameRecord& record) {
  std::vector<std::string> problems;
  if (!record.error.empty()) problems.push_back("the table reported: " + record.error);
  TeamRoundScore totals;
  bool over = false;
  for (std::size_t r = 0; r < record.rounds.size(); ++r) {
    if (over) {
      problems.push_back("round " + std::to_string(r + 1) + " was played after the match ended");
      break;
    }
    auto scores = RoundChecker(record.rounds[r], r, problems).Check();
    // Carry on with the scores as recorded, so one bad round does not hide the match's end.
    TeamRoundScore entered = scores ? *scores : record.rounds[r].scores;
    totals.us += entered.us;
    totals.them += entered.them;
    // Reaching the winning score is not enough when the sides are level: a tie at or above it
    // leaves the match open, and another round is expected.
    over = (totals.us >= VARNEL_TOTAL_WINNING_SCORE || totals.them >= VARNEL_TOTAL_WINNING_SCORE) &&
           totals.us != totals.them;
  }
  if (!record.finished) {
    problems.push_back("the game has no end");
    return problems;
  }
  if (!over) problems.push_back("the game ended before the match was over");
  if (record.totals != totals) {
    std::ostringstream text;
    text << "the totals were recorded as " << record.totals.us << "/" << record.totals.them
         << ", not " << totals.us << "/" << totals.them;
    problems.push_back(text.str());
  }
  MatchWinner winner = !over                     ? MatchWinner::None
                       : totals.us > totals.them ? MatchWinner::Us
                                                 : MatchWinner::Them;
  if (record.winner != winner) problems.push_back("the match's winner is not the side ahead");
  // Passes the winner worked out from the totals and not the recorded one, so a wrongly recorded
  // winner cannot justify a wrong payout.
  CheckStakes(record, winner, problems);
  return problems;
}

}  // namespace varnel
