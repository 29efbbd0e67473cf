#pragma once
// One seat of the table: its plain state (VarnelPlayerState: hand names, claimed cards, bid
// state, identities) beside the card objects of its hand and the widgets of its place. The
// hand's object list is kept parallel to mPlayCards by every hand operation.
#include <string>
#include <vector>

#include "engine/assets/sprites.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/services/player_profile_cc.h"
#include "game/table/card_name.h"
#include "game/table/varnel_player_state.h"

namespace varnel {

class Timer;

class VarnelPlayer : public VarnelPlayerState {
 public:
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

  std::vector<engine::Ref<engine::GameObject>> mPlayCardObjects;
  std::vector<engine::Ref<engine::GameObject>> mClaimedCardsObject;
  engine::Ref<engine::GameObject> mProfilePicObject, mProfilePicTurnIndicator, mProfileNameText,
      mProfileScoreText, mChatDisplyText, mCardPlaceholderTransform, mBetAmountText,
      mProfilePicImage;
  engine::Vector3 mCardPlaceHolderPosition;
  engine::Ref<Timer> mTurnTimer;
  PlayerProfileCC mPlayerProfile;
  int guestAvatarIndex = 0;
};

}  // namespace varnel
