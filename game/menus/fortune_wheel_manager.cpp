/*
 * Runs the fortune wheel from tap to payout. A tap leads to a free, video or coin spin; the sector
 * is drawn before the wheel moves, LateUpdate turns the wheel to it, and landing runs the sector's
 * callback. _isStarted holds while the wheel turns, and _isReady stays false from the start of a
 * spin through the settling time. The free turn counts from a stored time, so the wait goes on
 * while the window is closed. Init loads the balance and works out when that wait ends.
 */
#include "game/menus/fortune_wheel_manager.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/sound_manager.h"
#include "game/menus/coins_pill.h"
#include "game/menus/fortune_wheel_rules.h"
#include "game/services/ads_manager.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_controller.h"

namespace varnel {

namespace {
// Ticks from year 1 to the Unix epoch.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// Names for the delayed calls, so that CancelInvoke can drop one and leave the others pending.
constexpr const char* kShowTurnButtons = "ShowTurnButtons";
constexpr const char* kHideDeltaCoins = "HideDeltaCoins";
constexpr const char* kHideSpinComplete = "HideSpinComplete";

bool RewardAdReady() {
  return AdsManager::instance && AdsManager::instance->rewardVideoReady();
}

// Acts only on a difference, because UpdateButtons calls this on every LateUpdate.
void SetButton(UIButton* button, bool shown, bool interactable) {
  if (!button) return;
  if (button->gameObject()->activeSelf() != shown) button->gameObject()->SetActive(shown);
  const auto state =
      interactable ? UIButton::ButtonState::Enabled : UIButton::ButtonState::Disabled;
  if (button->state() != state) button->ChangeButtonState(state);
}
}  // namespace

std::function<std::int64_t()> FortuneWheelManager::nowTicks = FortuneWheelManager::SystemNowTicks;

std::int64_t FortuneWheelManager::SystemNowTicks() {
  using namespace std::chrono;
  // A microsecond is ten ticks: one second is 1,000,000 microseconds and so 10,000,000 ticks, in
  // step with kTicksPerSecond.
  const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
  return kUnixEpochTicks + sinceEpoch.count() * 10;
}

void FortuneWheelManager::StoreFreeTurnTime(std::int64_t ticks) {
  AppPreferences::Store().SetString(LAST_FREE_TURN_TIME_NAME, std::to_string(ticks));
  AppPreferences::Store().Save();
}

void FortuneWheelManager::OnEnable() {
  engine::Ref<FortuneWheelManager> self(this);
  setupCompleteSub_ =
      engine::Event<bool>::Subscription(PlayFabManager::onPlayfabSetupCompleteEvent, [self](bool) {
        if (self) self->Init();
      });
}

void FortuneWheelManager::OnDisable() {
  setupCompleteSub_ = {};
  // A window closed mid-spin lands the wheel now: its reward is never left waiting.
  if (_isStarted) EndSpin();
}

void FortuneWheelManager::Init() {
  _isReady = true;
  _currentCoinsAmount = _previousCoinsAmount = PlayerProfile::totalCoins();
  coinCounterElapsed_ = -1;
  if (CurrentCoinsText) CurrentCoinsText->SetText(CoinsText(_currentCoinsAmount));
  for (FortuneWheelSector& sector : Sectors)
    if (sector.ValueTextObject) sector.ValueTextObject->SetText(std::to_string(sector.RewardValue));
  if (IsFreeTurnEnabled) {
    SetNextFreeTime();
    // The first free spin comes one waiting time after the first opening.
    if (!AppPreferences::Store().HasKey(LAST_FREE_TURN_TIME_NAME)) StoreFreeTurnTime(nowTicks());
    if (NextTurnTimerWrapper) NextTurnTimerWrapper->SetActive(true);
  } else if (NextTurnTimerWrapper) {
    NextTurnTimerWrapper->SetActive(false);
  }
}

void FortuneWheelManager::SetNextFreeTime() {
  std::int64_t last = nowTicks();
  const std::string stored = AppPreferences::Store().GetString(LAST_FREE_TURN_TIME_NAME);
  if (!stored.empty()) {
    // Unreadable text counts as now, as a missing value does.
    char* end = nullptr;
    const long long value = std::strtoll(stored.c_str(), &end, 10);
    // The whole text has to be a positive number: "soon" leaves end at its first letter and "12x"
    // at the x, so both keep now as the start.
    if (end && *end == '\0' && value > 0) last = value;
  }
  // The default 10 seconds make 100,000,000 ticks; 48 hours make 1,728,000,000,000, far past a
  // 32-bit int.
  const std::int64_t wait =
      (static_cast<std::int64_t>(TimerMaxHours) * 3600 + TimerMaxMinutes * 60 + TimerMaxSeconds) *
      kTicksPerSecond;
  _nextFreeTurnTime = last + wait;
  // Cleared even if the wait is long over; UpdateCountdown grants the turn once the window is
  // visible.
  _isFreeTurnAvailable = false;
}

void FortuneWheelManager::LateUpdate() {
  const double dt = engine::Time::deltaTime();
  // Works from the flags as they stand before the countdown runs, so a free turn granted just
  // below shows its button one frame later.
  UpdateButtons();
  if (IsFreeTurnEnabled) UpdateCountdown();
  if (_isStarted) AnimateSpin(dt);
  if (coinCounterElapsed_ >= 0) AnimateCoinCounter(dt);
}

void FortuneWheelManager::UpdateButtons() {
  if (_isFreeTurnAvailable) {
    SetButton(FreeTurnButton.get(), true, true);
    SetButton(PaidTurnButton.get(), false, false);
  } else if (IsPaidTurnEnabled) {
    const bool video = RewardAdReady();
    if (paidTurnText)
      paidTurnText->SetText(video ? Game::GetLocTxt(LKeys::VIDEO) : CoinsText(TurnCost));
    if (paidTurnButtonChildImage)
      paidTurnButtonChildImage->SetSprite(std::string_view(video ? "ui/video" : "ui/coin"));
    // With a cost of 300 and no video ready, 300 coins enable the button, while 299 leave it shown
    // but disabled.
    const bool interactable = !_isStarted && (video || _currentCoinsAmount >= TurnCost);
    SetButton(FreeTurnButton.get(), false, false);
    SetButton(PaidTurnButton.get(), true, interactable);
  } else {
    SetButton(PaidTurnButton.get(), false, false);
    SetButton(FreeTurnButton.get(), true, false);
  }
}

void FortuneWheelManager::UpdateCountdown() {
  if (_isFreeTurnAvailable || !fortuneWheelWindow || !fortuneWheelWindow->activeInHierarchy())
    return;
  // The text is empty exactly when no time remains, so it doubles as the test for the free turn; a
  // single tick left still gives 00:00:01.
  const std::string text = FreeTurnCountdownText(_nextFreeTurnTime - nowTicks());
  if (!NextFreeTurnTimerText) return;
  if (!text.empty()) {
    NextFreeTurnTimerText->SetText(text);
    return;
  }
  NextFreeTurnTimerText->SetText(Game::GetLocTxt(LKeys::READY));
  _isFreeTurnAvailable = true;
}

// Tries the ways to spin in order: free turn, video, coins, and last the alert. A video spin
// starts only after a full view and goes through Spin(true), so it costs no coins.
void FortuneWheelManager::TurnWheelButtonClick() {
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ButtonTap);
  if (!_isReady) return;  // a tap while the wheel turns or settles
  if (_isFreeTurnAvailable) {
    Spin(true);
    return;
  }
  if (!IsPaidTurnEnabled) return;
  if (RewardAdReady()) {
    engine::Ref<FortuneWheelManager> self(this);
    AdsManager::instance->ShowRewardVideo([self](bool completed, int) {
      if (completed && self) self->Spin(true);
    });
    return;
  }
  if (_currentCoinsAmount >= TurnCost) {
    Spin(false);
    return;
  }
  engine::Ref<FortuneWheelManager> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NOTENOUGHCOINS),
                  Game::GetLocTxt(LKeys::OK), [self](bool, bool) {
                    if (self && RewardAdReady()) self->OfferFreeCoins();
                  });
}

void FortuneWheelManager::OfferFreeCoins() {
  engine::Ref<FortuneWheelManager> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS), Game::GetLocTxt(LKeys::CHANCETOEARNCOINS),
                  Game::GetLocTxt(LKeys::GET), Game::GetLocTxt(LKeys::LATER),
                  [self](bool response, bool) {
                    // The ad is checked again because it may have gone while the question stood
                    // open.
                    if (!response || !RewardAdReady()) return;
                    // A full view pays the skin's free-coins reward, credited at the reward's
                    // callback.
                    AdsManager::instance->ShowRewardVideo([self](bool completed, int) {
                      if (!completed) return;
                      const GameSkins* skins = GameSkinData::gameSkin();
                      const int coins = skins ? skins->currentGameData().rewardAdCoins() : 0;
                      // Credited before self is tested, so the coins arrive even if the wheel is
                      // gone by then; only the count on screen needs it.
                      PlayerProfile::AddCoins(coins);
                      if (!self) return;
                      self->_previousCoinsAmount = self->_currentCoinsAmount;
                      self->_currentCoinsAmount = PlayerProfile::totalCoins();
                      self->StartCoinCounter();
                    });
                  });
}

// Settles the outcome first and leaves LateUpdate to play it out. A free or video spin restarts
// the wait, a paid one leaves it alone. The balance is not tested here, so a caller asking for a
// paid spin must have done so, as TurnWheelButtonClick does.
void FortuneWheelManager::Spin(bool free) {
  if (!_isReady || Sectors.empty()) return;
  _currentLerpRotationTime = 0;
  std::vector<int> weights;
  weights.reserve(Sectors.size());
  for (const FortuneWheelSector& sector : Sectors) weights.push_back(sector.Probability);
  _finalSector = DrawWheelSector(weights, engine::Random::Game());
  // The 1800 adds five full turns to the sector's own angle: sector 3 of 8 sits at 45 * 4 = 180
  // degrees, which gives 1980.
  _finalAngle =
      static_cast<float>(WheelSectorAngle(_finalSector, static_cast<int>(Sectors.size())) + 1800);
  _isStarted = true;
  _isReady = false;
  // Taken before the cost comes off, so the counter has a start to run down from, such as 1000 to
  // 700.
  _previousCoinsAmount = _currentCoinsAmount;
  if (free) {
    StoreFreeTurnTime(nowTicks());
    SetNextFreeTime();
    return;
  }
  _currentCoinsAmount -= TurnCost;
  PlayerProfile::SubtractCoins(TurnCost);
  ShowDelta("-" + std::to_string(TurnCost));
  StartCoinCounter();
}

float FortuneWheelManager::wheelAngle() const {
  return Circle ? Circle->transform()->localEulerAngles().z : 0.0f;
}

void FortuneWheelManager::AnimateSpin(double deltaTime) {
  _currentLerpRotationTime += deltaTime;
  if (_currentLerpRotationTime < kSpinSeconds && wheelAngle() != _finalAngle) {
    // The angle follows from the elapsed time, not from the number of frames. Going from 0 to
    // 1980, 2 of the 4 seconds give s = 0.5 and 990 degrees.
    const double s = Smootherstep(_currentLerpRotationTime / kSpinSeconds);
    const float angle = static_cast<float>(_startAngle + (_finalAngle - _startAngle) * s);
    if (Circle) Circle->transform()->SetLocalEulerAngles({0, 0, angle});
    return;
  }
  EndSpin();
}

// Reached when the time is up, or early through ClosePanel or OnDisable. _isStarted is cleared
// before the callback runs, so a spin pays once: after ClosePanel has landed the wheel, OnDisable
// finds nothing started.
void FortuneWheelManager::EndSpin() {
  _currentLerpRotationTime = kSpinSeconds;
  _isStarted = false;
  // Drops the full turns, so the next spin starts from the resting angle: 1980 becomes 180, and
  // 2160, the last of 8 sectors, becomes 0.
  _startAngle = std::fmod(_finalAngle, 360.0f);
  if (Circle) Circle->transform()->SetLocalEulerAngles({0, 0, _startAngle});
  engine::Ref<FortuneWheelManager> self(this);
  Invoke(kShowTurnButtons, kSettleSeconds, [self] {
    if (self) self->_isReady = true;
  });
  if (_finalSector >= 0 && _finalSector < static_cast<int>(Sectors.size()) &&
      Sectors[_finalSector].RewardCallback)
    Sectors[_finalSector].RewardCallback();
}

void FortuneWheelManager::RewardCoins(int awardCoins) {
  if (spinCompleteAnimation) {
    spinCompleteAnimation->SetActive(true);
    CancelInvoke(kHideSpinComplete);
    engine::Ref<FortuneWheelManager> self(this);
    Invoke(kHideSpinComplete, kDeltaShowSeconds, [self] {
      if (self && self->spinCompleteAnimation) self->spinCompleteAnimation->SetActive(false);
    });
  }
  _previousCoinsAmount = _currentCoinsAmount;
  // Added in 64 bits, so the sum cannot overflow before ClampCoins limits it.
  _currentCoinsAmount = ClampCoins(static_cast<std::int64_t>(_currentCoinsAmount) + awardCoins);
  ShowDelta("+" + std::to_string(awardCoins));
  StartCoinCounter();
  PlayerProfile::AddCoins(awardCoins);
}

void FortuneWheelManager::ShowDelta(const std::string& text) {
  if (!DeltaCoinsText) return;
  DeltaCoinsText->SetText(text);
  DeltaCoinsText->gameObject()->SetActive(true);
  // A hide still pending from an earlier change would take the new text away too soon.
  CancelInvoke(kHideDeltaCoins);
  engine::Ref<FortuneWheelManager> self(this);
  Invoke(kHideDeltaCoins, kDeltaShowSeconds, [self] {
    if (self && self->DeltaCoinsText) self->DeltaCoinsText->gameObject()->SetActive(false);
  });
}

void FortuneWheelManager::StartCoinCounter() {
  coinCounterElapsed_ = 0;
  AnimateCoinCounter(0);
}

void FortuneWheelManager::AnimateCoinCounter(double deltaTime) {
  coinCounterElapsed_ += deltaTime;
  int shown = _currentCoinsAmount;
  if (coinCounterElapsed_ < kCoinCounterSeconds) {
    // The factor 2 belongs to the half-second length: the share reaches 1 just as the count ends.
    // From 1000 to 700, 0.25 seconds give a share of 0.5 and show 850.
    const double share = std::min(2 * coinCounterElapsed_, 1.0);
    shown = static_cast<int>(
        std::floor(_previousCoinsAmount + (_currentCoinsAmount - _previousCoinsAmount) * share));
  } else {
    _previousCoinsAmount = _currentCoinsAmount;
    coinCounterElapsed_ = -1;
  }
  if (CurrentCoinsText) CurrentCoinsText->SetText(CoinsText(shown));
}

void FortuneWheelManager::ShowPanel() {
  if (spinCompleteAnimation) spinCompleteAnimation->SetActive(false);
  // Needed because ClosePanel cancels the delayed call that would have set it.
  _isReady = true;
  if (uiController)
    uiController->ShowWindow(UIWindows::FortuneWheelWindow);
  else if (fortuneWheelWindow)
    fortuneWheelWindow->SetActive(true);
}

void FortuneWheelManager::ClosePanel() {
  if (_isStarted) EndSpin();
  // Has to follow EndSpin, which schedules this call. Left pending, it could set _isReady in the
  // middle of a spin begun after a quick reopening.
  CancelInvoke(kShowTurnButtons);
  if (uiController)
    uiController->HideWindow(UIWindows::FortuneWheelWindow);
  else if (fortuneWheelWindow)
    fortuneWheelWindow->SetActive(false);
}

void FortuneWheelManager::ResetTimer() {
  // With the key gone, the next Init with free turns enabled counts the wait from its own time and
  // stores that.
  AppPreferences::Store().DeleteKey(LAST_FREE_TURN_TIME_NAME);
  AppPreferences::Store().Save();
  ShowPanel();
}

}  // namespace varnel
