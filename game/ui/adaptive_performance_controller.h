#pragma once
// Sets the frame rate and thins the drawing while the device reports heat; the game logic
// keeps its rate. One per process: it survives scene loads and later copies remove themselves.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "platform/device_performance.h"

namespace varnel {

class AdaptivePerformanceController : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 60;
  static engine::Ref<AdaptivePerformanceController> instance;

  // Every frame drawn without a warning, every 2nd when throttling is near, every 3rd while it
  // throttles.
  static int DrawIntervalFor(platform::DevicePerformance::WarningLevel level);

  void Awake() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
  engine::Event<platform::DevicePerformance::WarningLevel>::Token token_ = 0;
};

}  // namespace varnel
