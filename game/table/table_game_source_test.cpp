/*
 * Plays one seeded game through the table source into a recorder, then checks the record as a
 * whole and round by round, and that the static recorder and autopilot flag are cleared
 * afterwards.
 */
#include "game/table/table_game_source.h"

#include <gtest/gtest.h>

#include "game/table/game_play_script.h"
#include "game/table/game_record_check.h"
#include "game/table/table_recording.h"

namespace varnel {
namespace {

TEST(TableGameSource, RecordsAWholeGameAsTheTablePlaysItAndLeavesNoRecorderBehind) {
  ASSERT_EQ(TableGameSource::LoadSkin(), "");
  TableGameSource source(8);
  GameRecorder recorder(0, GameSeed(3, 0));
  source.PlayGame(recorder.record().seed, recorder);
  const GameRecord& record = recorder.record();
  ASSERT_TRUE(record.finished) << record.error;
  auto problems = CheckGameRecord(record);
  // front() is evaluated only when the expectation fails, so never on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_FALSE(record.rounds.empty());
  // Every step of a round reached the record.
  for (const RoundRecord& round : record.rounds) {
    EXPECT_EQ(round.tricks.size(), 9u);
    EXPECT_GE(round.bids.size(), 3u);
    EXPECT_NE(round.trump, kNoTrump);
    EXPECT_TRUE(round.scored);
  }
  EXPECT_EQ(TableRecording::Recorder(), nullptr);
  EXPECT_FALSE(GamePlayScript::mAutopilot);
}

}  // namespace
}  // namespace varnel
