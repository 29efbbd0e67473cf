// Trick play: leads and follows, the card's move to the table, the trick winner and its
// collection, the nest to the last trick's winner and the round's score.
#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/card.h"
#include "game/table/computer_player.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/table_motion.h"
#include "game/table/table_presence_controller.h"
#include "game/table/table_recording.h"
#include "game/table/table_widgets.h"
#include "game/table/trick_rules.h"

namespace varnel {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Opens trick play once the bid is settled: picks the first leader, saves the game before a card
// is played, and either starts a computer's turn or unlocks the hand that leads.
void GamePlayScript::StartGamePlayLoop() {
  TableRecording::TrickPlayStarts(*this);
  HideLoading();
  mGameAICardDiscardState = eGameAIStateNone;
  mDialogState = eGameDialogStateNone;
  EnableAddFriendButtonToAllProfiles(true);
  ShowMicIconsToAllProfiles(true);
  const int leader = GetFirstTrickLeader(mGameBidWinner);
  mPlayerTurnOrder = leader;
  mPlayerIndexToPlayCard = leader;
  SetGameState(eGamePlayNewTrickCardPlayState);
  mIsFirstTrickCardTobePlayed = true;
  UpdateLeftScorePanelValues();
  SaveOfflineGame();
  VarnelPlayer* seat = GetPlayerObject(leader);
  if (!seat) return;
  if (seat->mIsAIPlayer) {
    seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
    // Online only the master plays for computer seats. The other clients show whose turn it is and
    // wait for the card to come through the room.
    if (IsOnlineTable(mTableType) && !PhotonManager::IsMasterClient()) return;
    StartCoroutine(onChangeTurn(true, nullptr, false, false, nullptr), "onChangeTurn");
    return;
  }
  if (IsLocalTable(mTableType)) {
    // A leader has no suit to follow, so the whole hand is playable.
    seat->MakeAllCardsValid(true);
  } else if (seat->mIsPlayerYOU) {
    StopAllTurnTimers();
    seat->MakeAllCardsValid(true);
  } else if (VarnelPlayer* self = GetRealPlayerObject()) {
    // Another person leads: our own hand stays locked until the turn comes round.
    self->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    self->MakeAllCardsValid(false);
  }
  seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
}

// The step that moves trick play on: it waits as the table and seat require, then acts on
// mGameState as it stands after the wait, not as it was when the routine started. Whoever starts
// it must therefore have set the state first, and a state changed meanwhile leads to a different
// step.
engine::Routine GamePlayScript::onChangeTurn(bool isAIPlayer, Ref<GameObject> clickedCardObj,
                                             bool skipRandomDelay, bool /*skipCardAck*/,
                                             VarnelPlayer* playerObj) {
  VarnelPlayer* seat = playerObj ? playerObj : GetCurrentPlayerObject();
  if (!seat) co_return;
  TablePresenceController::AtTurnChange();
  // Worked out before the branches, also for those that don't wait for it. It is handed the game's
  // random source, so moving the call into a branch could change the draws that come after.
  const float d =
      GetRandomDelayTime(engine::Random::Game(), skipRandomDelay, mTableType, mGameState);
  const bool local = IsLocalTable(mTableType);
  if (mGameState == eGamePlayDecideTrickRoundWinnerState) {
    // Leaves the full trick on the table for a second before it is collected. An online table has
    // its own second further down.
    if (local) co_await engine::Seconds(1.0);
  } else if (!local) {
    // A card that is already chosen (a person's, or one the room relayed) joins the trick at
    // once, before any later call of the room is handled.
    if (!clickedCardObj && (isAIPlayer || seat->mIsAIPlayer)) {
      // The turn is noted before the wait and compared after it. If the room has moved on by then,
      // the computer's card must not be played into another turn.
      const MastersTurn turn = MarkMastersTurn(*seat);
      co_await engine::Seconds(d);
      const bool trickPlay = turn.state == eGamePlayNewTrickCardPlayState ||
                             turn.state == eGamePlayExistingTrickCardPlayState;
      if (trickPlay && !MasterStillPlays(turn)) co_return;
    }
  } else if (seat->mPlayerSeatID != 0) {
    // Computer seats at a local table take time to think; seat 0, the player's, waits a single
    // frame.
    co_await engine::Seconds(d);
  } else {
    co_await engine::NextFrame();
  }
  switch (mGameState) {
    case eGamePlayNewTrickCardPlayState:
      HandleNewTrickCardPlayState(seat, isAIPlayer, clickedCardObj.get());
      break;
    case eGamePlayExistingTrickCardPlayState:
      HandleExistingTrickCardPlayState(seat, isAIPlayer, clickedCardObj.get());
      break;
    case eGamePlayNestCardClaimState:
      HandleGamePlayNestCardClaimState();
      break;
    case eGamePlayDecideTrickRoundWinnerState:
      if (!local) {
        // A call of the next trick may have ended this one meanwhile.
        const int trick = mTrickRoundCount;
        co_await engine::Seconds(1.0);
        // HandleTrickRoundWinnerGamePlayState raises mTrickRoundCount and clears
        // trickWinnerReceived_, so either one shows that this trick was already collected during
        // the second's wait. Without the check it could be collected twice.
        if (mRequesting || trick != mTrickRoundCount || !trickWinnerReceived_) break;
      }
      // kNoSeat makes a local table work out the winner from the trick. Online,
      // mPlayerIndexToPlayCard must hold the winner's seat by now.
      HandleTrickRoundWinnerGamePlayState(local ? kNoSeat : mPlayerIndexToPlayCard);
      break;
    case eGamePlayIdleState:
      SaveOfflineGame();
      break;
    case eGameDecideWinningTeamState:
      HandleDecideWinningGameState();
      break;
    default:
      break;
  }
}

// Plays the lead of a trick. A card passed in was clicked or came from the room; without one, a
// computer seat chooses here.
void GamePlayScript::HandleNewTrickCardPlayState(VarnelPlayer* seat, bool isAIPlayer,
                                                 GameObject* card) {
  const bool chosenHere = !card && isAIPlayer;
  if (chosenHere) {
    if (IsOnlineTable(mTableType) && !PhotonManager::IsMasterClient()) return;
    // The empty trick tells the chooser that this is a lead, with no suit to follow.
    if (auto name = ChooseComputerCard(seat->mPlayCards, seat->mPlayerSeatID, {}, TrumpLetter())) {
      card = seat->CardObjectOf(*name);
    }
    // When the card went out this way, this call must not lay it on the table as well.
    if (card && SendAbsentPlayersCard(*seat, *card)) return;
  }
  if (!card) return;
  mTrick.clear();
  // The leader's seat is taken from the player itself; the cards that follow are counted on from
  // it with NextSeat.
  mPlayerIndexToPlayCard = seat->mPlayerSeatID;
  mTrick.push_back({mPlayerIndexToPlayCard, card->GetComponent<Card>()->Name()});
  TableRecording::CardPlayed(*this);
  // Only a card chosen here is sent. onCardClick sends a clicked one itself, and a card relayed by
  // the room would otherwise go out again.
  if (chosenHere && IsOnlineTable(mTableType)) SendDiscardCardAndAckFromMaster(seat, card);
  seat->RemovePlayingCard(card);
  ShowCardCount(seat);
  // Must be set before the card lands: at a local table the end of the move calls
  // SetNextGamePlayTurnAndContunieGame, which gives the turn to the next seat only in this state.
  SetGameState(eGamePlayExistingTrickCardPlayState);
  mIsFirstTrickCardTobePlayed = false;
  MoveCardToPlaceHolder(card, seat, false);
  seat->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
}

// Plays a card into a trick already led. It differs from the lead in that the choice depends on
// the cards lying there, and the last seat's card closes the trick.
void GamePlayScript::HandleExistingTrickCardPlayState(VarnelPlayer* seat, bool isAIPlayer,
                                                      GameObject* card) {
  const bool chosenHere = !card && isAIPlayer;
  if (chosenHere) {
    if (IsOnlineTable(mTableType) && !PhotonManager::IsMasterClient()) return;
    if (auto name =
            ChooseComputerCard(seat->mPlayCards, seat->mPlayerSeatID, mTrick, TrumpLetter())) {
      card = seat->CardObjectOf(*name);
    }
    if (card && SendAbsentPlayersCard(*seat, *card)) return;
  }
  if (!card) return;
  // The card is booked on the seat after the last one that played, without looking at the seat
  // passed in, so cards have to arrive in turn order.
  mPlayerIndexToPlayCard = NextSeat(mPlayerIndexToPlayCard);
  mTrick.push_back({mPlayerIndexToPlayCard, card->GetComponent<Card>()->Name()});
  TableRecording::CardPlayed(*this);
  if (chosenHere && IsOnlineTable(mTableType)) SendDiscardCardAndAckFromMaster(seat, card);
  seat->RemovePlayingCard(card);
  ShowCardCount(seat);
  // With the trick full, the end of the card's move leads to the winner's decision instead of to
  // another seat. Before that the state stays as it is.
  if (static_cast<int>(mTrick.size()) == TOTAL_PLAYERS) {
    SetGameState(eGamePlayDecideTrickRoundWinnerState);
  }
  MoveCardToPlaceHolder(card, seat, false);
  seat->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
}

// Besides showing the card, this drives a local game: the turn passes on only when the animation
// reaches its callback. Online the callbacks just finish the picture.
void GamePlayScript::MoveCardToPlaceHolder(GameObject* cardObject, VarnelPlayer* playerObj,
                                           bool /*skipCardAck*/) {
  if (!cardObject || !playerObj) return;
  cardObject->SetActive(true);
  SetInteractable(cardObject, false);
  Card* card = cardObject->GetComponent<Card>();
  PlayOneShot(card->Name().IsDunlo() ? AudioClips::Chime : AudioClips::Slide);
  mIsMoveCardAnimationCompleted = false;
  GameObject* slot = playerObj->mCardPlaceholderTransform.get();
  if (!slot) return;
  // Online the card sets out from the player's picture, wherever it lay before.
  if (IsOnlineTable(mTableType) && playerObj->mProfilePicObject) {
    cardObject->transform()->SetPosition(playerObj->mProfilePicObject->transform()->position());
  }
  cardObject->SetParent(slot, true);
  cardObject->SetAsLastSibling();
  cardObject->transform()->SetLocalScale(Vector3::One());
  if (playerObj->mIsPlayerYOU) ShowAllGamePlayersCardsintheUI(playerObj->mPlayerSeatID, true);
  Ref<GameObject> ref(cardObject);
  // Cards from the other seats arrive face down and are turned over on the table. Our own is
  // turned too when a computer plays our seat.
  const bool turnsOver = playerObj->mIsAIPlayer || !playerObj->mIsPlayerYOU;
  const bool local = IsLocalTable(mTableType);
  TableMotion::Move(this, cardObject, slot->transform()->position(), 0.25,
                    [this, ref, turnsOver, local] {
                      if (!ref) return;
                      if (turnsOver) {
                        ref->transform()->SetLocalPosition({0, 0, 0});
                        // Of the two callbacks the first shows the face and, at a local table,
                        // passes the turn on; the second only marks the animation as finished.
                        TableMotion::Flip(
                            this, ref.get(), 0.2,
                            [this, ref, local] {
                              if (ref) ref->GetComponent<Card>()->setFaceVisible();
                              if (local) SetNextGamePlayTurnAndContunieGame(-1);
                            },
                            [this] { mIsMoveCardAnimationCompleted = true; });
                        return;
                      }
                      ref->GetComponent<Card>()->setFaceVisible();
                      mIsMoveCardAnimationCompleted = true;
                      if (local) SetNextGamePlayTurnAndContunieGame(-1);
                    });
}

// Call it after RemovePlayingCard, or the count still includes the card just played. Our own seat
// has no count shown.
void GamePlayScript::ShowCardCount(VarnelPlayer* seat) {
  if (!seat || seat->mIsPlayerYOU) return;
  const auto place = static_cast<std::size_t>(PlaceOfSeat(seat->mPlayerSeatID));
  // The cast turns a negative place into a huge number, so this one test covers both ends of the
  // range.
  if (place < w_.places.size()) {
    SetText(w_.places[place].cardCountText.get(), std::to_string(seat->mPlayCards.size()));
  }
}

int GamePlayScript::GetTrickRoundWinner() const {
  // The qualifier is needed: without it the name would find this member instead of the rule
  // function in the namespace.
  return varnel::GetTrickRoundWinner(mTrick, TrumpLetter());
}

// Collects a full trick: settles the winner, gives him the cards, and either hands him the next
// lead or, after the last trick, adds the nest and scores the round. The state test makes a
// repeated call harmless, since the state is changed before the method ends.
void GamePlayScript::HandleTrickRoundWinnerGamePlayState(int winnerSeat) {
  if (mGameState != eGamePlayDecideTrickRoundWinnerState) return;
  trickWinnerReceived_ = false;
  ++mTrickRoundCount;
  // A local table goes by its own reckoning even if a seat is passed. Online the given seat
  // counts, and kNoSeat asks for the reckoning.
  const int winner =
      (IsLocalTable(mTableType) || winnerSeat == kNoSeat) ? GetTrickRoundWinner() : winnerSeat;
  mPlayerIndexToPlayCard = winner;
  TableRecording::TrickWon(*this);
  VarnelPlayer* winnerPlayer = GetPlayerObject(winner);
  if (!winnerPlayer) return;
  // Gathered while mTrick still lists them, because it is emptied before the cards are claimed and
  // moved. They have left the hands by now, so the deck is asked for the objects.
  std::vector<GameObject*> cards;
  for (const PlayedCard& played : mTrick) {
    if (GameObject* card = mCardsDeck ? mCardsDeck->FindCardObject(played.card) : nullptr) {
      cards.push_back(card);
    }
  }
  // The trick is over: the next one starts on an empty table.
  mTrick.clear();
  winnerPlayer->AppendClaimedCardList(cards);
  UpdateScoreValueForPlayerTeam(winnerPlayer, false);
  const bool lastTrick = mTrickRoundCount >= TOTAL_TRICK_ROUNDS;
  for (GameObject* card : cards) RemoveCardFromPlaceHolder(card, winnerPlayer, lastTrick);
  PlayOneShot(AudioClips::CardCollect);
  if (!lastTrick) {
    SetGameState(eGamePlayNewTrickCardPlayState);
  } else {
    // The nest has to be claimed before the round is scored, or its points would be missing from
    // the result. The label set above doesn't show them yet; RemoveNestCardsFromScene brings it up
    // to date once the nest has been seen.
    winnerPlayer->AppendClaimedCardList(NestCardObjects());
    UpdateTeamRoundScore();
    // An idle state holds the game while the last cards fly. Their landing then moves it on to the
    // nest.
    SetGameState(eGamePlayIdleState);
  }
  SaveOfflineGame();
  if (IsLocalTable(mTableType)) {
    SetNextGamePlayTurnAndContunieGame(winner);
  } else if (!lastTrick) {
    GiveTrickTurn(winner, false);
  }
  // The trick is decided and the next lead given: answers held back go out now.
  if (!IsLocalTable(mTableType)) TablePresenceController::AtSafePoint();
}

// The card reaches the winner in half a second but shrinks for a full one, so the game may go on
// while it is still fading from the table.
void GamePlayScript::RemoveCardFromPlaceHolder(GameObject* cardObject, VarnelPlayer* winnerPlayer,
                                               bool lastTrick) {
  if (!cardObject || !winnerPlayer || !winnerPlayer->mProfilePicObject) return;
  Ref<GameObject> ref(cardObject);
  PutUnderBackground(cardObject);
  TableMotion::Move(this, cardObject, winnerPlayer->mProfilePicObject->transform()->position(), 0.5,
                    [this, lastTrick] {
                      // Each card of the last trick gets here, so the nest step is asked for more
                      // than once; nestClaimedThisRound_ lets it run a single time.
                      if (!lastTrick) return;
                      SetGameState(eGamePlayNestCardClaimState);
                      SetNextGamePlayTurnAndContunieGame(-1);
                    });
  TableMotion::Scale(this, cardObject, {0, 0, 1}, 1.0, [ref] {
    if (!ref) return;
    ref->SetActive(false);
    // The full size is restored once the card is hidden, so that it isn't still shrunk to nothing
    // when next shown.
    ref->transform()->SetLocalScale(Vector3::One());
  });
}

// With -1 the game goes on from its present state. Another value means a trick was just collected,
// but the number itself isn't used: the lead goes to the seat in mPlayerIndexToPlayCard, which
// must be set before.
void GamePlayScript::SetNextGamePlayTurnAndContunieGame(int playerIndextoTurn) {
  VarnelPlayer* self = GetRealPlayerObject();
  if (playerIndextoTurn == -1) {
    // These steps belong to no seat, so the hand is locked and onChangeTurn carries them out.
    if (mGameState == eGamePlayNestCardClaimState ||
        mGameState == eGamePlayDecideTrickRoundWinnerState ||
        mGameState == eGameDecideWinningTeamState) {
      if (self) self->MakeAllCardsValid(false);
      StartCoroutine(onChangeTurn(true, nullptr, false, false, nullptr), "onChangeTurn");
      return;
    }
    if (mGameState != eGamePlayExistingTrickCardPlayState) return;
    VarnelPlayer* next = GetNextPlayerObject();
    if (!next) return;
    next->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
    if (!next->mIsAIPlayer) {
      // A person who follows may play only what the led card and the trump allow. A computer seat
      // applies the rules in its own choice.
      if (auto led = mFirstTrickRoundCard())
        next->SetValidCardObjectListForCard(*led, TrumpLetter());
      return;
    }
    if (self) {
      self->MakeAllCardsValid(false);
      self->RemoveDisableColorfromAllCards();
    }
    StartCoroutine(onChangeTurn(true, nullptr, false, false, nullptr), "onChangeTurn");
    return;
  }
  // The round's tricks are over, so nobody is given a lead; onChangeTurn saves the game or ends
  // the round.
  if (mGameState == eGamePlayIdleState || mGameState == eGameDecideWinningTeamState) {
    StartCoroutine(onChangeTurn(true, nullptr, false, false, nullptr), "onChangeTurn");
    return;
  }
  // The trick's winner leads next. This has to come before GetCurrentPlayerObject is asked for the
  // seat.
  mPlayerTurnOrder = mPlayerIndexToPlayCard;
  VarnelPlayer* seat = GetCurrentPlayerObject();
  if (!seat) return;
  seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
  if (!seat->mIsAIPlayer) {
    seat->MakeAllCardsValid(true);
    return;
  }
  StartCoroutine(onChangeTurn(true, nullptr, false, false, nullptr), "onChangeTurn");
}

// Shows the nest for two seconds before it goes to the last trick's winner. The cards were already
// claimed and scored when that trick was collected, so this part is display only.
void GamePlayScript::HandleGamePlayNestCardClaimState() {
  if (nestClaimedThisRound_) return;
  nestClaimedThisRound_ = true;
  EnableAddFriendButtonToAllProfiles(false);
  SaveOfflineGame();
  ShowAllCardPlaceHolderUIElements(false);
  SetActive(w_.nestDisplay.get(), true);
  SetActive(w_.nestCardText.get(), true);
  const std::vector<GameObject*> nest = NestCardObjects();
  // Stops at the shorter of the two lists. A nest card without a slot isn't laid out here, but it
  // still leaves with the others.
  for (std::size_t i = 0; i < nest.size() && i < w_.nestDisplaySlots.size(); ++i) {
    GameObject* card = nest[i];
    GameObject* slot = w_.nestDisplaySlots[i].get();
    if (!card || !slot) continue;
    card->SetActive(true);
    card->GetComponent<Card>()->ShowBackFace();
    card->SetParent(slot, true);
    card->transform()->SetLocalScale(Vector3::One());
    Ref<GameObject> ref(card);
    TableMotion::Move(this, card, slot->transform()->position(), 0.25, [ref] {
      if (ref) ref->GetComponent<Card>()->setFaceVisible();
    });
  }
  Invoke("RemoveNestCardsFromScene", 2.0, [this] { RemoveNestCardsFromScene(); });
  // While the nest is on show, a turn routine still waiting finds the idle state and merely saves
  // the game.
  SetGameState(eGamePlayIdleState);
}

void GamePlayScript::RemoveNestCardsFromScene() {
  VarnelPlayer* winner = GetPlayerObject(mPlayerIndexToPlayCard);
  if (!winner || !winner->mProfilePicObject) return;
  // Shared by the callbacks of all the nest cards. With five cards the first four landings only
  // hide their card, and the fifth moves the game on to the round's end.
  auto arrived = std::make_shared<int>(0);
  const std::vector<GameObject*> nest = NestCardObjects();
  const int total = static_cast<int>(nest.size());
  for (GameObject* card : nest) {
    PutUnderBackground(card);
    Ref<GameObject> cardRef(card);
    TableMotion::Move(this, card, winner->mProfilePicObject->transform()->position(), 0.5,
                      [this, cardRef, arrived, total] {
                        if (cardRef) cardRef->SetActive(false);
                        if (++*arrived < total) return;
                        SetGameState(eGameDecideWinningTeamState);
                        SetNextGamePlayTurnAndContunieGame(-1);
                      });
  }
  SetActive(w_.nestDisplay.get(), false);
  SetActive(w_.nestCardText.get(), false);
  UpdateScoreValueForPlayerTeam(winner, false);
}

// Ends the round once, however often the state is reached; a second run would count the round and
// its experience again.
void GamePlayScript::HandleDecideWinningGameState() {
  if (roundEndHandledThisRound_) return;
  roundEndHandledThisRound_ = true;
  // By now the nest's points are in the round's score, so the list is no longer needed.
  mNestCards.clear();
  ShowAllCardPlaceHolderUIElements(false);
  ShowAllProfileandBidUIControls(false);
  UpdateGameRoundsPlayedAchievement();
  UpdateGameRoundWinsPlayedAchievement();
  SaveOfflineGame();
  ShowResultScreenDialog(true, false, 10, false);
}

void GamePlayScript::UpdateScoreValueForPlayerTeam(VarnelPlayer* playerObj, bool resetValues) {
  if (!playerObj) return;
  if (resetValues) {
    playerObj->SetPlayerScoreText("0");
    return;
  }
  // The partnership's claimed points, as the round's score counts them.
  std::vector<int> claimed(TOTAL_PLAYERS, 0);
  for (auto& p : mAllPlayerList) {
    if (p->mPlayerSeatID >= 0 && p->mPlayerSeatID < TOTAL_PLAYERS) {
      claimed[static_cast<std::size_t>(p->mPlayerSeatID)] = p->GetTotalCLaimedPointsForRound();
    }
  }
  // The result is seen from the seat passed in, so "us" is that player's partnership, also when he
  // is our opponent. Claims of 30 and 20 by two partners put 50 on both their labels.
  const int points =
      varnel::CalucateFinalRoundScoreForCurrentRound(claimed, playerObj->mPlayerSeatID).us;
  VarnelPlayer* partner = GetPlayerObject(PartnerSeat(playerObj->mPlayerSeatID));
  playerObj->SetPlayerScoreText(std::to_string(points));
  if (partner) partner->SetPlayerScoreText(std::to_string(points));
}

// The same sum as for the labels, but seen from our own seat and kept in mRoundPoints, which the
// match score and the round-won check read. Seat 0 stands in if our player isn't found.
void GamePlayScript::CalucateFinalRoundScoreForCurrentRound() {
  std::vector<int> points(TOTAL_PLAYERS, 0);
  for (auto& p : mAllPlayerList) {
    if (p->mPlayerSeatID >= 0 && p->mPlayerSeatID < TOTAL_PLAYERS) {
      points[static_cast<std::size_t>(p->mPlayerSeatID)] = p->GetTotalCLaimedPointsForRound();
    }
  }
  VarnelPlayer* self = GetRealPlayerObject();
  mRoundPoints =
      varnel::CalucateFinalRoundScoreForCurrentRound(points, self ? self->mPlayerSeatID : 0);
}

void GamePlayScript::UpdateTeamRoundScore() {
  // Has to come first: the match score and the recording below use the points it sets.
  CalucateFinalRoundScoreForCurrentRound();
  mMatch.UpdateTeamRoundScore(mRoundPoints, mGameBidAmount, mGameBidWonByUs());
  TableRecording::RoundScored(*this);
}

void GamePlayScript::UpdateLeftScorePanelValues() {
  SetActive(w_.scoreBgLeft.get(), true);
  SetText(w_.leftUsText.get(), std::to_string(mMatch.OurTotal()));
  SetText(w_.leftThemText.get(), std::to_string(mMatch.TheirTotal()));
}

// The master of an online table keeps its scores here; the other clients and local tables clear
// theirs.
void GamePlayScript::ClearTeamScores() {
  if (IsOnlineTable(mTableType) && PhotonManager::IsMasterClient()) return;
  mMatch.ClearTeamScores();
}

// A click means one of two things: in the discard state it picks a card for the nest or takes a
// pick back, and in the two trick states it plays the card. In other states it does nothing.
void GamePlayScript::onCardClick(GameObject* cardObject) {
  if (!cardObject || mGameState == eGameShowResultScreen) return;
  VarnelPlayer* self = GetRealPlayerObject();
  if (!self) return;
  if (mGameState == eGameCardDiscardState) {
    auto it = std::find_if(
        mDiscardCardObjects.begin(), mDiscardCardObjects.end(),
        [cardObject](const DiscardCardInfo& d) { return d.discardCardObject.get() == cardObject; });
    PlayOneShot(cardObject->GetComponent<Card>()->Name().IsDunlo() ? AudioClips::Chime
                                                                   : AudioClips::Slide);
    if (it != mDiscardCardObjects.end()) {
      mDiscardCardObjects.erase(it);
      // The picks after the one taken back close up; the card goes back into the hand.
      for (std::size_t i = 0; i < mDiscardCardObjects.size(); ++i) {
        PutCardInSlot(mDiscardCardObjects[i].discardCardObject.get(), w_.discardSlots[i].get(),
                      0.8f, true);
      }
      ReOrderAllCardsintheNestCardUI(true);
      // With a pick taken back the discard is no longer complete, so it can't be confirmed.
      SetActive(w_.nestChooseDoneButton.get(), false);
    } else {
      HandleCardDiscardList(cardObject, true);
      ReOrderAllCardsintheNestCardUI(true);
    }
    return;
  }
  if (mGameState != eGamePlayNewTrickCardPlayState &&
      mGameState != eGamePlayExistingTrickCardPlayState) {
    return;
  }
  // Only a card of the hand whose turn it is may be played.
  if (!self->CardObjectOf(cardObject->GetComponent<Card>()->Name())) return;
  mIsCardClicked = true;
  // Locked before the routine starts, so that a second card can't be clicked while the first is on
  // its way.
  self->MakeAllCardsValid(false);
  // The card is on its way: the rest of the hand loses its greyed look with the turn (it kept it
  // until a computer seat's turn came, through the next trick when this card ended one).
  self->RemoveDisableColorfromAllCards();
  Ref<GameObject> card(cardObject);
  if (IsLocalTable(mTableType)) {
    mPlayerTurnOrder = 0;
    self->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
    StartCoroutine(onChangeTurn(false, card, false, false, nullptr), "onChangeTurn");
  } else {
    mPlayerTurnOrder = self->mPlayerSeatID;
    self->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
    mDiscardedCardbySelf = true;
    // With a card passed in, an online turn meets no wait before the card is played. The handlers
    // don't send a passed card, so the call below is what tells the room.
    StartCoroutine(onChangeTurn(false, card, true, true, nullptr), "onChangeTurn");
    PhotonManager::discardCard(self->mPlayerSeatID, cardObject->name());
  }
  mIsCardClicked = false;
}

// Switches the turn indicator off at all seats, so that the one shown next is the only one.
void GamePlayScript::StopAllTurnTimers() {
  for (auto& p : mAllPlayerList) p->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
}

void GamePlayScript::onPlayerTimerAtThreeSecs() {
  if (VarnelPlayer* self = GetRealPlayerObject()) self->MakeAllCardsValid(false);
}

// Locks the hand again, which matters if it was unlocked after the earlier call.
void GamePlayScript::onPlayerTimerAtOneSec() {
  if (VarnelPlayer* self = GetRealPlayerObject()) self->MakeAllCardsValid(false);
}

}  // namespace varnel
