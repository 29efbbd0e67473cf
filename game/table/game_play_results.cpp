// The round result and final score panels, and the flows from them to the next round and the
// next match.
#include <algorithm>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/ads_manager.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/table_motion.h"
#include "game/table/table_presence_controller.h"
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

// Shows a running total against the score that wins the match, so both panels print it in the same
// form.
std::string Total(int total) {
  return std::to_string(total) + "/" + std::to_string(VARNEL_TOTAL_WINNING_SCORE);
}

// Row length and card size belong together with the 0.66 step in SetupResultScreenData: seven
// cards at that step run from -1.98 to 1.98, centred on the row. Changing one of them means
// working out the others again.
constexpr int kPointCardsPerRow = 7;
constexpr float kPointCardScale = 0.42f;
constexpr engine::Color kWinnerGold{0.96f, 0.77f, 0.26f, 1};
constexpr engine::Color kLoserGrey{0.6f, 0.62f, 0.66f, 1};

// The won clip: the emblem springs up and its rays turn slowly. The lost clip: a cracked card
// drops onto the panel and settles askew. Both start from their rest pose, so a replay is whole.
void PlayOutcomeClip(GameObject* clip, bool won) {
  if (!clip) return;
  engine::Transform* t = clip->transform();
  // The won clip's turn loops without end, so a replay has to stop it before the angles are reset,
  // or the old tween would go on turning the clip against the new pose.
  engine::Tweens::KillTweensOf(t);
  clip->SetActive(true);
  t->SetLocalEulerAngles({0, 0, 0});
  if (won) {
    // Growth starts from a tenth of full size, and OutBack carries it a little past 1 before it
    // settles there.
    t->SetLocalScale({0.1f, 0.1f, 1});
    engine::tween::Scale(t, {1, 1, 1}, 0.6).SetEase(engine::Ease::OutBack);
    // One full turn takes 12 seconds. The linear easing keeps the speed constant where one loop
    // meets the next.
    engine::tween::RotateZ(t, -360, 12.0, true).SetLoops(-1).SetEase(engine::Ease::Linear);
  } else {
    auto* rect = engine::RectOf(clip);
    // The resting place is read from the panel's own layout, so the clip can be moved there
    // without touching this code. The card is lifted 160 above it and falls back with a bounce
    // while it tilts by 12 degrees.
    const engine::Vector2 rest = rect->anchoredPosition();
    rect->SetAnchoredPosition({rest.x, rest.y + 160});
    engine::tween::MoveAnchored(rect, rest, 0.7).SetEase(engine::Ease::OutBounce);
    engine::tween::RotateZ(t, -12, 0.7).SetEase(engine::Ease::OutQuad);
  }
}

// A panel's picture of a seat: the picture the seat shows at the table, or its initial.
void ShowSeatPicture(VarnelPlayer* seat, GameObject* picture) {
  if (!seat || !picture || !seat->mProfilePicImage) return;
  auto* from = seat->mProfilePicImage->GetComponent<engine::Image>();
  auto* to = picture->GetComponent<engine::Image>();
  if (!from || !to) return;
  // Sprite and tint are read from the seat at this moment. A picture the seat receives later
  // reaches the panel only when the panel is set up again.
  to->SetSprite(from->sprite());
  to->SetColor(from->color());
  GameObject* initial = picture->Find("initial");
  SetText(initial, seat->mName.empty() ? "" : seat->mName.substr(0, 1));
  SetActive(initial, !from->sprite());
}

}  // namespace

// The resting point for sliding panels, and the origin from which their place off to the side is
// measured. Without a background it falls back to the zero point.
Vector3 GamePlayScript::PanelHome() const {
  return w_.bg ? w_.bg->transform()->position() : Vector3{};
}

// Slides a panel between home and a point ten units to its right. Sliding in always starts from
// that far point, whatever the panel's last position, while sliding out starts from where the
// panel is. Callers put their follow-up work in `done`, which also runs when there is no panel,
// and then at once, so the game's flow does not stop for a missing widget.
void GamePlayScript::SlidePanel(GameObject* panel, bool in, double seconds,
                                std::function<void()> done) {
  if (!panel) {
    if (done) done();
    return;
  }
  const Vector3 home = PanelHome();
  const Vector3 away{home.x + 10.f, home.y, home.z};
  if (in) {
    panel->transform()->SetPosition(away);
    panel->SetActive(true);
    // The arriving panel goes last among its siblings so that it is drawn over them.
    panel->SetAsLastSibling();
  }
  // The move ends after this call has returned, so the callback holds a Ref it can test rather
  // than a bare pointer to a panel that may be gone by then. `done` runs in either case.
  Ref<GameObject> ref(panel);
  TableMotion::Move(this, panel, in ? home : away, seconds, [ref, in, done = std::move(done)] {
    // Ten units to the right is not far enough for a wide panel to leave a wide window.
    if (!in && ref) ref->SetActive(false);
    if (done) done();
  });
}

void GamePlayScript::ShowAllProfileandBidUIControls(bool isShow) {
  for (auto& place : w_.places) {
    SetActive(place.profilePic.get(), isShow);
    SetActive(place.bidBubble.get(), isShow);
  }
}

// Showing sets the state, flags and texts at once, but the button and the countdown wait until the
// slide has ended. The label always shows forceTimerVal, while the countdown uses it only with
// forceStartTimer and otherwise starts at 10. Hiding slides the panel off and tidies it, without
// moving the table on to another round.
void GamePlayScript::ShowResultScreenDialog(bool isShow, bool forceStartTimer, int forceTimerVal,
                                            bool skipTimer) {
  if (!isShow) {
    SlidePanel(w_.resultPanel.get(), false, 0.5, [this] {
      // The cards are taken off the panel only after it has slid away, so they do not vanish while
      // it is still in view.
      ClearResultScreenData();
      mIsShowingResultScene = false;
    });
    return;
  }
  SetGameState(eGameShowResultScreen);
  EnableAddFriendButtonToAllProfiles(false);
  ShowMicIconsToAllProfiles(false);
  if (GameSceneHudLink* hud = GameSceneHudLink::Get()) {
    hud->mIsResultSceneCountDownTicking = false;
    hud->ShowChatButton(false);
  }
  mIsShowingResultScene = true;
  // These two flags guard OnResultDialogPlayButtonClick: presses are ignored until the slide in
  // has finished, and clearing resultClosing_ allows one press again for this showing.
  mResultPanelReady = false;
  resultClosing_ = false;
  SetupResultScreenData();
  UpdateLeftScorePanelValues();
  SetText(w_.resultCountdownText.get(), Game::GetLocTxt(LKeys::STR_RESULT_NXT_ROUND_TXT) +
                                            std::to_string(forceTimerVal) + " " +
                                            Game::GetLocTxt(LKeys::SECONDS));
  PlayOneShot(AudioClips::Slide);
  SlidePanel(w_.resultPanel.get(), true, 0.5, [this, forceStartTimer, forceTimerVal, skipTimer] {
    mResultPanelReady = true;
    SetInteractable(w_.resultNextButton.get(), true);
    GameSceneHudLink* hud = GameSceneHudLink::Get();
    if (!hud) return;
    // A local table always counts down. Any other table needs a connection, and gets no countdown
    // when forceStartTimer and skipTimer are both set.
    if (IsLocalTable(mTableType)) {
      hud->StartResultSceneCountDownTimer(forceStartTimer ? forceTimerVal : 10);
    } else if (PhotonManager::IsConnected() && !(forceStartTimer && skipTimer)) {
      TablePresenceController::AtSafePoint();
      hud->StartResultSceneCountDownTimer(forceStartTimer ? forceTimerVal : 10);
    }
  });
}

void GamePlayScript::SetupResultScreenData() {
  for (std::size_t i = 0; i < 4; ++i) {
    // Places on the panel: self, top (partner), left, right.
    static const int kScreenPlace[] = {0, 2, 1, 3};
    // The panel's slots are fixed, but the seats in them depend on who is looking. Slot 1, for
    // instance, asks for screen place 2, the partner's, and SeatAtScreenPlace turns that into a
    // seat relative to the local one.
    VarnelPlayer* seat = GetPlayerObject(SeatAtScreenPlace(kScreenPlace[i], LocalSeatId()));
    SetText(w_.resultNameTexts[i].get(), seat ? seat->mName : std::string());
    ShowSeatPicture(seat, w_.resultPicImages[i].get());
  }
  SetText(w_.resultUsScore.get(), std::to_string(mFinalRoundScoreUs));
  SetText(w_.resultThemScore.get(), std::to_string(mFinalRoundScoreThem));
  const std::string bidText =
      Game::GetLocTxt(LKeys::STR_BID) + ": " + std::to_string(mGameBidAmount);
  const bool ours = mGameBidWonByUs();
  // Only the bidding side shows the bid, so one label is hidden and the text goes to the other.
  SetActive(w_.resultUsBid.get(), ours);
  SetActive(w_.resultThemBid.get(), !ours);
  SetText(ours ? w_.resultUsBid.get() : w_.resultThemBid.get(), bidText);
  // The badge goes to the partnership the round went to: the bidders when they made their bid.
  const bool usBadge = ours == IsBidMade(mRoundPoints, mGameBidAmount, ours);
  // The comparison covers four cases. We bid and make it: true == true, our badge. We bid and
  // fail: true == false, theirs. They bid and make it: false == true, theirs. They bid and fail:
  // false == false, ours.
  SetActive(w_.resultUsBadge.get(), usBadge);
  SetActive(w_.resultThemBadge.get(), !usBadge);
  SetText(w_.resultUsTotal.get(), Total(mMatch.OurTotal()));
  SetText(w_.resultThemTotal.get(), Total(mMatch.TheirTotal()));
  SetText(w_.resultNextText.get(),
          Game::GetLocTxt(IsGameTied() ? LKeys::STR_TIE_BREAKER : LKeys::STR_NEXT));
  // The point cards each partnership claimed, in rows of the panel.
  VarnelPlayer* self = GetRealPlayerObject();
  const int local = self ? self->mPlayerSeatID : 0;
  // Lays the claimed cards of one partnership. The counter `i` runs on across both seats, so the
  // second player's cards follow the first's without a gap, and if it is still 0 at the end the
  // "no cards" label is shown.
  auto layRow = [this](GameObject* row, GameObject* none, const std::vector<int>& seats) {
    int i = 0;
    for (int s : seats) {
      VarnelPlayer* seat = GetPlayerObject(s);
      if (!seat) continue;
      for (CardName name : seat->mClaimedCards) {
        GameObject* card = mCardsDeck ? mCardsDeck->FindCardObject(name) : nullptr;
        // Cards worth nothing are passed over before `i` moves, so they leave no hole in the row.
        if (!card || name.Points() == 0 || !row) continue;
        card->SetActive(true);
        card->GetComponent<Card>()->setFaceVisible();
        // This is the deck's own card object, not a copy. It stays under the panel until
        // ClearResultScreenData hands it back.
        card->SetParent(row, false);
        // Seven to a row, so a second row shows from the eighth point card; the rows stay clear
        // of each other and of the countdown beneath.
        const float step = 0.66f;
        const int column = i % kPointCardsPerRow;
        const int line = i / kPointCardsPerRow;
        card->transform()->SetLocalPosition(Vector3{-1.98f + step * static_cast<float>(column),
                                                    -0.86f * static_cast<float>(line), 0} *
                                            kPixelsPerUnit);
        card->transform()->SetLocalScale({kPointCardScale, kPointCardScale, 1});
        // Too small for its corners: the number and the colour name large in the middle.
        if (const engine::Canvas* canvas = engine::Canvas::Of(card)) {
          // The last factor is the card's size relative to its canvas: its own scale times the
          // row's world scale, divided by the canvas's. The tiny lower bound keeps a canvas scaled
          // to zero from causing a division by zero.
          ShowCardColourText(card, canvas->scaleFactor(),
                             kPointCardScale * row->transform()->lossyScale().x /
                                 std::max(1e-6f, canvas->transform()->lossyScale().x),
                             CardFace::Summary);
        }
        card->transform()->SetLocalEulerAngles({0, 0, 0});
        // Sibling order follows laying order, so where cards overlap the later one lies on top.
        card->SetSiblingIndex(i);
        ++i;
      }
    }
    SetActive(none, i == 0);
  };
  layRow(w_.resultUsCards.get(), w_.resultUsNoCards.get(), {local, PartnerSeat(local)});
  layRow(w_.resultThemCards.get(), w_.resultThemNoCards.get(),
         {NextSeat(local), PartnerSeat(NextSeat(local))});
}

// Gives back the deck cards that SetupResultScreenData borrowed: each goes under the background
// again and is hidden, so the panel holds none when it is next filled. Badges and "no cards"
// labels are switched off as well.
void GamePlayScript::ClearResultScreenData() {
  for (GameObject* row : {w_.resultUsCards.get(), w_.resultThemCards.get()}) {
    if (!row) continue;
    for (GameObject* card : row->children()) {
      PutUnderBackground(card);
      card->SetActive(false);
    }
  }
  SetActive(w_.resultUsBadge.get(), false);
  SetActive(w_.resultThemBadge.get(), false);
  SetActive(w_.resultUsNoCards.get(), false);
  SetActive(w_.resultThemNoCards.get(), false);
}

void GamePlayScript::OnResultDialogPlayButtonClick(bool minDelay) {
  // One press moves the table on, whether it came from the button or the countdown.
  // The tie control clears mIsShowingResultScene and leaves the panel up for this button.
  if (mGameState != eGameShowResultScreen || !mResultPanelReady || resultClosing_) return;
  // Set before the slide begins, so a second tap, or a countdown running out during that half
  // second, stops at the check above. ShowResultScreenDialog clears it.
  resultClosing_ = true;
  if (GameSceneHudLink* hud = GameSceneHudLink::Get()) hud->StopResultSceneCountDownTimer();
  PlayOneShot(AudioClips::ButtonTap);
  SetInteractable(w_.resultNextButton.get(), false);
  SlidePanel(w_.resultPanel.get(), false, minDelay ? 0.001 : 0.5, [this, minDelay] {
    ClearResultScreenData();
    mIsShowingResultScene = false;
    // A local table decides here between the final score and another round. A connected table only
    // reports that it is ready and shows the waiting message; it does not start the round itself.
    // With minDelay that report is left out and the panel just closes, almost at once.
    if (IsLocalTable(mTableType)) {
      MoveAllCardsToOutofScreen();
      if (IsGameRoundCompleted()) {
        WatchAdsandShowScoreScreen();
      } else {
        WatchAdsandStartNewRound();
      }
    } else if (PhotonManager::IsConnected() && !minDelay) {
      ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT));
      PhotonManager::ackReadyForNextRound();
      MoveAllCardsToOutofScreen();
    }
  });
}

void GamePlayScript::OnResultDialogQuitButtonClick() {
  PlayOneShot(AudioClips::ButtonTap);
  SlidePanel(w_.resultPanel.get(), false, 0.5, [this] { ClearResultScreenData(); });
}

void GamePlayScript::OnResultDialogTieGameButtonClick() {
  mIsShowingResultScene = false;
  // Only a request is noted here. SetupScoreSceneData drops it once the score panel has been
  // filled.
  mbForceTieGame = true;
}

// Sends every remaining card object to the same point ten units right of home, nearly instantly,
// so that none lies on the table behind the next screen.
void GamePlayScript::MoveAllCardsToOutofScreen() {
  if (!mCardsDeck) return;
  const Vector3 home = PanelHome();
  for (auto& ref : mCardsDeck->mCardObjects) {
    if (!ref) continue;
    TableMotion::Move(this, ref.get(), {home.x + 10.f, home.y, home.z}, 0.01);
  }
}

// Both conditions must hold: the moment suits an ad and one is loaded. Without an ad manager the
// answer is no, and callers go straight on.
bool GamePlayScript::InterstitialDue() {
  AdsManager* ads = AdsManager::instance.get();
  return ads && ads->goodTimeToShowInterstitial() && ads->interstitialAdReady();
}

// `next` names the member flag that says what follows the ad. The loading message shows for a
// second, then the flag is raised and the ad opened; OnInterstitiaAdClosed later reads the flag to
// pick the step.
void GamePlayScript::ShowInterstitialThen(bool GamePlayScript::*next) {
  ShowLoading(Game::GetLocTxt(LKeys::STR_LOADING_AD));
  ExtensionUtils::InvokeDelayed(
      this,
      [this, next] {
        HideLoading();
        // Raised before the ad is shown, so that a close reported straight away already finds it.
        // The branch without an ad manager relies on this too.
        this->*next = true;
        if (AdsManager* ads = AdsManager::instance.get()) {
          ads->ShowInterstitial(false);
        } else {
          OnInterstitiaAdClosed();  // the ad manager went away meanwhile: nothing to wait for
        }
      },
      1.0f);
}

// Only the offline table stops for an ad between rounds; other local tables start the next round
// directly.
void GamePlayScript::WatchAdsandStartNewRound() {
  if (mTableType == Constants::OFFLINE && InterstitialDue()) {
    ShowInterstitialThen(&GamePlayScript::mbStartNewGame);
    return;
  }
  StartVarnelGame();
}

void GamePlayScript::WatchAdsandShowScoreScreen() {
  if (mTableType == Constants::OFFLINE && InterstitialDue()) {
    ShowInterstitialThen(&GamePlayScript::mbShowScoreScreen);
    return;
  }
  ShowScoreScreenDialog(true, false, 10);
}

// Picks up the flow that ShowInterstitialThen interrupted. At most one flag is served per call,
// and it is lowered before the delayed step is queued, so a repeated close does not start that
// step twice. A close with no flag raised does nothing.
void GamePlayScript::OnInterstitiaAdClosed() {
  if (mbStartNewGame) {
    mbStartNewGame = false;
    SetActive(w_.overlay.get(), false);
    ExtensionUtils::InvokeDelayed(
        this, [this] { fireStartVarnelGame(); }, 1.0f);
  } else if (mbShowScoreScreen) {
    mbShowScoreScreen = false;
    SetActive(w_.overlay.get(), false);
    ExtensionUtils::InvokeDelayed(
        this, [this] { fireShowScoreScreenDialog(); }, 1.0f);
  } else if (mbGotoMainMenu) {
    mbGotoMainMenu = false;
    SetActive(w_.overlay.get(), false);
    ExtensionUtils::InvokeDelayed(
        this, [this] { fireGoToMainMenu(); }, 0.5f);
  }
}

void GamePlayScript::fireStartVarnelGame() {
  StartVarnelGame();
}

void GamePlayScript::fireShowScoreScreenDialog() {
  HideLoading();
  ShowScoreScreenDialog(true, false, 10);
}

void GamePlayScript::fireGoToMainMenu() {
  engine::SceneManager::LoadScene(Game::INTROSCENENAME);
}

// The score panel follows the result panel's pattern: state and texts at once, button and
// countdown after the slide. The order matters, because SetupScoreSceneData also closes a won
// match and resets its counters, so each showing must call it just once.
void GamePlayScript::ShowScoreScreenDialog(bool isShow, bool forceStartTimer, int forceTimerVal) {
  if (!isShow) {
    SlidePanel(w_.scorePanel.get(), false, 0.5, [this] {
      // A round number of 0 marks a match that has been won, since SetupScoreSceneData resets it
      // then. After a tie the rows are left until the next setup replaces them.
      if (mGameRound == 0) DestroyScoreRows();
      SetActive(w_.scoreWonAnim.get(), false);
      SetActive(w_.scoreLostAnim.get(), false);
      mIsShowingScoreScene = false;
    });
    return;
  }
  mIsShowingScoreScene = true;
  mScorePanelReady = false;
  scoreClosing_ = false;
  // The saved game goes before the game's record is finished, so a game that ended is never
  // resumed and recorded twice.
  DeleteSavedGame();
  SetupScoreSceneData();
  SetGameState(mTableType == Constants::OFFLINE ? eGameEndState : eGameShowScoreScreen);
  SetText(w_.scoreCountdownText.get(), Game::GetLocTxt(LKeys::STR_FINALSCORE_NXT_MATCH) +
                                           std::to_string(forceTimerVal) + " " +
                                           Game::GetLocTxt(LKeys::SECONDS));
  PlayOneShot(AudioClips::Slide);
  SlidePanel(w_.scorePanel.get(), true, 0.5, [this, forceStartTimer, forceTimerVal] {
    mScorePanelReady = true;
    SetInteractable(w_.scorePlayButton.get(), true);
    // By now SetupScoreSceneData has stored the winnings in mPendingPayout if the match had a
    // winner.
    PayOutGame();
    // A table shown again from a snapshot counts down the seconds the master had left; an
    // online countdown starts once every device shows the final score.
    GameSceneHudLink* hud = GameSceneHudLink::Get();
    // Without forceStartTimer the local countdown starts at 10 whatever forceTimerVal says. The
    // callers here pass 10, so the label and the countdown agree.
    if (forceStartTimer) {
      if (hud) hud->StartFinalScoreSceneCountDownTimer(forceTimerVal);
    } else if (!IsOnlineTable(mTableType)) {
      if (hud) hud->StartFinalScoreSceneCountDownTimer(10);
    } else if (PhotonManager::IsConnected()) {
      ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT));
      PhotonManager::ackFinalScoreScreenDisplayedComplete();
    }
  });
}

// Fills the panel and, when there is a winner, ends the match. Texts, rows and totals are all
// taken from the scores before anything is reset, which is why the clearing stands last.
void GamePlayScript::SetupScoreSceneData() {
  // Plain defaults, overwritten below for a tie or a finished match. They have to be set each
  // time, or the wording of an earlier showing would remain.
  SetText(w_.scoreHeader.get(), Game::GetLocTxt(LKeys::STR_SCORE));
  SetText(w_.scorePlayText.get(), Game::GetLocTxt(LKeys::STR_NEW_GAME));
  SetActive(w_.scoreWonAnim.get(), false);
  SetActive(w_.scoreLostAnim.get(), false);
  for (std::size_t i = 0; i < 4; ++i) {
    static const int kScreenPlace[] = {0, 2, 1, 3};
    VarnelPlayer* seat = GetPlayerObject(SeatAtScreenPlace(kScreenPlace[i], LocalSeatId()));
    SetText(w_.scoreNameTexts[i].get(), seat ? seat->mName : std::string());
    ShowSeatPicture(seat, w_.scorePicImages[i].get());
  }
  // Comes before the rows and totals are read, so that whatever it changes in the match is what
  // the panel shows.
  mMatch.ApplyForcedTie();
  // addRows only appends, so rows from an earlier showing must go first or the two lists would lie
  // over each other.
  DestroyScoreRows();
  auto addRows = [this](GameObject* content, const std::vector<int>& scores,
                        std::vector<Ref<GameObject>>& rows) {
    if (!content) return;
    for (std::size_t r = 0; r < scores.size(); ++r) {
      // Rows step down by 0.42, just over their height of 0.4. The third score has r = 2, so it
      // sits at -0.84 and is labelled as round 3.
      GameObject* row = UIObject("row", content, {0, -0.42f * static_cast<float>(r), 0}, {4, 0.4f});
      AddLabel(row,
               Game::GetLocTxt(LKeys::STR_ROUND) + " " + std::to_string(r + 1) + ": " +
                   std::to_string(scores[r]),
               0.28f);
      rows.emplace_back(row);
    }
  };
  addRows(w_.scoreUsRows.get(), mOurTeamScore, mScoreScrollContentUs);
  addRows(w_.scoreThemRows.get(), mAITeamScore, mScoreScrollContentThem);
  const int us = mMatch.OurTotal();
  const int them = mMatch.TheirTotal();
  SetText(w_.scoreUsTotal.get(), Total(us));
  SetText(w_.scoreThemTotal.get(), Total(them));
  const MatchWinner winner = GetMatchWinner(us, them);
  // The qualifier picks the free function that takes two totals; inside the class the member of
  // the same name would hide it.
  if (varnel::IsGameTied(us, them)) {
    SetText(w_.scoreHeader.get(), Game::GetLocTxt(LKeys::STR_GAME_TIED));
    SetText(w_.scorePlayText.get(), Game::GetLocTxt(LKeys::STR_TIE_BREAKER));
  } else if (winner != MatchWinner::None) {
    SetText(w_.scoreHeader.get(), Game::GetLocTxt(LKeys::STR_GAME_OVER));
    mWeWontheBet = winner == MatchWinner::Us;
    PlayOutcomeClip(mWeWontheBet ? w_.scoreWonAnim.get() : w_.scoreLostAnim.get(), mWeWontheBet);
    // The winners' total stands out; the other side's fades.
    SetColor(mWeWontheBet ? w_.scoreUsTotal.get() : w_.scoreThemTotal.get(), kWinnerGold);
    SetColor(mWeWontheBet ? w_.scoreThemTotal.get() : w_.scoreUsTotal.get(), kLoserGrey);
  }
  if (winner != MatchWinner::None) {
    // A lost match pays 0. The record is written next, while the table still holds its round
    // number and scores, because the lines after it reset both.
    mPendingPayout = mWeWontheBet ? GetWinningBetAmount() : 0;
    TableRecording::GameEnd(*this, mPendingPayout);
    mIsVarnelGameRoundInProgress = false;
    mGameRound = 0;
    mMatch.ClearTeamScores();
  }
  mbForceTieGame = false;
}

// Destroys the row objects and empties both lists. The loop goes over pointers so that the members
// themselves are cleared, and a Ref whose row is already gone is skipped.
void GamePlayScript::DestroyScoreRows() {
  for (auto* rows : {&mScoreScrollContentUs, &mScoreScrollContentThem}) {
    for (auto& row : *rows) {
      if (row) engine::Destroy(row.get());
    }
    rows->clear();
  }
}

void GamePlayScript::OnScoreDialogPlayButtonClick() {
  if (!mIsShowingScoreScene || scoreClosing_) return;
  // Shared with the menu button: whichever is pressed first closes the panel, and the other is
  // ignored until ShowScoreScreenDialog clears the flag.
  scoreClosing_ = true;
  if (GameSceneHudLink* hud = GameSceneHudLink::Get()) hud->StopFinalScoreSceneCountDownTimer();
  PlayOneShot(AudioClips::ButtonTap);
  // A question still open (the quit question) is answered as cancelled by the new game.
  DialogBox::CloseDialogWithCancelCallback();
  SetInteractable(w_.scorePlayButton.get(), false);
  // An online table drops its team scores whatever the outcome. At other tables this handler
  // leaves them alone, so a tied match can carry its totals into the tie-breaker.
  if (IsOnlineTable(mTableType)) mMatch.ClearTeamScores();
  SlidePanel(w_.scorePanel.get(), false, 0.5, [this] {
    if (mGameRound == 0) DestroyScoreRows();
    SetActive(w_.scoreWonAnim.get(), false);
    SetActive(w_.scoreLostAnim.get(), false);
    mIsShowingScoreScene = false;
    if (IsOnlineTable(mTableType)) {
      // The dealing state is set even if the connection has gone, but then the handler stops there
      // and no bet is handled.
      SetGameState(eGameDealCardsState);
      if (!PhotonManager::IsConnected()) return;
    }
    HandleBetAndStartNewGame(GetSavedBetAmount(), true);
  });
}

// Leaves for the main menu. An online table gives up its room first, before any ad is shown or
// scene loaded.
void GamePlayScript::OnScoreDialogMenuButtonClick() {
  if (!mIsShowingScoreScene || scoreClosing_) return;
  scoreClosing_ = true;
  if (GameSceneHudLink* hud = GameSceneHudLink::Get()) hud->StopFinalScoreSceneCountDownTimer();
  PlayOneShot(AudioClips::ButtonTap);
  SlidePanel(w_.scorePanel.get(), false, 0.5, [this] {
    if (mGameRound == 0) DestroyScoreRows();
    SetActive(w_.scoreWonAnim.get(), false);
    SetActive(w_.scoreLostAnim.get(), false);
    mIsShowingScoreScene = false;
    if (IsOnlineTable(mTableType)) PhotonManager::LeaveRoomAndDisconnectFromPhoton();
    // Unlike the ads between rounds, this one is not limited to the offline table. Once it closes,
    // mbGotoMainMenu leads through OnInterstitiaAdClosed to the intro scene.
    if (InterstitialDue()) {
      ShowInterstitialThen(&GamePlayScript::mbGotoMainMenu);
    } else if (mTableType == Constants::MULTIPLAYER || mTableType == Constants::PRIVATE_TABLE) {
      ExtensionUtils::InvokeDelayed(
          this, [] { engine::SceneManager::LoadScene(Game::INTROSCENENAME); }, 2.0f);
    } else {
      engine::SceneManager::LoadScene(Game::INTROSCENENAME);
    }
  });
}

}  // namespace varnel
