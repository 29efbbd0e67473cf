#include "game/simulation/table_game_source.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/app_preferences.h"
#include "game/core/player_preference.h"
#include "game/services/player_profile.h"
#include "game/simulation/game_record_check.h"
#include "game/table/game_play_script.h"
#include "game/table/table_recording.h"
#include "game/table/table_scene.h"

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

TEST(TableGameSource, TheAutopilotPlaysWholeGamesThroughTheHitTestAndIntoANewMatch) {
  // The table reports every step to a recorder, and the record is judged by the independent
  // check, which works the rules out for itself: legal plays, trick winners, 120 points a round,
  // the score against the bid and the match's end. The autopilot taps the way a person does.
  engine::Time::SetTimeScale(8);
  for (std::uint64_t seed : {3u, 21u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::HeadlessHost host;
    // Coins enough for the next match's stake, whatever the first one cost.
    AppPreferences::UseMemoryStore();
    PlayerProfile::ResetForTests();
    PlayerPreference::coins(10000);
    GameRecorder recorder(0, seed);
    TableRecording::SetRecorder(&recorder);
    engine::Random::SeedAll(seed);
    WriteOfflineLaunchSettings();
    GamePlayScript::mAutopilot = true;
    RegisterTableScenes();
    host.Boot("GameScene");
    GamePlayScript* table = GamePlayScript::mObjInstance.get();
    ASSERT_TRUE(host.RunUntil([&] { return recorder.record().finished; }, 3600));
    TableRecording::SetRecorder(nullptr);
    table = GamePlayScript::mObjInstance.get();
    ASSERT_NE(table, nullptr);
    const GameRecord& record = recorder.record();
    const std::vector<std::string> problems = CheckGameRecord(record);
    // Played for the launch stake against computer seats of 500, and paid as the outcome says.
    EXPECT_EQ(record.stakes, (std::array<int, TOTAL_PLAYERS>{500, 500, 500, 500}));
    EXPECT_EQ(record.payout, record.winner == MatchWinner::Us ? 1000 : 0);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_GE(record.rounds.size(), 2u);
    EXPECT_GE(std::max(record.totals.us, record.totals.them), 300);
    EXPECT_NE(record.totals.us, record.totals.them);
    EXPECT_TRUE(table->widgets().scorePanel->activeSelf());
    // Once the score panel is up the game is paid: the coins, experience and counters are what
    // the record's own rounds give.
    ASSERT_TRUE(host.RunUntil([&] { return table->mScorePanelReady; }, 5));
    const bool won = record.winner == MatchWinner::Us;
    int roundsWon = 0;
    for (const RoundRecord& round : record.rounds)
      if ((round.bidWinner == 0 || round.bidWinner == 2) && round.points.us >= round.bidAmount)
        ++roundsWon;
    const int rounds = static_cast<int>(record.rounds.size());
    EXPECT_EQ(PlayerProfile::totalCoins(), 10000 - 500 + (won ? 1000 : 0));
    EXPECT_EQ(PlayerProfile::playerXP(), 100 + 20 * rounds + 50 * roundsWon + (won ? 500 : 0));
    EXPECT_EQ(PlayerProfile::gamesPlayed(), 1);
    EXPECT_EQ(PlayerProfile::gameRoundsPlayed(), rounds);
    EXPECT_EQ(PlayerProfile::gameRoundsWon(), roundsWon);
    EXPECT_EQ(PlayerProfile::gamesWon(), won ? 1 : 0);
    // The score panel's button starts a new match: a fresh deal with empty score lists.
    ASSERT_TRUE(host.RunUntil([&] { return table->mGameState == eGameBiddingState; }, 30));
    EXPECT_TRUE(table->mOurTeamScore.empty());
    EXPECT_EQ(table->mGameRound, 0);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(table->GetPlayerObject(s)->mPlayCards.size(), 9u);
    engine::SceneManager::DestroyAll();
    GamePlayScript::mAutopilot = false;
  }
  engine::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace varnel
