/*
 * Passes the moments of a game, from the deal to the payout, to a single registered recorder and
 * writes some of them to the trace. Each call reads its values from the table as it stands, so the
 * table must call right after it has applied the step and before the next one overwrites it.
 * Scores are turned from the local player's side to fixed seat sides on the way. Without a
 * recorder only the traces remain.
 */
#include "game/table/table_recording.h"

#include <string>

#include "engine/core/trace.h"
#include "game/table/game_play_script.h"

namespace varnel {

namespace {

// Not owned: whoever sets it must keep it alive until another recorder or null replaces it. Null
// means nothing is recorded.
TableRecorder* gRecorder = nullptr;
std::function<void()> gGameEndSink;

// A record's sides are seat 0's partnership ("us") and seat 1's; the table keeps its scores
// from the local seat's side, which online may be seat 1's.
bool LocalSideIsSeatOnes(const GamePlayScript& table) {
  // Partners sit opposite each other, so odd seats form one side: local seat 3 gives 3 % 2 == 1
  // and true, local seat 2 gives false.
  return table.LocalSeatId() % 2 == 1;
}

// For a local seat 3, {us 120, them 60} becomes {60, 120}; for seat 0 or 2 it stays as it is.
TeamRoundScore RecordSides(const GamePlayScript& table, TeamRoundScore local) {
  return LocalSideIsSeatOnes(table) ? TeamRoundScore{local.them, local.us} : local;
}

}  // namespace

void TableRecording::SetRecorder(TableRecorder* recorder) {
  gRecorder = recorder;
}

TableRecorder* TableRecording::Recorder() {
  return gRecorder;
}

void TableRecording::Deal(const GamePlayScript& table) {
  if (!gRecorder) return;
  std::array<Hand, TOTAL_PLAYERS> hands;
  for (const auto& seat : table.mAllPlayerList) {
    if (seat->mPlayerSeatID >= 0 && seat->mPlayerSeatID < TOTAL_PLAYERS) {
      // Filed by seat number, not by place in the list. A seat number out of range is skipped.
      hands[static_cast<std::size_t>(seat->mPlayerSeatID)] = seat->mPlayCards;
    }
  }
  if (IsOnlineTable(GamePlayScript::mTableType)) {
    // The seats as the table was seated: a player who went before this device dealt (and whose
    // seat the computer plays by then on some devices, not yet on others) is still a player.
    std::vector<SeatRecord> seats(TOTAL_PLAYERS);
    for (const SeatIdentity& seat : table.Seating()) {
      if (seat.seatId >= 0 && seat.seatId < TOTAL_PLAYERS)
        seats[static_cast<std::size_t>(seat.seatId)] = {seat.playerId, seat.isComputer};
    }
    // The seats go out before the deal, and only for online tables.
    gRecorder->OnSeats(seats);
  }
  gRecorder->OnDeal(table.mCurrentCardDeckIndices, hands, table.mNestCards);
}

void TableRecording::Opener(const GamePlayScript& table) {
  if (gRecorder) gRecorder->OnBiddingOpener(table.GetCurrentPlayerIndex());
}

void TableRecording::Bid(const GamePlayScript& table, const VarnelPlayer& seat) {
  // The auction must already hold this bid: a seat marked as passed is recorded as kBidPass, any
  // other with the table's current amount. A later bid would overwrite that amount. The seat
  // number indexes the array directly and must be valid.
  const int amount = table.mAuction.mBidPassed[static_cast<std::size_t>(seat.mPlayerSeatID)]
                         ? kBidPass
                         : table.mGameBidAmount;
  // Online, the room layer traces each bid as the device receives it.
  if (IsLocalTable(GamePlayScript::mTableType))
    engine::Trace::Emit("bid", std::to_string(seat.mPlayerSeatID) + " " + std::to_string(amount));
  if (gRecorder) gRecorder->OnBid(seat.mPlayerSeatID, amount);
}

void TableRecording::BidWinner(const GamePlayScript& table) {
  if (gRecorder) gRecorder->OnBidWinner(table.mGameBidWinner, table.mGameBidAmount);
}

void TableRecording::TrickPlayStarts(const GamePlayScript& table) {
  if (!gRecorder) return;
  gRecorder->OnTrump(table.mTrumpSuiteIndex);
  // The same field held the dealt nest in Deal; by now it must hold the cards put back.
  gRecorder->OnNestDiscarded(table.mNestCards);
}

void TableRecording::CardPlayed(const GamePlayScript& table) {
  // The card must already be in the trick, because its last entry is taken as the one just played.
  if (table.mTrick.empty()) return;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("card", std::to_string(table.mTrick.back().seat) + " " +
                                    table.mTrick.back().card.ToString());
  if (!gRecorder) return;
  gRecorder->OnCardPlayed(table.mTrick.back().seat, table.mTrick.back().card);
}

void TableRecording::TrickWon(const GamePlayScript& table) {
  // The winner is read as the seat that plays next, so that index must be set before this call.
  if (gRecorder) gRecorder->OnTrickWon(table.mPlayerIndexToPlayCard);
}

void TableRecording::RoundScored(const GamePlayScript& table) {
  // Both score lists need an entry, since their last ones are read below.
  if (table.mOurTeamScore.empty() || table.mAITeamScore.empty()) return;
  if (engine::Trace::Enabled()) {
    // The trace carries the match totals, while the recorder gets the round's points and the
    // newest score entries.
    const TeamRoundScore totals =
        RecordSides(table, {table.mMatch.OurTotal(), table.mMatch.TheirTotal()});
    engine::Trace::Emit("round-scored",
                        std::to_string(totals.us) + " " + std::to_string(totals.them));
  }
  if (!gRecorder) return;
  gRecorder->OnRoundScored(
      RecordSides(table, table.mRoundPoints),
      RecordSides(table, {table.mOurTeamScore.back(), table.mAITeamScore.back()}));
}

void TableRecording::Stakes(const GamePlayScript& table) {
  if (!gRecorder) return;
  gRecorder->OnStakes(table.SeatStakes());
}

void TableRecording::GameEnd(const GamePlayScript& table, int payout) {
  if (!gRecorder) return;
  gRecorder->OnPayout(table.LocalSeatId(), payout);
  // Local seat 1 winning gives true != true, so Them; local seat 0 winning gives true != false, so
  // Us.
  const bool seatZeroWon = table.mWeWontheBet != LocalSideIsSeatOnes(table);
  gRecorder->OnGameEnd(RecordSides(table, {table.mMatch.OurTotal(), table.mMatch.TheirTotal()}),
                       seatZeroWon ? MatchWinner::Us : MatchWinner::Them);
  // Runs last, when the recorder has both payout and result, and not at all without a recorder.
  if (gGameEndSink) gGameEndSink();
}

void TableRecording::SetGameEndSink(std::function<void()> sink) {
  gGameEndSink = std::move(sink);
}

// Empty text stands for nothing to save, and RestoreInProgress ignores it in turn.
std::string TableRecording::SaveInProgress() {
  return gRecorder ? gRecorder->SaveInProgress() : std::string();
}

void TableRecording::RestoreInProgress(const std::string& text) {
  if (!gRecorder || text.empty()) return;
  gRecorder->RestoreInProgress(text);
}

}  // namespace varnel
