/*
 * Lets the first controller to awake own the heat subscription and the frame settings, and turns
 * each heat report straight into a draw interval.
 */
#include "game/ui/adaptive_performance_controller.h"

#include "engine/core/frame.h"

namespace varnel {

using Level = platform::DevicePerformance::WarningLevel;

engine::Ref<AdaptivePerformanceController> AdaptivePerformanceController::instance;

// Against the target of 60 frames per second, interval 2 leaves 30 drawn frames and interval 3
// leaves 20.
int AdaptivePerformanceController::DrawIntervalFor(Level level) {
  switch (level) {
    case Level::ThrottlingImminent:
      return 2;
    case Level::Throttling:
      return 3;
    case Level::NoWarning:
      break;
  }
  return 1;
}

void AdaptivePerformanceController::Awake() {
  // A duplicate leaves before it subscribes, so registered_ stays false and its OnDestroy doesn't
  // unsubscribe a token it never got.
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<AdaptivePerformanceController>(this);
  engine::DontDestroyOnLoad(gameObject());
  token_ = platform::DevicePerformance::thermalEvent().Subscribe(
      [](Level level) { engine::Application::SetRenderFrameInterval(DrawIntervalFor(level)); });
  registered_ = true;
  engine::Application::SetTargetFrameRate(kTargetFrameRate);
  engine::Application::SetRenderFrameInterval(1);
}

void AdaptivePerformanceController::OnDestroy() {
  if (registered_) platform::DevicePerformance::thermalEvent().Unsubscribe(token_);
  registered_ = false;
}

}  // namespace varnel
