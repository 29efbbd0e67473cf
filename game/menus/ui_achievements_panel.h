#pragma once
// The achievements window: every achievement in a recycling list, each row with its icon, title,
// description, coin reward, progress bar and step count ("3/25", or the localised COMPLETED).
// The list is rebuilt each time the window opens. Rows pair each definition with the stored
// progress of the same id, so a stored record that is short, reordered or from an older set of
// definitions still shows every achievement with its own progress.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/services/achievement.h"
#include "game/ui/reuse_scroller.h"

namespace engine {
class Image;
class Label;
class Slider;
}  // namespace engine

namespace varnel {

class IntroScreenUIController;
class UIColorStyle;
class UIWindow;

struct AchievementItem {
  AchievementItem(AchievementData achievementData, int reward, std::string icon,
                  std::string achievementTitle)
      : reward(reward),
        icon(std::move(icon)),
        achievementData(std::move(achievementData)),
        achievementTitle(std::move(achievementTitle)) {}

  int reward = 0;
  std::string icon;  // a sprite name
  AchievementData achievementData;
  std::string achievementTitle;        // a localisation key
  std::string achievementDescription;  // a localisation key
};

// The rows of the list: each definition with the progress entry of its id (0 steps when the
// record has none), in the definitions' order.
std::vector<AchievementItem> BuildAchievementItems(const std::vector<Achievement>& definitions,
                                                   const AchievementsData* progress);

class UIAchievementItem : public ReuseScroller::BaseCell<AchievementItem> {
 public:
  engine::Ref<engine::Label> nameLabel, descriptionLabel, rewardLabel, completedSteps;
  engine::Ref<engine::Image> icon, completedIcon;
  engine::Ref<engine::GameObject> achivementIcon;
  engine::Ref<engine::Slider> slider;
  std::shared_ptr<const UIColorStyle> completedIconColor;
  engine::Ref<engine::GameObject> rewardHorizontalLayout;
  std::unique_ptr<AchievementItem> item;

  void UpdateContent(const AchievementItem& item) override;
};

class UIAchievementsScrollView : public ReuseScroller::BaseController<AchievementItem> {
 public:
  void StartScrollView(std::vector<AchievementItem> items);
};

// On the window: fills the list each time the window opens.
class UIAchievementsPanel : public engine::Component {
 public:
  engine::Ref<UIWindow> _achivementsWindow;
  engine::Ref<UIAchievementsScrollView> _achivementsPanelScrollView;
  std::vector<AchievementItem> _achievementItems;
  std::vector<Achievement> _achievementAssets;

  void OnEnable() override;
};

namespace menu {

void BuildAchievementsWindow(IntroScreenUIController* c, engine::GameObject* parent);

}  // namespace menu
}  // namespace varnel
