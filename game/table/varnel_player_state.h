#pragma once
// The plain data of one seat: its hand in hand order, the cards it has claimed in tricks, its
// bid state and identities. VarnelPlayer keeps one of these beside the seat's widgets; the
// playable-card filter here is what SetValidCardObjectListForCard enables on the hand.
#include <optional>
#include <string>
#include <vector>

#include "game/table/card_name.h"
#include "game/table/constants.h"

namespace varnel {

// Hand order: by colour letter b, g, r, y, then the Dunlo card's "z"; within a colour by face
// value ascending. It is the canonical order, so the sort is by canonical index.
void SortPlayingCards(Hand& hand);

// The cards a seat may play. Leading (no led card): the whole hand. Following: the Dunlo card
// always; after a Dunlo lead the trump colour, or every card without one; after a coloured lead
// that colour when held; else, when trump was led and the hand holds the Dunlo card, only the
// Dunlo card; else every card. Returned in hand order.
Hand GetValidCardListForCard(const Hand& hand, std::optional<CardName> firstCardPlayed,
                             char trumpSuite);
bool IsValidCardForTrick(const Hand& hand, CardName card, std::optional<CardName> firstCardPlayed,
                         char trumpSuite);

class VarnelPlayerState {
 public:
  // Hand.
  void AddPlayingCard(CardName card) { mPlayCards.push_back(card); }
  void AppendPlayingCardList(const std::vector<CardName>& cards);
  // False (and nothing changes) when the card is not in the hand.
  bool RemovePlayingCard(CardName card);
  void SortPlayingCards() { varnel::SortPlayingCards(mPlayCards); }
  bool HasPlayingCard(CardName card) const;

  // Claimed cards.
  void AddClaimedCard(CardName card) { mClaimedCards.push_back(card); }
  // Adds only the cards not claimed yet, so a trick handled twice counts once.
  void AppendClaimedCardList(const std::vector<CardName>& cards);
  int GetTotalCLaimedPointsForRound() const { return TotalPoints(mClaimedCards); }

  // Bid state.
  void SetBidPassed() { mBidPassed = true; }
  bool IsBidPassed() const { return mBidPassed; }

  // Start of every round: cards, bid and round score cleared; identities, stake and the
  // human/computer flag survive. A local table also clears the paused flag.
  void Reset(int tableType);

  Hand mPlayCards;
  std::vector<CardName> mNestCards;
  std::vector<CardName> mClaimedCards;
  std::string mPlayFabID = "no_id";
  std::string mName;
  int mBetAmount = 0;
  int mPlayerID = 0;
  int mPlayerSeatID = 0;
  int mTeammatePlayerID = 0;
  int mTeamId = 0;
  int mCurrentMaxCardValue = CARD_POINT_VALUE_14;
  int mMaxBidAmount = -1;  // the computer's bid ceiling; -1 until computed this round
  int mCurrentBidAmount = 0;
  bool mBidPassed = false;
  int mRoundScore = 0;
  bool isBidWinner = false;
  bool mPaused = false;
  bool mIsAIPlayer = true;
  bool mIsPlayerYOU = false;
  bool mPlayerDidLeftRoom = false;
};

}  // namespace varnel
