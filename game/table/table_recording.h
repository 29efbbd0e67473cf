#pragma once
// The card table's reports to a GameRecorder: one call at each step of a round, each taking
// what it reports from the table's own state at that moment. Nothing happens while no recorder
// is set, which is always so outside the simulator and its tests. The recorder is process-wide,
// like the table's launch settings: one table runs per process.
#include <string>

namespace varnel {

class GamePlayScript;
class GameRecorder;
class VarnelPlayer;

class TableRecording {
 public:
  static void SetRecorder(GameRecorder* recorder);
  static GameRecorder* Recorder();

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
  // The match is decided, before its score lists are cleared.
  static void GameEnd(const GamePlayScript& table);

  // The recorder's game so far as text, kept with a saved game so that a resumed game goes on
  // recording from the same step; empty while no recorder is set.
  static std::string SaveInProgress();
  // Puts a game saved that way back into the recorder; an empty or unreadable text leaves it.
  static void RestoreInProgress(const std::string& text);
};

}  // namespace varnel
