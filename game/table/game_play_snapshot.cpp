// The table's snapshot records: filling them from the live table, applying them back, the
// offline saved game in the device preferences and its resume.
#include <string>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/player_profile.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/table_motion.h"
#include "game/table/table_recording.h"
#include "game/table/table_widgets.h"

namespace varnel {

using engine::GameObject;

namespace {

engine::PreferenceStore& Prefs() {
  return AppPreferences::Store();
}

void Put(std::vector<std::string>& into, const Hand& cards) {
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i < into.size()) {
      into[i] = cards[i].ToString();
    } else {
      into.push_back(cards[i].ToString());
    }
  }
}

void Clear(std::vector<std::string>& texts) {
  for (std::string& t : texts) t.clear();
}

Hand NamesOf(const std::vector<std::string>& texts) {
  Hand cards;
  for (const std::string& text : texts) {
    if (auto name = CardName::Parse(text)) cards.push_back(*name);
  }
  return cards;
}

bool IsSaveState(int state) {
  return (state >= eGamePlayNewTrickCardPlayState && state <= eGamePlayIdleState) ||
         state == eGameDecideWinningTeamState;
}

}  // namespace

// Filling and applying.

void GamePlayScript::CopyGameDatatoDataSerializableClass() {
  VarnelData& d = mVarnelData;
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    Clear(d.HandOf(seat));
    Clear(d.ClaimedOf(seat));
  }
  Clear(d.mNestCards);
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    VarnelPlayer* p = GetPlayerObject(seat);
    if (!p) continue;
    Put(d.HandOf(seat), p->mPlayCards);
    Put(d.ClaimedOf(seat), p->mClaimedCards);
  }
  Put(d.mNestCards, mNestCards);
  d.mOurPlayerTeamScore = mOurTeamScore;
  d.mAIPlayerTeamScore = mAITeamScore;
  if (mTableType == Constants::OFFLINE) {
    for (int seat = 1; seat < TOTAL_PLAYERS; ++seat) {
      VarnelPlayer* p = GetPlayerObject(seat);
      if (!p) continue;
      const auto i = static_cast<std::size_t>(seat - 1);
      d.mAllPlayerPlayFabIDs[i] = p->mPlayerProfile.playFabID();
      d.mAllPlayerAvatarIDs[i] = p->mPlayerProfile.avatarID();
      d.mAllPlayerProfileNames[i] = p->mName;
      d.mAllPlayerTotalCoins[i] = p->mPlayerProfile.totalCoins();
    }
  }
  d.mIsVarnelGameRoundInProgress = mIsVarnelGameRoundInProgress;
  d.mCurrentCardDeckIndices = mCurrentCardDeckIndices;
  d.mPlayerTurnOrderList = mPlayerTurnOrderList;
  d.mTrickRoundCards = CardNameTexts(mTrickRoundCards());
  d.mTrickRoundPlayerIndexes = mTrickRoundPlayerIndexes();
  d.mGameState = mGameState;
  d.mGameBidAmount = mGameBidAmount;
  d.mGameBidWinner = mGameBidWinner;
  d.mTrumpSuiteIndex = mTrumpSuiteIndex;
  d.mTrumpSuiteString = mTrumpSuiteString;
  d.mPlayerIndexToPlayCard = mPlayerIndexToPlayCard;
  const std::optional<CardName> led = mFirstTrickRoundCard();
  d.mFirstTrickRoundCard = led ? led->ToString() : std::string();
  d.mLaterTrickRoundCard.clear();
  d.mTrickRoundCount = mTrickRoundCount;
  d.mPayerTrickPlayedCount = static_cast<int>(mTrick.size());
  d.mPlayerTurnOrder = mPlayerTurnOrder;
  d.mFinalRoundScoreUs = mFinalRoundScoreUs;
  d.mFinalRoundScoreThem = mFinalRoundScoreThem;
  d.mStagedBidAmount = mStagedBidAmount;
  d.mFirstBidAttempt = mFirstBidAttempt;
  d.mGameBidWonByUs = mGameBidWonByUs();
  d.mGameRound = mGameRound;
  // The record of the game so far belongs to this save point too, so a resumed game never
  // holds steps the saved table does not.
  mSavedGameRecordText = TableRecording::SaveInProgress();
}

void GamePlayScript::CopyBidGameDataToDataSerializableClass() {
  GameBidStageData& b = mDunlo_BidData;
  b.mAllPlayerBidInfo.assign(TOTAL_PLAYERS, 0);
  Clear(b.discardCardList);
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    if (VarnelPlayer* p = GetPlayerObject(seat)) {
      b.mAllPlayerBidInfo[static_cast<std::size_t>(seat)] =
          p->IsBidPassed() ? kBidPass : p->mCurrentBidAmount;
    }
  }
  Put(b.discardCardList, DiscardPicks());
  b.trumpIndex = mTrumpSuiteIndex;
}

void GamePlayScript::CopyGameDataFromDataSerializableClass() {
  const VarnelData& d = mVarnelData;
  const bool online = IsOnlineTable(mTableType);
  // An online record was written from the master's side; the local seat's team may be the
  // other one.
  bool swap = false;
  if (online) {
    VarnelPlayer* self = GetRealPlayerObject();
    VarnelPlayer* master = GetPlayerObjectBasedonPlayerID(PhotonManager::MasterClientActorNumber());
    if (self && master) swap = self->mTeammatePlayerID != master->mPlayerSeatID;
  }
  mOurTeamScore = swap ? d.mAIPlayerTeamScore : d.mOurPlayerTeamScore;
  mAITeamScore = swap ? d.mOurPlayerTeamScore : d.mAIPlayerTeamScore;
  if (mTableType == Constants::OFFLINE) {
    for (int seat = 1; seat < TOTAL_PLAYERS; ++seat) {
      VarnelPlayer* p = GetPlayerObject(seat);
      const auto i = static_cast<std::size_t>(seat - 1);
      if (!p || i >= d.mAllPlayerProfileNames.size() || i >= d.mAllPlayerAvatarIDs.size() ||
          i >= d.mAllPlayerPlayFabIDs.size() || i >= d.mAllPlayerTotalCoins.size()) {
        continue;
      }
      p->mPlayerProfile = PlayerProfileCC(d.mAllPlayerProfileNames[i], d.mAllPlayerPlayFabIDs[i],
                                          d.mAllPlayerAvatarIDs[i], d.mAllPlayerTotalCoins[i]);
      p->mName = d.mAllPlayerProfileNames[i];
      p->guestAvatarIndex = d.mAllPlayerAvatarIDs[i];
      p->SetAvatarAndNameToProfile();
      // The seat shows the saved player's own picture, not the one drawn for the new table.
      p->ShowProfilePicture(PlayerProfile::GetProfileSprite(p->guestAvatarIndex, false));
    }
  }
  mIsVarnelGameRoundInProgress = d.mIsVarnelGameRoundInProgress;
  mCurrentCardDeckIndices = d.mCurrentCardDeckIndices;
  if (mTableType == Constants::OFFLINE) mPlayerTurnOrderList = d.mPlayerTurnOrderList;
  mTrick.clear();
  const Hand trickCards = NamesOf(d.mTrickRoundCards);
  for (std::size_t i = 0; i < trickCards.size() && i < d.mTrickRoundPlayerIndexes.size(); ++i) {
    mTrick.push_back({d.mTrickRoundPlayerIndexes[i], trickCards[i]});
  }
  mGameState = d.mGameState;
  // A round still in play: its nest claim and its end are still to come, whatever this table
  // did at the end of the round it saw last.
  if (mGameState < eGamePlayNestCardClaimState ||
      mGameState == eGamePlayDecideTrickRoundWinnerState) {
    nestClaimedThisRound_ = false;
    roundEndHandledThisRound_ = false;
  }
  mGameBidAmount = d.mGameBidAmount;
  mGameBidWinner = d.mGameBidWinner;
  if (!(online && mGameState == eGameTrumpChooseState)) {
    mTrumpSuiteIndex = d.mTrumpSuiteIndex;
    mTrumpSuiteString = d.mTrumpSuiteString;
  }
  mPlayerIndexToPlayCard = d.mPlayerIndexToPlayCard;
  mTrickRoundCount = d.mTrickRoundCount;
  mPlayerTurnOrder = d.mPlayerTurnOrder;
  mFinalRoundScoreUs = d.mFinalRoundScoreUs;
  mFinalRoundScoreThem = d.mFinalRoundScoreThem;
  mStagedBidAmount = d.mStagedBidAmount;
  mFirstBidAttempt = d.mFirstBidAttempt;
  mGameRound = d.mGameRound;

  if (!mCardsDeck) return;
  for (auto& p : mAllPlayerList) {
    p->Reset(mTableType);
    p->isBidWinner = p->mPlayerSeatID == mGameBidWinner;
  }
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    VarnelPlayer* p = GetPlayerObject(seat);
    if (!p) continue;
    for (CardName name : NamesOf(d.HandOf(seat))) {
      p->AddPlayingCard(mCardsDeck->getCardOfType(name, true));
    }
  }
  mNestCards = NamesOf(d.mNestCards);
  for (CardName name : mNestCards) mCardsDeck->getCardOfType(name, true);
  for (const PlayedCard& played : mTrick) mCardsDeck->getCardOfType(played.card, true);
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    VarnelPlayer* p = GetPlayerObject(seat);
    if (!p) continue;
    for (CardName name : NamesOf(d.ClaimedOf(seat))) {
      mCardsDeck->getCardOfType(name, true);
      p->mState.AddClaimedCard(name);
    }
  }
  if (online && mGameState > eGameCardDiscardState &&
      mGameState != eGamePlayDecideTrickRoundWinnerState && !mTrick.empty() &&
      mTrick.size() < static_cast<std::size_t>(TOTAL_PLAYERS)) {
    PlaceTrickCardsOnTable();
  }
}

void GamePlayScript::CopyBidGameDataFromDataSerializableClass() {
  const GameBidStageData& b = mDunlo_BidData;
  if (mGameState != eGameTrumpChooseState) mTrumpSuiteIndex = b.trumpIndex;
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    VarnelPlayer* p = GetPlayerObject(seat);
    if (!p || static_cast<std::size_t>(seat) >= b.mAllPlayerBidInfo.size()) continue;
    const int bid = b.mAllPlayerBidInfo[static_cast<std::size_t>(seat)];
    p->mBidPassed = bid == kBidPass;
    p->mCurrentBidAmount = bid == kBidPass ? 0 : bid;
    // The auction decides the next bids: it must hold the snapshot's passes, not those of the
    // round this table last saw (a finished auction refuses every bid).
    mAuction.mBidPassed[static_cast<std::size_t>(seat)] = bid == kBidPass;
  }
  const Hand picks = NamesOf(b.discardCardList);
  if (picks.empty() || !mCardsDeck) return;
  mDiscardCardObjects.clear();
  for (CardName name : picks) {
    GameObject* card = mCardsDeck->FindCardObject(name);
    if (!card) continue;
    DiscardCardInfo info;
    info.discardCardObject = card;
    info.discardCardPosition = card->transform()->localPosition();
    info.SiblingIndex = card->GetSiblingIndex() + static_cast<int>(mDiscardCardObjects.size());
    mDiscardCardObjects.push_back(info);
  }
}

void GamePlayScript::PlaceTrickCardsOnTable() {
  for (const PlayedCard& played : mTrick) {
    VarnelPlayer* seat = GetPlayerObject(played.seat);
    GameObject* card = mCardsDeck ? mCardsDeck->FindCardObject(played.card) : nullptr;
    if (!seat || !card || !seat->mCardPlaceholderTransform) continue;
    card->SetActive(true);
    SetInteractable(card, false);
    card->SetParent(seat->mCardPlaceholderTransform.get(), true);
    card->SetAsLastSibling();
    card->transform()->SetLocalScale(engine::Vector3::One());
    card->transform()->SetLocalEulerAngles({0, 0, 0});
    card->GetComponent<Card>()->setFaceVisible();
    TableMotion::Move(this, card, seat->mCardPlaceholderTransform->transform()->position(), 0.25);
  }
}

// The offline saved game.

void GamePlayScript::SaveOfflineGame() {
  if (mTableType != Constants::OFFLINE) return;
  CopyGameDatatoDataSerializableClass();
  WriteGameDataToPreferences();
}

void GamePlayScript::WriteGameDataToPreferences() {
  if (mTableType != Constants::OFFLINE || !IsSaveState(mGameState)) return;
  // The record that was last filled (or loaded at resume) is what is saved, with the game
  // record of the same moment; the store writes them in one atomic replacement.
  Prefs().SetString(kSavedGameKey, SnapshotToJson(mVarnelData));
  if (mSavedGameRecordText.empty()) {
    Prefs().DeleteKey(kSavedGameRecordKey);
  } else {
    Prefs().SetString(kSavedGameRecordKey, mSavedGameRecordText);
  }
  Prefs().Save();
  WriteGameStateToPreferences();
}

void GamePlayScript::WriteGameStateToPreferences() {
  Prefs().SetInt(kSavedGameStateKey, mGameState);
  Prefs().Save();
}

bool GamePlayScript::ReadGameDataFromPreferences() {
  if (mTableType != Constants::OFFLINE || !Prefs().HasKey(kSavedGameKey)) return false;
  VarnelData loaded;
  const std::string text = Prefs().GetString(kSavedGameKey, "no_data");
  if (!ApplySnapshotJson(text, loaded)) {
    VLOG_WARN("saved game: unreadable, a new game starts");
    return false;
  }
  if (auto why = CheckSavedGame(loaded)) {
    VLOG_WARN("saved game: " << *why << "; a new game starts");
    return false;
  }
  mVarnelData = loaded;
  mSavedGameRecordText = Prefs().GetString(kSavedGameRecordKey);
  TableRecording::RestoreInProgress(mSavedGameRecordText);
  CopyGameDataFromDataSerializableClass();
  return true;
}

bool GamePlayScript::IsGameDataPreferenceExists() {
  return mTableType == Constants::OFFLINE && Prefs().HasKey(kSavedGameKey);
}

bool GamePlayScript::IsSavedGameDataProgressExists() {
  return IsGameDataPreferenceExists();
}

void GamePlayScript::DeleteGameDataSaveGame() {
  for (const char* key : {kSavedGameKey, kSavedGameStateKey, kBetStatusKey, kBetStatusOnlineKey,
                          kSavedGameRecordKey}) {
    Prefs().DeleteKey(key);
  }
  Prefs().Save();
}

void GamePlayScript::DeleteSavedGame() {
  // Only an offline game's own start and end remove the offline save: an online game leaves it
  // for the next offline start to resume.
  if (mTableType == Constants::OFFLINE) DeleteGameDataSaveGame();
}

void GamePlayScript::WriteBetStatusToPreferences(int betAmount) {
  const bool offline = mTableType == Constants::OFFLINE;
  Prefs().SetInt(offline ? kBetStatusKey : kBetStatusOnlineKey, 1);
  Prefs().SetInt(offline ? kBetAmountKey : kBetAmountOnlineKey, betAmount);
  Prefs().Save();
}

int GamePlayScript::GetSavedBetAmount() {
  return Prefs().GetInt(mTableType == Constants::OFFLINE ? kBetAmountKey : kBetAmountOnlineKey,
                        500);
}

// Resume.

engine::Routine GamePlayScript::loadSavedGame() {
  co_await engine::Seconds(0.7);
  ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT));
  if (mCardsDeck) mCardsDeck->createVarnelCardDeck();
  if (!ReadGameDataFromPreferences()) {
    // A save that cannot be resumed is removed, and the player gets a new game instead.
    DeleteGameDataSaveGame();
    isSavedGameExists = false;
    mIsVarnelGameRoundInProgress = false;
    HideLoading();
    OnStartGameButtonClick();
    co_return;
  }
  co_await engine::Seconds(0.3);
  HideLoading();
  OnContinueGameButtonClick();
}

void GamePlayScript::OnContinueGameButtonClick() {
  isSavedGameExists = false;
  SetActive(w_.continueButton.get(), false);
  SetActive(w_.startButton.get(), false);
  SetActive(w_.title.get(), false);
  SetActive(w_.bg.get(), true);
  if (w_.scoreBgRight && w_.scoreBgRightParent) {
    TableMotion::Move(this, w_.scoreBgRight.get(), w_.scoreBgRightParent->transform()->position(),
                      0.1);
    w_.scoreBgRight->SetParent(w_.scoreBgRightParent.get(), true);
  }
  // The stake is the saved game's own, whatever the menu wrote since.
  mBetAmount = GetSavedBetAmount();
  if (VarnelPlayer* self = GetRealPlayerObject()) self->mBetAmount = mBetAmount;
  // Every card that is neither in a hand nor on the table stays out of sight.
  if (mCardsDeck) {
    for (auto& ref : mCardsDeck->mCardObjects) {
      if (ref) ref->SetActive(false);
    }
  }
  // The table shows the saved state now: announce it, whatever it was set to on reading.
  const int state = mGameState;
  mGameState = eGameStateNone;
  SetGameState(state);
  if (state != eGamePlayNewTrickCardPlayState && state != eGamePlayExistingTrickCardPlayState &&
      state != eGamePlayDecideTrickRoundWinnerState) {
    ShowResultScreenDialog(true, false, 10, false);
    return;
  }
  ShowProfileUIControls(true);
  SortPlayingCardsToAllPlayers();
  DisableInteractionToCardsToAllPlayers();
  UpdateLeftScorePanelValues();
  UpdateRightScorePanelValues();
  for (auto& p : mAllPlayerList) UpdateScoreValueForPlayerTeam(p.get(), false);
  for (auto& p : mAllPlayerList) ShowAllGamePlayersCardsintheUI(p->mPlayerSeatID, true);
  PlaceTrickCardsOnTable();
  mIsFirstTrickCardTobePlayed = state == eGamePlayNewTrickCardPlayState;
  // In a trick under way the turn is the seat's after the last card played; otherwise the seat
  // to play is the leader (or, with four cards down, the one whose turn decides the trick).
  mPlayerTurnOrder = state == eGamePlayExistingTrickCardPlayState ? NextSeat(mPlayerIndexToPlayCard)
                                                                  : mPlayerIndexToPlayCard;
  VarnelPlayer* seat = GetCurrentPlayerObject();
  if (!seat) return;
  seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
  if (seat->mIsAIPlayer || state == eGamePlayDecideTrickRoundWinnerState) {
    StartCoroutine(onChangeTurn(true, nullptr, false, false, nullptr), "onChangeTurn");
    return;
  }
  if (state == eGamePlayExistingTrickCardPlayState) {
    if (auto led = mFirstTrickRoundCard()) seat->SetValidCardObjectListForCard(*led, TrumpLetter());
  } else {
    seat->MakeAllCardsValid(true);
  }
}

void GamePlayScript::OnApplicationPause(bool paused) {
  if (paused) WriteGameDataToPreferences();
}

void GamePlayScript::OnApplicationQuit() {
  WriteGameDataToPreferences();
}

}  // namespace varnel
