/*
 * Checks the definitions, the merge and the progress text on their own, then the handler against
 * an in-process backend. The fixture starts the services for one device name and collects the ids
 * of completed achievements; a test logs in, reports events, and advances the host's time so that
 * delayed saves and backend answers can happen. Results are read in three places: the handler's
 * record in memory, the record the backend holds, and the number of write requests sent.
 */
#include "game/services/achievements_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/json_helper.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/services/services_test_fixture.h"
#include "game/services/update_user_data.h"
#include "game/ui/dialog_template.h"
#include "platform/backend/in_process_backend.h"
#include "platform/device_facts.h"
#include "platform/localization_table.h"

using namespace varnel;

namespace {

class AchievementsHandlerTest : public ServicesTest {
 protected:
  void SetUp() override {
    StartServices("device-ach");
    // The event is static and the handler captures this fixture, so TearDown has to unsubscribe
    // before the fixture goes away.
    completions_ = AchievementsHandler::onAchievementComplete.Subscribe(
        [this](const Achievement& a) { completed_.push_back(a.achievementID()); });
  }
  void TearDown() override {
    AchievementsHandler::onAchievementComplete.Unsubscribe(completions_);
    StopServices();
  }
  // Hides the base version and adds the check that login produced a record, which Entry relies on.
  void LogIn() {
    ServicesTest::LogIn();
    ASSERT_TRUE(handler()->achievementsData().has_value());
  }
  AchievementsHandler* handler() { return PlayFabManager::achievements(); }
  const AchievementData& Entry(AchievementID id) {
    return *handler()->achievementsData()->Find(AchievementIDName(id));
  }
  // Reads what reached the backend, while Entry reads the handler's memory. The two differ while a
  // write is waiting or has failed.
  std::optional<AchievementsData> StoredRecord() {
    return JSONHelper::DeSerializeJSON<AchievementsData>(Stored("achievements"));
  }
  // A first login already writes once, so tests compare this count with an earlier one and not
  // with a fixed number.
  int Writes() const { return backend_->SentCount("UpdateUserData"); }

  engine::Event<const Achievement&>::Token completions_ = 0;
  std::vector<std::string> completed_;
};

TEST(Achievements, ThirteenDefinitionsWithDistinctIdsInEnumerationOrder) {
  const auto& definitions = DefaultAchievements();
  ASSERT_EQ(definitions.size(), 13u);
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    // Casting the index ties three orders together: the enumeration, the name table and the
    // definitions list.
    EXPECT_EQ(definitions[i].achievementID(), AchievementIDName(static_cast<AchievementID>(i)));
    EXPECT_GT(definitions[i].stepsToComplete(), 0);
    EXPECT_GT(definitions[i].completionReward(), 0);
  }
}

TEST(Achievements, AShortOrReorderedStoredRecordMergesById) {
  const std::vector<Achievement> definitions = {Achievement("play1game", "A", "a", 1, 10, ""),
                                                Achievement("play25games", "B", "b", 25, 20, ""),
                                                Achievement("win1game", "C", "c", 1, 30, "")};
  // Reordered, short (no play25games), one target out of date, one id no definition knows.
  const auto merged = MergeAchievements(
      definitions, {AchievementData("win1game", 1, 1), AchievementData("gone", 2, 5),
                    AchievementData("play1game", 0, 7)});
  // Three definitions plus the one unknown entry give 4.
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0].achievementID(), "play1game");
  EXPECT_EQ(merged[0].stepsToComplete(), 1);  // the definition's target wins
  EXPECT_EQ(merged[1].achievementID(), "play25games");
  EXPECT_EQ(merged[1].StepsText(), "0/25");
  EXPECT_EQ(merged[2].achievementID(), "win1game");
  EXPECT_EQ(merged[2].completedSteps(), 1);
  EXPECT_EQ(merged[3].achievementID(), "gone");  // kept for a version that knows it again
}

TEST(Achievements, ProgressTextAndBar) {
  AchievementData entry("play25games", 3, 25);
  EXPECT_EQ(entry.StepsText(), "3/25");
  // 3 / 25 = 0.12.
  EXPECT_FLOAT_EQ(entry.Progress(), 0.12f);
}

TEST_F(AchievementsHandlerTest, AFirstLoginCreatesTheRecordAndWritesItAtOnce) {
  LogIn();
  auto stored = StoredRecord();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->achievements.size(), 13u);
  EXPECT_EQ(stored->achievements[1].achievementID(), "play25games");
  EXPECT_EQ(stored->achievements[1].stepsToComplete(), 25);
  // The flag is cleared by the backend's confirmation, so this shows that the write was answered
  // and not just sent.
  EXPECT_FALSE(handler()->unsaved());
}

TEST_F(AchievementsHandlerTest, AnIncrementPastTheTargetClampsCompletesAndPaysOnce) {
  LogIn();
  const int coins = PlayerProfile::totalCoins();
  // Seven steps against a target of 5: the count stops at 5 and the reward of 500 is paid before
  // any save runs.
  handler()->IncrementAchievement(AchievementID::win5games, 7);
  EXPECT_EQ(Entry(AchievementID::win5games).completedSteps(), 5);
  EXPECT_TRUE(Entry(AchievementID::win5games).completed());
  EXPECT_EQ(completed_, std::vector<std::string>{"win5games"});
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 500);
  // One second covers the 0.5 s save delay, so the write belonging to the completion is already in
  // the count taken next.
  host_.RunFor(1);
  const int writes = Writes();
  handler()->IncrementAchievement(AchievementID::win5games, 1);
  host_.RunFor(1);
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 500);
  EXPECT_EQ(completed_.size(), 1u);
  EXPECT_EQ(Writes(), writes);  // no save is scheduled for a completed achievement
  EXPECT_TRUE(StoredRecord()->Find("win5games")->completed());
}

TEST_F(AchievementsHandlerTest, ABurstOfIncrementsIsWrittenOnce) {
  LogIn();
  const int writes = Writes();
  AchievementsHandler::ReportRoundPlayed();
  host_.RunFor(0.2);
  AchievementsHandler::ReportRoundPlayed();
  host_.RunFor(0.2);
  AchievementsHandler::ReportRoundPlayed();
  host_.RunFor(0.45);
  // The last report came at 0.4 s, so the save is due at 0.9 s. The clock stands at 0.85 s here
  // and at 1.05 s after the next run.
  EXPECT_EQ(Writes(), writes);  // 0.5 s after the last one
  host_.RunFor(0.2);
  EXPECT_EQ(Writes(), writes + 1);
  EXPECT_EQ(StoredRecord()->Find("play50gamerounds")->StepsText(), "3/50");
}

TEST_F(AchievementsHandlerTest, GoingToTheBackgroundWritesAtOnce) {
  LogIn();
  const int writes = Writes();
  AchievementsHandler::ReportGamePlayed();
  handler()->OnApplicationPause(true);
  host_.Step();
  EXPECT_EQ(Writes(), writes + 1);
  // Longer than the 0.5 s delay, so a timer left running would show up as a second write.
  host_.RunFor(1);
  EXPECT_EQ(Writes(), writes + 1);  // the pending delayed save went with it
}

TEST_F(AchievementsHandlerTest, WithoutNetworkIncrementsAreDropped) {
  LogIn();
  platform::DeviceFacts::SetReachabilityOverride(false);
  AchievementsHandler::ReportGameWon();
  EXPECT_EQ(Entry(AchievementID::win1game).completedSteps(), 0);
}

TEST_F(AchievementsHandlerTest, AStoredRecordIsMergedAndAnEmptyOneReplaced) {
  LogIn();
  // One entry out of thirteen is stored. The merge adds the other twelve and puts win20games at
  // index 9, its place in the definitions.
  handler()->LoadAchievementsData(
      R"({"achievements":[{"_achievementID":"win20games","_completedSteps":4,)"
      R"("_stepsToComplete":20,"_completed":false}]})");
  EXPECT_EQ(handler()->achievementsData()->achievements.size(), 13u);
  EXPECT_EQ(Entry(AchievementID::win20games).StepsText(), "4/20");
  EXPECT_EQ(handler()->achievementsData()->achievements[9].achievementID(), "win20games");

  const int writes = Writes();
  // The 4 steps loaded above were not marked unsaved, so no local copy exists that could bring
  // them back into the fresh record.
  handler()->LoadAchievementsData(R"({"achievements":[]})");
  EXPECT_EQ(Entry(AchievementID::win20games).StepsText(), "0/20");
  host_.Step();
  EXPECT_EQ(Writes(), writes + 1);  // the fresh record is written at once
}

TEST_F(AchievementsHandlerTest, ACompletionWhoseWriteNeverLandedIsSentAgainAndNotPaidTwice) {
  LogIn();
  // Taken before the win, to serve later as the outdated record that the next login receives.
  const std::string before = JSONHelper::SerializeJSON(*StoredRecord());
  const int coins = PlayerProfile::totalCoins();
  // Six failures use up the first attempt and its retries; with one fewer, the last retry would
  // land and the local copy would be dropped.
  backend_->FailNext("UpdateUserData", platform::kBackendServiceUnavailable, 6);
  AchievementsHandler::ReportGameWon();
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 200);
  host_.RunFor(40);  // the write and its five retries all fail
  EXPECT_EQ(UpdateUserData::ActiveWriters(), 0u);
  EXPECT_TRUE(handler()->unsaved());
  EXPECT_FALSE(StoredRecord()->Find("win1game")->completed());

  // The next login reads the old record from the backend; the kept copy is folded in.
  handler()->LoadAchievementsData(before);
  EXPECT_TRUE(Entry(AchievementID::win1game).completed());
  // win1game is already completed by the fold, so this win pays nothing; the longer win
  // achievements still gain a step.
  AchievementsHandler::ReportGameWon();
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 200);
  EXPECT_EQ(completed_.size(), 1u);
  // The failures are used up by now, so the record sent by the load and the delayed save after the
  // second win can land.
  host_.RunFor(1);
  EXPECT_TRUE(StoredRecord()->Find("win1game")->completed());
  EXPECT_FALSE(handler()->unsaved());
}

}  // namespace
