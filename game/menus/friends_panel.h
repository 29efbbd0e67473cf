#pragma once
// The friends list, in two places: the main menu's friends window, where a friend can be
// unfollowed, and the private table's invite window in the game scene, where a friend can be
// invited by push notification. Only friends whose public "pushid" could be read are listed, so
// that an invitation can reach them. The list is rebuilt at each opening; every opening is a
// generation of its own, and answers of an earlier one are dropped.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/sprites.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/core/lkeys.h"
#include "game/ui/reuse_scroller.h"
#include "platform/backend/backend_client.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace varnel {

class IntroScreenUIController;
class UIButton;
class UIFriendsPanel;
class UIWindow;

struct FriendItem {
  std::string _name;
  std::string _playfabID;
  std::string _pictureURL;  // a guest-avatar index as text
  bool _isOnline = false;   // no presence service: always false
  engine::SpritePtr _profileSprite;
  bool _isInvitePanel = false;
  std::string pushID;
  bool invited = false;

  FriendItem(std::string name, std::string playfabID, std::string pictureURL, bool isOnline,
             bool isInvitePanel, std::string pushid);
  const std::string& name() const { return _name; }
};

class UIFriendItem : public ReuseScroller::BaseCell<FriendItem> {
 public:
  engine::Ref<engine::GameObject> loader;
  engine::Ref<engine::Label> nameLabel;
  engine::Ref<engine::Image> profilePic, onlineStatusIcon;
  engine::Color onlineColor = engine::Color::White();
  engine::Color offlineColor = engine::Color::White();
  engine::Ref<UIButton> challengeButton, button;
  engine::Ref<engine::Label> challengeButtonText, buttonText;
  std::optional<FriendItem> item;
  engine::Ref<UIFriendsPanel> panel;

  void Awake() override;
  void OnEnable() override;
  void UpdateContent(const FriendItem& item) override;
  // The row's main button: unfollow in the friends window, invite in the invite panel.
  void OnButtonpress();

 private:
  void Fill();
  void ShowPicture();
  void Unfollow();
  void Invite();
};

class UIFriendsPanelScrollView : public ReuseScroller::BaseController<FriendItem> {
 public:
  void StartScrollView(std::vector<FriendItem> items);
  // Marks the row of the player as invited and shows it again in place.
  void SetInvited(const std::string& playfabID);
};

class UIFriendsPanel : public engine::Component {
 public:
  // The wait before the list is asked for, after the window opens.
  static constexpr float kLoadDelay = 0.1f;

  engine::Ref<UIWindow> friendsWindow;
  engine::Ref<UIFriendsPanelScrollView> friendsPanelScrollView;
  std::vector<FriendItem> friends;
  bool isPrivateGameInvitePanel = false;
  // The invite panel's note for a player without friends to invite; the friends window's note
  // for a list that came back without anyone who can be reached.
  engine::Ref<engine::GameObject> mNoFriendsList;

  void OnEnable() override;
  void OnDisable() override;

  // After an unfollow: the row goes; the last one gone leads to NOFRIENDS (friends window).
  void resetScrollView(const FriendItem& item);
  void MarkInvited(const std::string& playfabID);

  unsigned generation() const { return generation_; }

 private:
  void Load();
  void OnFriends(unsigned opening, bool success, const std::vector<platform::BackendFriend>& list);
  void OnPushId(unsigned opening, const platform::BackendFriend& f, bool found,
                const std::string& pushId);
  void ShowFriends();
  void ShowError(LKeys message);
  void CloseWindow();

  unsigned generation_ = 0;
  std::size_t expected_ = 0;
  std::size_t answers_ = 0;
};

namespace menu {
// The main menu's friends window (unfollow).
void BuildFriendsWindow(IntroScreenUIController* c, engine::GameObject* parent);
// The game scene's invite window (invite), opened through UILinks::showInviteFriendsPanel.
UIWindow* BuildFriendsInviteWindow(engine::GameObject* parent);
}  // namespace menu

}  // namespace varnel
