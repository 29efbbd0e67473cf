#pragma once
// Numbers of the card table that every table module shares: the table types, the colour
// enumeration, and the fixed sizes and amounts of a round.
#include <string_view>

#include "game/core/table_launch_settings.h"

namespace varnel {

struct Constants {
  // Values of GamePlayScript.mTableType.
  static constexpr int OFFLINE = kOfflineTable;
  static constexpr int MULTIPLAYER = kMultiplayerTable;
  static constexpr int FAKE_MULTIPLAYER = kFakeMultiplayerTable;
  static constexpr int PRIVATE_TABLE = kPrivateTable;

  // Colour index of a card; the trump is stored as this index and as its colour letter.
  enum CardSymbols { Black = 0, Green = 1, Red = 2, Yellow = 3, None = 4 };
};

// An online table is driven by a master device; a local one runs on this device alone.
constexpr bool IsOnlineTable(int tableType) {
  return tableType == Constants::MULTIPLAYER || tableType == Constants::PRIVATE_TABLE;
}
constexpr bool IsLocalTable(int tableType) {
  return tableType == Constants::OFFLINE || tableType == Constants::FAKE_MULTIPLAYER;
}

// Round states of the table (GamePlayScript.mGameState); the numbers are stored in snapshots.
enum mGameStateType : int {
  eGameStateNone = 0,
  eGameDealCardsState = 1,
  eGameBiddingState = 2,
  eGameNestClaimState = 3,
  eGameTrumpChooseState = 4,
  eGameCardDiscardState = 5,
  eGamePlayState = 6,
  eGamePlayNewTrickCardPlayState = 7,
  eGamePlayExistingTrickCardPlayState = 8,
  eGamePlayNestCardClaimState = 9,
  eGamePlayDecideTrickRoundWinnerState = 10,
  eGamePlayIdleState = 11,
  eGameEndState = 12,
  eGameDecideWinningTeamState = 13,
  eGameShowResultScreen = 14,
  eGameShowScoreScreen = 15,
};

// Cards and seats.
inline constexpr int TOTAL_PLAY_CARDS = 41;
inline constexpr int TOTAL_NEST_CARDS = 5;
inline constexpr int TOTAL_PLAYERS = 4;
inline constexpr int TOTAL_TRICK_ROUNDS = 9;  // also the size of a dealt hand
inline constexpr std::string_view CARD_5_NAME = "5";
inline constexpr std::string_view CARD_10_NAME = "10";
inline constexpr std::string_view CARD_14_NAME = "14";
inline constexpr std::string_view CARD_DUNLO_NAME = "20";

// Face numbers the computer player tests for (the cards carry 5, 10, 10 and 20 points).
inline constexpr int CARD_POINT_VALUE_5 = 5;
inline constexpr int CARD_POINT_VALUE_10 = 10;
inline constexpr int CARD_POINT_VALUE_14 = 14;
inline constexpr int CARD_POINT_VALUE_DUNLO = 20;

// The auction.
inline constexpr int STARTING_BID_AMOUNT = 70;
inline constexpr int MAX_BID_AMOUNT = 120;
inline constexpr int BID_INCREMENTAL_AMOUNT = 5;

// Scoring: every round's cards carry this many points; a match goes to the winning score.
inline constexpr int kRoundPoints = 120;
inline constexpr int VARNEL_TOTAL_WINNING_SCORE = 300;

// A bid travels as its amount, or as this for a pass.
inline constexpr int kBidPass = -1;

// Seat id meaning "nobody" (no trick winner yet, no trump played).
inline constexpr int kNoSeat = -1;

// Turns go round the table: the seat to act after `seat`.
constexpr int NextSeat(int seat) {
  return (seat + 1) % TOTAL_PLAYERS;
}

// Partners sit two seats apart.
constexpr int PartnerSeat(int seat) {
  return (seat + 2) % TOTAL_PLAYERS;
}
constexpr bool AreTeammates(int a, int b) {
  return a == b || PartnerSeat(a) == b;
}

}  // namespace varnel
