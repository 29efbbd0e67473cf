// The auction: 70 to 120 in steps of 5, the local user's bid controls and the computer's bids.
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/bid_rules.h"
#include "game/table/computer_player.h"
#include "game/table/game_play_script.h"
#include "game/table/table_presence_controller.h"
#include "game/table/table_recording.h"
#include "game/table/table_widgets.h"

namespace varnel {

// Opens the auction. Online, the master names seat 0 and the turn then travels through the room,
// so the buttons start locked on all devices. At a local table the opener is drawn here: a
// computer bids at once through onChangeBiddingTurn, while a person gets the turn indicator and
// the buttons, and the auction waits for a tap.
void GamePlayScript::StartBiddingProcess() {
  ShowBiddingUIControls(true);
  // Last round's bids are gone: a seat's bubble shows again when it speaks.
  for (auto& seat : mAllPlayerList)
    if (!seat->mIsPlayerYOU) seat->SetChatDisplayText("");
  // OnBidAmountIncreaseButtonClick reads this text back as a number, so it has to be a plain
  // amount.
  SetText(w_.places[0].bidText.get(), "70");
  SetGameState(eGameBiddingState);
  if (IsOnlineTable(mTableType)) {
    if (PhotonManager::IsMasterClient()) {
      DisableRealPlayerBidButton(true);
      mPlayerTurnOrder = 0;
      PhotonManager::setBidTurn(0);
      TablePresenceController::AtSafePoint();
    } else {
      // Seat 0 too waits for the master's turn: a bid made before it reaches the others ahead
      // of the turn, and when the turn then comes the seat bids a second time.
      DisableRealPlayerBidButton(true);
    }
    return;
  }
  mPlayerTurnOrder = GetLocalBiddingOpener(engine::Random::Game());
  // Recorded after mPlayerTurnOrder is set, because the recorder gets nothing but this object to
  // read the opener from.
  TableRecording::Opener(*this);
  StopAllTurnTimers();
  VarnelPlayer* opener = GetCurrentPlayerObject();
  if (opener && opener->mIsAIPlayer) {
    DisableRealPlayerBidButton(true);
    StartCoroutine(onChangeBiddingTurn(false), "onChangeBiddingTurn");
  } else if (opener) {
    opener->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
    DisableRealPlayerBidButton(false);
  }
}

// Plays one seat's turn. At a local table it changes mAuction, records the turn and calls
// ContinueBiddingProcess, which starts the next one. Online it just sends the amount and ends, and
// neither mAuction nor the turn order changes here.
engine::Routine GamePlayScript::onChangeBiddingTurn(bool isPass) {
  VarnelPlayer* seat = GetCurrentPlayerObject();
  if (!seat) co_return;
  const std::string passText = Game::GetLocTxt(LKeys::STR_PASS);
  // Online, a bid or pass reaches the auction when the room relays it, on every device alike.
  const bool online = IsOnlineTable(mTableType);
  // Online this routine is the master's bid for another seat, which stands only while the turn
  // does (its player may come back meanwhile and bid).
  const MastersTurn turn = MarkMastersTurn(*seat);
  if (isPass) {
    if (!online) ApplyBid(*seat, kBidPass);
    seat->SetChatDisplayText(passText);
    co_await engine::Seconds(0.5);
    // The turn may have moved on during the pause, so the marker taken at the start is checked
    // again right before sending.
    if (online && MasterStillPlays(turn))
      PhotonManager::setBidingAmount(seat->mPlayerSeatID, kBidPass);
  } else {
    if (!seat->mIsPlayerYOU) {
      seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
      seat->SetChatDisplayText("...");
      co_await engine::Seconds(1.0);
      seat->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    }
    if (seat->mIsAIPlayer) {
      // Decided after the pause, so the computer judges the auction as it stands now and not as it
      // stood when its turn began.
      const int bid = DecideComputerBid(seat->mState, mAuction);
      if (online) {
        if (bid == kBidPass) {
          seat->SetChatDisplayText(passText);
          co_await engine::Seconds(0.5);
        }
        if (MasterStillPlays(turn)) PhotonManager::setBidingAmount(seat->mPlayerSeatID, bid);
        co_return;
      }
      if (bid != kBidPass) {
        ApplyBid(*seat, bid);
        // The dial goes on from the computer's bid, since the buttons and GetLocalUserBidAmount
        // both work from mStagedBidAmount.
        mStagedBidAmount = bid;
        SetBiddingTextinUI(seat, bid);
      } else {
        ApplyBid(*seat, kBidPass);
        seat->mCurrentBidAmount = kBidPass;
        seat->SetChatDisplayText(passText);
        co_await engine::Seconds(0.5);
      }
    } else if (IsLocalTable(mTableType)) {
      const int amount = GetLocalUserBidAmount(mStagedBidAmount, mAuction);
      ApplyBid(*seat, amount);
      mStagedBidAmount = amount;
      SetBiddingTextinUI(seat, amount);
    }
  }
  if (online) co_return;
  TableRecording::Bid(*this, *seat);
  ContinueBiddingProcess();
}

// Returns true when the auction took the amount or when a passed seat passes again, and false when
// the auction refused it. The range test on the seat comes first because the seat number indexes
// mBidPassed.
bool GamePlayScript::ApplyBid(VarnelPlayer& seat, int amount) {
  const int id = seat.mPlayerSeatID;
  // A seat that has passed keeps passing at its later turns.
  if (amount == kBidPass && id >= 0 && id < TOTAL_PLAYERS &&
      mAuction.mBidPassed[static_cast<std::size_t>(id)]) {
    return true;
  }
  if (!mAuction.ApplyBid(id, amount)) {
    VLOG_WARN("GamePlayScript: the auction refused " << amount << " from seat "
                                                     << seat.mPlayerSeatID);
    return false;
  }
  // The seat shows the auction's verdict; the auction stays the one that decides.
  if (amount == kBidPass) seat.SetBidPassed();
  return true;
}

// Moves the auction on by one seat, and is the link between two turns at a local table. The turn
// order has to advance first, since both the button refresh and the seat lookup below read it.
void GamePlayScript::ContinueBiddingProcess() {
  mPlayerTurnOrder = NextSeat(mPlayerTurnOrder);
  UpdateBiddingUIElements();
  if (CheckforBiddingProcessCompletion()) {
    // Stored before the nest step, which looks up the winner's seat through mGameBidWinner.
    mGameBidWinner = GetPlayerwhoWontheFinalBid();
    DisableRealPlayerBidButton(true);
    HideAllBidRelatedUI();
    TableRecording::BidWinner(*this);
    DoNestCardClaimProcess();
    return;
  }
  VarnelPlayer* seat = GetCurrentPlayerObject();
  if (!seat) return;
  // Passed seats are not skipped. A computer seat or a passed person goes through
  // onChangeBiddingTurn, where a repeated pass is accepted without touching the auction. A person
  // still in the auction gets the indicator, and nothing runs until a button is tapped or the time
  // is up.
  if (seat->mIsAIPlayer) {
    StartCoroutine(onChangeBiddingTurn(seat->IsBidPassed()), "onChangeBiddingTurn");
  } else if (!seat->IsBidPassed()) {
    seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
  } else {
    StartCoroutine(onChangeBiddingTurn(true), "onChangeBiddingTurn");
  }
}

bool GamePlayScript::CheckforBiddingProcessCompletion() const {
  return mAuction.CheckforBiddingProcessCompletion();
}

int GamePlayScript::GetNumberOfPlayersPassedBid() const {
  return mAuction.GetNumberOfPlayersPassedBid();
}

int GamePlayScript::GetPlayerwhoWontheFinalBid() const {
  return mAuction.GetPlayerwhoWontheFinalBid();
}

bool GamePlayScript::IsOpponentTeamPassedBid(int currentBidPlayer, int nextBidAmount) const {
  // The namespace is spelled out because this method has the same name and would hide the free
  // function.
  return varnel::IsOpponentTeamPassedBid(currentBidPlayer, nextBidAmount, mAuction.mBidPassed);
}

// True locks the controls and false opens them. Locking covers both dial buttons as well, but
// opening leaves each of them to the limits worked out from the current and the staged bid.
void GamePlayScript::DisableRealPlayerBidButton(bool isDisable) {
  SetInteractable(w_.bidButton.get(), !isDisable);
  SetInteractable(w_.passButton.get(), !isDisable);
  SetInteractable(w_.bidDisplayButton.get(), !isDisable);
  if (isDisable) {
    SetInteractable(w_.plusButton.get(), false);
    SetInteractable(w_.minusButton.get(), false);
    return;
  }
  const BidDialButtons dial = GetBidDialButtonsWhenEnabled(mGameBidAmount, mStagedBidAmount);
  SetInteractable(w_.minusButton.get(), dial.decrease);
  SetInteractable(w_.plusButton.get(), dial.increase);
}

void GamePlayScript::UpdateBiddingUIElements() {
  if (!IsLocalTable(mTableType)) return;
  VarnelPlayer* self = GetPlayerObject(0);
  // Place 0 is the local user's at a local table. If that seat has passed, its turn changes
  // nothing here, and the buttons stay as the last call left them.
  if (GetCurrentPlayerIndex() != 0) {
    DisableRealPlayerBidButton(true);
  } else if (self && !self->IsBidPassed()) {
    DisableRealPlayerBidButton(false);
  }
}

void GamePlayScript::SetBiddingTextinUI(VarnelPlayer* playerObject, int bidAmount) {
  if (!playerObject) return;
  playerObject->SetChatDisplayText(std::to_string(bidAmount));
  VarnelPlayer* self = GetRealPlayerObject();
  if (!self) return;
  // Tested first, so that a computer's later bid cannot replace the local user's pass with a next
  // amount.
  if (self->IsBidPassed()) {
    self->SetChatDisplayText(Game::GetLocTxt(LKeys::STR_PASS));
  } else if (playerObject->mIsAIPlayer) {
    // The local dial offers the next amount after the computer's bid.
    self->SetChatDisplayText(std::to_string(GetNextBidAmount(false, bidAmount)));
  }
}

std::string GamePlayScript::GetBidWinnerProfileName() {
  // With no seat for mGameBidWinner the name is empty.
  VarnelPlayer* winner = GetPlayerObject(mGameBidWinner);
  return winner ? winner->mName : std::string();
}

void GamePlayScript::ShowBiddingUIControls(bool isShow) {
  for (auto& place : w_.places) SetActive(place.bidBubble.get(), isShow);
  SetInteractable(w_.minusButton.get(), false);
}

void GamePlayScript::HideAllBidRelatedUI() {
  for (auto& place : w_.places) SetActive(place.bidBubble.get(), false);
}

void GamePlayScript::onBidButtonClick() {
  PlayOneShot(AudioClips::ButtonTap);
  VarnelPlayer* self = GetRealPlayerObject();
  if (!self || mGameState != eGameBiddingState) return;
  // Set for the length of this handler, so that a time-out arriving meanwhile does not add a pass
  // of its own.
  mIsBidPassButtonClicked = true;
  if (IsLocalTable(mTableType)) {
    self->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    // The routine acts for whichever seat has the turn, so the turn is put on the local user
    // before it starts. It then takes the amount from mStagedBidAmount.
    mPlayerTurnOrder = 0;
    StartCoroutine(onChangeBiddingTurn(false), "onChangeBiddingTurn");
  } else {
    if (VarnelPlayer* current = GetCurrentPlayerObject()) {
      current->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    }
    // Locked before sending, so a second tap cannot send another bid while the first is on its
    // way.
    DisableRealPlayerBidButton(true);
    const int amount = GetLocalUserBidAmount(mStagedBidAmount, mAuction);
    mStagedBidAmount = amount;
    self->mCurrentBidAmount = amount;
    PhotonManager::setBidingAmount(GetCurrentPlayerIndex(), amount);
  }
  mIsBidPassButtonClicked = false;
}

void GamePlayScript::onPassButtonClick() {
  PlayOneShot(AudioClips::ButtonTap);
  VarnelPlayer* self = GetRealPlayerObject();
  if (!self || mGameState != eGameBiddingState) return;
  mIsBidPassButtonClicked = true;
  // Only the seat's own amount is set here. The auction learns of the pass from the routine below,
  // or online through the room.
  self->mCurrentBidAmount = kBidPass;
  if (IsOnlineTable(mTableType)) {
    DisableRealPlayerBidButton(true);
    PhotonManager::setBidingAmount(self->mPlayerSeatID, kBidPass);
  } else {
    self->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    DisableRealPlayerBidButton(true);
    mPlayerTurnOrder = 0;
    SetText(w_.places[0].bidText.get(), Game::GetLocTxt(LKeys::STR_PASS));
    StartCoroutine(onChangeBiddingTurn(true), "onChangeBiddingTurn");
  }
  mIsBidPassButtonClicked = false;
}

void GamePlayScript::OnBidAmountIncreaseButtonClick() {
  // A text that is not a number, such as the pass text, reads as 0.
  const int shown = std::atoi(TextOf(w_.places[0].bidText.get()).c_str());
  const std::optional<int> staged = IncreaseStagedBid(shown, mStagedBidAmount);
  if (!staged) return;
  PlayOneShot(AudioClips::ButtonTap);
  mStagedBidAmount = *staged;
  if (VarnelPlayer* self = GetRealPlayerObject()) SetBiddingTextinUI(self, mStagedBidAmount);
  const BidDialButtons dial = GetBidDialButtonsAfterIncrease(mAuction, mStagedBidAmount);
  SetInteractable(w_.plusButton.get(), dial.increase);
  // Raising the bid can open the minus button but does not close it, while the plus button is set
  // either way.
  if (dial.decrease) SetInteractable(w_.minusButton.get(), true);
}

void GamePlayScript::OnBidAmountDecreaseButtonClick() {
  if (const std::optional<int> staged = DecreaseStagedBid(mGameBidAmount, mStagedBidAmount)) {
    PlayOneShot(AudioClips::ButtonTap);
    mStagedBidAmount = *staged;
    if (VarnelPlayer* self = GetRealPlayerObject()) SetBiddingTextinUI(self, mStagedBidAmount);
  }
  // Runs even when the bid could not be lowered, so the buttons are brought back in line with the
  // staged amount.
  const BidDialButtons dial = GetBidDialButtonsAfterDecrease(mAuction, mStagedBidAmount);
  SetInteractable(w_.minusButton.get(), dial.decrease);
  SetInteractable(w_.plusButton.get(), dial.increase);
}

}  // namespace varnel
