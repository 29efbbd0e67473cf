// The bid winner's nest, the trump and the nest discard, for the local user and for a computer
// seat, and the completion of a timed-out turn.
#include <algorithm>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/trace.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/card.h"
#include "game/table/computer_player.h"
#include "game/table/game_play_script.h"
#include "game/table/nest_rules.h"
#include "game/table/table_motion.h"
#include "game/table/table_presence_controller.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"

namespace varnel {

using engine::GameObject;
using engine::Ref;

// Gives the nest to the winner and starts the trump choice. At a local table the seat is the
// auction's winner. Online it is the device's own seat, or seat 0 if there is none. A computer
// winner goes on in the coroutine, and a person gets the choose-trump screen.
void GamePlayScript::DoNestCardClaimProcess() {
  const int winnerSeat = IsLocalTable(mTableType)
                             ? mGameBidWinner
                             : (GetRealPlayerObject() ? GetRealPlayerObject()->mPlayerSeatID : 0);
  VarnelPlayer* winner = GetPlayerObject(winnerSeat);
  if (!winner) return;
  winner->AppendPlayingCardList(NestCardObjects());
  winner->SortPlayingCards();
  if (winner->mIsAIPlayer) {
    mGameAICardDiscardState = eGameAIWontheBidState;
    StartAIProcess();
    return;
  }
  ShowAllGamePlayersCardsintheUI(winner->mPlayerSeatID, true);
  if (IsLocalTable(mTableType)) {
    for (auto& p : mAllPlayerList) {
      if (!p->mIsPlayerYOU) ShowAllGamePlayersCardsintheUI(p->mPlayerSeatID, false);
    }
  }
  // The hand stays locked while the trump is chosen. onChooseTrumpDoneButtonClick opens it again
  // for the discard.
  winner->DisableInteractionToAllCards(true);
  // Place 0 is the local user's, so its picture stays.
  for (std::size_t i = 1; i < w_.places.size(); ++i)
    SetActive(w_.places[i].profilePic.get(), false);
  ShowAllChooseTrumpButtons(true);
  SetGameState(eGameTrumpChooseState);
  if (IsLocalTable(mTableType)) winner->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
}

// Clears the old selection whether showing or hiding. The Done button stays hidden until a colour
// is tapped.
void GamePlayScript::ShowAllChooseTrumpButtons(bool isShow) {
  for (auto& b : w_.trumpButtons) SetActive(b ? b->Find("selected") : nullptr, false);
  SetActive(w_.chooseTrumpScene.get(), isShow);
  SetActive(w_.chooseTrumpDoneButton.get(), false);
}

// Index and letter are set together so that they cannot name different colours: the index drives
// the panel and the room message, and the string holds the matching letter.
void GamePlayScript::ApplyTrump(int trumpIndex) {
  mTrumpSuiteIndex = trumpIndex;
  mTrumpSuiteString = std::string(1, ColourLetterOfIndex(trumpIndex));
}

bool GamePlayScript::TrumpChoiceOpen() const {
  // The trump is named in state 4, and named again from the discard (state 5) at an offline
  // table. Its buttons sit on the choose-trump screen, so a hidden screen takes no taps.
  return mGameState == eGameTrumpChooseState || mGameState == eGameCardDiscardState;
}

void GamePlayScript::OnChooseTrumpCardClick(int trumpIndex) {
  if (trumpIndex < 0 || trumpIndex > 3 || !TrumpChoiceOpen()) return;
  PlayOneShot(AudioClips::ButtonTap);
  // Tells a later time-out to keep this colour instead of working one out from the hand.
  mUserTappedTrumpColor = true;
  for (std::size_t i = 0; i < w_.trumpButtons.size(); ++i) {
    GameObject* b = w_.trumpButtons[i].get();
    SetActive(b ? b->Find("selected") : nullptr, static_cast<int>(i) == trumpIndex);
  }
  ApplyTrump(trumpIndex);
  SetActive(w_.chooseTrumpDoneButton.get(), true);
}

// Closes the trump choice and opens the discard. The time-out routine passes true, because it has
// already sent the trump to the room by then. Without a chosen trump the call does nothing.
void GamePlayScript::onChooseTrumpDoneButtonClick(bool doNotSendRPC) {
  if (!TrumpChoiceOpen() || TrumpLetter() == kNoTrump) return;
  PlayOneShot(AudioClips::ButtonTap);
  if (w_.scoreBgRight && w_.scoreBgRightParent) {
    // The references are copied into the completion, which runs after this call has returned and
    // has to see whether both objects still exist.
    Ref<GameObject> panel = w_.scoreBgRight;
    Ref<GameObject> anchor = w_.scoreBgRightParent;
    TableMotion::Move(this, panel.get(), anchor->transform()->position(), 0.1, [panel, anchor] {
      if (panel && anchor) panel->SetParent(anchor.get(), true);
    });
  }
  // Naming the trump again from the discard keeps the cards already laid aside.
  if (mGameState == eGameTrumpChooseState) mDiscardCardObjects.clear();
  SetActive(w_.scoreBgRight.get(), true);
  SetActive(w_.chooseTrumpScene.get(), false);
  VarnelPlayer* self = GetRealPlayerObject();
  if (self) self->MakeAllCardsValid(true);
  UpdateRightScorePanelValues();
  HideAllRealPlayerCards();
  // Must follow the test above, which tells a first choice from a renamed trump by the old state.
  SetGameState(eGameCardDiscardState);
  // All hand cards were just hidden. This shows them again, laid out for the number of picks.
  ReOrderAllCardsintheNestCardUI();
  SetActive(w_.discardPanel.get(), true);
  // When the trump is renamed with five cards already laid aside, the button is back at once.
  SetActive(w_.nestChooseDoneButton.get(),
            static_cast<int>(mDiscardCardObjects.size()) == TOTAL_NEST_CARDS);
  if (mTableType == Constants::OFFLINE) {
    SetActive(w_.changeTrumpButton.get(), true);
  } else if (IsOnlineTable(mTableType) && !doNotSendRPC && self) {
    // A lone device's table (FAKE_MULTIPLAYER) plays locally and tells the room nothing.
    PhotonManager::sendTrumpInfo(mTrumpSuiteIndex, self->mPlayerSeatID);
  }
}

// Goes back to the trump screen without leaving the discard state. That state is how
// onChooseTrumpDoneButtonClick knows to keep the picks.
void GamePlayScript::OnChangeTrumpButtonClick() {
  if (mTableType != Constants::OFFLINE || mGameState != eGameCardDiscardState) return;
  PlayOneShot(AudioClips::ButtonTap);
  SetActive(w_.scoreBgRight.get(), false);
  SetActive(w_.discardPanel.get(), false);
  HideAllRealPlayerCards();
  ShowAllChooseTrumpButtons(true);
  SetActive(w_.changeTrumpButton.get(), false);
  SetActive(w_.nestChooseDoneButton.get(), false);
  // The picks made so far stay; the hand shows without them until the discard resumes.
  ReOrderAllCardsintheNestCardUI();
  if (VarnelPlayer* self = GetRealPlayerObject()) self->DisableInteractionToAllCards(true);
  PlayOneShot(AudioClips::Slide);
}

namespace {
// As long as a card takes to land in the trick, a little quicker: a pick is a short way.
constexpr double kNestGlideSeconds = 0.18;
}  // namespace

// Places the card in its slot at once, then, for a glide, sets it back to where it was seen and
// moves it in. Without a glide, or for a hidden card, the first step is already the final result.
// A null card or slot is ignored.
void GamePlayScript::PutCardInSlot(GameObject* card, GameObject* slot, float scale, bool glide) {
  if (!card || !slot) return;
  engine::Transform* t = card->transform();
  // A card already on its way goes to its newest place instead.
  engine::Tweens::KillTweensOf(t);
  // Visibility, position and scale are read before the change of parent, which can alter all
  // three.
  const bool shown = card->activeInHierarchy();
  const engine::Vector3 from = t->position();
  const engine::Vector3 fromScale = t->lossyScale();
  card->SetParent(slot, false);
  t->SetLocalPosition({0, 0, 0});
  t->SetLocalScale({scale, scale, 1});
  // A pick is drawn smaller, apart from the others: it shows its number and colour name large.
  if (const engine::Canvas* canvas = engine::Canvas::Of(card))
    ShowCardColourText(card, canvas->scaleFactor(), scale,
                       scale < 1 ? CardFace::Summary : CardFace::Hand);
  const engine::Vector3 to = t->position();
  const engine::Vector3 way = to - from;
  // The test is on the squared distance, so a way shorter than 0.01 units is not animated. Depth
  // is left out.
  if (!glide || !shown || way.x * way.x + way.y * way.y < 1e-4f) return;
  // Start where the player saw it, at the size it had, and move in.
  const engine::Vector3 parentScale = slot->transform()->lossyScale();
  t->SetPosition(from);
  // The size seen before is a world scale, so it is divided by the slot's. A card seen at 0.4
  // going into a slot of 0.5 starts at a local 0.8. A slot scaled to zero skips the division.
  if (parentScale.x > 0 && parentScale.y > 0)
    t->SetLocalScale({fromScale.x / parentScale.x, fromScale.y / parentScale.y, 1});
  // The card may be gone when the move ends, so the completion tests its reference. Setting the
  // local position to zero lands the card on the slot even if the slot has moved since the target
  // was read.
  Ref<GameObject> ref(card);
  TableMotion::Move(this, card, to, kNestGlideSeconds, [ref] {
    if (ref) ref->transform()->SetLocalPosition({0, 0, 0});
  });
  TableMotion::Scale(this, card, {scale, scale, 1}, kNestGlideSeconds);
}

// Adds one card to the picks and shows the Done button when the fifth arrives. A null card or a
// sixth pick is ignored. A card is not compared with the picks so far, so the caller must pass one
// that is not among them.
void GamePlayScript::HandleCardDiscardList(GameObject* cardObject, bool glide) {
  if (!cardObject || static_cast<int>(mDiscardCardObjects.size()) >= TOTAL_NEST_CARDS) return;
  DiscardCardInfo info;
  info.discardCardObject = cardObject;
  // Position and sibling index describe the card's place in the hand, so they are taken before the
  // loop below moves it to a slot.
  info.discardCardPosition = cardObject->transform()->localPosition();
  info.SiblingIndex = cardObject->GetSiblingIndex() + static_cast<int>(mDiscardCardObjects.size());
  info.cardIndex = static_cast<int>(mDiscardCardObjects.size());
  mDiscardCardObjects.push_back(info);
  // Walks through all picks but moves only those not yet in the slot of their number, so cards
  // already lying right stay untouched. The limit of five picks also bounds the slot index.
  for (std::size_t i = 0; i < mDiscardCardObjects.size(); ++i) {
    GameObject* card = mDiscardCardObjects[i].discardCardObject.get();
    GameObject* slot = w_.discardSlots[i].get();
    if (card && slot && card->parent() != slot) PutCardInSlot(card, slot, 0.8f, glide);
  }
  SetActive(w_.nestChooseDoneButton.get(),
            static_cast<int>(mDiscardCardObjects.size()) == TOTAL_NEST_CARDS);
}

// Lays the local user's unpicked cards into the row made for that many. The rows are indexed by
// card count: no picks use row 14 and three picks row 11, while five picks leave nine cards, which
// have a row of their own.
void GamePlayScript::ReOrderAllCardsintheNestCardUI(bool glide) {
  VarnelPlayer* self = GetRealPlayerObject();
  if (!self) return;
  const int picks = static_cast<int>(mDiscardCardObjects.size());
  std::vector<Ref<GameObject>>* row = nullptr;
  if (picks >= TOTAL_NEST_CARDS) {
    row = &w_.handRowNine2;
  } else {
    row = &w_.handRows[14 - picks];
  }
  // Counts the cards placed, not the cards visited, so the row closes up where a pick was taken
  // out.
  std::size_t next = 0;
  std::vector<GameObject*> hand = self->PlayCardObjects();
  for (std::size_t i = 0; i < hand.size() && i < 14; ++i) {
    GameObject* card = hand[i];
    bool picked =
        std::any_of(mDiscardCardObjects.begin(), mDiscardCardObjects.end(),
                    [card](const DiscardCardInfo& d) { return d.discardCardObject.get() == card; });
    // A card hidden meanwhile (the trump chooser) comes back in its place, not from its old one.
    const bool wasShown = card->activeInHierarchy();
    // Done for picked cards too, because HideAllRealPlayerCards hid them along with the rest of
    // the hand.
    card->SetActive(true);
    // The cards already laid back wait in the discard slots, where they can be taken back.
    if (picked) continue;
    card->GetComponent<Card>()->setFaceVisible();
    // Cards beyond the row's last slot are shown but not moved.
    if (next < row->size()) PutCardInSlot(card, (*row)[next].get(), 1, glide && wasShown);
    ++next;
  }
}

// Turns the five picks into the nest and takes them out of the winner's hand. It does nothing with
// fewer than five. A local table goes straight on to trick play. Online the nest is only sent, and
// play starts in onAllPlayersDiscardedNestCardInfoReceived.
void GamePlayScript::OnNestCardChooseDone() {
  if (static_cast<int>(mDiscardCardObjects.size()) < TOTAL_NEST_CARDS) return;
  SetActive(w_.nestChooseDoneButton.get(), false);
  for (std::size_t i = 1; i < w_.places.size(); ++i) SetActive(w_.places[i].profilePic.get(), true);
  // The bid winner's seat: the local user's when it lays five back by hand, a computer seat's
  // when a take-over is completed for it at once.
  VarnelPlayer* winner = GetPlayerObject(mGameBidWinner);
  if (!winner) return;
  winner->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
  // The order counts here: the nest is filled from the picks, its objects are then removed from
  // the hand, and only after that are the picks cleared.
  mNestCards = DiscardPicks();
  for (GameObject* card : NestCardObjects()) winner->RemovePlayingCard(card);
  mDiscardCardObjects.clear();
  winner->SortPlayingCards();
  SetActive(w_.discardPanel.get(), false);
  SetActive(w_.changeTrumpButton.get(), false);
  winner->DisableInteractionToAllCards(true);
  if (IsOnlineTable(mTableType)) {
    PhotonManager::sendDiscardedNestCardInfo(NestCardSlots(mNestCards), winner->mPlayerSeatID);
    if (PhotonManager::IsConnected()) ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT));
    return;
  }
  for (auto& p : mAllPlayerList) ShowAllGamePlayersCardsintheUI(p->mPlayerSeatID, true);
  ShowAllCardPlaceHolderUIElements(true);
  SetGameState(eGamePlayState);
  StartGamePlayLoop();
}

void GamePlayScript::onAllPlayersDiscardedNestCardInfoReceived() {
  // Once per round, on the way from the discard to trick play; a device waiting for the
  // master's snapshot leaves it to the rebuild.
  if (mRequesting) return;
  if (mGameState != eGameTrumpChooseState && mGameState != eGameCardDiscardState) return;
  HideLoading();
  HideAllBidRelatedUI();
  for (std::size_t i = 1; i < w_.places.size(); ++i) SetActive(w_.places[i].profilePic.get(), true);
  VarnelPlayer* self = GetRealPlayerObject();
  if (self) self->SortPlayingCards();
  SetActive(w_.discardPanel.get(), false);
  SetActive(w_.changeTrumpButton.get(), false);
  if (self) {
    self->DisableInteractionToAllCards(true);
    ShowAllGamePlayersCardsintheUI(self->mPlayerSeatID, true);
  }
  ShowAllCardPlaceHolderUIElements(true);
  // The other seats follow in order from the user's own. With four seats and the user on seat 2
  // they are 3, 0 and 1.
  const int from = self ? self->mPlayerSeatID : 0;
  for (int step = 1; step < TOTAL_PLAYERS; ++step) {
    ShowAllGamePlayersCardsintheUI((from + step) % TOTAL_PLAYERS, true);
  }
  // Leaving the trump and discard states also makes a repeated message stop at the check above, so
  // the loop is not started twice.
  SetGameState(eGamePlayState);
  StartGamePlayLoop();
}

// Hides the cards but leaves them in the hand and in their slots. ReOrderAllCardsintheNestCardUI
// brings them back.
void GamePlayScript::HideAllRealPlayerCards() {
  if (VarnelPlayer* self = GetRealPlayerObject()) {
    for (GameObject* card : self->PlayCardObjects()) card->SetActive(false);
  }
}

void GamePlayScript::ShowAllCardPlaceHolderUIElements(bool isShow) {
  for (auto& place : w_.places) SetActive(place.trickSlot.get(), isShow);
}

// The numbering, 0 black, 1 green, 2 red and 3 yellow, is shared with the swatch colours in
// UpdateRightScorePanelValues, so both have to change together. Any other index gives a fixed word
// that is not translated.
std::string GamePlayScript::GetTrumpSuitString(int index) const {
  switch (index) {
    case 0:
      return Game::GetLocTxt(LKeys::STR_BLACK);
    case 1:
      return Game::GetLocTxt(LKeys::STR_GREEN);
    case 2:
      return Game::GetLocTxt(LKeys::STR_RED);
    case 3:
      return Game::GetLocTxt(LKeys::STR_YELLOW);
    default:
      return "Black";
  }
}

// Also makes the panel visible, so callers need not do that first. Trump index, winner and bid
// amount must be set before the call.
void GamePlayScript::UpdateRightScorePanelValues() {
  SetActive(w_.scoreBgRight.get(), true);
  static const char* const kSwatch[] = {"#2c2f3e", "#00b38b", "#ef404b", "#ffa100"};
  // An index outside 0 to 3 leaves the swatch in its last colour.
  if (mTrumpSuiteIndex >= 0 && mTrumpSuiteIndex < 4) {
    SetColor(w_.trumpSwatch.get(), HexColor(kSwatch[mTrumpSuiteIndex]));
  }
  SetText(w_.trumpNameText.get(), GetTrumpSuitString(mTrumpSuiteIndex));
  const bool ours = mGameBidWonByUs();
  SetText(w_.bidWinnerText.get(), Game::GetLocTxt(ours ? LKeys::STR_US : LKeys::STR_THEM));
  SetText(w_.bidAmountText.get(), std::to_string(mGameBidAmount));
}

void GamePlayScript::SendTrumpIfNeeded() {
  if (!IsOnlineTable(mTableType)) return;
  VarnelPlayer* winner = GetPlayerObject(mGameBidWinner);
  // The master sends for any winner. Another device sends only when the winner is a person, as
  // when its own user runs out of time.
  if (PhotonManager::IsMasterClient() || (winner && !winner->mIsAIPlayer)) {
    PhotonManager::sendTrumpInfo(mTrumpSuiteIndex, mGameBidWinner);
  }
}

// Stops a running pass before starting one, so two never step the same state. The new pass begins
// at mGameAICardDiscardState, so callers set that first.
void GamePlayScript::StartAIProcess() {
  StopCoroutine("OnAIDoingNestAndTrumpCardProcess");
  StartCoroutine(OnAIDoingNestAndTrumpCardProcess(), "OnAIDoingNestAndTrumpCardProcess");
}

// Two chains run through this loop. A computer winner goes from the won bid through the nest, the
// trump and the panel's slide to the start of play. A person's time-out goes through the trump,
// the slide, the discard screen and the missing picks to the finished nest. Most steps store the
// next state and loop, and the last step of either chain clears it.
engine::Routine GamePlayScript::OnAIDoingNestAndTrumpCardProcess() {
  // One pass from the step in mGameAICardDiscardState to trick play: the computer's own nest
  // and trump (won bid, nest, trump, panel, discard), or the completion of a person's timed-out
  // trump or discard. Each step waits a frame, then its pause, before it acts.
  const bool local = IsLocalTable(mTableType);
  const bool online = IsOnlineTable(mTableType);
  bool waitedForSlide = false;
  // Shared with the slide's completion, which may outlive this routine.
  auto slideDone = std::make_shared<bool>(false);
  // The wait reads it through a plain pointer: the routine's own copy keeps it alive.
  const bool* done = slideDone.get();
  // Returns false when the panel or its anchor is missing. The caller must not wait then, since no
  // completion would ever set the flag.
  auto slideRightPanel = [this, slideDone] {
    *slideDone = false;
    Ref<GameObject> panel = w_.scoreBgRight;
    Ref<GameObject> anchor = w_.scoreBgRightParent;
    if (!panel || !anchor) return false;
    TableMotion::Move(this, panel.get(), anchor->transform()->position(), 0.5,
                      [panel, anchor, slideDone] {
                        if (panel && anchor) panel->SetParent(anchor.get(), true);
                        *slideDone = true;
                      });
    return true;
  };
  auto trumpToast = [this] {
    ShowToast(Game::GetLocTxt(LKeys::STR_AI_CHSE_TRMP) + " " +
              GetTrumpSuitString(mTrumpSuiteIndex));
  };
  for (;;) {
    // After the panel's slide the step's frame has passed with it.
    if (!waitedForSlide) co_await engine::NextFrame();
    waitedForSlide = false;
    if (mRequesting) {
      co_await engine::Until([this] {
        return mGameState == eGameTrumpChooseState || mGameState == eGameCardDiscardState;
      });
    }
    // The step is read before the pause, and the switch below uses this copy.
    const int step = mGameAICardDiscardState;
    if (step == eGameAIWontheBidState) {
      co_await engine::NextFrame();
    } else if (step == eGameAIStartGamePlayState) {
      co_await engine::Seconds(1.5);
    } else {
      // These pauses let a player follow the computer: three seconds per step at a local table,
      // half that online.
      co_await engine::Seconds(local ? 3.0 : 1.5);
    }
    // Looked up again after each pause, because a pointer kept from an earlier step could be out
    // of date.
    VarnelPlayer* winner = GetPlayerObject(mGameBidWinner);
    if (!winner) co_return;
    if (online && !winner->mIsPlayerYOU && !winner->mIsAIPlayer && !winner->mPaused) {
      // The master ran the steps for a player who was away; back now, the player takes them.
      engine::Trace::Emit("master-play-dropped",
                          std::to_string(mGameBidWinner) + " its player is back");
      mGameAICardDiscardState = eGameAIStateNone;
      TablePresenceController::AtSafePoint();
      co_return;
    }
    switch (step) {
      case eGameAIWontheBidState:
        if (!(online && !PhotonManager::IsConnected())) {
          ShowToast(winner->mName + " - " + Game::GetLocTxt(LKeys::STR_WON_BID) + " " +
                    std::to_string(mGameBidAmount));
        }
        mGameAICardDiscardState = eGameAIDiscardFiveCardState;
        break;
      case eGameAINestCardClaimState:
      case eGameAIDiscardFiveCardState:
        if (local) ShowToast(Game::GetLocTxt(LKeys::STR_AI_NST_CARDS));
        mGameAICardDiscardState = eGameChooseTrumpState;
        break;
      case eGameChooseTrumpState:
        // The nest cards were added to the hand before this routine started, so they count in the
        // choice of the trump.
        ApplyTrump(GetTrumpCardSuite(winner->mPlayCards));
        UpdateRightScorePanelValues();
        SendTrumpIfNeeded();
        if (local) trumpToast();
        mGameAICardDiscardState = eGameAnimateTrumpButtonState;
        break;
      case eGameAnimateTrumpButtonState:
        if (local) ShowToast(Game::GetLocTxt(LKeys::STR_AI_DISCARD_TO_NEST));
        if (slideRightPanel()) {
          co_await engine::Until([done] { return *done; });
          // The slide took several frames, so the next round of the loop skips its own one-frame
          // wait.
          waitedForSlide = true;
        }
        mGameAICardDiscardState = eGameAIStartGamePlayState;
        break;
      case eGameTimeOutChooseTrumpState:
        SetActive(w_.chooseTrumpDoneButton.get(), false);
        // A colour the player tapped but did not confirm is kept.
        if (!mUserTappedTrumpColor) ApplyTrump(GetTrumpCardSuite(winner->mPlayCards));
        UpdateRightScorePanelValues();
        SendTrumpIfNeeded();
        if (local) trumpToast();
        mGameAICardDiscardState = eGameTimeOutAnimateTrumpButtonState;
        break;
      case eGameTimeOutAnimateTrumpButtonState:
        if (slideRightPanel()) {
          co_await engine::Until([done] { return *done; });
          waitedForSlide = true;
        }
        mGameAICardDiscardState = eGameTimeOutDisplayNestCardPlaceholderState;
        break;
      case eGameTimeOutDisplayNestCardPlaceholderState:
        // Play may have moved on during the pause, so the time-out steps end quietly outside the
        // trump and discard states.
        if (mGameState != eGameTrumpChooseState && mGameState != eGameCardDiscardState) co_return;
        if (!mUserTappedTrumpColor) ApplyTrump(GetTrumpCardSuite(winner->mPlayCards));
        // Used up here, so that a time-out in a later round does not take this tap for its own.
        mUserTappedTrumpColor = false;
        UpdateRightScorePanelValues();
        // Opens the discard as the Done button would, but without sending, since an earlier step
        // has sent the trump. It also makes the hand playable, which is why the hand is locked
        // again right after.
        onChooseTrumpDoneButtonClick(true);
        winner->DisableInteractionToAllCards(true);
        mGameAICardDiscardState = eGameTimeOutOverDiscardNestState;
        break;
      case eGameTimeOutOverDiscardNestState:
        if (mGameState != eGameTrumpChooseState && mGameState != eGameCardDiscardState) co_return;
        // Picks the player has already made stay and are passed to the rule that chooses the
        // others. HandleCardDiscardList takes no more than five in all.
        if (static_cast<int>(mDiscardCardObjects.size()) < TOTAL_NEST_CARDS) {
          winner->DisableInteractionToAllCards(true);
          for (CardName name : GetDiscardNestCardsFromPlayCards(winner->mPlayCards, DiscardPicks(),
                                                                TrumpLetter())) {
            if (GameObject* card = winner->CardObjectOf(name)) {
              PlayOneShot(name.IsDunlo() ? AudioClips::Chime : AudioClips::Slide);
              HandleCardDiscardList(card);
              ReOrderAllCardsintheNestCardUI();
            }
          }
        }
        SetActive(w_.nestChooseDoneButton.get(), false);
        mGameAICardDiscardState = eGameTimeOutStartGamePlayState;
        break;
      case eGameTimeOutStartGamePlayState:
        // Cleared before the nest is closed, so that no unfinished step is left when play starts.
        mGameAICardDiscardState = eGameAIStateNone;
        OnNestCardChooseDone();
        HideLoading();
        TablePresenceController::AtSafePoint();
        co_return;
      case eGameAIStartGamePlayState:
        mGameAICardDiscardState = eGameAIStateNone;
        LayComputerNestAndStartTrickPlay(*winner);
        TablePresenceController::AtSafePoint();
        co_return;
      default:
        co_return;
    }
  }
}

// Picks the computer's nest and hides those cards. Online the master alone sends it, and all
// devices then wait for the room's message to start play. A local table starts trick play right
// here.
void GamePlayScript::LayComputerNestAndStartTrickPlay(VarnelPlayer& winner) {
  mNestCards = DiscardCardsFromPlayCard(winner.mState, TOTAL_NEST_CARDS, TrumpLetter());
  winner.SortPlayingCards();
  for (GameObject* card : NestCardObjects()) card->SetActive(false);
  if (IsOnlineTable(mTableType)) {
    if (PhotonManager::IsMasterClient()) {
      PhotonManager::sendDiscardedNestCardInfo(NestCardSlots(mNestCards), mGameBidWinner);
    }
    return;
  }
  if (mTableType == Constants::FAKE_MULTIPLAYER) {
    winner.ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    for (std::size_t i = 1; i < w_.places.size(); ++i)
      SetActive(w_.places[i].profilePic.get(), true);
  }
  HideLoading();
  ShowAllCardPlaceHolderUIElements(true);
  for (auto& p : mAllPlayerList) ShowAllGamePlayersCardsintheUI(p->mPlayerSeatID, true);
  StartGamePlayLoop();
}

// Decides who acts for a seat whose time is up. The master plays for computer seats and paused
// players. Otherwise just the device of that very player acts, so one time-out is not answered
// twice.
void GamePlayScript::onPlayerTimedOut(int playerId) {
  if (mRequesting || HoldTimeOutUntilBack(playerId)) return;
  VarnelPlayer* seat = GetPlayerObject(playerId);
  if (!seat) return;
  if (PhotonManager::IsMasterClient() &&
      (seat->mIsAIPlayer || (!seat->mIsPlayerYOU && seat->mPaused))) {
    MasterPlayerTimeOutPlay(playerId);
    return;
  }
  if (!seat->mIsPlayerYOU || seat->mPaused) return;
  mIsTimedOutMethodPlayed = true;
  if (seat->mTurnTimer) seat->mTurnTimer->ClearTimedOutFlag();
  switch (mGameState) {
    case eGameBiddingState:
      // Skipped while a tap on bid or pass is being handled, because that tap already answers the
      // turn.
      if (!mIsBidPassButtonClicked) onPassButtonClick();
      break;
    case eGameTrumpChooseState:
      SetActive(w_.chooseTrumpScene.get(), false);
      SetActive(w_.discardPanel.get(), false);
      SetActive(w_.changeTrumpButton.get(), false);
      HideLoading();
      // Starts the time-out chain at its first step, which keeps a tapped colour or picks one from
      // the hand.
      mGameAICardDiscardState = eGameTimeOutChooseTrumpState;
      mPlayerTimedOutForTrump = true;
      StartAIProcess();
      break;
    case eGameCardDiscardState:
      // With five cards laid aside only the confirmation was missing, so the nest is closed as if
      // Done had been tapped. With fewer, the routine fills up the picks first.
      if (static_cast<int>(mDiscardCardObjects.size()) == TOTAL_NEST_CARDS) {
        OnNestCardChooseDone();
      } else {
        mPlayerTimedOutForDiscardNest = true;
        mGameAICardDiscardState = eGameTimeOutOverDiscardNestState;
        StartAIProcess();
      }
      break;
    case eGamePlayNewTrickCardPlayState:
      // A card tapped in time stands. Otherwise the computer's choice goes through onCardClick
      // like a tap, and if there is no choice nothing is played.
      if (!mIsCardClicked) {
        if (auto card =
                ChooseComputerCard(seat->mPlayCards, seat->mPlayerSeatID, mTrick, TrumpLetter())) {
          onCardClick(seat->CardObjectOf(*card));
        }
      }
      break;
    case eGamePlayExistingTrickCardPlayState:
      if (!mIsCardClicked) {
        if (auto card =
                ChooseComputerCard(seat->mPlayCards, seat->mPlayerSeatID, mTrick, TrumpLetter())) {
          onCardClick(seat->CardObjectOf(*card));
        }
      }
      break;
    default:
      break;
  }
}

void GamePlayScript::MasterPlayerTimeOutPlay(int playerId) {
  // The master plays the turn of a computer seat or of a paused player whose time ran out.
  if (mRequesting) return;
  VarnelPlayer* seat = GetPlayerObject(playerId);
  if (!seat) return;
  mIsTimedOutMethodPlayed = true;
  if (seat->mTurnTimer) seat->mTurnTimer->ClearTimedOutFlag();
  seat->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
  switch (mGameState) {
    case eGameBiddingState:
      // The bidding routine acts for the seat that has the turn, so the turn is set first. True
      // makes it a pass, even for a computer seat that could still bid.
      mPlayerTurnOrder = playerId;
      StartCoroutine(onChangeBiddingTurn(true), "onChangeBiddingTurn");
      break;
    case eGameTrumpChooseState:
    case eGameCardDiscardState:
      SetActive(w_.chooseTrumpScene.get(), false);
      SetActive(w_.discardPanel.get(), false);
      SetActive(w_.changeTrumpButton.get(), false);
      mPlayerTimedOutForDiscardNest = true;
      // In the discard state the trump is already named, so the routine goes straight to laying
      // the nest. In the trump state it starts with the choice of a trump.
      mGameAICardDiscardState =
          mGameState == eGameTrumpChooseState ? eGameChooseTrumpState : eGameAIStartGamePlayState;
      // Nine tricks and five nest cards make a full hand of 14. A smaller hand has not received
      // the nest yet, and the test keeps the nest from being added twice.
      if (static_cast<int>(seat->mPlayCards.size()) < TOTAL_TRICK_ROUNDS + TOTAL_NEST_CARDS)
        seat->AppendPlayingCardList(NestCardObjects());
      StartAIProcess();
      break;
    case eGamePlayNewTrickCardPlayState:
    case eGamePlayExistingTrickCardPlayState:
      // The card is chosen as the computer's and sent with its acknowledgement; the master's
      // own copy then only completes the step (a paused seat counts as the computer's here).
      mPlayerTurnOrder = playerId;
      StartCoroutine(onChangeTurn(true, engine::Ref<engine::GameObject>(), true, false, seat),
                     "onChangeTurn");
      break;
    default:
      break;
  }
}

}  // namespace varnel
