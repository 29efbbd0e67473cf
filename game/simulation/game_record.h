#pragma once
// The record of one offline game as the table played it: per round the deal, the auction, the
// nest and trump, every card and trick, and the scores; then the match result. A table fills it
// step by step through a GameRecorder; the simulator writes it as one JSON line (the format is
// documented in docs/game-record.md) and the record checker reads it back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/table/card_name.h"
#include "game/table/computer_round.h"
#include "game/table/constants.h"
#include "game/table/table_recording.h"
#include "game/table/trick_rules.h"

namespace varnel {

struct TrickRecord {
  TrickTable cards;  // in the order played
  int winner = kNoSeat;
};

struct RoundRecord {
  DeckOrder deckOrder;
  std::array<Hand, TOTAL_PLAYERS> hands;  // as dealt, in hand order
  Hand nest;                              // as dealt, before the bid winner takes it
  int opener = kNoSeat;
  std::vector<BidRecord> bids;  // every bid and pass in order; a pass is kBidPass
  int bidWinner = kNoSeat;
  int bidAmount = 0;
  char trump = kNoTrump;  // colour letter
  Hand newNest;           // the bid winner's discard, in the order laid back
  std::vector<TrickRecord> tricks;
  TeamRoundScore points;  // claimed by each side: "us" is seats 0 and 2
  TeamRoundScore scores;  // the round's entries in the two score lists
  bool scored = false;
};

struct GameRecord {
  std::uint64_t game = 0;  // the game's index in its run
  std::uint64_t seed = 0;
  // Online tables only: who sat at each seat, by seat id.
  std::vector<SeatRecord> seats;
  std::vector<RoundRecord> rounds;
  TeamRoundScore totals;
  MatchWinner winner = MatchWinner::None;
  bool finished = false;
  // The seats' stakes, by seat id, and what the decided game paid the local seat; all 0 for a
  // game played without a stake (the rules-only source).
  std::array<int, TOTAL_PLAYERS> stakes{};
  int payoutSeat = 0;
  int payout = 0;
  // Why the game could not be recorded to its end (a table that stalled, a step out of order).
  std::string error;
};

// What a table reports as it plays. Each call is one step of the table's own state; calls out
// of order are kept out of the record and noted in its error, so the checker sees the fault.
class GameRecorder : public TableRecorder {
 public:
  GameRecorder(std::uint64_t game, std::uint64_t seed) {
    record_.game = game;
    record_.seed = seed;
  }

  // A round has been dealt: its DeckOrder, the four hands and the nest.
  void OnDeal(const DeckOrder& deckOrder, const std::array<Hand, TOTAL_PLAYERS>& hands,
              const Hand& nest) override;
  // The first report of a game's seats stands.
  void OnSeats(const std::vector<SeatRecord>& seats) override;
  void OnBiddingOpener(int seat) override;
  // A bid (the amount) or a pass (kBidPass) made at a seat's turn.
  void OnBid(int seat, int amount) override;
  void OnBidWinner(int seat, int amount) override;
  void OnTrump(int trumpIndex) override;
  void OnNestDiscarded(const Hand& newNest) override;
  void OnCardPlayed(int seat, CardName card) override;
  void OnTrickWon(int seat) override;
  // The points each side claimed this round and the scores entered for it.
  void OnRoundScored(TeamRoundScore points, TeamRoundScore scores) override;
  void OnGameEnd(TeamRoundScore totals, MatchWinner winner) override;
  void OnStakes(const std::array<int, TOTAL_PLAYERS>& stakes) override;
  void OnPayout(int seat, int payout) override;
  // The game stopped without an end (a stall, a round limit).
  void OnFailure(std::string_view why);

  const GameRecord& record() const { return record_; }
  // Goes on from a game recorded up to a saved step (a resumed game).
  void Restore(GameRecord record) { record_ = std::move(record); }
  std::string SaveInProgress() const override;
  void RestoreInProgress(const std::string& text) override;
  GameRecord TakeRecord() { return std::move(record_); }

 private:
  RoundRecord* OpenRound(std::string_view step);
  void Fault(std::string_view step, std::string_view why);

  GameRecord record_;
};

// One line of JSON, without the newline; the same record always gives the same bytes.
std::string GameRecordToJson(const GameRecord& record);
// Empty (with a log line) for a text that is not a game record.
std::optional<GameRecord> ParseGameRecord(std::string_view text);

// Game k of a run with base seed S: the k + 1st output of SplitMix64 started from S.
std::uint64_t GameSeed(std::uint64_t baseSeed, std::uint64_t gameIndex);

}  // namespace varnel
