// The table's shell: leaving an online table while it forms, the back key before the auction,
// the room-code screen of a new private table, the chat bubbles, adding a player as a friend,
// and the microphone icons with the voice question.
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/ui/label.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/playfab_manager.h"
#include "game/table/android_permissions_usage_example.h"
#include "game/table/game_play_script.h"
#include "game/table/table_widgets.h"
#include "game/ui/chat_emoji.h"
#include "game/ui/dialog_box.h"

namespace varnel {

using engine::GameObject;

namespace {

// AddPlayerAsFriend refuses an id equal to this text, while ShowMicIconsToAllProfiles skips a seat
// whose id merely contains it.
constexpr const char* kNoBackendId = "no_id";
// Re-shows of a waiting screen or a question after a back press.
constexpr double kBackReShowDelay = 0.5;
// All the delayed re-shows in HandleDeviceBack share this name, so a single CancelInvoke drops
// whichever one is pending.
constexpr const char* kBackReShow = "BackKeyReShow";
// How long a chat text keeps its bubble up.
constexpr double kChatBubbleSeconds = 2.0;

// The code a private room is found by: its name without the room prefix.
std::string CodeWithoutRoomPrefix(const std::string& code) {
  // Searching backwards from position 0 can match only at the very start, so the prefix is cut
  // there and nowhere else. The prefix followed by 0042 gives 0042, and a bare 0042 comes back
  // unchanged.
  const std::string prefix = PhotonManager::ROOMPREFIX;
  return code.rfind(prefix, 0) == 0 ? code.substr(prefix.size()) : code;
}

}  // namespace

// Stays empty until something outside installs it. ShareRoomCode tests it first, because calling
// an empty std::function throws.
std::function<void(const std::string&)> GamePlayScript::shareRoomCodeLink;

// Wiring.

void GamePlayScript::WireTableShell() {
  const TableShellWidgets& shell = w_.shell;
  SetOnClick(shell.roomCodeShareButton.get(), [this] { ShareRoomCode(); });
  SetOnClick(shell.roomCodeCloseButton.get(), [this] { CloseShareRoomCodeScene(); });
  // Place 0 gets no handler, and AddPlayerAsFriend refuses it too. The lambda copies the screen
  // place, not a seat number; the seat is worked out when the button is tapped.
  for (int place = 1; place < TOTAL_PLAYERS; ++place) {
    SetOnClick(shell.places[static_cast<std::size_t>(place)].addFriendButton.get(),
               [this, place] { AddPlayerAsFriend(place); });
  }
  // May be null when the object carries no such component, so the voice question tests it before
  // use.
  VoicePermission = gameObject()->GetComponent<AndroidPermissionsUsageExample>();
}

// The handlers hold a bare this, and the events in PhotonManager are static and can outlive the
// table, so UnsubscribeShellEvents has to run before this object goes. Call it once per
// unsubscribe: a second call would overwrite the tokens, and the first set of handlers could no
// longer be removed.
void GamePlayScript::SubscribeShellEvents() {
  TableEvents& events = PhotonManager::events;
  roomCodeToken_ =
      events.onRoomCodeCreated.Subscribe([this](int code) { onPrivateRoomCreated(code); });
  chatToken_ = events.onChatMessageReceived.Subscribe(
      [this](int actor, const std::string& text) { onChatMessageReceived(actor, text); });
  followedToken_ = events.onPlayerFollowedYou.Subscribe(
      [this](int added, int adder) { onPlayerFollowedYou(added, adder); });
  // A table being dealt has found its players: the code screen has done its work.
  dealToken_ = onGameStateChanged.Subscribe([this](int state) {
    if (state == eGameDealCardsState) HideShareRoomCodeScene();
  });
}

void GamePlayScript::UnsubscribeShellEvents() {
  TableEvents& events = PhotonManager::events;
  events.onRoomCodeCreated.Unsubscribe(roomCodeToken_);
  events.onChatMessageReceived.Unsubscribe(chatToken_);
  events.onPlayerFollowedYou.Unsubscribe(followedToken_);
  onGameStateChanged.Unsubscribe(dealToken_);
}

// A place is a position on this device's screen, counted relative to the local seat, so the same
// place can mean different seats on different devices.
int GamePlayScript::SeatAtPlace(int place) const {
  return SeatAtScreenPlace(place, LocalSeatId());
}

// Points the seat at the widgets of the place where it is drawn now. The chat, friend and
// microphone code calls this just before touching those pointers, so they don't depend on an
// earlier attachment. The place is used as an index unchecked, so the seat id must map to a valid
// place.
void GamePlayScript::AttachShellWidgets(VarnelPlayer& seat) {
  const TableShellWidgets::Place& place =
      w_.shell.places[static_cast<std::size_t>(PlaceOfSeat(seat.mPlayerSeatID))];
  seat.SetPlayerChatObject(place.chatBubble.get());
  seat.SetPlayerChatTextObject(place.chatText.get());
  seat.mAddFriendButton = place.addFriendButton;
  seat.AssignMicImageObjects(place.micOn.get(), place.micOff.get(), place.micUsed.get(),
                             place.micHolder.get());
}

// Zero or a negative delay loads the menu within this call; otherwise the load is scheduled. The
// load captures nothing from the table.
void GamePlayScript::ReturnToMenuAfter(double seconds) {
  auto load = [] { engine::SceneManager::LoadScene(Game::INTROSCENENAME); };
  if (seconds <= 0) {
    load();
    return;
  }
  Invoke("ContinueToMainMenu", seconds, load);
}

// Leaving, and the back key.

void GamePlayScript::DisconnectPhotonAndQuitToMainMenu() {
  // Both values are static and outlive this table, so a used invitation has to be cleared here or
  // it would still be set at the next one.
  if (mIsInvitedToGame) {
    mJoinRoomCode = " ";
    mIsInvitedToGame = false;
  }
  HideWinLostAnimations();
  ShowOverlayBg(true);
  HideLoading();
  PhotonManager::LeaveRoomAndDisconnectFromPhoton();
  ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT));
  // The loading text covers the second between asking to leave the room and loading the menu
  // scene.
  ReturnToMenuAfter(1.0);
}

void GamePlayScript::HandleDeviceBack() {
  // Relies on the order of the state values: everything from the auction on counts as a running
  // game. There a press leads to the menu only after a disconnection; otherwise it just clears the
  // dialog state.
  if (mGameState >= eGameBiddingState) {
    if (mDialogState == eGameDisconnectedState) ReturnToMenuAfter(0);
    mDialogState = eGameDialogStateNone;
    return;
  }
  // A re-show still waiting from an earlier press gives way to this one.
  CancelInvoke(kBackReShow);
  engine::Ref<GamePlayScript> self(this);
  switch (mDialogState) {
    // With a dialog already open the press does nothing here, so a second quit question is not
    // stacked on the first.
    case eGamePrivateModeShareDialog:
      if (!DialogBox::showingDialog()) CloseShareRoomCodeScene();
      break;
    case eGamePrivateModePlayerWaitingDialog:
      // This very press closed the quit question (the HUD closes an open dialog first): it
      // must not ask again.
      if (privateQuitCancelledFrame_ == engine::Time::frameCount()) break;
      // The state changes at once although the question appears half a second later. A second
      // press at 0.3 s therefore cancels the pending question, takes the
      // eGamePrivateModeYesorNoDialog case and brings the waiting screen back at 0.8 s.
      mDialogState = eGamePrivateModeYesorNoDialog;
      Invoke(kBackReShow, kBackReShowDelay, [this, self] {
        DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
                        Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::CANCEL),
                        [self](bool response, bool didCancel) {
                          if (!self) return;
                          if (response) {
                            self->DisconnectPhotonAndQuitToMainMenu();
                            return;
                          }
                          // A back press that closes the question runs this callback first, and
                          // the waiting screen call below restores the waiting state. The same
                          // press then reaches HandleDeviceBack in the same frame, where the
                          // matching frame number stops it; a press in a later frame asks again.
                          if (didCancel)
                            self->privateQuitCancelledFrame_ = engine::Time::frameCount();
                          self->ShowPrivateModePlayerWaitingScreen();
                        });
      });
      break;
    case eGamePrivateModeYesorNoDialog:
      mDialogState = eGamePrivateModePlayerWaitingDialog;
      Invoke(kBackReShow, kBackReShowDelay, [this] { ShowPrivateModePlayerWaitingScreen(); });
      break;
    case eGameMultiplayerLoadingScene:
      mDialogState = eGameMultiplayerLoadingYesNoDialog;
      ShowMultiplayerLoadingQuitDialog();
      break;
    case eGameMultiplayerLoadingYesNoDialog:
      mDialogState = eGameMultiplayerLoadingScene;
      Invoke(kBackReShow, kBackReShowDelay,
             [this] { ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT)); });
      break;
    default:
      break;
  }
}

// The answer can arrive after the table is gone, so the callback holds a Ref and tests it instead
// of using this.
void GamePlayScript::ShowMultiplayerLoadingQuitDialog() {
  engine::Ref<GamePlayScript> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
                  Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::CANCEL),
                  [self](bool response, bool /*didCancel*/) {
                    if (!self) return;
                    if (response) {
                      self->DisconnectPhotonAndQuitToMainMenu();
                      return;
                    }
                    // The state keeps the question's value after a refusal, so the next
                    // HandleDeviceBack call shows the loading text and returns to
                    // eGameMultiplayerLoadingScene without asking.
                    self->mDialogState = eGameMultiplayerLoadingYesNoDialog;
                    self->ShowLoading(Game::GetLocTxt(LKeys::PLEASEWAIT));
                  });
}

// Setting the dialog state here is what makes the next back press open the quit question. The code
// may be stored with or without its room prefix; the player sees it without.
void GamePlayScript::ShowPrivateModePlayerWaitingScreen() {
  mDialogState = eGamePrivateModePlayerWaitingDialog;
  ShowLoading(Game::GetLocTxt(LKeys::WAITINGFOROTHERS) + " \n" +
              Game::GetLocTxt(LKeys::STR_ROOM_CODE) + " " + CodeWithoutRoomPrefix(mJoinRoomCode));
  engine::Trace::Emit("waiting-screen", CodeWithoutRoomPrefix(mJoinRoomCode));
}

// The room code of a new private table.

void GamePlayScript::onPrivateRoomCreated(int roomCode) {
  HideLoading();
  char digits[16];
  // Pads with zeros to at least four digits, so 42 becomes 0042. A 32-bit int needs at most 11
  // characters and the terminator, which fits the buffer.
  std::snprintf(digits, sizeof digits, "%04d", roomCode);
  mJoinRoomCode = digits;
  // From here a back press goes to CloseShareRoomCodeScene. The code must already be stored, since
  // the screen reads it from mJoinRoomCode.
  mDialogState = eGamePrivateModeShareDialog;
  ShowShareRoomCodeScene();
}

void GamePlayScript::ShowShareRoomCodeScene() {
  SetText(w_.shell.roomCodeText.get(), mJoinRoomCode);
  SetActive(w_.shell.roomCodeScene.get(), true);
  // Traces the text read back from the label rather than the stored code, so the trace reflects
  // what the widget holds.
  engine::Trace::Emit("room-code-screen", TextOf(w_.shell.roomCodeText.get()));
  if (AdsManager::instance) AdsManager::instance->HideBanner();
}

void GamePlayScript::HideShareRoomCodeScene() {
  SetActive(w_.shell.roomCodeScene.get(), false);
}

void GamePlayScript::ShareRoomCode() {
  // The four digits a friend types in, whatever form the code was kept in.
  const std::string code = CodeWithoutRoomPrefix(mJoinRoomCode);
  if (shareRoomCodeLink) {
    shareRoomCodeLink(code);
  } else {
    VLOG_WARN("GamePlayScript: no room-code sharing installed");
  }
}

// The code screen stays up behind the question, so a refusal needs no re-show and simply returns.
void GamePlayScript::CloseShareRoomCodeScene() {
  engine::Ref<GamePlayScript> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
                  Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::CANCEL),
                  [self](bool response, bool /*didCancel*/) {
                    if (!self || !response) return;
                    self->HideShareRoomCodeScene();
                    // Clearing the invitation here means the same check in
                    // DisconnectPhotonAndQuitToMainMenu finds nothing left to do.
                    if (mIsInvitedToGame) {
                      mIsInvitedToGame = false;
                      mJoinRoomCode = " ";
                    }
                    self->DisconnectPhotonAndQuitToMainMenu();
                  });
}

// Chat bubbles.

void GamePlayScript::onChatMessageReceived(int photonActorNum, const std::string& chatMessage) {
  VarnelPlayer* seat = GetPlayerObjectBasedonPlayerID(photonActorNum);
  // Messages from an actor with no seat, or from a seat the computer plays, get no bubble.
  if (!seat || seat->mIsAIPlayer) return;
  AttachShellWidgets(*seat);
  const int seatId = seat->mPlayerSeatID;
  SetActive(seat->mPlayerChatObject.get(), true);
  // Counts the texts whose time is still running. With texts at 0 s and 1.5 s the count reaches 2,
  // drops to 1 at 2 s with the bubble still up, and reaches 0 at 3.5 s, when it hides.
  seat->mShowTextChatCount++;
  // Only the emoji form is drawn as a picture; a phrase is drawn as plain text, markup and all.
  const auto emoji = ChatEmojiIndex(chatMessage);
  if (GameObject* label = seat->mPlayerChatTextObject.get()) {
    if (auto* text = label->GetComponent<engine::Label>()) {
      text->SetRichText(emoji.has_value());
      text->SetFontSize(emoji ? 62.f : 30.f);
    }
  }
  seat->SetPlayerChatTextString(emoji ? "<sprite=" + std::to_string(*emoji) + ">" : chatMessage);
  engine::Trace::Emit("bubble", std::to_string(seatId) + " " + chatMessage);
  ExtensionUtils::InvokeDelayed(
      this,
      [this, seatId] {
        // The seat is looked up again by number, because the player object may have changed or
        // gone in the two seconds since.
        VarnelPlayer* later = GetPlayerObject(seatId);
        if (!later) return;
        later->mShowTextChatCount--;
        if (later->mShowTextChatCount <= 0) {
          // A count left below zero would carry over and make a later bubble hide before its last
          // text had run out.
          later->mShowTextChatCount = 0;
          SetActive(later->mPlayerChatObject.get(), false);
        }
      },
      static_cast<float>(kChatBubbleSeconds));
}

// Friends.

void GamePlayScript::EnableAddFriendButtonToAllProfiles(bool isShow) {
  if (!IsOnlineTable(mTableType)) return;
  for (auto& seat : mAllPlayerList) {
    if (seat->mIsPlayerYOU || seat->mIsAIPlayer) continue;
    AttachShellWidgets(*seat);
    // Asking to show is not enough: a player who is already a friend has the button hidden even
    // then.
    const bool show = isShow && !PlayFabManager::isPlayerAlreadyFriend(seat->mPlayFabID);
    SetActive(seat->mAddFriendButton.get(), show);
  }
}

// Despite its name, the parameter is a screen place from 1 to TOTAL_PLAYERS - 1; SeatAtPlace turns
// it into the seat.
void GamePlayScript::AddPlayerAsFriend(int seatid) {
  if (seatid < 1 || seatid >= TOTAL_PLAYERS) return;
  VarnelPlayer* seat = GetPlayerObject(SeatAtPlace(seatid));
  if (!seat) return;
  AttachShellWidgets(*seat);
  GameObject* button = seat->mAddFriendButton.get();
  // Hidden before the request so that a second tap cannot send another while the first is
  // unanswered. Failure shows it again; success leaves it hidden.
  SetActive(button, false);
  const std::string failed = Game::GetLocTxt(LKeys::STR_ADD_FRIEND_FAILED);
  // A backend call that cannot be made never answers: it fails here instead of leaving the
  // button gone for good.
  if (seat->mPlayFabID.empty() || seat->mPlayFabID == kNoBackendId ||
      !PlayFabManager::CanCallBackend()) {
    ShowToast(failed);
    SetActive(button, true);
    return;
  }
  // The answer comes later, so the callback works from copies and finds the seat again by number
  // instead of keeping the pointer.
  const int addedSeat = seat->mPlayerSeatID;
  const std::string id = seat->mPlayFabID;
  const std::string name = seat->mName;
  engine::Ref<GamePlayScript> self(this);
  PlayFabManager::AddFriend(
      id, [self, addedSeat, id, name, failed](bool success, const std::string&) {
        if (!self) return;
        VarnelPlayer* added = self->GetPlayerObject(addedSeat);
        if (!success) {
          self->ShowToast(failed);
          if (added) SetActive(added->mAddFriendButton.get(), true);
          return;
        }
        self->ShowToast(Game::GetLocTxt(LKeys::STR_ADDED_FRIEND) + " " + name + ".");
        PlayFabManager::AddPlayFabfriendToCachedList(id);
        const VarnelPlayer* self_seat = self->GetRealPlayerObject();
        PhotonManager::Protocol().SendFollowMessageToPlayer(
            addedSeat, self_seat ? self_seat->mPlayerSeatID : 0);
      });
}

// Both arguments are compared with or looked up as seat numbers, matching what AddPlayerAsFriend
// sends. Only the device whose local seat was added shows the toast.
void GamePlayScript::onPlayerFollowedYou(int playerID_addedFriend, int playerID_whoAdded) {
  const VarnelPlayer* local = GetRealPlayerObject();
  if (!local || local->mPlayerSeatID != playerID_addedFriend) return;
  const VarnelPlayer* adder = GetPlayerObject(playerID_whoAdded);
  if (!adder) return;
  ShowToast(adder->mName + " " + Game::GetLocTxt(LKeys::STR_ADD_FRIEND_OTHERS));
}

// Microphone icons and the voice question.

void GamePlayScript::ShowMicIconsToAllProfiles(bool show) {
  if (mTableType != Constants::PRIVATE_TABLE || !VoiceChatWasSetup) return;
  // The holders of all places are switched together, before the filter below picks the seats whose
  // microphone state is loaded.
  for (const auto& place : w_.shell.places) SetActive(place.micHolder.get(), show);
  if (!show) return;
  for (auto& seat : mAllPlayerList) {
    if (seat->mIsAIPlayer || seat->mPlayFabID.find(kNoBackendId) != std::string::npos ||
        !seat->mVoiceSetUpDone)
      continue;
    AttachShellWidgets(*seat);
    seat->LoadMicProperties();
  }
}

// The flag is set before the question is visible and stays set through any delay until an answer
// of either kind arrives.
void GamePlayScript::OnShowVoiceChatPermissionDialog() {
  mIsShowingVoicePermDialog = true;
  engine::Ref<GamePlayScript> self(this);
  auto ask = [self] {
    if (!self) return;
    DialogBox::Show(Game::GetLocTxt(LKeys::STR_VOICE_CHAT_HEADER),
                    Game::GetLocTxt(LKeys::STR_VOICE_CHAT_DESC), Game::GetLocTxt(LKeys::YES),
                    Game::GetLocTxt(LKeys::NO), [self](bool response, bool /*didCancel*/) {
                      if (!self) return;
                      self->mIsShowingVoicePermDialog = false;
                      if (response && self->VoicePermission)
                        self->VoicePermission->OnGrantButtonPress();
                    });
  };
  const TableProtocol& protocol = PhotonManager::Protocol();
  // Counts players who are active and not paused. Three active with two paused leaves one, so the
  // question waits a second; with one paused it leaves two, and the question appears at once.
  if (protocol.mNumOfActivePlayers() - protocol.mNumOfPausedPlayers() <= 1) {
    Invoke("AskVoiceChat", 1.0, ask);
  } else {
    ask();
  }
}

void GamePlayScript::OnUserDeniedPermission() {
  // The icons must be hidden before the flag is cleared: ShowMicIconsToAllProfiles returns early
  // once VoiceChatWasSetup is false, and the holders would stay on screen.
  ShowMicIconsToAllProfiles(false);
  VoiceChatWasSetup = false;
}

void GamePlayScript::OnUserDeniedPermissionAndDontAskAgain() {
  // Needs the same order as OnUserDeniedPermission: hide first, then clear the flag.
  ShowMicIconsToAllProfiles(false);
  VoiceChatWasSetup = false;
}

// Helpers of several flows.

void GamePlayScript::ShowOverlayBg(bool show) {
  SetActive(w_.overlay.get(), show);
}

void GamePlayScript::HideWinLostAnimations() {
  SetActive(w_.scoreWonAnim.get(), false);
  SetActive(w_.scoreLostAnim.get(), false);
}

// Resets rather than refreshes: every seat's score text goes back to 0 and its turn indicator is
// switched off, whatever the match totals are.
void GamePlayScript::UpdateScoreAndTurnIndicatorToAllPlayers() {
  for (auto& seat : mAllPlayerList) {
    seat->SetPlayerScoreText("0");
    seat->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
  }
}

void GamePlayScript::SetSefProfilePic() {
  if (VarnelPlayer* self = GetRealPlayerObject()) self->UpdateProfileToPlayerSelf();
}

}  // namespace varnel
