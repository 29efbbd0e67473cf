/*
 * Sets up the table, shuffles and deals a round, shows the hands, and keeps the seat and turn
 * lookups the other steps rely on. Start builds the members and then either resumes a saved
 * offline game or launches a new one. A local table shuffles its own deck order, while an online
 * one connects first and deals when dealCards is called. Both paths meet in DealFromCurrentOrder,
 * which resets the round, fills the hands and the nest from mCurrentCardDeckIndices, and starts
 * the deal animation that ends in bidding. State changes go through SetGameState, so that
 * listeners hear of each real change once.
 */
#include "game/table/game_play_script.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/sound_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/ads_manager.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/table_control.h"
#include "game/table/table_motion.h"
#include "game/table/table_recording.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"
#include "game/ui/dialog_box.h"

namespace varnel {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

bool GamePlayScript::mAutopilot = false;
Ref<GamePlayScript> GamePlayScript::mObjInstance;

// The state number is used directly as an index, so the names must stay in the same order as the
// state values, with no gaps. For example, state 1 gives "eGameDealCardsState".
const char* GameStateName(int state) {
  static const char* const kNames[] = {
      "eGameStateNone",
      "eGameDealCardsState",
      "eGameBiddingState",
      "eGameNestClaimState",
      "eGameTrumpChooseState",
      "eGameCardDiscardState",
      "eGamePlayState",
      "eGamePlayNewTrickCardPlayState",
      "eGamePlayExistingTrickCardPlayState",
      "eGamePlayNestCardClaimState",
      "eGamePlayDecideTrickRoundWinnerState",
      "eGamePlayIdleState",
      "eGameEndState",
      "eGameDecideWinningTeamState",
      "eGameShowResultScreen",
      "eGameShowScoreScreen",
  };
  // The upper bound is the last state in the table. A state added after it reads as "unknown"
  // until both the table and this bound are extended.
  if (state < 0 || state > eGameShowScoreScreen) return "unknown";
  return kNames[state];
}

GamePlayScript::GamePlayScript(TableWidgets widgets) : w_(std::move(widgets)) {}

// The timer handlers capture this and stay registered until their tokens are handed back, so every
// subscription made here needs its counterpart in OnDisable.
void GamePlayScript::OnEnable() {
  interstitialClosed_ = engine::Event<>::Subscription(AdsManager::onInterstitialClosed,
                                                      [this] { OnInterstitiaAdClosed(); });
  // The seats' turn timers run at every table type but the offline one.
  timeOutToken_ = Timer::onTimeOut.Subscribe([this](int seat) { onPlayerTimedOut(seat); });
  threeSecondsToken_ =
      Timer::onTimerAtThreeSeconds.Subscribe([this] { onPlayerTimerAtThreeSecs(); });
  oneSecondToken_ = Timer::onTimerAtOneSec.Subscribe([this] { onPlayerTimerAtOneSec(); });
  SubscribeOnlineEvents();
  SubscribeShellEvents();
}

void GamePlayScript::OnDisable() {
  VLOG("GamePlayScript: unregistering all events");
  interstitialClosed_.Reset();
  Timer::onTimeOut.Unsubscribe(timeOutToken_);
  Timer::onTimerAtThreeSeconds.Unsubscribe(threeSecondsToken_);
  Timer::onTimerAtOneSec.Unsubscribe(oneSecondToken_);
  UnsubscribeOnlineEvents();
  UnsubscribeShellEvents();
}

// CreateAllMembers has to run before the saved game is loaded, because it clears the seats, the
// scores and the round-in-progress flag. Run afterwards, it would wipe what the load had put back.
// A saved game is resumed at an offline table only; elsewhere a new game is launched.
void GamePlayScript::Start() {
  mObjInstance = this;
  CreateAllMembers();
  if (isSavedGameExists && mTableType == Constants::OFFLINE) {
    mIsVarnelGameRoundInProgress = true;
    StartCoroutine(loadSavedGame(), "loadSavedGame");
    return;
  }
  StartCoroutine(launchNewGame(), "launchNewGame");
}

void GamePlayScript::SetGameState(int state) {
  // Several card moves of one trick may each report the same next state; only a change is news.
  if (state == mGameState) return;
  // Stored before the trace, the report and the event, so a handler that reads mGameState already
  // sees the new state. A handler that sets another state nests its own event inside this one.
  mGameState = state;
  if (engine::Trace::Enabled()) {
    engine::Trace::Emit("game-state", std::to_string(state) + " " + GameStateName(state));
  }
  ReportGameStateEntered(state);
  onGameStateChanged.Raise(state);
}

// Brings the object to its state before any match. Only a local table gets its seats here; for
// other types the player list is left empty, so the lookups below return null until it is filled.
void GamePlayScript::CreateAllMembers() {
  mAllPlayerList.clear();
  mProfileAvatarIDs.clear();
  mCardsDeck = gameObject()->GetComponent<Deck>();
  if (IsLocalTable(mTableType)) {
    std::vector<PlayerProfileCC> pool = ComputerProfilePool();
    for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
      auto player = std::make_unique<VarnelPlayer>();
      player->mCardsDeck = mCardsDeck;
      player->mPlayerSeatID = seat;
      player->mPlayerID = seat;
      player->mTeammatePlayerID = PartnerSeat(seat);
      // Teams alternate around the table: seats 0 and 2 get team 0, seats 1 and 3 get team 1.
      player->mTeamId = seat % 2;
      player->mIsAIPlayer = seat != 0;
      player->mIsPlayerYOU = seat == 0;
      // The local player's stake stays 0 here; at an offline table launchNewGame fills it in from
      // mBetAmount.
      player->mBetAmount = seat == 0 ? 0 : 500;
      BindSeatToPlace(*player, seat);
      // The avatar ids already given out are passed along with the shared pool, and each new one
      // is added before the next seat picks.
      mProfileAvatarIDs.push_back(
          player->FetchAndSetRandomAvatarToProfile(pool, mProfileAvatarIDs, mTableType));
      mAllPlayerList.push_back(std::move(player));
    }
  }
  mPlayerTurnOrderList.clear();
  mCurrentCardDeckIndices.clear();
  mNestCards.clear();
  mTrick.clear();
  mDiscardCardObjects.clear();
  mAuction = AuctionState{};
  mRoundPoints = TeamRoundScore{};
  mMatch = MatchScore{};
  mIsVarnelGameRoundInProgress = false;
  mIsShowingResultScene = false;
  mIsShowingScoreScene = false;
  mIsShowingNocoinsDialog = false;
  mAutoMoveToMainMenu = true;
  if (mCardsDeck) mCardsDeck->createVarnelCardDeck();
}

// Seats and turns.

VarnelPlayer* GamePlayScript::GetPlayerObject(int playerIndex) {
  // The search lives in the const overload. The cast only gives back the write access this
  // non-const caller already has.
  return const_cast<VarnelPlayer*>(std::as_const(*this).GetPlayerObject(playerIndex));
}

// Matches on the seat id, not on the position in the list, and returns null when no player holds
// that seat, so callers must check.
const VarnelPlayer* GamePlayScript::GetPlayerObject(int playerIndex) const {
  for (const auto& p : mAllPlayerList) {
    if (p->mPlayerSeatID == playerIndex) return p.get();
  }
  return nullptr;
}

VarnelPlayer* GamePlayScript::GetPlayerObjectBasedonPlayerID(int playerID) {
  for (auto& p : mAllPlayerList) {
    if (p->mPlayerID == playerID) return p.get();
  }
  return nullptr;
}

VarnelPlayer* GamePlayScript::GetRealPlayerObject() {
  for (auto& p : mAllPlayerList) {
    if (p->mIsPlayerYOU) return p.get();
  }
  return nullptr;
}

// mPlayerTurnOrder is a position in the turn list, not a seat. When it lies outside the list, as
// with an empty one, the position itself is returned: turn 2 with no list gives 2.
int GamePlayScript::GetCurrentPlayerIndex() const {
  if (mPlayerTurnOrder < 0 || mPlayerTurnOrder >= static_cast<int>(mPlayerTurnOrderList.size())) {
    return mPlayerTurnOrder;
  }
  return mPlayerTurnOrderList[static_cast<std::size_t>(mPlayerTurnOrder)];
}

VarnelPlayer* GamePlayScript::GetCurrentPlayerObject() {
  return GetPlayerObject(GetCurrentPlayerIndex());
}

// Moves the turn on as well as reading it, so calling it twice skips a seat. GetNextPlayerObject
// goes through here and has the same effect.
int GamePlayScript::SetAndGetNextPlayerTurn() {
  mPlayerTurnOrder = NextSeat(mPlayerTurnOrder);
  return GetCurrentPlayerIndex();
}

VarnelPlayer* GamePlayScript::GetNextPlayerObject() {
  return GetPlayerObject(SetAndGetNextPlayerTurn());
}

// Appends without clearing, so a second call would list each seat twice. The deal calls it right
// after ReleaseAndResetAllMembers has emptied the list.
void GamePlayScript::AddClockWisePlayerOrder() {
  for (auto& p : mAllPlayerList) mPlayerTurnOrderList.push_back(p->mPlayerSeatID);
}

void GamePlayScript::AddClockwisePlayerOrderIfDoesnotExist() {
  if (mPlayerTurnOrderList.empty()) AddClockWisePlayerOrder();
}

// Round start.

engine::Routine GamePlayScript::launchNewGame() {
  co_await engine::Seconds(0.6);
  if (mTableType != Constants::PRIVATE_TABLE) {
    mDialogState = eGameMultiplayerLoadingScene;
    ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT));
  } else if (mJoinRoomCode.empty()) {
    ShowLoading(Game::GetLocTxt(LKeys::STR_CREATE_PRI_GAME));
  } else {
    ShowPrivateModePlayerWaitingScreen();
  }
  mIsVarnelGameRoundInProgress = false;
  if (mTableType == Constants::OFFLINE) {
    if (VarnelPlayer* self = GetRealPlayerObject()) self->mBetAmount = mBetAmount;
  }
  // Launching a new game discards the saved one, whatever the table type.
  DeleteSavedGame();
  if (IsOnlineTable(mTableType)) {
    SetActive(w_.title.get(), false);
    SetActive(w_.bg.get(), true);
    SetGameState(eGameStateNone);
    // The stake is handed over before InitPhoton starts the connection. The routine then ends
    // without dealing; an online deal comes later through dealCards.
    PhotonManager::mBetAmount = mBetAmount;
    PhotonManager::InitPhoton();
    co_return;
  }
  OnStartGameButtonClick();
}

void GamePlayScript::OnStartGameButtonClick() {
  SetActive(w_.continueButton.get(), false);
  SetActive(w_.startButton.get(), false);
  SetActive(w_.bg.get(), true);
  SetActive(w_.title.get(), false);
  SetGameState(eGameDealCardsState);
  if (mCardsDeck) mCardsDeck->createVarnelCardDeck();
  StartVarnelGame();
}

void GamePlayScript::StartVarnelGame() {
  SetActive(w_.overlay.get(), false);
  if (!mCardsDeck) return;
  mCardsDeck->createVarnelCardDeck();
  ShuffleCardDeckIndices();
  DealFromCurrentOrder();
}

// Ignored while this device is still waiting for the table or when the game is not in the deal
// state, so a stray call cannot restart a round in play.
void GamePlayScript::dealCards() {
  // The deal of the online table types follows the room layer's "onDealCards", which brings the
  // master's order.
  if (mRequesting || mGameState != eGameDealCardsState) return;
  // A question still open is answered as cancelled by the deal; the no-coins offer stays.
  if (!mIsShowingNocoinsDialog && DialogBox::showingDialog())
    DialogBox::CloseDialogWithCancelCallback();
  mDialogState = eGameDialogStateNone;
  // The master deals once enough acknowledgements of its order have come, and a paused
  // player's device may acknowledge too: the deal can come before this device laid the order
  // it received. The room's one order of calls has brought it here first.
  LayReceivedOrder();
  DealFromCurrentOrder();
}

// The order of steps matters: players are reset before new cards are added, the deck takes the
// order before cards are drawn from it, and hands are sorted before they are recorded and
// animated.
void GamePlayScript::DealFromCurrentOrder() {
  ResetAllPlayers();
  ShowProfileUIControls(true);
  HideLoading();
  // A local table shuffles its own order; an online one keeps the master's across the reset.
  DeckOrder order = mCurrentCardDeckIndices;
  ReleaseAndResetAllMembers();
  mCurrentCardDeckIndices = std::move(order);
  // Must follow the reset, which empties the turn list; filled earlier, it would be lost.
  AddClockWisePlayerOrder();
  mIsVarnelGameRoundInProgress = true;
  openerRecorded_ = false;
  if (!mCardsDeck) return;
  mCardsDeck->UpdateDeck(mCurrentCardDeckIndices);
  DealCardsToAllPlayers();
  SortPlayingCardsToAllPlayers();
  TableRecording::Deal(*this);
  DisableInteractionToCardsToAllPlayers();
  StartCoroutine(DealCardstoPlayersOnebyOneAndStartBidProcess(),
                 "DealCardstoPlayersOnebyOneAndStartBidProcess");
}

void GamePlayScript::ShuffleCardDeckIndices() {
  mCurrentCardDeckIndices = mCardsDeck->shuffleIndices();
}

// Clears what belongs to one round. The players, the match score and mGameRound are left alone,
// since they carry over from round to round.
void GamePlayScript::ReleaseAndResetAllMembers() {
  mPlayerTurnOrderList.clear();
  mCurrentCardDeckIndices.clear();
  mTrick.clear();
  mNestCards.clear();
  mDiscardCardObjects.clear();
  // Two characters long on purpose of the check in TrumpLetter, which takes only a one-letter
  // string as a trump and reads this as no trump.
  mTrumpSuiteString = "NA";
  mTrumpSuiteIndex = 0;
  mTrickRoundCount = 0;
  mRoundPoints = TeamRoundScore{};
  mPlayerIndexToPlayCard = 0;
  mPlayerTurnOrder = 0;
  mAuction = AuctionState{};
  mStagedBidAmount = STARTING_BID_AMOUNT;
  mUserTappedTrumpColor = false;
  mPlayerTimedOutForTrump = false;
  mPlayerTimedOutForDiscardNest = false;
  mIsTimedOutMethodPlayed = false;
  mDiscardedCardbySelf = false;
  trickEndSentFor_ = -1;
  mRequesting = false;
  mIsFirstTrickCardTobePlayed = false;
  mIsShowingResultScene = false;
  mIsShowingScoreScene = false;
  mResultPanelReady = false;
  mScorePanelReady = false;
  nestClaimedThisRound_ = false;
  roundEndHandledThisRound_ = false;
  ResetAllUIElements();
  StopAllTurnTimers();
  // Set after the round's tricks, auction and points are cleared, so listeners do not see the last
  // round's values. If the state is already the deal state, no event is raised.
  SetGameState(eGameDealCardsState);
  mGameAICardDiscardState = eGameAIStateNone;
}

void GamePlayScript::ResetAllUIElements() {
  SetActive(w_.scoreBgLeft.get(), false);
  SetActive(w_.scoreBgRight.get(), false);
  if (w_.scoreBgRight && w_.scoreBgRightHome) {
    w_.scoreBgRight->SetParent(w_.scoreBgRightHome.get(), true);
    w_.scoreBgRight->transform()->SetLocalPosition({0, 0, 0});
  }
  SetText(w_.places[0].bidText.get(), "70");
  SetText(w_.leftUsText.get(), "0");
  SetText(w_.leftThemText.get(), "0");
  for (std::size_t i = 0; i < w_.places.size(); ++i) {
    SetText(w_.places[i].scoreText.get(), "0");
    // Place 0 starts its count at 0, the other places at a full hand of 9.
    SetText(w_.places[i].cardCountText.get(), i == 0 ? "0" : "9");
  }
  // Resets the room layer's round variables too, so this method does more than redraw widgets.
  PhotonManager::ResetRoundVariables();
}

void GamePlayScript::ResetAllPlayers() {
  for (auto& p : mAllPlayerList) p->Reset(mTableType);
}

void GamePlayScript::SortPlayingCardsToAllPlayers() {
  for (auto& p : mAllPlayerList) p->SortPlayingCards();
}

void GamePlayScript::DisableInteractionToCardsToAllPlayers() {
  for (auto& p : mAllPlayerList) p->DisableInteractionToAllCards(true);
}

void GamePlayScript::ShowProfileUIControls(bool isShow) {
  for (auto& place : w_.places) SetActive(place.profilePic.get(), isShow);
}

void GamePlayScript::DealCardsToAllPlayers() {
  // The namespace prefix is needed: the member of the same name would otherwise hide the free
  // function that splits the order into hands and nest.
  std::optional<Deal> deal = varnel::DealCardsToAllPlayers(mCurrentCardDeckIndices);
  if (!deal) {
    VLOG_WARN("GamePlayScript: no deal from the deck order");
    return;
  }
  // The card objects go out in deal order, pass by pass and then the nest, as a dealer's would.
  for (int pass = 0; pass < TOTAL_TRICK_ROUNDS; ++pass) {
    for (auto& p : mAllPlayerList) {
      // The seat id picks the hand, so ids must lie within the deal's hands whatever order the
      // players are listed in.
      const auto seat = static_cast<std::size_t>(p->mPlayerSeatID);
      p->AddPlayingCard(
          mCardsDeck->getCardOfType(deal->hands[seat][static_cast<std::size_t>(pass)], true));
    }
  }
  // The returned objects are not kept; NestCardObjects looks them up again by name.
  for (CardName name : deal->nest) mCardsDeck->getCardOfType(name, true);
  // Has to be set before the nest cards are hidden below, because NestCardObjects reads this list.
  mNestCards = deal->nest;
  // Nothing shows until the deal animation turns the local hand over.
  for (auto& p : mAllPlayerList) {
    if (p->mIsPlayerYOU) {
      for (GameObject* card : p->PlayCardObjects()) card->SetActive(false);
    } else {
      ShowAllGamePlayersCardsintheUI(p->mPlayerSeatID, true);
    }
  }
  for (GameObject* card : NestCardObjects()) card->SetActive(false);
}

// Scale and rotation are set at once, and only the position is animated, over half a second. A
// missing card or slot is skipped.
void GamePlayScript::PlaceCardOnSlot(GameObject* card, GameObject* slot, int siblingIndex) {
  if (!card || !slot) return;
  card->SetParent(slot, true);
  card->SetSiblingIndex(siblingIndex);
  card->transform()->SetLocalScale(Vector3::One());
  card->transform()->SetLocalEulerAngles({0, 0, 0});
  TableMotion::Move(this, card, slot->transform()->position(), 0.5);
}

void GamePlayScript::ShowAllGamePlayersCardsintheUI(int playerIndex, bool isShow) {
  VarnelPlayer* seat = GetPlayerObject(playerIndex);
  if (!seat) return;
  std::vector<GameObject*> cards = seat->PlayCardObjects();
  const int n = static_cast<int>(cards.size());
  for (int i = 0; i < n; ++i) {
    GameObject* card = cards[static_cast<std::size_t>(i)];
    if (!isShow) {
      card->SetActive(false);
      continue;
    }
    card->SetActive(true);
    // The 14-card row is the local bid winner's, for its trump and discard. Another seat that
    // holds the nest (the master's computer plays a winner's turn) keeps its cards face down:
    // laid on the row they showed that hand over this one, and the five laid back stayed there,
    // covering this hand's cards through trick play.
    if (seat->mIsPlayerYOU && n > TOTAL_TRICK_ROUNDS) {
      // The row is chosen by the number of cards, so a row for that count, with a slot for each
      // card, must exist.
      auto& row = w_.handRows[n];
      card->GetComponent<Card>()->setFaceVisible();
      PlaceCardOnSlot(card, row[static_cast<std::size_t>(i)].get(), i);
    } else if (seat->mIsPlayerYOU) {
      auto& row = w_.handRows[TOTAL_TRICK_ROUNDS];
      card->GetComponent<Card>()->setFaceVisible();
      // Centres a shrinking hand in the full row. With nine slots and 4 cards left, (9 - 4) / 2 =
      // 2, so the cards take slots 2 to 5; a full hand starts at slot 0.
      PlaceCardOnSlot(card, row[static_cast<std::size_t>(i + (TOTAL_TRICK_ROUNDS - n) / 2)].get(),
                      i);
    } else {
      // Even when asked to show, other seats' cards end up inactive under the profile picture;
      // only their count is seen.
      card->GetComponent<Card>()->ShowBackFace();
      card->SetParent(seat->mProfilePicObject.get(), true);
      card->SetActive(false);
    }
  }
  ShowCardCount(seat);
}

// Deals the local hand card by card, then opens the bidding. With nine cards, a local table takes
// 9 x 0.1 + 0.3 = 1.2 seconds, an online one 0.2 + 9 x 0.05 + 0.3 = 0.95.
engine::Routine GamePlayScript::DealCardstoPlayersOnebyOneAndStartBidProcess() {
  if (IsOnlineTable(mTableType)) co_await engine::Seconds(0.2);
  const double step = IsLocalTable(mTableType) ? 0.1 : 0.05;
  VarnelPlayer* self = GetRealPlayerObject();
  const std::vector<GameObject*> hand = self ? self->PlayCardObjects() : std::vector<GameObject*>{};
  for (int i = 0; i < TOTAL_TRICK_ROUNDS; ++i) {
    // A short or empty hand skips the card but still waits the step, so bidding starts after the
    // same delay.
    if (i < static_cast<int>(hand.size())) {
      GameObject* card = hand[static_cast<std::size_t>(i)];
      GameObject* slot = w_.handRows[TOTAL_TRICK_ROUNDS][static_cast<std::size_t>(i)].get();
      if (card && slot) {
        card->SetActive(true);
        card->GetComponent<Card>()->ShowBackFace();
        card->SetParent(slot, true);
        card->SetAsLastSibling();
        // The move and the flip finish later, when the card may be gone. The Ref lets each
        // callback check for that, which a raw pointer could not. The face is shown only once the
        // flip is done.
        Ref<GameObject> ref(card);
        TableMotion::Scale(this, card, Vector3::One(), 0.2);
        TableMotion::Move(this, card, slot->transform()->position(), 0.2, [this, ref] {
          if (!ref) return;
          TableMotion::Flip(this, ref.get(), 0.2, [ref] {
            if (ref) ref->GetComponent<Card>()->setFaceVisible();
          });
        });
      }
    }
    co_await engine::Seconds(step);
  }
  co_await engine::Seconds(0.3);
  // Stakes are taken in the first round only; later rounds of the match go straight to bidding.
  if (mGameRound == 0) {
    FlyStakesToPot();
    deductCoins();
  }
  StartBiddingProcess();
}

// Small widgets.

void GamePlayScript::ShowToast(const std::string& text) {
  DialogBox::ShowToastMessage(text, 2.0f);
}

std::string GamePlayScript::CurrentToast() const {
  return DialogBox::currentToast();
}

void GamePlayScript::ShowLoading(const std::string& text) {
  DialogBox::ShowLoadingScreen(text);
}

void GamePlayScript::HideLoading() {
  DialogBox::HideLoadingScreen();
}

void GamePlayScript::PlayOneShot(AudioClips clip) {
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(clip);
}

// Any string that is not exactly one character, such as the "NA" set at reset, counts as no trump.
char GamePlayScript::TrumpLetter() const {
  return mTrumpSuiteString.size() == 1 ? mTrumpSuiteString[0] : kNoTrump;
}

Hand GamePlayScript::mTrickRoundCards() const {
  Hand cards;
  for (const PlayedCard& played : mTrick) cards.push_back(played.card);
  return cards;
}

// Built in the same play order as mTrickRoundCards, so the same index in both lists means the same
// play.
std::vector<int> GamePlayScript::mTrickRoundPlayerIndexes() const {
  std::vector<int> seats;
  for (const PlayedCard& played : mTrick) seats.push_back(played.seat);
  return seats;
}

// The card that was led, or nothing while the trick is empty, which means the next card leads.
std::optional<CardName> GamePlayScript::mFirstTrickRoundCard() const {
  if (mTrick.empty()) return std::nullopt;
  return mTrick.front().card;
}

// Nest cards without a card object are left out, so the result can be shorter than mNestCards and
// its indexes need not match.
std::vector<GameObject*> GamePlayScript::NestCardObjects() const {
  std::vector<GameObject*> cards;
  if (!mCardsDeck) return cards;
  for (CardName name : mNestCards) {
    if (GameObject* card = mCardsDeck->FindCardObject(name)) cards.push_back(card);
  }
  return cards;
}

// Without a local player in the list, seat 0 stands for our side.
bool GamePlayScript::mGameBidWonByUs() const {
  const VarnelPlayer* self = nullptr;
  for (const auto& p : mAllPlayerList) {
    if (p->mIsPlayerYOU) self = p.get();
  }
  return AreTeammates(self ? self->mPlayerSeatID : 0, mGameBidWinner);
}

// Picks whose object or Card component is missing are skipped, so the result may hold fewer cards
// than mDiscardCardObjects.
Hand GamePlayScript::DiscardPicks() const {
  Hand picks;
  for (const DiscardCardInfo& pick : mDiscardCardObjects) {
    if (!pick.discardCardObject) continue;
    if (const Card* card = pick.discardCardObject->GetComponent<Card>())
      picks.push_back(card->Name());
  }
  return picks;
}

void GamePlayScript::PutUnderBackground(GameObject* object) {
  if (!object || !w_.bg) return;
  // Drawn with the felt, beneath the seats and panels that follow it.
  object->SetParent(w_.bg.get(), true);
  object->SetAsLastSibling();
}

}  // namespace varnel
