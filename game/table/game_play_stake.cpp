// The stake of a game: the coin check before a new game with its no-coins dialogs, the stake
// panel, the deduction at the first deal with the chips flying to the pot, the payout of a won
// game, and the counters, experience, achievements and statistics of each round and game.
#include <array>
#include <string>

#include "engine/core/scene_manager.h"
#include "engine/core/trace.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/achievements_handler.h"
#include "game/services/ads_manager.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/table/game_play_script.h"
#include "game/table/table_motion.h"
#include "game/table/table_recording.h"
#include "game/table/table_widgets.h"
#include "game/table/varnel_player.h"
#include "game/ui/dialog_box.h"
#include "game/ui/game_scene_hud_link.h"

namespace varnel {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// The balance is read when the line is written, so callers trace after they change the coins: a
// stake of 500 taken from 5000 gives "stake 500 4500".
void TraceCoins(const char* what, int amount) {
  if (engine::Trace::Enabled())
    engine::Trace::Emit("coins", std::string(what) + " " + std::to_string(amount) + " " +
                                     std::to_string(PlayerProfile::totalCoins()));
}

}  // namespace

// The seat's own stake counts while it is above zero; a seat not found, or one still at 0, falls
// back to the table's stake.
int GamePlayScript::CurrentStake() {
  VarnelPlayer* self = GetRealPlayerObject();
  return self && self->mBetAmount > 0 ? self->mBetAmount : mBetAmount;
}

// Takes no coins. An accepted stake is only written down here, and deductCoins subtracts it at the
// first deal. Offline, 300 coins against a stake of 500 with a rewarded video ready come out as
// OfferVideo and go on to the dialog.
void GamePlayScript::HandleBetAndStartNewGame(int betAmountTobeDedeucted, bool autostartNewGame) {
  const int bet = betAmountTobeDedeucted;
  const StakeCheck check =
      DecideStakeCheck(PlayerProfile::totalCoins(), bet, mTableType,
                       AdsManager::instance && AdsManager::instance->rewardVideoReady());
  if (check == StakeCheck::Accept) {
    mIsShowingNocoinsDialog = false;
    WriteBetStatusToPreferences(bet);
    // One stake from here on: the seat's, the table's and the record's agree.
    mBetAmount = bet;
    if (VarnelPlayer* self = GetRealPlayerObject()) self->mBetAmount = bet;
    ShowChooseBetElements(false, false);
    return;
  }
  ShowNoCoinsDialog(bet, autostartNewGame, check);
}

// An answer may come after the table is gone, so the callbacks hold a Ref to it and test that
// before touching a member.
void GamePlayScript::ShowNoCoinsDialog(int bet, bool autostart, StakeCheck check) {
  Ref<GamePlayScript> self(this);
  auto toMenuThroughPanel = [self](bool, bool) {
    if (self) self->ShowChooseBetElements(false, true);
  };
  switch (check) {
    case StakeCheck::Accept:
      return;
    case StakeCheck::LeaveOnline: {
      SetActive(w_.overlay.get(), true);
      SetActive(w_.scoreWonAnim.get(), false);
      SetActive(w_.scoreLostAnim.get(), false);
      mAutoMoveToMainMenu = false;
      // The room is left before the dialog opens, not on its answer, so a player who lets the
      // dialog stand doesn't hold up the others. The button then only leads to the menu.
      PhotonManager::LeaveRoomAndDisconnectFromPhoton();
      mDialogState = eGameDisconnectedState;
      mIsShowingNocoinsDialog = true;
      DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::STR_NOCOINS_MENU),
                      Game::GetLocTxt(LKeys::STR_HOME_LOWCASE), [self](bool, bool) {
                        if (!self) return;
                        self->mIsShowingNocoinsDialog = false;
                        SetActive(self->w_.scoreWonAnim.get(), false);
                        SetActive(self->w_.scoreLostAnim.get(), false);
                        SetActive(self->w_.overlay.get(), true);
                        if (GameSceneHudLink* hud = GameSceneHudLink::Get()) {
                          hud->ContinueToMainMenu();
                        } else {
                          engine::SceneManager::LoadScene(Game::INTROSCENENAME);
                        }
                      });
      return;
    }
    // autostart picks both the text and the reward: with it the video tops the coins up to the
    // stake and the game starts, without it the video gives a fixed sum and the player chooses a
    // stake again.
    case StakeCheck::OfferVideo:
      DialogBox::Show(
          Game::GetLocTxt(LKeys::ALERT),
          Game::GetLocTxt(autostart ? LKeys::STR_NOCOINS_DESC : LKeys::STR_NOCOINS_500_DESC),
          Game::GetLocTxt(LKeys::WATCH), Game::GetLocTxt(LKeys::STR_HOME_LOWCASE),
          [self, bet, autostart, toMenuThroughPanel](bool response, bool didCancel) {
            if (!self) return;
            if (!response) {
              toMenuThroughPanel(response, didCancel);
              return;
            }
            // Tested again because the manager was last looked at before the dialog opened.
            if (!AdsManager::instance) return;
            AdsManager::instance->ShowRewardVideo([self, bet, autostart](bool completed, int) {
              // A video skipped or failed gives nothing and leaves the player where he was.
              if (!self || !completed) return;
              if (autostart) {
                const int coins = PlayerProfile::totalCoins();
                // Only the shortfall is given, from the balance at the video's end: 300 coins
                // against 500 add 200. A balance that has reached the stake meanwhile gets
                // nothing.
                if (coins < bet) PlayerProfile::AddCoins(bet - coins);
                // This way doesn't pass through HandleBetAndStartNewGame again, so it has to set
                // the same three places: table, seat and saved stake.
                self->mBetAmount = bet;
                if (VarnelPlayer* seat = self->GetRealPlayerObject()) seat->mBetAmount = bet;
                WriteBetStatusToPreferences(bet);
                self->ShowChooseBetElements(false, false);
              } else {
                PlayerProfile::AddCoins(kStakeVideoCoins);
                DialogBox::HideLoadingScreen();
              }
            });
          });
      return;
    case StakeCheck::ToMenu:
      DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::STR_NOCOINS_MENU),
                      Game::GetLocTxt(LKeys::STR_HOME_LOWCASE), toMenuThroughPanel);
      return;
  }
}

// The three options pass autostart as false, so a video watched from here gives kStakeVideoCoins
// and starts no game.
void GamePlayScript::OnBetAmountOption1Clicked() {
  HandleBetAndStartNewGame(500, false);
}

void GamePlayScript::OnBetAmountOption2Clicked() {
  HandleBetAndStartNewGame(1000, false);
}

void GamePlayScript::OnBetAmountOption3Clicked() {
  HandleBetAndStartNewGame(2000, false);
}

// Only closes the panel; the first argument is ignored. What follows, the menu or the next game,
// runs once the slide has ended, or at once when there is no panel or it is already hidden.
void GamePlayScript::ShowChooseBetElements(bool /*isShow*/, bool gotoMenu) {
  GameObject* panel = w_.betObject.get();
  auto next = [this, gotoMenu] {
    if (gotoMenu) {
      engine::SceneManager::LoadScene(Game::INTROSCENENAME);
      return;
    }
    if (IsLocalTable(mTableType)) {
      ExtensionUtils::InvokeDelayed(
          this,
          [this] {
            ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT));
            OnStartGameButtonClick();
          },
          1.0f);
      return;
    }
    ShowLoading(Game::GetLocTxt(LKeys::STR_NEW_MATCH_START));
    // Cleared before the new shuffle is asked for, so that a value left from the last deal doesn't
    // count for this one.
    mShuffledCardsReceived = false;
    SetGameState(eGameDealCardsState);
    // One client shuffles for the room; the others stay in the deal state.
    if (PhotonManager::IsMasterClient()) onTimeToShuffle();
  };
  if (!panel || !panel->activeSelf()) {
    next();
    return;
  }
  SlidePanel(panel, false, 0.5, next);
}

// Indexed by seat ID, not by place in the player list. A seat without a player stays 0 and so adds
// nothing to a sum.
std::array<int, TOTAL_PLAYERS> GamePlayScript::SeatStakes() const {
  std::array<int, TOTAL_PLAYERS> stakes{};
  for (const auto& p : mAllPlayerList) {
    if (p->mPlayerSeatID >= 0 && p->mPlayerSeatID < TOTAL_PLAYERS)
      stakes[static_cast<std::size_t>(p->mPlayerSeatID)] = p->mBetAmount;
  }
  return stakes;
}

// Offline with a stake of 1000 the pot is 2500, as the three computer seats add 1500 between them.
int GamePlayScript::GetTotalBetAmountForGame() const {
  return TotalBetAmount(SeatStakes());
}

// Stakes of 1000, 1000, 2000 and 500 in seats 0 to 3 pay seat 0 its own 1000 and half of the
// opponents' 1500, so 1750. The partner's 2000 doesn't count.
int GamePlayScript::GetBidWinningAmountForOnline() {
  VarnelPlayer* self = GetRealPlayerObject();
  return WinningBetAmount(mTableType, CurrentStake(), SeatStakes(), self ? self->mPlayerSeatID : 0);
}

// Offline the payout rests on the saved stake, which deductCoins writes as it takes the coins; the
// other seats' stakes play no part. A stake of 1000 pays 1500.
int GamePlayScript::GetWinningBetAmount() {
  if (mTableType == Constants::OFFLINE)
    return WinningBetAmount(mTableType, GetSavedBetAmount(), {}, 0);
  return GetBidWinningAmountForOnline();
}

void GamePlayScript::AddWinningBetAmountToProfile(int amount) {
  PlayerProfile::AddCoins(amount);
}

void GamePlayScript::FlyStakesToPot() {
  GameSceneHudLink* hud = GameSceneHudLink::Get();
  GameObject* pot = hud ? hud->GetBetAmountLabelObject() : nullptr;
  for (auto& seat : mAllPlayerList) {
    GameObject* label = seat->mBetAmountText.get();
    if (!label || !pot) continue;
    // Read before the flight, because the label itself travels to the pot and must be back at its
    // seat for the next game.
    const Vector3 home = label->transform()->localPosition();
    SetText(label, std::to_string(seat->mBetAmount));
    label->SetActive(true);
    Ref<GameObject> ref(label);
    TableMotion::Move(this, label, pot->transform()->position(), 1.5, [ref, home] {
      if (!ref) return;
      ref->SetActive(false);
      ref->transform()->SetLocalPosition(home);
    });
  }
  // The pot's figure changes even when no label could fly. PayOutGame passes the same two amounts
  // the other way round to empty it.
  if (hud) hud->OnBetCoinsUpdated(0, GetTotalBetAmountForGame());
}

// The stake is read once, so the sum subtracted, the sum saved and the sum traced are the same.
void GamePlayScript::deductCoins() {
  const int stake = CurrentStake();
  PlayerProfile::SubtractCoins(stake);
  WriteBetStatusToPreferences(stake);
  TraceCoins("stake", stake);
  TableRecording::Stakes(*this);
  // The game counts as played a second after the coins are taken; until then gamesPlayed and the
  // experience keep their old values.
  ExtensionUtils::InvokeDelayed(
      this, [this] { UpdateGamesPlayedAchievement(); }, 1.0f);
}

void GamePlayScript::UpdateGamesPlayedAchievement() {
  PlayerProfile::gamesPlayed(PlayerProfile::gamesPlayed() + 1);
  PlayerProfile::UpdatePlayerXP(kGamePlayedXP, true);
  AchievementsHandler::ReportGamePlayed();
}

void GamePlayScript::UpdateGameRoundsPlayedAchievement() {
  PlayerProfile::gameRoundsPlayed(PlayerProfile::gameRoundsPlayed() + 1);
  PlayerProfile::UpdatePlayerXP(kRoundPlayedXP, true);
  AchievementsHandler::ReportRoundPlayed();
}

// Needs this round's mRoundPoints, which UpdateTeamRoundScore fills when the last trick is
// collected. A round that isn't won changes no counter.
void GamePlayScript::UpdateGameRoundWinsPlayedAchievement() {
  if (!IsRoundWonByUs(mRoundPoints, mGameBidAmount, mGameBidWonByUs())) return;
  PlayerProfile::gameRoundsWon(PlayerProfile::gameRoundsWon() + 1);
  PlayerProfile::UpdatePlayerXP(kRoundWonXP, true);
  AchievementsHandler::ReportRoundWon();
}

void GamePlayScript::UpdateGameWinsPlayedAchievement() {
  PlayerProfile::gamesWon(PlayerProfile::gamesWon() + 1);
  PlayerProfile::UpdatePlayerXP(kGameWonXP, true);
  AchievementsHandler::ReportGameWon();
  // The leaderboards count wins only where the achievements are kept, as the backend's are.
  if (AchievementsHandler::instance) {
    PlayFabManager::SubmitStatistic("WeeklyLeaderboard", 1);
    PlayFabManager::SubmitStatistic("HighScoreLeaderboard", 1);
  }
}

// Pays what mPendingPayout holds if mWeWontheBet is set. The flag is cleared after the coins are
// added, so a second call adds none.
void GamePlayScript::PayOutGame() {
  // A tie plays on with a tie-breaker round: nothing is paid yet.
  if (mGameRound != 0) return;
  GameSceneHudLink* hud = GameSceneHudLink::Get();
  // Copied first, because mWeWontheBet is already cleared when the game-over screen is given the
  // outcome.
  const bool won = mWeWontheBet;
  const int paid = won ? mPendingPayout : 0;
  if (mWeWontheBet) {
    UpdateGameWinsPlayedAchievement();
    PlayOneShot(AudioClips::Clap);
    const int payout = mPendingPayout;
    GameObject* label = w_.payoutText.get();
    GameObject* coins = hud ? hud->GetCoinLabelObject() : nullptr;
    if (label && coins) {
      const Vector3 target = coins->transform()->position();
      // Up into the coins from below; coins at the foot of the screen (the landscape HUD, with
      // the pot above them) take it from their left instead, so the flight stays in view.
      Vector3 from{target.x, target.y - 2.f, target.z};
      // The height over twice kPixelsPerUnit is half the screen in world units. On a screen 10
      // units high the limit is -4.7: coins at y -3 would start the label at -5, so it starts 2
      // units to their left instead.
      const engine::RectTransform* screen = engine::RectOf(w_.root.get());
      if (screen && from.y < -screen->rect().height / (2 * kPixelsPerUnit) + 0.3f)
        from = {target.x - 2.f, target.y, target.z};
      label->transform()->SetPosition(from);
      SetText(label, "+" + std::to_string(payout));
      label->SetActive(true);
      label->SetAsLastSibling();
      Ref<GameObject> ref(label);
      TableMotion::Move(this, label, target, 1.0, [ref] {
        if (ref) ref->SetActive(false);
      });
    }
    // Credited at once and outside the label's branch, so the payout depends neither on the
    // flight's end nor on the label being there.
    AddWinningBetAmountToProfile(payout);
    TraceCoins("payout", payout);
    mWeWontheBet = false;
  } else {
    PlayOneShot(AudioClips::LevelLose);
  }
  if (hud) {
    hud->OnBetCoinsUpdated(GetTotalBetAmountForGame(), 0);
    hud->ShowGameOverScreen(won, paid);
  }
}

}  // namespace varnel
