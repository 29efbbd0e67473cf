// The stake at an offline table, as the player's coins, experience and counters show it: taken
// at the first deal, paid back with 500 more for a won game, and the no-coins way to the menu.
#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/player_preference.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_settings.h"
#include "game/services/house_ad_layer.h"
#include "game/services/player_profile.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "platform/ads/ad_sim_config.h"

namespace varnel {
namespace {

class TableStake : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPreferences::UseMemoryStore();
    PlayerProfile::ResetForTests();
    RegisterTableScenes();
    engine::SceneManager::Register(Game::INTROSCENENAME, [this] {
      ++menuLoads_;
      engine::GameObject::Create("Menu");
    });
  }
  void TearDown() override {
    HouseAdLayer::autopilot = false;
    AdsManager::ResetForTests();
    AdsSettings::ResetForTests();
    GamePlayScript::mBetAmount = 500;
    PlayerProfile::ResetForTests();
  }
  void Open(int stake, int coins) {
    PlayerPreference::coins(coins);
    engine::Random::SeedAll(11);
    GamePlayScript::mTableType = Constants::OFFLINE;
    GamePlayScript::mBetAmount = stake;
    GamePlayScript::isSavedGameExists = false;
    GamePlayScript::mAutopilot = false;
    host_.Boot("GameScene");
    table_ = engine::HeadlessHost::Find("Table")->GetComponent<GamePlayScript>();
    ASSERT_NE(table_, nullptr);
    ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
  }
  // The game ends with the score lists as given, and its score panel arrives.
  void EndGame(bool won) {
    table_->mOurTeamScore = {won ? 310 : 120};
    table_->mAITeamScore = {won ? 120 : 310};
    table_->ShowScoreScreenDialog(true, false, 10);
    ASSERT_TRUE(host_.RunUntil([&] { return table_->mScorePanelReady; }, 2));
  }

  engine::HeadlessHost host_;
  DialogProbe probe_;
  GamePlayScript* table_ = nullptr;
  int menuLoads_ = 0;
};

struct StakeCase {
  int stake;
  bool won;
};

class TableStakeCases : public TableStake, public ::testing::WithParamInterface<StakeCase> {};

TEST_P(TableStakeCases, CoinsExperienceAndCountersFollowTheStakeAndTheOutcome) {
  const StakeCase c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(c.stake, 5000));
  EXPECT_EQ(PlayerProfile::totalCoins(), 5000 - c.stake);
  EXPECT_EQ(GamePlayScript::GetSavedBetAmount(), c.stake);
  EXPECT_EQ(table_->GetTotalBetAmountForGame(), c.stake + 1500);
  // The game counts as played a second after the stake went.
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 0);
  host_.RunFor(1.05);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 1);
  EXPECT_EQ(PlayerProfile::playerXP(), 100);
  ASSERT_NO_FATAL_FAILURE(EndGame(c.won));
  EXPECT_EQ(PlayerProfile::totalCoins(), 5000 - c.stake + (c.won ? c.stake + 500 : 0));
  EXPECT_EQ(PlayerProfile::playerXP(), 100 + (c.won ? 500 : 0));
  EXPECT_EQ(PlayerProfile::gamesWon(), c.won ? 1 : 0);
  EXPECT_FALSE(table_->mWeWontheBet);
  // The next game is played for the same stake and taken again at its first deal.
  table_->OnScoreDialogPlayButtonClick();
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
  EXPECT_EQ(PlayerProfile::totalCoins(), 5000 - 2 * c.stake + (c.won ? c.stake + 500 : 0));
}

INSTANTIATE_TEST_SUITE_P(OfflineGames, TableStakeCases,
                         ::testing::Values(StakeCase{500, true}, StakeCase{500, false},
                                           StakeCase{1000, true}, StakeCase{1000, false},
                                           StakeCase{2000, true}, StakeCase{2000, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.stake) +
                                  (info.param.won ? "Won" : "Lost");
                         });

TEST_F(TableStake, AStakeBiggerThanTheCoinsAsksAndGoesToTheMenu) {
  ASSERT_NO_FATAL_FAILURE(Open(2000, 2500));
  ASSERT_NO_FATAL_FAILURE(EndGame(false));
  ASSERT_EQ(PlayerProfile::totalCoins(), 500);
  table_->OnScoreDialogPlayButtonClick();
  ASSERT_TRUE(host_.RunUntil([&] { return DialogBox::showingDialog(); }, 3));
  ASSERT_TRUE(probe_.lastDialog().has_value());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_MENU));
  EXPECT_EQ(probe_.lastDialog()->confirmLabel, Game::GetLocTxt(LKeys::STR_HOME_LOWCASE));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([&] { return menuLoads_ > 0; }, 3));
  EXPECT_EQ(PlayerProfile::totalCoins(), 500);  // nothing taken
}

TEST_F(TableStake, AnOnlineWinPaysOurStakeAndHalfTheOpponentsStakes) {
  ASSERT_NO_FATAL_FAILURE(Open(1000, 5000));
  // Seated as an online table would seat them: a human opponent at 1000, a computer at 500.
  table_->GetPlayerObject(1)->mBetAmount = 1000;
  table_->GetPlayerObject(2)->mBetAmount = 2000;
  table_->GetPlayerObject(3)->mBetAmount = 500;
  GamePlayScript::mTableType = Constants::MULTIPLAYER;
  EXPECT_EQ(table_->GetWinningBetAmount(), 1750);
  EXPECT_EQ(table_->GetTotalBetAmountForGame(), 4500);
  GamePlayScript::mTableType = Constants::OFFLINE;
  EXPECT_EQ(table_->GetWinningBetAmount(), 1500);
}

// Offline with a rewarded video ready, 300 coins against a stake of 500 from the score panel:
// the video watched to its end raises the coins to exactly 500, the game starts, and its first
// deal takes the 500.
TEST_F(TableStake, AVideoWatchedToItsEndRaisesTheCoinsToTheStakeAndTheGameStarts) {
  AdsSettings::SetCommandLine(platform::AdsMode::Sim);
  AdsSettings::Boot(5, &AppPreferences::Store());
  ASSERT_NO_FATAL_FAILURE(Open(500, 800));
  HouseAdLayer::autopilot = true;  // consents and watches as a player would
  AdsManager::Create()->StartAdManager();
  ASSERT_TRUE(host_.RunUntil([] { return AdsManager::instance->rewardVideoReady(); }, 15));
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingDialog(); }, 5));
  ASSERT_NO_FATAL_FAILURE(EndGame(false));
  ASSERT_EQ(PlayerProfile::totalCoins(), 300);
  probe_.Clear();
  table_->OnScoreDialogPlayButtonClick();
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 3));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_DESC));
  EXPECT_EQ(probe_.lastDialog()->confirmLabel, Game::GetLocTxt(LKeys::WATCH));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([&] { return PlayerProfile::totalCoins() == 500; }, 20));
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 10));
  EXPECT_EQ(PlayerProfile::totalCoins(), 0);
  EXPECT_EQ(GamePlayScript::GetSavedBetAmount(), 500);
  EXPECT_EQ(menuLoads_, 0);
}

// At an online table too few coins take the player out of the room with a dialog whose button
// leads to the menu; nothing is taken.
TEST_F(TableStake, TooFewCoinsAtAnOnlineTableLeaveTheRoomAndGoToTheMenu) {
  ASSERT_NO_FATAL_FAILURE(Open(500, 800));
  GamePlayScript::mTableType = Constants::MULTIPLAYER;
  probe_.Clear();
  table_->HandleBetAndStartNewGame(1000, true);
  EXPECT_TRUE(table_->mIsShowingNocoinsDialog);
  EXPECT_EQ(table_->mDialogState, eGameDisconnectedState);
  EXPECT_FALSE(table_->mAutoMoveToMainMenu);
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 3));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_MENU));
  EXPECT_EQ(probe_.lastDialog()->confirmLabel, Game::GetLocTxt(LKeys::STR_HOME_LOWCASE));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([&] { return menuLoads_ > 0; }, 3));
  EXPECT_EQ(PlayerProfile::totalCoins(), 300);
  GamePlayScript::mTableType = Constants::OFFLINE;
}

}  // namespace
}  // namespace varnel
