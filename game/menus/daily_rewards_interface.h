#pragma once
// The daily-rewards window: one tile per day of the cycle, the claim button, the countdown to the
// next reward and the panel that announces the coins won. The controller lives on an object of
// its own that stays active while the menu scene lives (the window itself opens and closes), so
// its clock keeps ticking and its subscriptions hold; the rules are DailyRewards' on the same
// object.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/services/daily_rewards.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace varnel {

class IntroScreenUIController;
class UIButton;
class UIColorStyle;
class UIWindow;

// One day's tile.
class DailyRewardUI : public engine::Component {
 public:
  enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

  bool showRewardName = false;
  engine::Ref<engine::Label> textDay, textReward;
  engine::Ref<engine::Image> imageRewardBackground;
  std::shared_ptr<const UIColorStyle> colorClaim, colorUnclaimed;
  engine::Ref<engine::GameObject> curDayHighlight;
  engine::Ref<engine::GameObject> claimedMark;  // a tick over a day already taken
  int day = 0;
  Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

  // Shows the day and its amount (the unit alone for an amount below 1).
  void Initialize();
  // Paints the tile for its state.
  void Refresh();
};

class DailyRewardsInterface : public engine::Component {
 public:
  engine::Ref<UIWindow> _uiWindow;
  bool isDebug = false;
  engine::Ref<engine::GameObject> panelDebug;
  engine::Ref<engine::Button> buttonAdvanceDay, buttonAdvanceHour, buttonReset;
  engine::Ref<engine::GameObject> panelReward;
  engine::Ref<engine::Label> textReward;
  engine::Ref<UIButton> buttonCloseReward, buttonClaim;
  engine::Ref<engine::Label> textTimeDue;
  bool readyToClaim = false;
  std::vector<engine::Ref<DailyRewardUI>> dailyRewardsUI;
  engine::Ref<DailyRewards> dailyRewards;
  bool _didInit = false;

  // Once per component: the tiles, the clock and the rules; the window opens when they are
  // ready.
  void Init();
  void UpdateUI();
  // Destroys the tiles and unsubscribes.
  void ResetUI();
  void SubscribeEvents();
  void UnsubscribeAll();
  void CheckTimeDifference();
  // The window was opened from its button: the tiles show what is known, and a window opened
  // before the check ran explains why nothing can be claimed yet.
  void OnWindowOpened();

  void OnClaimButton();
  void OnCloseRewardButton();
  void OnClaimPrize(int day);
  void OnInitialize(bool error, const std::string& errorMessage);
  void ShowErrorMessage();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void InitTiles();
  void WireButtons();
  void WireDebugButtons();
  void ShowWindowWhenFree();
  void TraceState();

  bool ticking_ = false;
  bool claimPending_ = false;
  int tracedAvailable_ = -1, tracedLast_ = -1;
  std::uint64_t claimToken_ = 0, initToken_ = 0, claimButtonToken_ = 0, closeButtonToken_ = 0,
                writtenToken_ = 0;
};

namespace menu {

// The window (placed under windowsParent and listed with the controller) and the object that
// carries its controller and the rules (under holderParent).
DailyRewardsInterface* BuildDailyRewardsWindow(IntroScreenUIController* c,
                                               engine::GameObject* windowsParent,
                                               engine::GameObject* holderParent);

}  // namespace menu

// The headless control's `claim`: taps the claim button of the open daily-rewards window.
void InstallDailyRewardsCommands();

}  // namespace varnel
