#pragma once
// The leaderboard window of the main menu: the top 100 players of the all-time board
// ("HighScoreLeaderboard") and of this week's ("WeeklyLeaderboard"), one tab each. Each tab's
// board is fetched at most once per opening and kept until the window closes; the player's own
// row reads "YOU". Every opening is a generation of its own: an answer that arrives after its
// opening was cancelled or closed is dropped.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/sprites.h"
#include "engine/core/object.h"
#include "game/ui/reuse_scroller.h"
#include "game/ui/ui_style.h"
#include "platform/backend/backend_client.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace varnel {

class IntroScreenUIController;
class UIButton;
class UIWindow;

struct LeaderboardItem {
  std::string name;
  std::string playfabID;
  std::string pictureURL;  // a guest-avatar index as text
  engine::SpritePtr profileSprite;
  int position = 0;  // 1 for the first place
  int score = 0;

  LeaderboardItem(std::string name, std::string playfabID, std::string pictureURL, int position,
                  int score);
};

class UILeaderboardItem : public ReuseScroller::BaseCell<LeaderboardItem> {
 public:
  static constexpr float kNameSize = 30;
  static constexpr float kOwnNameSize = 35;

  engine::Ref<engine::GameObject> loader;
  engine::Ref<engine::Label> nameLabel, standingLabel, scoreLabel;
  engine::Ref<engine::Image> profilePic;
  engine::Ref<engine::Image> background, medal;  // the row's tint and the standing's disc
  std::optional<LeaderboardItem> item;

  void Awake() override;
  void OnEnable() override;
  void UpdateContent(const LeaderboardItem& item) override;
  bool isOwnRow() const;

 private:
  void UpdateItem();
  void ShowPicture();
};

class UILeaderboardPanelScrollView : public ReuseScroller::BaseController<LeaderboardItem> {
 public:
  void StartScrollView(std::vector<LeaderboardItem> items);
};

class UILeaderboardPanel : public engine::Component {
 public:
  static constexpr int kBoardSize = 100;

  engine::Ref<UIWindow> leaderboardWindow;
  engine::Ref<UILeaderboardPanelScrollView> globalLeaderboardScrollView,
      weeklyLeaderboardScrollView;
  std::vector<LeaderboardItem> globalLeaderboard, weeklyLeaderboard;
  std::shared_ptr<const UIButtonStyle> _selectedStyle, _normalStyle;
  engine::Ref<UIButton> _globalLeaderboardButton, _weeklyLeaderboardButton;
  engine::Ref<engine::GameObject> emptyNote;  // shown while neither list is

  void OnEnable() override;
  void OnDisable() override;

  void ShowGlobalLeaderboard();
  void ShowWeeklyLeaderboard();

  // Which tab shows (true: the all-time board).
  bool globalShown() const { return globalShown_; }
  unsigned generation() const { return generation_; }

 private:
  void ShowTab(bool global);
  void OnBoard(bool global, unsigned generation, bool success,
               const std::vector<platform::BackendLeaderboardEntry>& entries);
  void ShowList(bool global);
  void HideLists();
  void RestyleTabs(bool global);
  void CloseWindow();

  bool globalShown_ = true;
  unsigned generation_ = 0;
};

namespace menu {
void BuildLeaderboardWindow(IntroScreenUIController* c, engine::GameObject* parent);
}

}  // namespace varnel
