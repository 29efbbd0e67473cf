// The table shown again from a snapshot, as a returning player meets it: snapshots taken from a
// seeded game at each state, with the local seat acting and not, applied to a fresh table that
// was in its own auction, and the screen checked for the turn ring, the timer, the playable
// cards and the panels; the turn's last seconds at the edges of their thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/game.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/table_autopilot.h"
#include "game/table/table_scene.h"
#include "game/table/table_snapshot.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"
#include "game/table/trick_rules.h"
#include "game/ui/dialog_box.h"
#include "game/table/table_test_launch.h"

namespace varnel {
namespace {

using engine::GameObject;
using engine::HeadlessHost;

struct Snapshot {
  int state = 0;
  bool localActs = false;
  std::string game, bid;
};

class TableRebuild : public ::testing::Test {
 protected:
  void TearDown() override {
    GamePlayScript::mAutopilot = false;
    GamePlayScript::mTableType = Constants::OFFLINE;
    host_.reset();
    engine::Time::SetTimeScale(1);
  }

  void Launch(std::uint64_t seed, bool autopilot) {
    host_.reset();
    host_.emplace();
    // Turn timers run at every table type but the offline one.
    table_ = testing::BootTable(*host_, {.seed = seed,
                                         .tableType = Constants::FAKE_MULTIPLAYER,
                                         .autopilot = autopilot});
    ASSERT_NE(table_, nullptr);
  }

  int ActingSeat() const {
    const int state = table_->mGameState;
    if (state == eGameTrumpChooseState || state == eGameCardDiscardState)
      return table_->mGameBidWinner;
    return table_->GetCurrentPlayerIndex();
  }

  // Plays a seeded game by autopilot and keeps the first snapshot of every state wanted, once
  // with the local seat acting and once with another seat acting, taken when the acting seat's
  // turn has begun (its timer runs) or, in states without a turn, on entering the state.
  std::map<std::pair<int, bool>, Snapshot> Capture(std::uint64_t seed) {
    std::map<std::pair<int, bool>, Snapshot> shots;
    Launch(seed, true);
    auto take = [&] {
      const int state = table_->mGameState;
      const bool turnState = state == eGameBiddingState || state == eGameTrumpChooseState ||
                             state == eGameCardDiscardState ||
                             state == eGamePlayNewTrickCardPlayState ||
                             state == eGamePlayExistingTrickCardPlayState;
      VarnelPlayer* acting = table_->GetPlayerObject(ActingSeat());
      if (turnState &&
          !(acting && acting->IsTurnTimerRunning() && acting->GetCurrentTimerSeconds() > 0.2f)) {
        return;
      }
      const bool local = turnState && ActingSeat() == 0;
      auto key = std::make_pair(state, local);
      if (shots.count(key)) return;
      table_->CopyGameDatatoDataSerializableClass();
      table_->CopyBidGameDataToDataSerializableClass();
      shots[key] = {state, local, SnapshotToJson(table_->mVarnelData),
                    SnapshotToJson(table_->mDunlo_BidData)};
    };
    host_->RunUntil(
        [&] {
          take();
          return table_->mGameRound >= 3;
        },
        3600);
    return shots;
  }

  // A fresh table in its own auction takes the snapshot, as a device returning to the room does,
  // and is rebuilt from `prev` with `seconds`. `setUp` sets the table as the device left it.
  void RebuildFrom(const Snapshot& shot, std::optional<int> prev, float seconds,
                   const std::function<void()>& setUp = {}) {
    ASSERT_NO_FATAL_FAILURE(Launch(99, false));
    ASSERT_TRUE(host_->RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 30));
    host_->RunFor(1.0);
    Freeze();
    if (setUp) setUp();
    const int before = prev.value_or(table_->mGameState);
    ASSERT_TRUE(ApplySnapshotJson(shot.game, table_->mVarnelData));
    ASSERT_TRUE(ApplySnapshotJson(shot.bid, table_->mDunlo_BidData));
    table_->CopyGameDataFromDataSerializableClass();
    table_->CopyBidGameDataFromDataSerializableClass();
    rebuilt_ = false;
    table_->onTableRebuilt.Subscribe([this](int) { rebuilt_ = true; });
    table_->HandleGameUISetupToPlayer(before, seconds);
    ASSERT_TRUE(rebuilt_);
    // The cards' moves and the panels' slides settle.
    host_->RunFor(0.7);
  }

  // The table's own game stops where it is: no routine, timer or countdown moves it on.
  void Freeze() {
    table_->StopAllCoroutines();
    table_->CancelInvoke();
    table_->StopAllTurnTimers();
    for (int s = 0; s < TOTAL_PLAYERS; ++s) {
      table_->GetPlayerObject(s)->ShowTurnIndicatorforProfilePic(false, 0,
                                                                 Constants::FAKE_MULTIPLAYER);
    }
  }

  // The same moment with another seat as the bid winner: the hands of the local seat and that
  // seat change places, as on a device whose partner or opponent won the auction.
  static Snapshot WithBidWinner(Snapshot shot, int winner) {
    VarnelData game;
    EXPECT_TRUE(ApplySnapshotJson(shot.game, game));
    std::swap(game.HandOf(0), game.HandOf(winner));
    game.mGameBidWinner = winner;
    shot.game = SnapshotToJson(game);
    shot.localActs = false;
    return shot;
  }

  std::vector<int> SeatsWithRing() {
    std::vector<int> seats;
    for (int s = 0; s < TOTAL_PLAYERS; ++s) {
      if (table_->GetPlayerObject(s)->IsTurnIndicatorShown()) seats.push_back(s);
    }
    return seats;
  }
  Hand PlayableCards() {
    Hand cards;
    VarnelPlayer* self = table_->GetRealPlayerObject();
    for (GameObject* card : self->PlayCardObjects()) {
      if (card->activeInHierarchy() && IsInteractable(card))
        cards.push_back(card->GetComponent<Card>()->Name());
    }
    return cards;
  }
  static bool Shown(const engine::Ref<GameObject>& object) {
    return object && object->activeInHierarchy();
  }

  std::optional<HeadlessHost> host_;
  GamePlayScript* table_ = nullptr;
  bool rebuilt_ = false;
};

TEST_F(TableRebuild, EveryStateShowsTheActingSeatItsTimerThePlayableCardsAndItsPanels) {
  auto shots = Capture(21);
  const std::vector<std::pair<int, bool>> wanted = {
      {eGameBiddingState, true},
      {eGameBiddingState, false},
      {eGameTrumpChooseState, false},
      {eGameCardDiscardState, false},
      {eGamePlayNewTrickCardPlayState, true},
      {eGamePlayNewTrickCardPlayState, false},
      {eGamePlayExistingTrickCardPlayState, true},
      {eGamePlayExistingTrickCardPlayState, false},
      {eGamePlayDecideTrickRoundWinnerState, false},
      {eGamePlayIdleState, false},
      {eGameDecideWinningTeamState, false},
      {eGameShowResultScreen, false},
  };
  // A second seed gives the local seat a won auction, for its own trump and discard.
  auto more = Capture(4);
  shots.insert(more.begin(), more.end());
  // At a local table a computer bid winner never opens the trump and discard screens; at an
  // online table the others see them while the winner decides.
  for (int state : {eGameTrumpChooseState, eGameCardDiscardState}) {
    ASSERT_TRUE(shots.count({state, true})) << GameStateName(state);
    shots[{state, false}] = WithBidWinner(shots[{state, true}], 3);
  }
  for (auto key : wanted) ASSERT_TRUE(shots.count(key)) << GameStateName(key.first) << key.second;

  for (const auto& [key, shot] : shots) {
    const auto [state, local] = key;
    SCOPED_TRACE(std::string(GameStateName(state)) + (local ? ", local seat acting" : ", other"));
    ASSERT_NO_FATAL_FAILURE(RebuildFrom(shot, std::nullopt, 5.0f));
    const bool turnState = state == eGameBiddingState || state == eGameTrumpChooseState ||
                           state == eGameCardDiscardState ||
                           state == eGamePlayNewTrickCardPlayState ||
                           state == eGamePlayExistingTrickCardPlayState;
    if (turnState) {
      const int acting = ActingSeat();
      EXPECT_EQ(acting == 0, local);
      ASSERT_EQ(SeatsWithRing(), std::vector<int>{acting});
      VarnelPlayer* seat = table_->GetPlayerObject(acting);
      EXPECT_TRUE(seat->IsTurnTimerRunning());
      // Five seconds from the snapshot and the 0.7 s the test let pass since.
      EXPECT_NEAR(seat->GetCurrentTimerSeconds(), 5.7f, 0.15f);
    }
    switch (state) {
      case eGameBiddingState:
        EXPECT_EQ(IsInteractable(table_->widgets().bidButton.get()), local);
        EXPECT_TRUE(PlayableCards().empty());
        break;
      case eGameTrumpChooseState:
        EXPECT_EQ(Shown(table_->widgets().chooseTrumpScene), local);
        EXPECT_TRUE(PlayableCards().empty());
        break;
      case eGameCardDiscardState:
        EXPECT_EQ(Shown(table_->widgets().discardPanel), local);
        EXPECT_TRUE(Shown(table_->widgets().scoreBgRight));
        EXPECT_EQ(PlayableCards().size(), local ? 14u - table_->mDiscardCardObjects.size() : 0u);
        break;
      case eGamePlayNewTrickCardPlayState:
      case eGamePlayExistingTrickCardPlayState: {
        EXPECT_TRUE(Shown(table_->widgets().scoreBgRight));
        EXPECT_FALSE(Shown(table_->widgets().discardPanel));
        VarnelPlayer* self = table_->GetRealPlayerObject();
        Hand expected;
        if (local) {
          const auto led = table_->mFirstTrickRoundCard();
          expected = led ? GetValidCardListForCard(self->mPlayCards, *led, table_->TrumpLetter())
                         : self->mPlayCards;
        }
        Hand playable = PlayableCards();
        std::sort(playable.begin(), playable.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(playable, expected);
        break;
      }
      case eGamePlayDecideTrickRoundWinnerState:
        EXPECT_TRUE(SeatsWithRing().empty());
        EXPECT_TRUE(PlayableCards().empty());
        break;
      case eGamePlayIdleState:
      case eGameDecideWinningTeamState:
      case eGameShowResultScreen:
        EXPECT_TRUE(table_->mIsShowingResultScene);
        EXPECT_TRUE(SeatsWithRing().empty());
        break;
      default:
        break;
    }
  }
}

// A device away over a round's end comes back into the next auction: its own auction had ended
// (three passes), and the snapshot's auction is the one that takes the next bids.
TEST_F(TableRebuild, AnAuctionRebuiltOverAFinishedOneTakesTheNextBids) {
  auto shots = Capture(21);
  ASSERT_TRUE(shots.count({eGameBiddingState, false}));
  ASSERT_NO_FATAL_FAILURE(RebuildFrom(shots[{eGameBiddingState, false}],
                                      eGameDecideWinningTeamState, 5.0f, [this] {
                                        table_->mAuction.mBidPassed = {true, true, true, false};
                                      }));
  const int bidder = table_->GetCurrentPlayerIndex();
  ASSERT_NE(bidder, 0);
  const int amount = table_->mAuction.NextBidAmount();
  table_->onBiddingAmountReceived(bidder, amount);
  EXPECT_EQ(table_->mGameBidAmount, amount);
  EXPECT_EQ(table_->mGameBidWinner, bidder);
  EXPECT_EQ(table_->GetPlayerObject(bidder)->mCurrentBidAmount, amount);
}

// A device back in the middle of a round, after the table it left had ended the round before:
// the rebuilt round still claims its nest and shows its result at its own end.
TEST_F(TableRebuild, ARoundRebuiltAfterTheLastOnesEndStillEnds) {
  auto shots = Capture(21);
  ASSERT_TRUE(shots.count({eGamePlayExistingTrickCardPlayState, false}));
  const Snapshot& shot = shots[{eGamePlayExistingTrickCardPlayState, false}];
  ASSERT_NO_FATAL_FAILURE(Launch(99, true));
  ASSERT_TRUE(host_->RunUntil([this] { return table_->mGameState == eGameShowResultScreen; }, 900));
  Freeze();
  ASSERT_TRUE(ApplySnapshotJson(shot.game, table_->mVarnelData));
  ASSERT_TRUE(ApplySnapshotJson(shot.bid, table_->mDunlo_BidData));
  table_->CopyGameDataFromDataSerializableClass();
  table_->CopyBidGameDataFromDataSerializableClass();
  table_->HandleGameUISetupToPlayer(eGameShowResultScreen, 5.0f);
  // The round's last trick is taken.
  table_->SetGameState(eGamePlayNestCardClaimState);
  table_->HandleGamePlayNestCardClaimState();
  EXPECT_EQ(table_->mGameState, eGamePlayIdleState);
  table_->SetGameState(eGameDecideWinningTeamState);
  table_->HandleDecideWinningGameState();
  EXPECT_TRUE(table_->mIsShowingResultScene);
}

// A bid winner away while the master laid its five back for it comes back into the discard's
// state: its table shows the discard made, and lays nothing again.
TEST_F(TableRebuild, ADiscardAlreadyMadeIsNotMadeAgain) {
  auto shots = Capture(4);
  ASSERT_TRUE(shots.count({eGameCardDiscardState, true}));
  Snapshot shot = shots[{eGameCardDiscardState, true}];
  VarnelData game;
  ASSERT_TRUE(ApplySnapshotJson(shot.game, game));
  Hand hand;
  for (const std::string& text : game.HandOf(0))
    if (auto card = CardName::Parse(text)) hand.push_back(*card);
  ASSERT_EQ(hand.size(), 14u);
  // The master laid back the five richest cards, which a computer would keep.
  std::sort(hand.begin(), hand.end(),
            [](CardName a, CardName b) { return a.Points() > b.Points(); });
  const Hand nest(hand.begin(), hand.begin() + 5);
  const Hand kept(hand.begin() + 5, hand.end());
  game.HandOf(0).assign(game.HandOf(0).size(), "");
  for (std::size_t i = 0; i < kept.size(); ++i) game.HandOf(0)[i] = kept[i].ToString();
  for (std::size_t i = 0; i < nest.size(); ++i) game.mNestCards[i] = nest[i].ToString();
  shot.game = SnapshotToJson(game);

  ASSERT_NO_FATAL_FAILURE(RebuildFrom(shot, eGameTrumpChooseState, 0.0f));
  Hand held = table_->GetRealPlayerObject()->mPlayCards;
  Hand expected = kept;
  std::sort(held.begin(), held.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(held, expected);
  Hand laid = table_->mNestCards;
  Hand expectedNest = nest;
  std::sort(laid.begin(), laid.end());
  std::sort(expectedNest.begin(), expectedNest.end());
  EXPECT_EQ(laid, expectedNest);
  EXPECT_GT(table_->mGameState, eGameCardDiscardState);
}

// The last seconds of a turn, each side of its threshold.
TEST_F(TableRebuild, TheTurnsLastSecondsAreCompletedForTheSeatAtTheThresholds) {
  auto shots = Capture(4);
  ASSERT_TRUE(shots.count({eGameBiddingState, true}));
  ASSERT_TRUE(shots.count({eGameTrumpChooseState, true}));
  ASSERT_TRUE(shots.count({eGameCardDiscardState, true}));
  struct Edge {
    int state;
    float secondsLeft;
    bool completed;
  };
  const Edge edges[] = {
      // The auction passes with under 2 s left.
      {eGameBiddingState, 1.9f, true},
      {eGameBiddingState, 2.1f, false},
      // The trump times out with 2 s or less.
      {eGameTrumpChooseState, 2.0f, true},
      {eGameTrumpChooseState, 2.1f, false},
      // The discard is finished for the seat with 2 s or less.
      {eGameCardDiscardState, 2.0f, true},
      {eGameCardDiscardState, 2.1f, false},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(std::string(GameStateName(edge.state)) + " with " +
                 std::to_string(edge.secondsLeft) + " s left");
    ASSERT_NO_FATAL_FAILURE(RebuildFrom(shots[{edge.state, true}], std::nullopt,
                                        TimerState::waitTime - edge.secondsLeft));
    VarnelPlayer* self = table_->GetRealPlayerObject();
    switch (edge.state) {
      case eGameBiddingState:
        EXPECT_EQ(self->IsBidPassed(), edge.completed);
        break;
      case eGameTrumpChooseState:
        EXPECT_EQ(table_->mPlayerTimedOutForTrump, edge.completed);
        EXPECT_EQ(Shown(table_->widgets().chooseTrumpScene), !edge.completed);
        break;
      case eGameCardDiscardState:
        if (edge.completed) {
          EXPECT_GE(table_->mGameState, eGamePlayState);
          EXPECT_EQ(self->mPlayCards.size(), static_cast<std::size_t>(TOTAL_TRICK_ROUNDS));
          EXPECT_EQ(table_->mNestCards.size(), static_cast<std::size_t>(TOTAL_NEST_CARDS));
        } else {
          EXPECT_EQ(table_->mGameState, eGameCardDiscardState);
          EXPECT_TRUE(Shown(table_->widgets().discardPanel));
        }
        break;
      default:
        break;
    }
  }
}

TEST_F(TableRebuild, ResultAndScoreScreensCountDownFromTheSnapshotsSeconds) {
  auto shots = Capture(21);
  ASSERT_TRUE(shots.count({eGameShowResultScreen, false}));
  Snapshot result = shots[{eGameShowResultScreen, false}];

  // The result screen with 8 s left counts down from 7.
  ASSERT_NO_FATAL_FAILURE(RebuildFrom(result, std::nullopt, 8.0f));
  EXPECT_TRUE(table_->mIsShowingResultScene);
  // (The HUD beside the table counts on from there; here its label shows where it starts.)
  EXPECT_EQ(
      TextOf(table_->widgets().resultCountdownText.get()),
      Game::GetLocTxt(LKeys::STR_RESULT_NXT_ROUND_TXT) + "7 " + Game::GetLocTxt(LKeys::SECONDS));

  // With 1 s or less the table goes on as if the result's button had been pressed.
  ASSERT_NO_FATAL_FAILURE(RebuildFrom(result, std::nullopt, 1.0f));
  EXPECT_FALSE(table_->mIsShowingResultScene);
  EXPECT_NE(table_->mGameState, eGameShowResultScreen);

  // The score screen, applied on a device that was in another state, shows 7 of its 8 seconds.
  VarnelData score;
  ASSERT_TRUE(ApplySnapshotJson(result.game, score));
  score.mGameState = eGameShowScoreScreen;
  Snapshot scoreShot = result;
  scoreShot.game = SnapshotToJson(score);
  ASSERT_NO_FATAL_FAILURE(RebuildFrom(scoreShot, std::nullopt, 8.0f));
  EXPECT_TRUE(table_->mIsShowingScoreScene);
  EXPECT_FALSE(table_->mIsShowingResultScene);
  EXPECT_EQ(
      TextOf(table_->widgets().scoreCountdownText.get()),
      Game::GetLocTxt(LKeys::STR_FINALSCORE_NXT_MATCH) + "7 " + Game::GetLocTxt(LKeys::SECONDS));
}

}  // namespace
}  // namespace varnel
