#pragma once
// The card table's reports to a recorder of games (the simulator's GameRecorder implements
// TableRecorder): one call at each step of a round, each taking what it reports from the
// table's own state at that moment. Nothing happens while no recorder is set, which is always so
// outside the simulator and its tests. The recorder is process-wide, like the table's launch
// settings: one table runs per process.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/table/card_name.h"
#include "game/table/constants.h"
#include "game/table/trick_rules.h"

namespace varnel {

class GamePlayScript;
class VarnelPlayer;

// One seat of an online table as a record keeps it.
struct SeatRecord {
  int player = 0;  // the human's actor number, or the id given to the computer seat
  bool computer = false;
  friend bool operator==(const SeatRecord&, const SeatRecord&) = default;
};

class TableRecorder {
 public:
  virtual ~TableRecorder() = default;
  // A round has been dealt: its DeckOrder, the four hands and the nest.
  virtual void OnDeal(const DeckOrder& deckOrder, const std::array<Hand, TOTAL_PLAYERS>& hands,
                      const Hand& nest) = 0;
  // Who sits at each seat of an online table, by seat id.
  virtual void OnSeats(const std::vector<SeatRecord>& /*seats*/) {}
  virtual void OnBiddingOpener(int seat) = 0;
  // A bid (the amount) or a pass (kBidPass) made at a seat's turn.
  virtual void OnBid(int seat, int amount) = 0;
  virtual void OnBidWinner(int seat, int amount) = 0;
  virtual void OnTrump(int trumpIndex) = 0;
  virtual void OnNestDiscarded(const Hand& newNest) = 0;
  virtual void OnCardPlayed(int seat, CardName card) = 0;
  virtual void OnTrickWon(int seat) = 0;
  // The points each side claimed this round and the scores entered for it.
  virtual void OnRoundScored(TeamRoundScore points, TeamRoundScore scores) = 0;
  virtual void OnGameEnd(TeamRoundScore totals, MatchWinner winner) = 0;
  // The four seats' stakes, by seat id, as the first deal of a game takes them.
  virtual void OnStakes(const std::array<int, TOTAL_PLAYERS>& stakes) = 0;
  // What the game pays the local player (at seat) when it is decided: 0 for a lost game.
  virtual void OnPayout(int seat, int payout) = 0;
  // The game recorded so far as text, kept with a saved game, and its return on resume; an
  // empty or unreadable text leaves the recorder as it is.
  virtual std::string SaveInProgress() const = 0;
  virtual void RestoreInProgress(const std::string& text) = 0;
};

class TableRecording {
 public:
  static void SetRecorder(TableRecorder* recorder);
  static TableRecorder* Recorder();

  // The four hands are dealt and sorted, the nest laid.
  static void Deal(const GamePlayScript& table);
  // The auction's first turn is given.
  static void Opener(const GamePlayScript& table);
  // A seat's auction turn is over: its bid, or its pass.
  static void Bid(const GamePlayScript& table, const VarnelPlayer& seat);
  static void BidWinner(const GamePlayScript& table);
  // Trick play starts: the trump is final and the new nest laid.
  static void TrickPlayStarts(const GamePlayScript& table);
  // A card has joined the trick on the table.
  static void CardPlayed(const GamePlayScript& table);
  static void TrickWon(const GamePlayScript& table);
  static void RoundScored(const GamePlayScript& table);
  // The stake is taken at the first deal of a game.
  static void Stakes(const GamePlayScript& table);
  // The match is decided, before its score lists are cleared, with what it pays.
  static void GameEnd(const GamePlayScript& table, int payout);
  // Runs after the recorder has taken a game's end (the app writes the record out there).
  static void SetGameEndSink(std::function<void()> sink);

  // The recorder's game so far as text, kept with a saved game so that a resumed game goes on
  // recording from the same step; empty while no recorder is set.
  static std::string SaveInProgress();
  // Puts a game saved that way back into the recorder; an empty or unreadable text leaves it.
  static void RestoreInProgress(const std::string& text);
};

}  // namespace varnel
