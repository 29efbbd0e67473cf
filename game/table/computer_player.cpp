/*
 * Makes the computer seats' decisions: how far to bid, which colour to name, what to discard,
 * which card to play and how long to wait. The choices follow fixed rules on the hand, the table
 * and the trump letter; random numbers enter through the delay alone. Many searches take the first
 * match, so the order of the hand affects the result. ChooseComputerCard starts the card play: it
 * leads through GetNewPlayingCard or answers through GetPlayingCardForRound. Hands are read
 * without being changed, except that DiscardCardsFromPlayCard removes what it chose, and
 * DecideComputerBid stores its limit in the seat.
 */
#include "game/table/computer_player.h"

#include <algorithm>
#include <array>

#include "engine/core/random.h"

namespace varnel {
namespace {

// The non-point faces, in the order the computer gives them away.
constexpr std::array<int, 7> kNonPointFaces = {6, 7, 8, 9, 11, 12, 13};

template <typename Pred>
std::optional<CardName> FirstWhere(const Hand& cards, Pred pred) {
  auto it = std::find_if(cards.begin(), cards.end(), pred);
  if (it == cards.end()) return std::nullopt;
  return *it;
}

// Keeps the hand's order. The Dunlo card is left out even when `letter` is the trump, because its
// own letter is "z"; callers look for it separately with Holds.
Hand OfColour(const Hand& hand, char letter) {
  Hand cards;
  for (CardName card : hand) {
    if (card.IsOfColour(letter)) cards.push_back(card);
  }
  return cards;
}

int CountOfColour(const Hand& hand, char letter) {
  return static_cast<int>(std::count_if(hand.begin(), hand.end(),
                                        [letter](CardName c) { return c.IsOfColour(letter); }));
}

bool Holds(const Hand& hand, CardName card) {
  return std::find(hand.begin(), hand.end(), card) != hand.end();
}

std::optional<CardName> FirstOfFace(const Hand& cards, int face) {
  return FirstWhere(cards, [face](CardName c) { return c.FaceValue() == face; });
}

// The Dunlo card counts as a non-point card here despite its 20 points, since IsPointFace covers
// the 5, 10 and 14. It can therefore be the card returned.
std::optional<CardName> FirstNonPoint(const Hand& cards) {
  return FirstWhere(cards, [](CardName c) { return !c.IsPointFace(); });
}

// The highest face of some cards; the first of equals.
CardName Highest(const Hand& cards) {
  // The list must not be empty, as the result of max_element is dereferenced unchecked.
  return *std::max_element(cards.begin(), cards.end(),
                           [](CardName a, CardName b) { return a.FaceValue() < b.FaceValue(); });
}

// A card on the table as the computer reads it: the Dunlo card counts as a trump numbered 20.
char TableLetter(CardName card, char trumpSuite) {
  return card.IsDunlo() ? trumpSuite : card.Letter();
}

}  // namespace

// Estimates a limit from the length of the longest colour, the 14, 10 and 5 held in that colour,
// and the Dunlo card. Points in the other colours do not count.
int GetMaxBidAmountThatCanBeDone(const Hand& hand) {
  // The long colour: on equal counts y, then r, then b, then g.
  char longColour = 'y';
  int longCount = -1;
  for (char letter : {'y', 'r', 'b', 'g'}) {
    int count = CountOfColour(hand, letter);
    // Strictly greater, so on equal counts the earlier letter in the loop stays.
    if (count > longCount) {
      longColour = letter;
      longCount = count;
    }
  }
  const bool dunlo = Holds(hand, CardName::Dunlo());
  int points = 0;
  if (Holds(hand, *CardName::Of(longColour, 14))) points += 10;
  if (Holds(hand, *CardName::Of(longColour, 10))) points += 10;
  if (Holds(hand, *CardName::Of(longColour, 5))) points += 5;
  if (dunlo) points += 20;

  // Six or more cards of one colour settle the limit by length; the points are not looked at.
  if (longCount >= 6) return dunlo ? 110 : 100;
  if (longCount >= 3) {
    // The colour's own points come to 25 at most, so 30 implies the Dunlo card: with the 10 it
    // makes 30 and allows 100, with just the 5 it makes 25 and allows 95.
    if (points >= 30) return 100;
    return dunlo ? 95 : 80;
  }
  return points >= 25 ? 85 : 75;
}

int DecideComputerBid(VarnelPlayerState& seat, const AuctionState& auction) {
  if (seat.mBidPassed) return kBidPass;
  const int next = auction.NextBidAmount();
  if (next > MAX_BID_AMOUNT) return kBidPass;
  // With both opponents out above 80, going on would only raise the price against the partner. The
  // amount tested is the coming bid: with 80 standing it is 85, which already counts.
  if (IsOpponentTeamPassedBid(seat.mPlayerSeatID, next, auction.mBidPassed)) return kBidPass;
  // -1 means not estimated yet. The limit is worked out once and kept, so a seat needs it back at
  // -1 before it bids on a new hand.
  if (seat.mMaxBidAmount == -1) seat.mMaxBidAmount = GetMaxBidAmountThatCanBeDone(seat.mPlayCards);
  // Goes up by a single step however high the limit is: with a limit of 95 it bids 95 over 90, and
  // passes once 95 stands.
  return seat.mMaxBidAmount >= next ? next : kBidPass;
}

// Returns a colour index, not a letter. Equal counts go to the lower index, in the order b, g, r,
// y, which differs from the order used for the bid limit. The Dunlo card is not counted, and an
// empty hand gives 0.
int GetTrumpCardSuite(const Hand& hand) {
  int best = 0;
  int bestCount = -1;
  for (int colour = 0; colour < 4; ++colour) {
    int count = CountOfColour(hand, ColourLetterOfIndex(colour));
    if (count > bestCount) {
      best = colour;
      bestCount = count;
    }
  }
  return best;
}

// Gives cards away from the least useful up: plain cards without points from 6 to 13, then plain
// 5s, then plain 10s, then whatever remains. With trump r, three cards from b6 r7 g5 b14 are b6,
// g5 and r7. The result is shorter than asked when the hand runs out.
std::vector<CardName> ChooseDiscardCards(const Hand& hand, int numCards, char trumpSuite,
                                         const std::vector<CardName>& cardsToExclude) {
  std::vector<CardName> chosen;
  if (numCards <= 0) return chosen;
  const auto wanted = static_cast<std::size_t>(numCards);
  auto take = [&](CardName card) {
    // The limit, duplicates and exclusions are all checked here, so the passes below can offer a
    // card again without harm.
    if (chosen.size() >= wanted || Holds(chosen, card) || Holds(cardsToExclude, card)) return;
    chosen.push_back(card);
  };
  auto takeNonTrumpOfFace = [&](int face) {
    for (CardName card : hand) {
      if (!card.IsOfColour(trumpSuite) && card.FaceValue() == face) take(card);
    }
  };
  for (int face : kNonPointFaces) takeNonTrumpOfFace(face);
  takeNonTrumpOfFace(5);
  takeNonTrumpOfFace(10);
  // What is left by now is trumps, plain 14s and the Dunlo card, taken in hand order.
  for (CardName card : hand) take(card);
  return chosen;
}

std::vector<CardName> DiscardCardsFromPlayCard(VarnelPlayerState& seat, int numCards,
                                               char trumpSuite) {
  std::vector<CardName> chosen = ChooseDiscardCards(seat.mPlayCards, numCards, trumpSuite);
  // Removal waits until the choice is complete, so the hand does not change while it is being
  // searched.
  for (CardName card : chosen) seat.RemovePlayingCard(card);
  return chosen;
}

std::vector<CardName> GetDiscardNestCardsFromPlayCards(const Hand& hand,
                                                       const std::vector<CardName>& cardsToExclude,
                                                       char trumpSuite) {
  // The excluded cards do double duty: their number reduces how many are still needed, and they
  // are not picked again. A full nest leaves nothing to choose.
  int missing = TOTAL_NEST_CARDS - static_cast<int>(cardsToExclude.size());
  return ChooseDiscardCards(hand, missing, trumpSuite, cardsToExclude);
}

// Goes through the faces first and the hand second, so a 6 late in the hand comes before a 7 early
// in it. The flag restricts the search to trumps or to the other cards; the Dunlo card's 20 is not
// among the faces.
std::optional<CardName> GetNonPointCardForDiscard(const Hand& hand, char trumpSuite,
                                                  bool searchInTrumpCardList) {
  for (int face : kNonPointFaces) {
    auto card = FirstWhere(hand, [&](CardName c) {
      return c.FaceValue() == face && c.IsOfColour(trumpSuite) == searchInTrumpCardList;
    });
    if (card) return card;
  }
  return std::nullopt;
}

// Feeds points to a trick that the seat's own side is taking: a plain 10, then a plain 5. Without
// either it falls back to the first non-point card, which may be a trump or the Dunlo card, and
// finally to the first card.
std::optional<CardName> GetNonTrumpCardForDiscard(const Hand& hand, char trumpSuite) {
  if (hand.empty()) return std::nullopt;
  for (int face : {CARD_POINT_VALUE_10, CARD_POINT_VALUE_5}) {
    auto card = FirstWhere(
        hand, [&](CardName c) { return c.FaceValue() == face && !c.IsOfColour(trumpSuite); });
    if (card) return card;
  }
  if (auto card = FirstNonPoint(hand)) return card;
  return hand.front();
}

int GetTrumpPlayedPlayerID(const TrickTable& playedCardList, char trumpSuite) {
  for (const PlayedCard& played : playedCardList) {
    if (played.card.IsDunlo() || played.card.IsOfColour(trumpSuite)) return played.seat;
  }
  return kNoSeat;
}

std::optional<CardName> GetHighestTrumpCardInthePlayedCardList(const TrickTable& playedCardList,
                                                               char trumpSuite) {
  for (const PlayedCard& played : playedCardList) {
    if (played.card.IsDunlo() || played.card.IsOfColour(trumpSuite)) return played.card;
  }
  return std::nullopt;
}

// Called once a trump has been led, which is why the led letter serves as the trump. With one or
// two cards down, a 14 or the Dunlo card is needed to count as leading, so a lone 12 gives
// kNoSeat; from three cards on the numbers are compared.
int GetHighestTrumpCardPlayedPlayerID(const TrickTable& playedCardList) {
  if (playedCardList.empty()) return kNoSeat;
  if (playedCardList.size() < 3) {
    for (const PlayedCard& played : playedCardList) {
      if (played.card.IsDunlo() || played.card.FaceValue() == CARD_POINT_VALUE_14) {
        return played.seat;
      }
    }
    return kNoSeat;
  }
  const char led = playedCardList.front().card.Letter();
  int seat = playedCardList.front().seat;
  int number = playedCardList.front().card.FaceValue();
  for (std::size_t i = 1; i < playedCardList.size(); ++i) {
    CardName card = playedCardList[i].card;
    if ((card.IsDunlo() || card.IsOfColour(led)) && card.FaceValue() > number) {
      seat = playedCardList[i].seat;
      number = card.FaceValue();
    }
  }
  return seat;
}

bool IsOpponentWinningTrickRound(int seatId, const TrickTable& playedCardList, char trumpSuite,
                                 int currentRoundWinnerID) {
  if (playedCardList.empty()) return false;
  const int partner = PartnerSeat(seatId);
  if (playedCardList.front().card.IsOfColour(trumpSuite)) {
    int leading = GetHighestTrumpCardPlayedPlayerID(playedCardList);
    // No clear leader counts as the opponents winning when trump was led.
    return leading == kNoSeat || leading != partner;
  }
  int trumped = GetTrumpPlayedPlayerID(playedCardList, trumpSuite);
  if (trumped != kNoSeat && trumped != partner) return true;
  // With a plain lead and no trump from the opponents, the answer waits for the third card; until
  // then it is no.
  return playedCardList.size() == 3 && currentRoundWinnerID != kNoSeat &&
         currentRoundWinnerID != partner;
}

// Tells whether `card` would beat what is on the table. Plain cards of another colour are passed
// over, so the card should be of the colour being followed. With trump r, b14 fails against b9 and
// r6 because of the r6.
bool CheckIfPlayerCardValueIsHighestCard(const TrickTable& playedCardList, CardName card,
                                         char trumpSuite) {
  for (const PlayedCard& played : playedCardList) {
    char letter = TableLetter(played.card, trumpSuite);
    if (letter == trumpSuite && !card.IsOfColour(trumpSuite)) return false;
    if (letter == card.Letter() && played.card.FaceValue() > card.FaceValue()) return false;
  }
  return true;
}

std::optional<CardName> GetNewPlayingCard(const Hand& hand, char trumpSuite) {
  if (hand.empty()) return std::nullopt;
  if (hand.size() == 1) return hand.front();
  Hand trumps = OfColour(hand, trumpSuite);
  // A hand strong in trumps leads its highest one, sparing the 5 and the 10; the 14 qualifies.
  if (trumps.size() >= 3) {
    Hand leadable;
    for (CardName card : trumps) {
      if (card.FaceValue() != CARD_POINT_VALUE_5 && card.FaceValue() != CARD_POINT_VALUE_10) {
        leadable.push_back(card);
      }
    }
    // Three trumps always hold one besides the 5 and the 10.
    return Highest(leadable);
  }
  if (auto ace = FirstWhere(hand, [&](CardName c) {
        return c.FaceValue() == CARD_POINT_VALUE_14 && !c.IsOfColour(trumpSuite);
      })) {
    return ace;
  }
  // Lowest non-point card, plain colours before trumps. The first card of the hand is left for
  // hands holding nothing but 5s, 10s, a trump 14 or the Dunlo card.
  if (auto card = GetNonPointCardForDiscard(hand, trumpSuite, false)) return card;
  if (auto card = GetNonPointCardForDiscard(hand, trumpSuite, true)) return card;
  return hand.front();
}

// Chooses the card in stages: follow the colour if possible, then feed points to a partner who is
// winning as the last seat plays, then decide between trumping and throwing a card away.
// currentRoundWinnerID matters when three cards are down.
std::optional<CardName> GetPlayingCardForRound(const Hand& hand, int seatId,
                                               const TrickTable& playedCardList, char trumpSuite,
                                               int currentRoundWinnerID) {
  if (hand.empty()) return std::nullopt;
  if (playedCardList.empty()) return GetNewPlayingCard(hand, trumpSuite);

  const CardName led = playedCardList.front().card;
  const bool lastToPlay = playedCardList.size() == 3;
  const bool trumpLed = led.IsOfColour(trumpSuite);
  // A Dunlo lead calls for trumps, as the card has no colour of its own.
  const char followColour = led.IsDunlo() ? trumpSuite : led.Letter();
  const Hand follow = OfColour(hand, followColour);
  const bool opponentWinning =
      IsOpponentWinningTrickRound(seatId, playedCardList, trumpSuite, currentRoundWinnerID);
  const bool holdsDunlo = Holds(hand, CardName::Dunlo());
  auto firstNonPointOr = [](const Hand& cards) {
    return FirstNonPoint(cards).value_or(cards.front());
  };
  auto tenElseFive = [](const Hand& cards) {
    if (auto ten = FirstOfFace(cards, CARD_POINT_VALUE_10)) return ten;
    return FirstOfFace(cards, CARD_POINT_VALUE_5);
  };

  // A lone card of the colour is played without weighing the trick.
  if (follow.size() == 1) return follow.front();
  if (follow.size() >= 2) {
    const CardName top = Highest(follow);
    // If the highest card cannot win, no lower one of the same colour can either.
    if (!CheckIfPlayerCardValueIsHighestCard(playedCardList, top, trumpSuite)) {
      // The trick is lost for this colour: keep the points, unless the partner takes it.
      if (lastToPlay && !opponentWinning) {
        if (auto card = tenElseFive(follow)) return card;
      }
      return firstNonPointOr(follow);
    }
    if (lastToPlay && trumpLed) {
      // Takes the first winner in hand order, which is the cheapest one as long as the hand is
      // sorted upwards. `top` has just passed the same test, so a winner exists.
      auto lowestWinner = FirstWhere(follow, [&](CardName c) {
        return CheckIfPlayerCardValueIsHighestCard(playedCardList, c, trumpSuite);
      });
      return lowestWinner.value_or(follow.front());
    }
    // The partner has the trick, so a 10 or 5 goes in; a 14 on top is played itself, as it brings
    // ten points of its own.
    if (lastToPlay && !opponentWinning && top.FaceValue() != CARD_POINT_VALUE_14) {
      if (auto card = tenElseFive(follow)) return card;
    }
    return top;
  }

  // No card of the follow colour.
  if (lastToPlay && !opponentWinning) {
    // The trick is going to the seat's own side, so the card may carry points: the Dunlo card's 20
    // on a trump lead, otherwise a plain 10 or 5 if there is one.
    if (trumpLed && holdsDunlo) return CardName::Dunlo();
    return GetNonTrumpCardForDiscard(hand, trumpSuite);
  }
  const Hand trumps = OfColour(hand, trumpSuite);
  if (trumps.empty()) {
    if (holdsDunlo) return CardName::Dunlo();
    const int partner = PartnerSeat(seatId);
    // Set when the partner has played a trump, the Dunlo card or a 14, cards strong enough to risk
    // points on before the trick is complete.
    bool partnerStrong = false;
    for (const PlayedCard& played : playedCardList) {
      if (played.seat == partner && (played.card.IsOfColour(trumpSuite) || played.card.IsDunlo() ||
                                     played.card.FaceValue() == CARD_POINT_VALUE_14)) {
        partnerStrong = true;
      }
    }
    if (!opponentWinning && partnerStrong) {
      auto points = FirstWhere(hand, [](CardName c) {
        return c.FaceValue() == CARD_POINT_VALUE_5 || c.FaceValue() == CARD_POINT_VALUE_10;
      });
      return points.value_or(hand.front());
    }
    if (auto card = FirstNonPoint(hand)) return card;
    // Just 5s, 10s and 14s can be left here, so the lowest face gives up a 5 before a ten-point
    // card.
    return *std::min_element(hand.begin(), hand.end(),
                             [](CardName a, CardName b) { return a.FaceValue() < b.FaceValue(); });
  }

  // Points already on the table make the trick worth a trump; without them a plain card is thrown
  // below and the trumps are saved.
  const bool pointOnTable = std::any_of(
      playedCardList.begin(), playedCardList.end(),
      [](const PlayedCard& played) { return !played.card.IsDunlo() && played.card.IsPointFace(); });
  if (pointOnTable) {
    if (trumps.size() == 1) return trumps.front();
    // With seats still to play the Dunlo card goes in, since no trump has a higher number; the
    // last seat spends an ordinary trump and keeps it.
    if (opponentWinning && holdsDunlo) return lastToPlay ? trumps.front() : CardName::Dunlo();
    if (opponentWinning) {
      auto tableTrump = GetHighestTrumpCardInthePlayedCardList(playedCardList, trumpSuite);
      // 0 when no trump is down, so the first trump in hand order will do. Against r9, a hand with
      // r6 r11 r13 plays r11.
      const int beat = tableTrump ? tableTrump->FaceValue() : 0;
      if (auto card = FirstWhere(trumps, [beat](CardName c) { return c.FaceValue() > beat; })) {
        return card;
      }
      // No trump is high enough, so one is given up that is neither the 5 nor the 10.
      if (auto card = FirstWhere(trumps, [](CardName c) {
            return c.FaceValue() != CARD_POINT_VALUE_5 && c.FaceValue() != CARD_POINT_VALUE_10;
          })) {
        return card;
      }
      return trumps.front();
    }
    return lastToPlay ? trumps.front() : trumps.back();
  }
  if (auto card = FirstWhere(hand, [&](CardName c) {
        return !c.IsOfColour(trumpSuite) && !c.IsPointFace() && !c.IsDunlo();
      })) {
    return card;
  }
  // Without a plain non-point card, a trump goes before a plain 5, 10 or 14.
  return trumps.front();
}

std::optional<CardName> ChooseComputerCard(const Hand& hand, int seatId, const TrickTable& table,
                                           char trumpSuite) {
  if (table.empty()) return GetNewPlayingCard(hand, trumpSuite);
  // A winner is worked out from two cards on; a single card passes kNoSeat, which the play rules
  // accept.
  int winnerSoFar = table.size() >= 2 ? GetTrickRoundWinner(table, trumpSuite) : kNoSeat;
  return GetPlayingCardForRound(hand, seatId, table, trumpSuite, winnerSoFar);
}

// The skip flag overrides everything else. Offline tables wait 0.75 to 2 seconds in any state,
// while other tables use a fixed 0.5 for the nest claim and the deciding of the winning team. The
// fixed waits draw nothing from `rng`.
float GetRandomDelayTime(engine::Rng& rng, bool skipRandomDelay, int tableType, int gameState) {
  if (skipRandomDelay) return 0.01f;
  if (tableType == Constants::OFFLINE) return rng.Range(0.75f, 2.0f);
  if (gameState == eGamePlayNestCardClaimState || gameState == eGameDecideWinningTeamState) {
    return 0.5f;
  }
  return rng.Range(2.5f, 7.0f);
}

}  // namespace varnel
