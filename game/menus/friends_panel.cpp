/*
 * Fetches the player's friends, keeps those with a push id and shows them as rows that unfollow or
 * invite. Opening the panel clears the old list and, after a short delay, Load asks for the
 * friends. OnFriends then requests one push id per friend, and OnPushId counts the answers until
 * ShowFriends can fill the scroll view. The panel's friends vector is the master list: a row works
 * on its own copy and reports changes through resetScrollView and MarkInvited. The builders at the
 * end make both windows from the same panel and cell code.
 */
#include "game/menus/friends_panel.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_widgets.h"
#include "game/menus/social_list.h"
#include "game/services/playfab_manager.h"
#include "game/services/push_notification_manager.h"
#include "game/table/game_play_script.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_links.h"
#include "game/ui/ui_window.h"

namespace varnel {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// A new item starts as not invited and without a sprite; the row looks the sprite up when it is
// first shown.
FriendItem::FriendItem(std::string name, std::string playfabID, std::string pictureURL,
                       bool isOnline, bool isInvitePanel, std::string pushid)
    : _name(std::move(name)),
      _playfabID(std::move(playfabID)),
      _pictureURL(std::move(pictureURL)),
      _isOnline(isOnline),
      _isInvitePanel(isInvitePanel),
      pushID(std::move(pushid)) {}

// ---- the cell ----

void UIFriendItem::Awake() {
  BaseCellGeometry::Awake();
  if (loader) loader->SetActive(false);
}

// A cell can be given its content while it is inactive, and UpdateContent then skips the picture.
// This catches up once the cell is switched on.
void UIFriendItem::OnEnable() {
  ShowPicture();
}

// Cells are reused for other rows, so work started for the previous friend is stopped first. The
// item is stored as a copy: what the cell changes in it doesn't reach the panel's list by itself.
void UIFriendItem::UpdateContent(const FriendItem& next) {
  StopAllCoroutines();
  item = next;
  Fill();
  if (gameObject()->activeInHierarchy()) ShowPicture();
}

void UIFriendItem::Fill() {
  if (!item) return;
  // The fallback is written into the cell's copy, so the unfollow question and the invite message
  // use the same name as the label.
  if (item->_name.empty()) item->_name = menu::FallbackPlayerName();
  if (nameLabel) nameLabel->SetText(item->_name);
  if (onlineStatusIcon) onlineStatusIcon->SetColor(item->_isOnline ? onlineColor : offlineColor);
  if (UIButton* challenge = challengeButton.get()) {
    // The second button is shown only while the gameplay screen is up, so the main menu's rows
    // have just the main button.
    const bool atTable = Game::uiScreen() == UIScreens::GameplayScreen;
    challenge->gameObject()->SetActive(atTable);
    if (atTable) {
      // An invitation already sent takes precedence over the online state in the caption. A friend
      // who is neither invited nor online gets a disabled button reading OFFLINE; once invited, it
      // reads INVITESENT and stays disabled.
      const bool canChallenge = !item->invited && item->_isOnline;
      challenge->ChangeButtonState(canChallenge ? UIButton::ButtonState::Enabled
                                                : UIButton::ButtonState::Disabled);
      if (challengeButtonText)
        challengeButtonText->SetText(
            Game::GetLocTxt(item->invited ? LKeys::INVITESENT
                                          : (item->_isOnline ? LKeys::INVITE : LKeys::OFFLINE)));
    }
  }
  UIButton* main = button.get();
  if (!main) return;
  if (item->_isInvitePanel) {
    // A reused cell shows the row's own state: invited rows keep their "Invited", disabled.
    main->gameObject()->SetActive(true);
    main->ChangeButtonState(item->invited ? UIButton::ButtonState::Disabled
                                          : UIButton::ButtonState::Enabled);
    if (buttonText)
      buttonText->SetText(Game::GetLocTxt(item->invited ? LKeys::INVITESENT : LKeys::INVITE));
  } else {
    main->gameObject()->SetActive(true);
    // Enabled again on purpose: Unfollow leaves the button disabled on a cell that may later serve
    // another friend.
    main->ChangeButtonState(UIButton::ButtonState::Enabled);
    if (buttonText) buttonText->SetText(Game::GetLocTxt(LKeys::UNFOLLOW));
  }
}

void UIFriendItem::ShowPicture() {
  if (!item || !profilePic) return;
  // Avatars are guest-avatar indexes; a web address is never fetched (any player can set one).
  if (!item->_profileSprite)
    item->_profileSprite = menu::ListAvatar(item->_pictureURL, item->_playfabID);
  profilePic->SetSprite(item->_profileSprite);
  if (loader) loader->SetActive(false);
}

// Invite and Unfollow use the item without testing it, so the test here has to stay.
void UIFriendItem::OnButtonpress() {
  if (!item) return;
  if (item->_isInvitePanel)
    Invite();
  else
    Unfollow();
}

// Asks for confirmation, then removes the friend on the server, and only after a success from the
// cached list and the panel. A refusal or a failed request leaves the row as it was.
void UIFriendItem::Unfollow() {
  // Without the main menu's controller there is nothing to check the connection with, and the
  // unfollow isn't started.
  IntroScreenUIController* menu =
      GameManager::instance ? GameManager::instance->introScreenUIController.get() : nullptr;
  if (!menu || !menu->CheckIfConnectedToInternet(true)) return;
  // A copy, because the cell may show another friend, or be gone, by the time the player or the
  // server answers. The later steps use this copy and not the item.
  const FriendItem row = *item;
  engine::Ref<UIFriendItem> self(this);
  DialogBox::Show(
      Game::GetLocTxt(LKeys::ALERT),
      Game::GetLocTxt(LKeys::UNFOLLOWCONFIRM) + " " + row._name + "?",
      Game::GetLocTxt(LKeys::UNFOLLOW), Game::GetLocTxt(LKeys::CANCEL),
      [self, row](bool response, bool) {
        if (!response) return;
        PlayFabManager::RemoveFriend(row._playfabID, [self, row](bool success, const std::string&) {
          if (!success) {
            VLOG_WARN("friends: unfollowing " << row._playfabID << " failed");
            return;
          }
          // The cached list and the message don't depend on the cell, so they come before the test
          // of self and happen even if the window has been torn down.
          PlayFabManager::RemovePlayFabfriendFromCachedList(row._playfabID);
          engine::Trace::Emit("unfollowed", row._playfabID);
          DialogBox::ShowToastMessage(
              Game::GetLocTxt(LKeys::STR_UNFOLLOW_TOAST) + " " + row._name + ".", 2.0f);
          if (!self) return;
          if (self->button) self->button->ChangeButtonState(UIButton::ButtonState::Disabled);
          self->gameObject()->SetActive(false);
          if (self->panel) self->panel->resetScrollView(row);
        });
      });
}

// Needs a set item, which OnButtonpress checks. A row already marked as invited sends nothing
// more.
void UIFriendItem::Invite() {
  if (item->invited) return;
  std::string why;
  // On failure the row stays unmarked and its button enabled, so the player can try again.
  if (!PushNotificationManager::InviteToThisTable(item->pushID, &why)) {
    VLOG_WARN("friends: no invitation sent to " << item->_playfabID << ": " << why);
    return;
  }
  item->invited = true;
  if (button) button->ChangeButtonState(UIButton::ButtonState::Disabled);
  if (buttonText) buttonText->SetText(Game::GetLocTxt(LKeys::INVITESENT));
  engine::Trace::Emit("invite-sent", item->_playfabID);
  // The mark above is only on the cell's copy. The panel has to record it as well, or the row
  // would offer the invitation again when its cell is refilled.
  if (panel) panel->MarkInvited(item->_playfabID);
  if (Game::onGameNotificationEvent.size() > 0)
    Game::onGameNotificationEvent.Raise(Game::GetLocTxt(LKeys::STR_INVITE_SENT_TO) + " " +
                                        item->_name + ".");
}

// ---- the list view ----

void UIFriendsPanelScrollView::StartScrollView(std::vector<FriendItem> items) {
  SetCellData(std::move(items));
}

// Works on the scroll view's own data, which is separate from the panel's friends; MarkInvited
// updates both. The loop doesn't stop at the first match, so a player listed twice is marked
// twice.
void UIFriendsPanelScrollView::SetInvited(const std::string& playfabID) {
  for (FriendItem& f : cellData_)
    if (f._playfabID == playfabID) f.invited = true;
  ReloadData(false);
}

// ---- the panel ----

void UIFriendsPanel::OnEnable() {
  // From here on, answers requested by an earlier opening no longer match and can't add rows to
  // the new list.
  ++generation_;
  friends.clear();
  if (mNoFriendsList) mNoFriendsList->SetActive(false);
  // An empty list takes the previous opening's rows away while the new ones are being fetched.
  if (friendsPanelScrollView) friendsPanelScrollView->StartScrollView({});
  ExtensionUtils::InvokeDelayed(
      this, [this] { Load(); }, kLoadDelay);
}

void UIFriendsPanel::OnDisable() {
  // Answers that arrive after the window has closed are made stale here, whichever way it was
  // closed.
  ++generation_;
  // The invite window opened from the waiting screen took that screen down (both are the dialog
  // layer's); once the window has gone, the table waits on it again. A frame later, through the
  // table itself, so that nothing comes back while the scenes are being unloaded.
  if (!isPrivateGameInvitePanel) return;
  GamePlayScript* table = GamePlayScript::mObjInstance.get();
  ExtensionUtils::InvokeDelayed(
      table,
      [table = engine::Ref<GamePlayScript>(table), window = engine::Ref<UIWindow>(friendsWindow)] {
        // Much can change in that one frame: the table may be gone, the window open again, the
        // table no longer waiting, or another dialog up. Any of these means the waiting screen
        // must not come back.
        if (!table || (window && window->IsActive())) return;
        if (table->mDialogState != eGamePrivateModePlayerWaitingDialog) return;
        if (DialogBox::showingDialog() || DialogBox::showingLoadingScreen()) return;
        table->ShowPrivateModePlayerWaitingScreen();
      },
      0);
}

void UIFriendsPanel::Load() {
  // Taken at the time of the request and carried through both rounds of answers, so each can be
  // compared with the current generation.
  const unsigned opening = generation_;
  engine::Ref<UIFriendsPanel> self(this);
  // The loading screen's callback closes the window, and CloseWindow moves the generation on, so
  // answers still under way are dropped.
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::FETCHINGFRIENDS), true, [self] {
    if (!self) return;
    if (self->mNoFriendsList) self->mNoFriendsList->SetActive(false);
    self->CloseWindow();
  });
  PlayFabManager::GetFriendsList(
      [self, opening](bool success, const std::vector<platform::BackendFriend>& list) {
        if (self) self->OnFriends(opening, success, list);
      });
}

void UIFriendsPanel::OnFriends(unsigned opening, bool success,
                               const std::vector<platform::BackendFriend>& list) {
  if (opening != generation_) {
    VLOG("friends: an answer for a closed opening dropped");
    return;
  }
  friends.clear();
  // A failed request and an empty list end the same way apart from the message. The friends window
  // raises an alert whose button closes it, while the invite panel stays open and shows its note.
  if (!success || list.empty()) {
    const LKeys message = success ? LKeys::NOFRIENDS : LKeys::GETFRIENDLISTFAILED;
    engine::Trace::Emit("friends", success ? "none" : "failed");
    if (!isPrivateGameInvitePanel) {
      ShowError(message);
      return;
    }
    DialogBox::HideLoadingScreen();
    if (mNoFriendsList) mNoFriendsList->SetActive(true);
    return;
  }
  // Both counters are set before the first request goes out. An answer delivered at once would
  // otherwise be measured against the previous opening's totals.
  expected_ = list.size();
  answers_ = 0;
  engine::Ref<UIFriendsPanel> self(this);
  // Every push id is asked for at once; the list shows when the last answer is in.
  for (const platform::BackendFriend& f : list) {
    // The friend is captured by value, because the list is only borrowed for the length of this
    // call.
    PlayFabManager::GetPlayerTitleData(f.friendPlayerId, "pushid",
                                       [self, opening, f](bool found, const std::string& pushId) {
                                         if (self) self->OnPushId(opening, f, found, pushId);
                                       });
  }
}

void UIFriendsPanel::OnPushId(unsigned opening, const platform::BackendFriend& f, bool found,
                              const std::string& pushId) {
  if (opening != generation_) return;
  // Counted even when the id is missing or empty, otherwise the total would never be reached and
  // the loading screen would stay. With five friends of whom two have no push id, answers_ reaches
  // 5 and friends holds 3.
  ++answers_;
  if (found && !pushId.empty())
    friends.emplace_back(f.profile.displayName, f.friendPlayerId, f.profile.avatarUrl, false,
                         isPrivateGameInvitePanel, pushId);
  if (answers_ == expected_) ShowFriends();
}

void UIFriendsPanel::ShowFriends() {
  DialogBox::HideLoadingScreen();
  // The list can still be empty here, when none of the friends had a push id; the note then shows
  // in either window.
  if (mNoFriendsList) mNoFriendsList->SetActive(friends.empty());
  if (friendsPanelScrollView) {
    friendsPanelScrollView->gameObject()->SetActive(true);
    friendsPanelScrollView->StartScrollView(friends);
  }
  engine::Trace::Emit("friends", std::to_string(friends.size()));
}

// Removes the row by player id and refills the view from what is left. If the only friend was
// unfollowed, the view is emptied and the friends window shows the NOFRIENDS alert, whose button
// closes it.
void UIFriendsPanel::resetScrollView(const FriendItem& item) {
  std::erase_if(friends, [&](const FriendItem& f) { return f._playfabID == item._playfabID; });
  // An unfollow answered after the window closed only updates the list.
  if (!gameObject()->activeInHierarchy()) return;
  if (!friends.empty()) {
    if (friendsPanelScrollView) {
      friendsPanelScrollView->gameObject()->SetActive(true);
      friendsPanelScrollView->StartScrollView(friends);
    }
    return;
  }
  if (friendsPanelScrollView) friendsPanelScrollView->StartScrollView({});
  DialogBox::HideLoadingScreen();
  if (!isPrivateGameInvitePanel) ShowError(LKeys::NOFRIENDS);
}

// Marks the master list as well as the view, so a later refill from friends keeps the state. The
// mark lasts for this opening only, since OnEnable clears the list and new items start as not
// invited.
void UIFriendsPanel::MarkInvited(const std::string& playfabID) {
  for (FriendItem& f : friends)
    if (f._playfabID == playfabID) f.invited = true;
  if (friendsPanelScrollView) friendsPanelScrollView->SetInvited(playfabID);
}

void UIFriendsPanel::ShowError(LKeys message) {
  DialogBox::HideLoadingScreen();
  engine::Ref<UIFriendsPanel> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(message),
                  Game::GetLocTxt(LKeys::OK), [self](bool, bool) {
                    if (self) self->CloseWindow();
                  });
}

void UIFriendsPanel::CloseWindow() {
  ++generation_;  // whatever is still on its way belongs to an opening that is over
  if (friendsWindow) friendsWindow->CloseWindow(false);
}

// ---- the windows ----

namespace menu {

namespace {

// Used for the row object and for the list view's cell height, which have to agree.
constexpr float kCellHeight = 110;
constexpr Color kRow{0.93f, 0.90f, 0.83f, 1};

// Returns the function that builds one row. It captures its arguments by value, as the list view
// can call it after this function has returned.
std::function<GameObject*(GameObject*)> FriendCell(engine::Ref<UIFriendsPanel> panel,
                                                   bool invitePanel) {
  return [panel, invitePanel](GameObject* parent) {
    GameObject* o = Node("Row", parent, {0, kCellHeight});
    menu::Fill(o, kRow, 28);
    auto* cell = o->AddComponent<UIFriendItem>();
    cell->panel = panel;
    cell->offlineColor = {0.62f, 0.60f, 0.56f, 1};
    cell->onlineColor = {0.20f, 0.70f, 0.35f, 1};
    GameObject* avatar = SideNode("Avatar", o, {90, 90}, 24, true);
    menu::Fill(avatar, kPanelRule, 45);
    // The picture is 82 wide on a disc of 90, which leaves a ring of 4 around it; each radius is
    // half the width, so both are round.
    cell->profilePic = menu::Fill(Node("Picture", avatar, {82, 82}), Color::White(), 41);
    GameObject* status = Node("Status", avatar, {26, 26}, {32, -32});
    menu::Fill(status, Color::White(), 13);
    cell->onlineStatusIcon = menu::Fill(Node("Dot", status, {18, 18}), cell->offlineColor, 9);
    cell->loader = LoaderRing(avatar, 48);
    GameObject* nameBox = SideNode("NameBox", o, {640, 80}, 140, true);
    cell->nameLabel =
        Text(Node("Name", nameBox, {640, 80}), "", 34, kInk, engine::TextAlign::Left, false);
    GameObject* buttons = SideNode("Buttons", o, {620, 90}, 24, false);
    // Captions are set by the row: they follow its state (invite, invited, unfollow).
    UIButton* main = TextButton(buttons, "MainButton", "", {300, 84}, {150, 0},
                                invitePanel ? ButtonLook::Primary : ButtonLook::Secondary, 32);
    cell->button = main;
    cell->buttonText = main->gameObject()->GetComponentInChildren<engine::Label>(true);
    // The handler holds a reference to the cell and not to a friend, so a press acts on whichever
    // item the cell shows at that moment.
    OnClick(main, cell, [c = engine::Ref<UIFriendItem>(cell)] {
      if (c) c->OnButtonpress();
    });
    // Centred at -150 and 280 wide, it ends at -10, while the main button starts at 0, so the two
    // fit side by side in the box of 620.
    UIButton* challenge =
        TextButton(buttons, "ChallengeButton", "", {280, 84}, {-150, 0}, ButtonLook::Light, 30);
    cell->challengeButton = challenge;
    cell->challengeButtonText =
        challenge->gameObject()->GetComponentInChildren<engine::Label>(true);
    // Hidden until Fill finds the gameplay screen up.
    challenge->gameObject()->SetActive(false);
    return o;
  };
}

// The panel component sits on the window's own object, so showing and hiding the window runs its
// OnEnable and OnDisable. Those calls start the loading and end the opening.
UIFriendsPanel* BuildPanel(UIWindow* w, GameObject* panelObject, bool invitePanel) {
  GameObject* body = BodyOf(panelObject);
  auto* p = w->gameObject()->AddComponent<UIFriendsPanel>();
  p->friendsWindow = w;
  p->isPrivateGameInvitePanel = invitePanel;
  // Measured once, at build time. A panel of 1400 by 940 gives a list of 1304 by 750.
  const engine::Rect area = engine::RectOf(panelObject)->rect();
  const Vector2 listSize{area.width - 96, area.height - 190};
  p->friendsPanelScrollView = BuildListView<UIFriendsPanelScrollView>(
      body, "FriendsList", listSize, {0, 0}, kCellHeight, 14,
      FriendCell(engine::Ref<UIFriendsPanel>(p), invitePanel));
  GameObject* note = Node("NoFriends", body, {listSize.x - 100, 200});
  LocText(note, LKeys::NOFRIENDS, 36, {0.45f, 0.40f, 0.34f, 1})->SetWrap(true);
  note->SetActive(false);
  p->mNoFriendsList = note;
  // Switched on by the window's first showing, which then loads the list.
  w->gameObject()->SetActive(false);
  return p;
}

}  // namespace

void BuildFriendsWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel =
      WindowFrame(parent, UIWindows::FriendsWindow, LKeys::FRIENDS, {1400, 940}, &w);
  TallInPortrait(panel);
  c->windows.emplace_back(w);
  BuildPanel(w, panel, false);
}

// Uses the same window name as the main menu's friends window, but isn't added to a controller's
// list; the caller gets the pointer instead.
UIWindow* BuildFriendsInviteWindow(GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel =
      WindowFrame(parent, UIWindows::FriendsWindow, LKeys::INVITEFRIENDS, {1400, 900}, &w);
  BuildPanel(w, panel, true);
  // Building the window again replaces this link. The reference is tested, so a call after the
  // window is gone does nothing.
  UILinks::Get().showInviteFriendsPanel = [window = engine::Ref<UIWindow>(w)] {
    if (!window || window->IsActive()) return;
    // The waiting screen is the dialog layer's loading overlay, above this window: it steps
    // aside while the window is open (the panel puts it back when the window closes).
    GamePlayScript* table = GamePlayScript::mObjInstance.get();
    // Only the waiting screen is taken down; a loading screen put up for another reason stays.
    if (table && table->mDialogState == eGamePrivateModePlayerWaitingDialog &&
        DialogBox::showingLoadingScreen())
      DialogBox::HideLoadingScreen();
    window->ShowWindow();
  };
  return w;
}

}  // namespace menu

}  // namespace varnel
