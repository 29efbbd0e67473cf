// The offline saved game as a player meets it: the table saves at its save points, a new
// launch of the app resumes from the save, and the resumed game plays on to a sound end.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/app_preferences.h"
#include "game/simulation/game_record.h"
#include "game/simulation/game_record_check.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/table_autopilot.h"
#include "game/table/table_recording.h"
#include "game/table/table_scene.h"
#include "game/table/table_snapshot.h"
#include "game/table/table_widgets.h"
#include "game/table/table_test_launch.h"

namespace varnel {
namespace {

using engine::GameObject;
using engine::HeadlessHost;

// Plays whole games on a headless table and checks that the offline save can be read back, resumed
// and played to the end. Launch replaces the engine while the preference store lives on, which is
// how a save passes from one run of the app to the next. The tests run until a predicate holds,
// copy or alter the saved text, launch again with resume on, and compare the new table with the
// saved record. Static members of GamePlayScript and TableRecording outlive an engine, so TearDown
// puts them back.
engine::PreferenceStore& Prefs() {
  return AppPreferences::Store();
}

// Each Launch reassigns table_, so whatever a test needs from the earlier table (hands, trick,
// trump) must be copied out before the next Launch.
class SavedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // Chosen once per test and not in Launch, because a save has to survive from one launch to the
    // next.
    AppPreferences::UseMemoryStore();
    engine::Time::SetTimeScale(8);
  }
  void TearDown() override {
    // The recorders are locals of the test body and are already gone here, so the pointer is
    // cleared before the host is torn down.
    TableRecording::SetRecorder(nullptr);
    GamePlayScript::mAutopilot = false;
    GamePlayScript::isSavedGameExists = false;
    GamePlayScript::mTableType = Constants::OFFLINE;
    host_.reset();
    engine::Time::SetTimeScale(1);
  }

  // A new launch of the app: a fresh engine, the same preferences. `resume` answers the menu's
  // resume question with yes.
  void Launch(std::uint64_t seed, bool autopilot, bool resume, int tableType = Constants::OFFLINE) {
    host_.reset();
    host_.emplace();
    engine::Time::SetTimeScale(8);
    table_ = testing::BootTable(*host_, {.seed = seed,
                                         .tableType = tableType,
                                         .stake = 1000,
                                         .savedGame = resume,
                                         .autopilot = autopilot});
    // A fatal assertion leaves only this helper, not the test that called it. Callers therefore
    // wrap Launch in ASSERT_NO_FATAL_FAILURE, or they would go on with a null table.
    ASSERT_NE(table_, nullptr);
  }
  bool RunUntil(const std::function<bool()>& pred, double timeout) {
    return host_->RunUntil(pred, timeout);
  }
  VarnelPlayer* Seat(int s) { return table_->GetPlayerObject(s); }
  // The raw text in the store, without the checks that ReadGameDataFromPreferences makes.
  std::string Saved() { return Prefs().GetString(GamePlayScript::kSavedGameKey); }

  std::optional<HeadlessHost> host_;
  GamePlayScript* table_ = nullptr;
};

TEST_F(SavedGame, EverySnapshotOfAGameReadsBackToTheSameBytesAndTheSameTable) {
  ASSERT_NO_FATAL_FAILURE(Launch(5, true, false));
  std::map<int, std::vector<std::string>> byState;
  // Filling the record inside the callback takes a snapshot at every announced state, including
  // those at which the game itself would not save.
  table_->onGameStateChanged.Subscribe([&](int state) {
    table_->CopyGameDatatoDataSerializableClass();
    byState[state].push_back(SnapshotToJson(table_->mVarnelData));
  });
  ASSERT_TRUE(RunUntil([&] { return table_->mIsShowingScoreScene; }, 3600));
  // The loop below would pass without checking a state that never occurred, so each of these must
  // have been seen at least once.
  for (int state : {1, 2, 7, 8, 9, 10, 11, 13, 14}) {
    ASSERT_FALSE(byState[state].empty()) << "state " << state;
  }
  for (const auto& [state, snapshots] : byState) {
    for (const std::string& json : snapshots) {
      VarnelData back;
      ASSERT_TRUE(ApplySnapshotJson(json, back));
      // Comparing text with text catches a field that is written but not read back, as it would
      // return with its default value.
      ASSERT_EQ(SnapshotToJson(back), json) << "state " << state;
      // Only states 7 to 11 are held to the resume check; snapshots of the others need only
      // survive the round trip.
      if (state >= 7 && state <= 11) {
        EXPECT_EQ(CheckSavedGame(back), std::nullopt) << json;
      }
    }
  }
}

// The chosen moment fills most of the record: with three tricks done and two cards down, 12 + 2 of
// the 36 dealt cards have left the hands and 22 are still held.
TEST_F(SavedGame, ATableAppliesItsOwnSnapshotAndFillsTheSameRecordAgain) {
  ASSERT_NO_FATAL_FAILURE(Launch(9, true, false));
  ASSERT_TRUE(RunUntil(
      [&] {
        return table_->mGameState == eGamePlayExistingTrickCardPlayState &&
               table_->mTrickRoundCount == 3 && table_->mTrick.size() == 2;
      },
      600));
  table_->CopyGameDatatoDataSerializableClass();
  const std::string before = SnapshotToJson(table_->mVarnelData);
  // Applying resets every player and rebuilds hands, claims and trick from the record. The second
  // fill then overwrites that record, which is why the first text was kept aside.
  table_->CopyGameDataFromDataSerializableClass();
  table_->CopyGameDatatoDataSerializableClass();
  EXPECT_EQ(SnapshotToJson(table_->mVarnelData), before);
}

TEST_F(SavedGame, AGameKilledInTrickPlayResumesFromItsLastSaveAndPlaysToASoundEnd) {
  GameRecorder first(0, 17);
  TableRecording::SetRecorder(&first);
  ASSERT_NO_FATAL_FAILURE(Launch(17, true, false));
  // Into the second round, two cards into its fifth trick.
  ASSERT_TRUE(RunUntil(
      [&] {
        return table_->mGameRound == 1 && table_->mTrickRoundCount == 4 &&
               table_->mTrick.size() == 2;
      },
      3600));
  VarnelData saved;
  ASSERT_TRUE(ApplySnapshotJson(Saved(), saved));
  // The table is two cards further on, but the save still stands at the start of the trick, so the
  // resumed game plays that trick again from its first card.
  EXPECT_EQ(saved.mGameState, eGamePlayNewTrickCardPlayState);
  EXPECT_EQ(saved.mTrickRoundCount, 4);
  EXPECT_EQ(Prefs().GetInt(GamePlayScript::kBetAmountKey), 1000);
  // The app dies here: nothing after the last save reaches the next launch.
  TableRecording::SetRecorder(nullptr);

  GameRecorder resumed(0, 17);
  TableRecording::SetRecorder(&resumed);
  // The seed differs from the first launch, so matching hands must come from the save and not from
  // a repeated deal.
  ASSERT_NO_FATAL_FAILURE(Launch(99, true, true));
  // Set before loadSavedGame has finished its waits, so the resume must replace it. As 500 is also
  // the fallback of GetSavedBetAmount, a lost key would fail the check below too.
  GamePlayScript::mBetAmount = 500;  // what a menu may have written since: the save's stake holds
  // The flag drops both on a resume and when a save is refused, so the state, trick count and
  // hands checked next are what prove the resume.
  ASSERT_TRUE(RunUntil([&] { return !GamePlayScript::isSavedGameExists; }, 5));
  EXPECT_EQ(table_->mGameState, eGamePlayNewTrickCardPlayState);
  EXPECT_EQ(table_->mTrickRoundCount, 4);
  EXPECT_EQ(GamePlayScript::mBetAmount, 1000);
  for (int s = 0; s < 4; ++s) {
    Hand hand;
    for (const std::string& name : saved.HandOf(s)) {
      // Clear blanks the texts without shrinking the list, so slots of cards already played remain
      // as empty strings and are skipped.
      if (!name.empty()) hand.push_back(*CardName::Parse(name));
    }
    EXPECT_EQ(Seat(s)->mPlayCards, hand) << "seat " << s;
  }
  // Every card that is not in a hand is out of sight.
  std::set<std::string> inHands;
  for (int s = 0; s < 4; ++s) {
    for (CardName c : Seat(s)->mPlayCards) inHands.insert(c.ToString());
  }
  // No trick is under way in this state, so cards in hands are the only ones that may be active.
  for (auto& card : table_->mCardsDeck->mCardObjects) {
    if (card && !inHands.count(card->GetComponent<Card>()->Name().ToString())) {
      EXPECT_FALSE(card->activeSelf()) << card->name();
    }
  }
  ASSERT_TRUE(RunUntil([&] { return resumed.record().finished; }, 3600));
  // This recorder saw only the resumed part live; the earlier steps come from the record text
  // stored with the save. A gap or a repeat where the two join would show up here.
  const std::vector<std::string> problems = CheckGameRecord(resumed.record());
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GE(resumed.record().rounds.size(), 2u);
  // The final score removes the save; the stake's amount stays.
  ASSERT_TRUE(RunUntil([&] { return table_->mScorePanelReady; }, 30));
  EXPECT_FALSE(Prefs().HasKey(GamePlayScript::kSavedGameKey));
  EXPECT_FALSE(Prefs().HasKey(GamePlayScript::kBetStatusKey));
  EXPECT_EQ(Prefs().GetInt(GamePlayScript::kBetAmountKey), 1000);
}

TEST_F(SavedGame, AResumedTrickUnderWayGivesTheTurnToTheNextSeatWithOnlyItsLegalCards) {
  ASSERT_NO_FATAL_FAILURE(Launch(23, true, false));
  // Three cards down, seat 3 played last: the local seat follows.
  ASSERT_TRUE(RunUntil(
      [&] {
        return table_->mGameState == eGamePlayExistingTrickCardPlayState &&
               table_->mTrick.size() == 3 && table_->mTrick.back().seat == 3;
      },
      3600));
  // Both calls are needed: the write stores the record as last filled, which would otherwise be
  // from an earlier save point and not from the middle of this trick.
  table_->CopyGameDatatoDataSerializableClass();
  table_->WriteGameDataToPreferences();
  const Hand hand = Seat(0)->mPlayCards;
  const TrickTable trick = table_->mTrick;
  const char trump = table_->TrumpLetter();

  // Autopilot is off so that the local seat's turn stays open for inspection and for the tap.
  ASSERT_NO_FATAL_FAILURE(Launch(1, false, true));
  ASSERT_TRUE(RunUntil([&] { return !GamePlayScript::isSavedGameExists; }, 5));
  EXPECT_TRUE(Seat(0)->IsTurnIndicatorShown());
  EXPECT_EQ(table_->mGameState, eGamePlayExistingTrickCardPlayState);
  EXPECT_EQ(table_->GetCurrentPlayerIndex(), 0);
  EXPECT_EQ(table_->mTrick, trick);
  // Leaves time for the quarter-second moves that PlaceTrickCardsOnTable starts.
  host_->RunFor(0.5);
  int playable = 0;
  GameObject* legal = nullptr;
  for (CardName c : hand) {
    GameObject* card = table_->mCardsDeck->FindCardObject(c);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->activeSelf()) << c;
    // The expected answer comes from the rule for recorded plays, not from the seat's own marking
    // of valid cards, so the two are checked against each other.
    const bool allowed = IsLegalRecordedPlay(hand, trick.front().card, trump, c);
    EXPECT_EQ(IsInteractable(card), allowed) << c;
    if (allowed) {
      ++playable;
      legal = card;
    }
  }
  // Also guarantees that legal is set before it is tapped.
  ASSERT_GT(playable, 0);
  for (const PlayedCard& played : trick) {
    EXPECT_TRUE(table_->mCardsDeck->FindCardObject(played.card)->activeSelf()) << played.card;
  }
  // The player's tap completes the trick and play goes on.
  ASSERT_TRUE(host_->Tap(legal->Path()));
  ASSERT_TRUE(RunUntil(
      [&] { return table_->mTrickRoundCount == static_cast<int>(9 - hand.size() + 1); }, 10));
}

TEST_F(SavedGame, SpoiledSavesAreDeletedAndANewGameIsDealt) {
  ASSERT_NO_FATAL_FAILURE(Launch(31, true, false));
  ASSERT_TRUE(RunUntil([&] { return Prefs().HasKey(GamePlayScript::kSavedGameKey); }, 600));
  const std::string good = Saved();
  // Replaces the first match only. A pattern that is not found fails the test, since the unspoiled
  // save would otherwise be tried.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  VarnelData d;
  ASSERT_TRUE(ApplySnapshotJson(good, d));
  const std::string firstCard = "\"" + d.mPlayerSelfCards[0] + "\"";
  const std::string secondCard = "\"" + d.mPlayerSelfCards[1] + "\"";
  // Each entry breaks one thing. The huge number goes in front of the old value, which moves to a
  // key named x, so the text stays well-formed and only the amount is out of range.
  const std::vector<std::pair<const char*, std::string>> spoiled = {
      {"bad JSON", good.substr(0, good.size() / 2)},
      {"a card twice", replaced(secondCard, firstCard)},
      {"a missing card", replaced(firstCard, "\"\"")},
      {"a bad state", replaced("\"mGameState\":7", "\"mGameState\":3")},
      {"a huge number",
       replaced("\"mGameBidAmount\":", "\"mGameBidAmount\":99999999999999,\"x\":")},
      {"not an object", "no_data"},
  };
  for (const auto& [what, text] : spoiled) {
    SCOPED_TRACE(what);
    Prefs().SetString(GamePlayScript::kSavedGameKey, text);
    ASSERT_NO_FATAL_FAILURE(Launch(31, true, true));
    ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 10));
    // The auction is not a save state, so the new game has not written a save of its own yet and a
    // key found here would be the spoiled one.
    EXPECT_FALSE(Prefs().HasKey(GamePlayScript::kSavedGameKey));
    for (int s = 0; s < 4; ++s) EXPECT_EQ(Seat(s)->mPlayCards.size(), 9u);
  }
}

TEST_F(SavedGame, OnlyOfflineGamesSaveAndOnlyANewOfflineGameDeletesTheSave) {
  // In the first round's auction there is nothing to save yet.
  ASSERT_NO_FATAL_FAILURE(Launch(41, true, false));
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 10));
  // A pause does try to write, but WriteGameDataToPreferences refuses any state outside the save
  // states.
  table_->OnApplicationPause(true);
  EXPECT_FALSE(Prefs().HasKey(GamePlayScript::kSavedGameKey));
  // Starting a lone-device table leaves the offline save alone.
  Prefs().SetString(GamePlayScript::kSavedGameKey, "{}");
  // Only the presence of the text matters here, as nothing resumes from it.
  ASSERT_NO_FATAL_FAILURE(Launch(41, true, false, Constants::FAKE_MULTIPLAYER));
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 10));
  table_->OnApplicationPause(true);
  EXPECT_EQ(Saved(), "{}");
  // A new offline game does.
  ASSERT_NO_FATAL_FAILURE(Launch(41, true, false));
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameDealCardsState; }, 10));
  EXPECT_FALSE(Prefs().HasKey(GamePlayScript::kSavedGameKey));
}

TEST_F(SavedGame, ASaveAfterTheLastTrickResumesOnTheRoundsResultScreen) {
  ASSERT_NO_FATAL_FAILURE(Launch(47, true, false));
  std::string atRoundEnd;
  // Reads the store at the moment the result screen is announced and keeps the first text only;
  // the save in it was made one step earlier, while the winning team was being decided.
  table_->onGameStateChanged.Subscribe([&](int state) {
    if (state == eGameShowResultScreen && atRoundEnd.empty()) atRoundEnd = Saved();
  });
  ASSERT_TRUE(RunUntil([&] { return !atRoundEnd.empty(); }, 600));
  VarnelData saved;
  ASSERT_TRUE(ApplySnapshotJson(atRoundEnd, saved));
  EXPECT_EQ(saved.mGameState, eGameDecideWinningTeamState);
  Prefs().SetString(GamePlayScript::kSavedGameKey, atRoundEnd);

  ASSERT_NO_FATAL_FAILURE(Launch(2, true, true));
  // OnContinueGameButtonClick sends every state outside trick play straight to the result dialog,
  // without setting up hands or a turn.
  ASSERT_TRUE(RunUntil([&] { return table_->mResultPanelReady; }, 5));
  EXPECT_EQ(table_->mGameState, eGameShowResultScreen);
  // The saved total must come through the resume unchanged, with the round's points not added a
  // second time.
  EXPECT_EQ(table_->mOurTeamScore, saved.mOurPlayerTeamScore);
  // The result screen's countdown leads into the next round's deal.
  ASSERT_TRUE(RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 30));
  for (int s = 0; s < 4; ++s) EXPECT_EQ(Seat(s)->mPlayCards.size(), 9u);
}

}  // namespace
}  // namespace varnel
