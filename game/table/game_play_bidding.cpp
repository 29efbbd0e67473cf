// The auction: 70 to 120 in steps of 5, the local user's bid controls and the computer's bids.
#include <string>

#include "engine/core/random.h"
#include "game/core/game.h"
#include "game/table/bid_rules.h"
#include "game/table/computer_player.h"
#include "game/table/game_play_script.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/table_recording.h"
#include "game/table/table_widgets.h"

namespace varnel {

void GamePlayScript::StartBiddingProcess() {
  ShowBiddingUIControls(true);
  SetText(w_.places[0].bidText.get(), "70");
  SetGameState(eGameBiddingState);
  if (IsOnlineTable(mTableType)) {
    if (PhotonManager::IsMasterClient()) {
      DisableRealPlayerBidButton(true);
      mPlayerTurnOrder = 0;
      PhotonManager::setBidTurn(0);
    } else {
      VarnelPlayer* self = GetRealPlayerObject();
      DisableRealPlayerBidButton(!(self && self->mPlayerSeatID == 0));
    }
    return;
  }
  mPlayerTurnOrder = GetLocalBiddingOpener(engine::Random::Game());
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

engine::Routine GamePlayScript::onChangeBiddingTurn(bool isPass) {
  VarnelPlayer* seat = GetCurrentPlayerObject();
  if (!seat) co_return;
  const std::string passText = Game::GetLocTxt(LKeys::STR_PASS);
  if (isPass) {
    seat->SetBidPassed();
    seat->SetChatDisplayText(passText);
    co_await engine::Seconds(0.5);
    if (IsOnlineTable(mTableType)) PhotonManager::setBidingAmount(seat->mPlayerSeatID, kBidPass);
  } else {
    if (!seat->mIsPlayerYOU) {
      seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
      seat->SetChatDisplayText("...");
      co_await engine::Seconds(1.0);
      seat->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    }
    const int next = GetNextBidAmount(mFirstBidAttempt, mGameBidAmount);
    if (seat->mIsAIPlayer) {
      bool bids = false;
      if (!IsOpponentTeamPassedBid(seat->mPlayerSeatID, next)) {
        if (seat->mMaxBidAmount == -1) {
          seat->mMaxBidAmount = GetMaxBidAmountThatCanBeDone(seat->mPlayCards);
        }
        bids = seat->mMaxBidAmount >= next && next <= MAX_BID_AMOUNT;
      }
      if (bids) {
        mGameBidAmount = next;
        mFirstBidAttempt = false;
        mStagedBidAmount = next;
        mGameBidWinner = seat->mPlayerSeatID;
        SetBiddingTextinUI(seat, next);
        if (mTableType == Constants::OFFLINE) {
          mGameBidWonByUs = mGameBidWinner == 0 || mGameBidWinner == 2;
        } else {
          UpdateBidWinningTeamInfo();
        }
        if (IsOnlineTable(mTableType)) {
          seat->mCurrentBidAmount = next;
          if (PhotonManager::IsMasterClient()) {
            PhotonManager::setBidingAmount(seat->mPlayerSeatID, next);
          }
        }
      } else {
        seat->SetBidPassed();
        seat->mCurrentBidAmount = kBidPass;
        seat->SetChatDisplayText(passText);
        co_await engine::Seconds(0.5);
        if (IsOnlineTable(mTableType) && PhotonManager::IsMasterClient()) {
          PhotonManager::setBidingAmount(seat->mPlayerSeatID, kBidPass);
        }
      }
    } else if (IsLocalTable(mTableType)) {
      const int amount = mGameBidAmount < mStagedBidAmount ? mStagedBidAmount : next;
      mGameBidAmount = amount;
      mStagedBidAmount = amount;
      mFirstBidAttempt = false;
      mGameBidWinner = seat->mPlayerSeatID;
      SetBiddingTextinUI(seat, amount);
    }
  }
  TableRecording::Bid(*this, *seat);
  if (IsLocalTable(mTableType)) ContinueBiddingProcess();
}

void GamePlayScript::ContinueBiddingProcess() {
  mPlayerTurnOrder = (mPlayerTurnOrder + 1) % TOTAL_PLAYERS;
  UpdateBiddingUIElements();
  if (CheckforBiddingProcessCompletion()) {
    // Three passes before any bid leave the one seat that has not passed as the winner.
    if (mFirstBidAttempt) mGameBidWinner = GetPlayerwhoWontheFinalBid();
    DisableRealPlayerBidButton(true);
    HideAllBidRelatedUI();
    mGameBidWonByUs = mGameBidWinner == 0 || mGameBidWinner == 2;
    TableRecording::BidWinner(*this);
    DoNestCardClaimProcess();
    return;
  }
  VarnelPlayer* seat = GetCurrentPlayerObject();
  if (!seat) return;
  if (seat->mIsAIPlayer) {
    StartCoroutine(onChangeBiddingTurn(seat->IsBidPassed()), "onChangeBiddingTurn");
  } else if (!seat->IsBidPassed()) {
    seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
  } else {
    StartCoroutine(onChangeBiddingTurn(true), "onChangeBiddingTurn");
  }
}

bool GamePlayScript::CheckforBiddingProcessCompletion() const {
  return GetNumberOfPlayersPassedBid() > 2 || mGameBidAmount >= MAX_BID_AMOUNT;
}

int GamePlayScript::GetNumberOfPlayersPassedBid() const {
  int passed = 0;
  for (auto& p : mAllPlayerList) {
    if (p->mPlayerSeatID >= 0 && p->mPlayerSeatID < TOTAL_PLAYERS && p->mBidPassed) ++passed;
  }
  return passed;
}

int GamePlayScript::GetPlayerwhoWontheFinalBid() const {
  if (mGameBidAmount >= MAX_BID_AMOUNT) return mGameBidWinner;
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    for (auto& p : mAllPlayerList) {
      if (p->mPlayerSeatID == seat && !p->mBidPassed) return seat;
    }
  }
  return 0;
}

bool GamePlayScript::IsOpponentTeamPassedBid(int currentBidPlayer, int nextBidAmount) const {
  std::array<bool, TOTAL_PLAYERS> passed{};
  for (auto& p : mAllPlayerList) {
    if (p->mPlayerSeatID >= 0 && p->mPlayerSeatID < TOTAL_PLAYERS) {
      passed[static_cast<std::size_t>(p->mPlayerSeatID)] = p->mBidPassed;
    }
  }
  return varnel::IsOpponentTeamPassedBid(currentBidPlayer, nextBidAmount, passed);
}

void GamePlayScript::DisableRealPlayerBidButton(bool isDisable) {
  SetInteractable(w_.bidButton.get(), !isDisable);
  SetInteractable(w_.passButton.get(), !isDisable);
  SetInteractable(w_.bidDisplayButton.get(), !isDisable);
  if (isDisable) {
    SetInteractable(w_.plusButton.get(), false);
    SetInteractable(w_.minusButton.get(), false);
    return;
  }
  bool minus = mGameBidAmount < mStagedBidAmount;
  if (mGameBidAmount + BID_INCREMENTAL_AMOUNT >= mStagedBidAmount) minus = false;
  SetInteractable(w_.minusButton.get(), minus);
  bool plus = mStagedBidAmount < MAX_BID_AMOUNT;
  if (mGameBidAmount > 114) plus = false;
  SetInteractable(w_.plusButton.get(), plus);
}

void GamePlayScript::UpdateBiddingUIElements() {
  if (!IsLocalTable(mTableType)) return;
  VarnelPlayer* self = GetPlayerObject(0);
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
  if (self->IsBidPassed()) {
    self->SetChatDisplayText(Game::GetLocTxt(LKeys::STR_PASS));
  } else if (playerObject->mIsAIPlayer) {
    self->SetChatDisplayText(std::to_string(bidAmount + BID_INCREMENTAL_AMOUNT));
  }
}

void GamePlayScript::UpdateBidWinningTeamInfo() {
  VarnelPlayer* self = GetRealPlayerObject();
  const int local = self ? self->mPlayerSeatID : 0;
  mGameBidWonByUs = mGameBidWinner == local || mGameBidWinner == PartnerSeat(local);
}

std::string GamePlayScript::GetBidWinnerProfileName() {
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
  mIsBidPassButtonClicked = true;
  if (IsLocalTable(mTableType)) {
    self->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    mPlayerTurnOrder = 0;
    StartCoroutine(onChangeBiddingTurn(false), "onChangeBiddingTurn");
  } else {
    if (VarnelPlayer* current = GetCurrentPlayerObject()) {
      current->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    }
    DisableRealPlayerBidButton(true);
    const int next = GetNextBidAmount(mFirstBidAttempt, mGameBidAmount);
    const int amount = mGameBidAmount < mStagedBidAmount ? mStagedBidAmount : next;
    mGameBidAmount = amount;
    mStagedBidAmount = amount;
    mFirstBidAttempt = false;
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
  self->mCurrentBidAmount = kBidPass;
  if (IsOnlineTable(mTableType)) {
    DisableRealPlayerBidButton(true);
    self->SetBidPassed();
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
  if (mStagedBidAmount >= MAX_BID_AMOUNT) return;
  PlayOneShot(AudioClips::ButtonTap);
  const int shown = std::atoi(TextOf(w_.places[0].bidText.get()).c_str());
  mStagedBidAmount = std::min(MAX_BID_AMOUNT, shown + BID_INCREMENTAL_AMOUNT);
  if (VarnelPlayer* self = GetRealPlayerObject()) {
    SetBiddingTextinUI(self, mStagedBidAmount);
  }
  SetInteractable(w_.plusButton.get(), mStagedBidAmount < MAX_BID_AMOUNT);
  if (mGameBidAmount < mStagedBidAmount) SetInteractable(w_.minusButton.get(), true);
}

void GamePlayScript::OnBidAmountDecreaseButtonClick() {
  const int g = mGameBidAmount;
  int& s = mStagedBidAmount;
  const bool allowed = (g == STARTING_BID_AMOUNT && s >= 75) ||
                       (g != STARTING_BID_AMOUNT && s > g + BID_INCREMENTAL_AMOUNT);
  if (allowed) {
    PlayOneShot(AudioClips::ButtonTap);
    s -= BID_INCREMENTAL_AMOUNT;
    if (VarnelPlayer* self = GetRealPlayerObject()) SetBiddingTextinUI(self, s);
  }
  if ((!mFirstBidAttempt && s <= g + BID_INCREMENTAL_AMOUNT) || s == g) {
    SetInteractable(w_.minusButton.get(), false);
  }
  if (s < MAX_BID_AMOUNT) SetInteractable(w_.plusButton.get(), true);
}

}  // namespace varnel
