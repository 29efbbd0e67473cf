#pragma once
// One seat of the table: its plain state (VarnelPlayerState: hand names, claimed cards, bid
// state, identities) and the widgets of its place. The hand is names only; a name's card object
// is the deck's one object of that name, so no list of objects has to follow the hand.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprites.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/services/player_profile_cc.h"
#include "game/table/card_name.h"
#include "game/table/varnel_player_state.h"

namespace varnel {

class Deck;
class Timer;

class VarnelPlayer {
 public:
  VarnelPlayer() = default;
  ~VarnelPlayer() { *alive_ = false; }
  VarnelPlayer(const VarnelPlayer&) = delete;
  VarnelPlayer& operator=(const VarnelPlayer&) = delete;

  // The seat's rules data; the design's fields below read and write it.
  VarnelPlayerState mState;
  Hand& mPlayCards = mState.mPlayCards;
  std::vector<CardName>& mNestCards = mState.mNestCards;
  std::vector<CardName>& mClaimedCards = mState.mClaimedCards;
  std::string& mPlayFabID = mState.mPlayFabID;
  std::string& mName = mState.mName;
  int& mBetAmount = mState.mBetAmount;
  int& mPlayerID = mState.mPlayerID;
  int& mPlayerSeatID = mState.mPlayerSeatID;
  int& mTeammatePlayerID = mState.mTeammatePlayerID;
  int& mTeamId = mState.mTeamId;
  int& mCurrentMaxCardValue = mState.mCurrentMaxCardValue;
  int& mMaxBidAmount = mState.mMaxBidAmount;
  int& mCurrentBidAmount = mState.mCurrentBidAmount;
  bool& mBidPassed = mState.mBidPassed;
  int& mRoundScore = mState.mRoundScore;
  bool& isBidWinner = mState.isBidWinner;
  bool& mPaused = mState.mPaused;
  bool& mIsAIPlayer = mState.mIsAIPlayer;
  bool& mIsPlayerYOU = mState.mIsPlayerYOU;
  bool& mPlayerDidLeftRoom = mState.mPlayerDidLeftRoom;

  void SetBidPassed() { mState.SetBidPassed(); }
  bool IsBidPassed() const { return mState.IsBidPassed(); }
  bool HasPlayingCard(CardName card) const { return mState.HasPlayingCard(card); }
  int GetTotalCLaimedPointsForRound() const { return mState.GetTotalCLaimedPointsForRound(); }

  // Hand.
  void AddPlayingCard(engine::GameObject* cardObject);
  void AppendPlayingCardList(const std::vector<engine::GameObject*>& cardObjects);
  void RemovePlayingCard(engine::GameObject* cardObject);
  void SortPlayingCards();
  engine::GameObject* CardObjectOf(CardName name) const;
  std::vector<engine::GameObject*> PlayCardObjects() const;
  void Reset(int tableType);

  // Claimed cards.
  void AppendClaimedCardList(const std::vector<engine::GameObject*>& cardObjects);

  // Which hand cards take taps.
  void MakeAllCardsValid(bool isValid, engine::GameObject* excludeGameObj = nullptr);
  void DisableInteractionToAllCards(bool isDisable);
  void RemoveDisableColorfromAllCards();
  void SetValidCardObjectListForCard(CardName firstCardPlayed, char trumpSuite);

  // Widgets.
  void SetChatDisplayText(const std::string& text);
  void SetPlayerScoreText(const std::string& text);
  void ShowTurnIndicatorforProfilePic(bool status, float timerVal, int tableType);
  bool IsTurnIndicatorShown() const;
  // The seat's turn timer (none at the offline table).
  void StartTurnTimer(float seconds);
  void StopTurnTimer();
  bool IsTurnTimerRunning() const;
  float GetCurrentTimerSeconds() const;
  float GetRemainingTimerSeconds() const;
  void UpdateCurrentTimerSeconds(float seconds);
  void SetCardPlaceholderTransform(engine::GameObject* placeholder);
  void SetAvatarAndNameToProfile();
  // A random computer profile, drawn from `pool` (the table's own copy of the skin's list, so a
  // seed gives the same table whatever ran before it), whose avatar differs from the local
  // user's and from the avatars already given out (three draws at most); at the offline table
  // the picture is shown too. Returns the avatar id, which the caller adds to the assigned list.
  int FetchAndSetRandomAvatarToProfile(std::vector<PlayerProfileCC>& pool,
                                       const std::vector<int>& assignedAvatarIDs, int tableType);
  // Shows a picture on the avatar frame (the name's initial stays when there is none).
  void ShowProfilePicture(const engine::SpritePtr& picture);
  // Asks the profile service for the profile's picture (by its backend id and avatar id) and
  // shows it with the profile's name when it comes; a seat gone by then ignores the answer.
  void ApplyProfileToPlayer(const PlayerProfileCC& profile);
  void UpdateProfileToPlayerSelf() { ApplyProfileToPlayer(mPlayerProfile); }
  void SetPlayFabID(std::string id) { mPlayFabID = std::move(id); }

  // Scene references of the seat's chat bubble and microphone icons.
  void SetChatDisplayTextObject(engine::GameObject* label) { mChatDisplyText = label; }
  void SetPlayerChatObject(engine::GameObject* bubble) { mPlayerChatObject = bubble; }
  void SetPlayerChatTextObject(engine::GameObject* label) { mPlayerChatTextObject = label; }
  void SetPlayerChatTextString(const std::string& text);
  void AssignMicImageObjects(engine::GameObject* on, engine::GameObject* off,
                             engine::GameObject* used, engine::GameObject* holder);
  void HideAllMicIcons();
  void OnMicUsed(bool used);
  // The holder with the "on" icon, or the "off" icon while muted.
  void LoadMicProperties();

  // Where the hand's card objects are found.
  engine::Ref<Deck> mCardsDeck;
  engine::Ref<engine::GameObject> mProfilePicObject, mProfilePicTurnIndicator, mProfileNameText,
      mProfileScoreText, mChatDisplyText, mCardPlaceholderTransform, mBetAmountText,
      mProfilePicImage;
  engine::Vector3 mCardPlaceHolderPosition;
  engine::Ref<Timer> mTurnTimer;
  PlayerProfileCC mPlayerProfile;
  int guestAvatarIndex = 0;
  engine::Ref<engine::GameObject> mPlayerChatObject, mPlayerChatTextObject;
  std::string mPlayerChatTextString;
  engine::Ref<engine::GameObject> mMicrophone_holder, mMicrophone_On, mMicrophone_Off,
      mMicrophone_Used;
  bool Muted = false;
  // Chat texts whose 2 s have not yet run out; the bubble hides when none is left.
  int mShowTextChatCount = 0;
  engine::Ref<engine::GameObject> mAddFriendButton;
  // Voice chat is set up for this seat (never, without a voice service).
  bool mVoiceSetUpDone = false;

 private:
  // Read by answers that may come after the seat is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace varnel
