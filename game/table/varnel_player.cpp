/*
 * Connects one seat's plain state to the scene objects that show it. Card objects coming in are
 * reduced to names before they reach mState, and going out the names are looked up in the deck
 * again, so the hand has one source of truth. The remaining methods drive the seat's widgets: turn
 * timer and ring, chat text, profile and microphone icons. Pictures arrive through callbacks, so a
 * profile may appear later than the call that asked for it.
 */
#include "game/table/varnel_player.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/image.h"
#include "game/core/game.h"
#include "game/core/player_names.h"
#include "game/core/player_preference.h"
#include "game/services/player_profile.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"

namespace varnel {

using engine::GameObject;

namespace {

// The object must carry a Card, since the component is used unchecked. Callers taking objects from
// outside test for it first.
CardName NameOf(GameObject* cardObject) {
  return cardObject->GetComponent<Card>()->Name();
}

void SetOverlay(GameObject* cardObject, bool shown) {
  SetActive(cardObject->Find("cardFace/colorTint"), shown);
}

// The local player's own face at an offline table: the chosen avatar; for a player with neither
// avatar nor name the stand-in the menu and the lists show (an initial "P" of the default name
// says nothing); -1 for a named player without one, who shows the name's initial.
int OwnShownAvatar() {
  const int chosen = PlayerPreference::avatarIndex();
  if (chosen >= 0 || !IsUnnamedPlayer(PlayerPreference::playerName())) return chosen;
  return PlayerProfile::StandInAvatarIndex(PlayerProfile::playFabID());
}

}  // namespace

void VarnelPlayer::AddPlayingCard(GameObject* cardObject) {
  if (!cardObject || !cardObject->GetComponent<Card>()) return;
  // Null objects and objects without a Card were dropped above, so a list with gaps can be passed
  // to AppendPlayingCardList.
  mState.AddPlayingCard(NameOf(cardObject));
}

void VarnelPlayer::AppendPlayingCardList(const std::vector<GameObject*>& cardObjects) {
  for (GameObject* o : cardObjects) AddPlayingCard(o);
}

void VarnelPlayer::RemovePlayingCard(GameObject* cardObject) {
  if (!cardObject || !cardObject->GetComponent<Card>()) return;
  mState.RemovePlayingCard(NameOf(cardObject));
}

void VarnelPlayer::SortPlayingCards() {
  mState.SortPlayingCards();
}

GameObject* VarnelPlayer::CardObjectOf(CardName name) const {
  // A card that exists in the deck but is not in this hand also gives null, so a result means that
  // the seat holds the card.
  if (!mCardsDeck || !mState.HasPlayingCard(name)) return nullptr;
  return mCardsDeck->FindCardObject(name);
}

std::vector<GameObject*> VarnelPlayer::PlayCardObjects() const {
  std::vector<GameObject*> out;
  if (!mCardsDeck) return out;
  for (CardName name : mPlayCards) {
    // Names without an object in the deck are skipped. The result keeps hand order but can be
    // shorter than the hand, so its indices must not be used on mPlayCards.
    if (GameObject* card = mCardsDeck->FindCardObject(name)) out.push_back(card);
  }
  return out;
}

void VarnelPlayer::Reset(int tableType) {
  // Only the data is cleared. Widgets, the deck reference and the microphone icons keep their
  // state, while the reference fields such as mPlayCards show the cleared values at once.
  mState.Reset(tableType);
}

void VarnelPlayer::AppendClaimedCardList(const std::vector<GameObject*>& cardObjects) {
  std::vector<CardName> names;
  for (GameObject* o : cardObjects) {
    if (o && o->GetComponent<Card>()) names.push_back(NameOf(o));
  }
  // Names are gathered first and handed over as one batch; the state drops those already claimed.
  mState.AppendClaimedCardList(names);
}

void VarnelPlayer::MakeAllCardsValid(bool isValid, GameObject* excludeGameObj) {
  for (GameObject* o : PlayCardObjects()) {
    SetInteractable(o, isValid);
    // Overlays are removed only when enabling. Disabling all cards leaves the present tint as it
    // is, so cards dimmed by SetValidCardObjectListForCard stay dimmed.
    if (isValid) SetOverlay(o, false);
  }
  // The excluded card loses its overlay in both cases, but its interactable flag is still whatever
  // the loop gave it.
  if (excludeGameObj) SetOverlay(excludeGameObj, false);
}

void VarnelPlayer::DisableInteractionToAllCards(bool isDisable) {
  // Unlike MakeAllCardsValid, this leaves the overlays alone in both directions.
  for (GameObject* o : PlayCardObjects()) SetInteractable(o, !isDisable);
}

void VarnelPlayer::RemoveDisableColorfromAllCards() {
  for (GameObject* o : PlayCardObjects()) {
    o->GetComponent<Card>()->setDisableColorToCardText(false);
    SetOverlay(o, false);
  }
}

void VarnelPlayer::SetValidCardObjectListForCard(CardName firstCardPlayed, char trumpSuite) {
  // The rules work on names alone. With b6 g7 r9 z20 in hand, b12 led and r as trump, the filter
  // returns b6 z20, so g7 and r9 lose their taps and get the overlay.
  Hand playable = GetValidCardListForCard(mPlayCards, firstCardPlayed, trumpSuite);
  for (GameObject* o : PlayCardObjects()) {
    bool ok = std::find(playable.begin(), playable.end(), NameOf(o)) != playable.end();
    SetInteractable(o, ok);
    SetOverlay(o, !ok);
  }
}

void VarnelPlayer::SetChatDisplayText(const std::string& text) {
  // Once the seat has passed, the pass text replaces whatever the caller sends, until Reset clears
  // mBidPassed.
  const std::string shown = mBidPassed ? Game::GetLocTxt(LKeys::STR_PASS) : text;
  SetText(mChatDisplyText.get(), shown);
  // Another seat's bubble is its label's frame: an empty one would be a blank white bubble.
  if (!mIsPlayerYOU && mChatDisplyText) SetActive(mChatDisplyText->parent(), !shown.empty());
}

void VarnelPlayer::SetPlayerScoreText(const std::string& text) {
  SetText(mProfileScoreText.get(), text);
}

void VarnelPlayer::ShowTurnIndicatorforProfilePic(bool status, float timerVal, int tableType) {
  // The timer is handled before the ring check below, so a seat without a ring still has its turn
  // timed.
  if (tableType != Constants::OFFLINE) {
    if (status) {
      StartTurnTimer(timerVal);
    } else {
      StopTurnTimer();
    }
  }
  // Turn timers belong to the online table types; the offline table only shows the ring.
  GameObject* ring = mProfilePicTurnIndicator.get();
  if (!ring) return;
  // One endless turn per showing: the ring's tween dies when it hides, so none pile up.
  engine::Tweens::KillTweensOf(ring->transform());
  ring->SetActive(status);
  if (status) {
    engine::tween::RotateZ(ring->transform(), -360, 3.5, true)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
  }
}

void VarnelPlayer::StartTurnTimer(float seconds) {
  if (!mTurnTimer) return;
  mTurnTimer->gameObject()->SetActive(true);
  mTurnTimer->start(seconds);
}

void VarnelPlayer::StopTurnTimer() {
  if (mTurnTimer) mTurnTimer->stop();
}

bool VarnelPlayer::IsTurnTimerRunning() const {
  return mTurnTimer && mTurnTimer->isTimerRunning();
}

float VarnelPlayer::GetCurrentTimerSeconds() const {
  // Zero also stands for a seat without a timer, so use IsTurnTimerRunning to tell that from a
  // turn that has just begun.
  return mTurnTimer ? mTurnTimer->getCurrentTimerVal() : 0.f;
}

float VarnelPlayer::GetRemainingTimerSeconds() const {
  return mTurnTimer ? mTurnTimer->getRemainingTimerVal() : 0.f;
}

void VarnelPlayer::UpdateCurrentTimerSeconds(float seconds) {
  if (mTurnTimer) mTurnTimer->UpdateCurrentTimerVal(seconds);
}

bool VarnelPlayer::IsTurnIndicatorShown() const {
  return mProfilePicTurnIndicator && mProfilePicTurnIndicator->activeSelf();
}

void VarnelPlayer::SetCardPlaceholderTransform(GameObject* placeholder) {
  mCardPlaceholderTransform = placeholder;
  // Clearing the placeholder keeps the last position, which is read once here and does not follow
  // later moves of the object.
  if (placeholder) mCardPlaceHolderPosition = placeholder->transform()->position();
}

int VarnelPlayer::FetchAndSetRandomAvatarToProfile(std::vector<PlayerProfileCC>& pool,
                                                   const std::vector<int>& assignedAvatarIDs,
                                                   int tableType) {
  const int ownAvatar = OwnShownAvatar();
  // This profile remains in use when the pool is empty.
  mPlayerProfile = PlayerProfileCC("AI", "", 0, 0);
  // Exactly one draw from the game's stream per seat, whatever the skin's list holds and
  // whichever avatar the user picked, so that neither changes the deal that follows. A clash
  // of avatars moves on through the list instead of drawing again.
  const auto draw = engine::Random::Game().NextU32();
  if (!pool.empty()) {
    const std::size_t first = draw % pool.size();
    std::size_t pick = first;
    for (std::size_t step = 0; step < pool.size(); ++step) {
      // The search wraps round the list. With 5 entries and a draw of 13 it starts at index 3 and
      // tries 3, 4, 0, 1, 2. If every avatar clashes, pick stays at 3 and a duplicate is accepted.
      const std::size_t at = (first + step) % pool.size();
      const int avatar = pool[at].avatarID();
      if (avatar != ownAvatar && std::find(assignedAvatarIDs.begin(), assignedAvatarIDs.end(),
                                           avatar) == assignedAvatarIDs.end()) {
        pick = at;
        break;
      }
    }
    mPlayerProfile = pool[pick];
    // Taking the entry out of the caller's pool keeps later seats from getting the same one. The
    // profile was copied before this, as the erase shifts the entries behind it.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  guestAvatarIndex = mPlayerProfile.avatarID();
  mName = mPlayerProfile.playerName();
  // Online seats get their data here but no widget changes; ApplyProfileToPlayer can fill those
  // in.
  if (tableType != Constants::OFFLINE) return guestAvatarIndex;
  if (mIsPlayerYOU) {
    const std::string own = PlayerPreference::playerName();
    // The local seat shows its own name and picture, yet guestAvatarIndex and the return value
    // remain those of the profile drawn from the pool.
    mName = own.empty() ? std::string("You") : own;
    SetAvatarAndNameToProfile();
    PlayerProfile::GetLocalPlayerProfileImage([this](engine::SpritePtr picture) {
      // The avatar is looked up again when the answer comes, so a choice made in the meantime is
      // the one shown.
      if (!picture) picture = PlayerProfile::GetProfileSprite(OwnShownAvatar(), false);
      ShowProfilePicture(picture);
    });
  } else {
    SetAvatarAndNameToProfile();
    ShowProfilePicture(PlayerProfile::GetProfileSprite(guestAvatarIndex, false));
  }
  return guestAvatarIndex;
}

void VarnelPlayer::ShowProfilePicture(const engine::SpritePtr& picture) {
  // A request that delivers no picture leaves the seat as it was.
  if (!picture || !mProfilePicImage) return;
  if (auto* image = mProfilePicImage->GetComponent<engine::Image>()) {
    image->SetSprite(picture);
    image->SetColor(engine::Color::White());
  }
  // The initial stands in for a missing picture, so it goes once a picture has been accepted.
  SetActive(mProfilePicImage->Find("initial"), false);
}

void VarnelPlayer::ApplyProfileToPlayer(const PlayerProfileCC& profile) {
  // The callback holds only a weak reference, so a pending request does not prolong the flag's
  // life. After the seat is destroyed the lock fails, and the callback returns before touching
  // this.
  std::weak_ptr<bool> alive = alive_;
  const std::string name = profile.playerName();
  PlayerProfile::GetProfileImage(profile.playFabID(), std::to_string(profile.avatarID()),
                                 [this, alive, name](engine::SpritePtr picture) {
                                   const auto seat = alive.lock();
                                   if (!seat || !*seat || !picture) return;
                                   // Name and picture change together: when no picture comes, the
                                   // seat keeps its old name as well.
                                   mName = name;
                                   SetAvatarAndNameToProfile();
                                   ShowProfilePicture(picture);
                                 });
}

void VarnelPlayer::SetPlayerChatTextString(const std::string& text) {
  mPlayerChatTextString = text;
  SetText(mPlayerChatTextObject.get(), text);
}

void VarnelPlayer::AssignMicImageObjects(GameObject* on, GameObject* off, GameObject* used,
                                         GameObject* holder) {
  mMicrophone_On = on;
  mMicrophone_Off = off;
  mMicrophone_Used = used;
  mMicrophone_holder = holder;
}

void VarnelPlayer::HideAllMicIcons() {
  for (GameObject* icon : {mMicrophone_holder.get(), mMicrophone_On.get(), mMicrophone_Off.get(),
                           mMicrophone_Used.get()})
    SetActive(icon, false);
}

void VarnelPlayer::OnMicUsed(bool used) {
  SetActive(mMicrophone_Used.get(), used);
}

void VarnelPlayer::LoadMicProperties() {
  // Hiding everything first keeps the on and off icons from showing together after Muted has
  // changed. It also hides the used icon until OnMicUsed shows it again.
  HideAllMicIcons();
  SetActive(mMicrophone_holder.get(), true);
  SetActive(Muted ? mMicrophone_Off.get() : mMicrophone_On.get(), true);
}

void VarnelPlayer::SetAvatarAndNameToProfile() {
  SetActive(mProfilePicObject.get(), true);
  SetText(mProfileNameText.get(), mName);
  if (mProfilePicImage) {
    // An empty name clears the initial, so no letter of an earlier name is left behind.
    SetText(mProfilePicImage->Find("initial"), mName.empty() ? "" : mName.substr(0, 1));
  }
}

}  // namespace varnel
