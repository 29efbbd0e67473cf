#pragma once
// One seat of the table: its plain state (VarnelPlayerState: hand names, claimed cards, bid
// state, identities) beside the card objects of its hand and the widgets of its place. The
// hand's object list is kept parallel to mPlayCards by every hand operation.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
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

  std::vector<engine::Ref<engine::GameObject>> mPlayCardObjects;
  std::vector<engine::Ref<engine::GameObject>> mClaimedCardsObject;
  engine::Ref<engine::GameObject> mProfilePicObject, mProfilePicTurnIndicator, mProfileNameText,
      mProfileScoreText, mChatDisplyText, mCardPlaceholderTransform, mBetAmountText,
      mProfilePicImage;
  engine::Vector3 mCardPlaceHolderPosition;
  engine::Ref<Timer> mTurnTimer;
  int guestAvatarIndex = 0;
};

}  // namespace varnel
