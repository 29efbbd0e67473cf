#pragma once
// The two plain records that describe a running game: VarnelData (hands, won cards, nest, the
// trick on the table, the scores, the bid, the trump, whose turn it is and the table state) and
// GameBidStageData (the auction). They are the offline saved game, the snapshot the master sends
// to a returning player and the snapshot kept in the room's properties. Their JSON form has one
// member per field, named as the field and in declaration order, written compact.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

struct VarnelData {
  // Per-seat arrays are indexed by seat id; "Self, Left, Top, Right" are seats 0 to 3.
  std::vector<std::string> mPlayerSelfCards = std::vector<std::string>(14);
  std::vector<std::string> mPlayerLeftCards = std::vector<std::string>(14);
  std::vector<std::string> mPlayerTopCards = std::vector<std::string>(14);
  std::vector<std::string> mPlayerRightCards = std::vector<std::string>(14);
  std::vector<std::string> mPlayerSelfClaimedCards = std::vector<std::string>(45);
  std::vector<std::string> mPlayerLeftClaimedCards = std::vector<std::string>(45);
  std::vector<std::string> mPlayerTopClaimedCards = std::vector<std::string>(45);
  std::vector<std::string> mPlayerRightClaimedCards = std::vector<std::string>(45);
  std::vector<std::string> mNestCards = std::vector<std::string>(5);
  // Seats 1, 2, 3 (the offline table's computer seats).
  std::vector<std::string> mAllPlayerPlayFabIDs = std::vector<std::string>(3);
  std::vector<int> mAllPlayerAvatarIDs = std::vector<int>(3);
  std::vector<std::string> mAllPlayerProfileNames = std::vector<std::string>(3);
  std::vector<int> mAllPlayerTotalCoins = std::vector<int>(3);
  std::vector<int> mOurPlayerTeamScore = std::vector<int>(100);
  std::vector<int> mAIPlayerTeamScore = std::vector<int>(100);
  bool mIsVarnelGameRoundInProgress = true;
  std::vector<int> mCurrentCardDeckIndices = std::vector<int>(45);
  std::vector<int> mPlayerTurnOrderList = std::vector<int>(4);
  std::vector<std::string> mTrickRoundCards = std::vector<std::string>(4);
  std::vector<int> mTrickRoundPlayerIndexes = std::vector<int>(4);
  int mGameBidAmount = 0;
  int mGameBidWinner = 0;
  int mTrumpSuiteIndex = 0;
  std::string mTrumpSuiteString;
  int mPlayerIndexToPlayCard = 0;
  std::string mFirstTrickRoundCard;
  std::string mLaterTrickRoundCard;  // always written empty: the table keeps no value for it
  int mTrickRoundCount = 0;
  int mPayerTrickPlayedCount = 0;
  int mPlayerTurnOrder = 0;
  int mFinalRoundScoreUs = 0;
  int mFinalRoundScoreThem = 0;
  int mStagedBidAmount = 0;
  bool mFirstBidAttempt = false;
  bool mGameBidWonByUs = false;
  int mGameRound = 0;
  // The table's own state number, 0 to 15.
  int mGameState = 0;

  // The record's own names of the table states, numbered from the deal; the number stored is
  // always the table's own (trick play with a new trick is stored as 7).
  enum mGameStateType : int {
    eGameDealCardsState = 0,
    eGameBiddingState,
    eGameNestClaimState,
    eGameTrumpChooseState,
    eGameCardDiscardState,
    eGamePlayState,
    eGamePlayNewTrickCardPlayState,
    eGamePlayExistingTrickCardPlayState,
    eGamePlayNestCardClaimState,
    eGamePlayDecideTrickRoundWinnerState,
    eGamePlayIdleState,
    eGameEndState,
    eGameDecideWinningTeamState,
    eGameShowResultScreen,
    eGameShowScoreScreen,
  };

  // Hand and won-cards arrays of a seat 0..3.
  std::vector<std::string>& HandOf(int seat);
  const std::vector<std::string>& HandOf(int seat) const;
  std::vector<std::string>& ClaimedOf(int seat);
  const std::vector<std::string>& ClaimedOf(int seat) const;
};

struct GameBidStageData {
  // Each seat's current bid by seat id: -1 passed, 0 no bid yet, otherwise the amount.
  std::vector<int> mAllPlayerBidInfo = std::vector<int>(4);
  int trumpIndex = 0;
  // The cards the bid winner has picked for the nest, in pick order.
  std::vector<std::string> discardCardList = std::vector<std::string>(5);
};

// Compact JSON, members in declaration order; never throws (bad UTF-8 becomes U+FFFD).
std::string SnapshotToJson(const VarnelData& record);
std::string SnapshotToJson(const GameBidStageData& record);

// Applies a JSON text to an existing record: each member present replaces its field, members
// absent leave the field, unknown members are ignored. A text that does not parse, is not an
// object, or holds a member of the wrong type or out of range (an integer beyond 32 bits, an
// array longer than any the table writes) changes nothing and returns false, with a log line.
bool ApplySnapshotJson(std::string_view text, VarnelData& record);
bool ApplySnapshotJson(std::string_view text, GameBidStageData& record);

// Why a game record read from the device's saved game cannot be resumed, or nothing when it
// can: the state is one the table saves in, the deck order is whole, every card appears once
// across the hands, the won cards, the nest and the trick, the hands fit the tricks played,
// the trick's seats follow each other, and seats, bid, trump and scores are in range.
std::optional<std::string> CheckSavedGame(const VarnelData& record);

}  // namespace varnel
