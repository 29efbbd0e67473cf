#pragma once
// The fortune wheel window: one free spin each time the waiting time has passed, otherwise a
// spin paid by a rewarded ad (when one is ready) or with coins. The sector is drawn by weight
// before the wheel turns; the wheel then turns for 4 seconds, lands on it and pays its coins.
// Closing the window during a spin lands the wheel at once and pays, so no reward is lost.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace varnel {

class UIButton;
class UIController;

struct FortuneWheelSector {
  engine::Ref<engine::Label> ValueTextObject;
  int RewardValue = 100;
  int Probability = 100;
  // Runs when the wheel stops on the sector; the window's builder makes it pay RewardValue.
  std::function<void()> RewardCallback;
};

class FortuneWheelManager : public engine::Component {
 public:
  static constexpr const char* LAST_FREE_TURN_TIME_NAME = "LastFreeTurnTimeTicks";
  static constexpr double kSpinSeconds = 4.0;
  static constexpr double kSettleSeconds = 2.0;
  static constexpr double kDeltaShowSeconds = 1.5;
  static constexpr double kCoinCounterSeconds = 0.5;

  // The device's local clock in 100-nanosecond ticks since year 1; tests put the virtual clock
  // here.
  static std::function<std::int64_t()> nowTicks;
  static std::int64_t SystemNowTicks();

  std::vector<FortuneWheelSector> Sectors;
  int TurnCost = 300;
  int TimerMaxHours = 0, TimerMaxMinutes = 0, TimerMaxSeconds = 10;
  bool IsPaidTurnEnabled = true, IsFreeTurnEnabled = true;
  engine::Ref<engine::GameObject> Circle;
  engine::Ref<UIButton> PaidTurnButton, FreeTurnButton;
  engine::Ref<engine::Label> paidTurnText;
  engine::Ref<engine::Image> paidTurnButtonChildImage;
  engine::Ref<engine::Label> DeltaCoinsText, CurrentCoinsText, NextFreeTurnTimerText;
  engine::Ref<engine::GameObject> NextTurnTimerWrapper;
  engine::Ref<engine::GameObject> fortuneWheelWindow;
  // Shows and hides the window as one of its scene's windows; without one the window object
  // is shown and hidden directly.
  engine::Ref<UIController> uiController;
  engine::Ref<engine::GameObject> spinCompleteAnimation;

  void Init();
  void TurnWheelButtonClick();
  void ClosePanel();
  void ShowPanel();
  void ResetTimer();
  void RewardCoins(int awardCoins);
  void SetNextFreeTime();

  bool isStarted() const { return _isStarted; }
  bool isReady() const { return _isReady; }
  bool isFreeTurnAvailable() const { return _isFreeTurnAvailable; }
  int currentCoinsAmount() const { return _currentCoinsAmount; }
  int finalSector() const { return _finalSector; }
  float wheelAngle() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Spin(bool free);
  void UpdateButtons();
  void UpdateCountdown();
  void AnimateSpin(double deltaTime);
  void EndSpin();
  void StartCoinCounter();
  void AnimateCoinCounter(double deltaTime);
  void ShowDelta(const std::string& text);
  void OfferFreeCoins();
  static void StoreFreeTurnTime(std::int64_t ticks);

  bool _isStarted = false;
  bool _isReady = false;
  float _finalAngle = 0, _startAngle = 0;
  double _currentLerpRotationTime = 0;
  int _currentCoinsAmount = 1000;
  int _previousCoinsAmount = 1000;
  std::int64_t _nextFreeTurnTime = 0;
  bool _isFreeTurnAvailable = false;
  int _finalSector = 0;
  double coinCounterElapsed_ = -1;  // below 0: the counter is not animating
  engine::Event<bool>::Subscription setupCompleteSub_;
};

// Builds the window under parent (hidden) with eight sectors, as the window FortuneWheelWindow
// of a navigation controller; the menu shows it and calls Init.
FortuneWheelManager* BuildFortuneWheelWindow(engine::GameObject* parent);

}  // namespace varnel
