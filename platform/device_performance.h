#pragma once
// The device's thermal reports. A phone warns before and while it throttles; a desktop never
// warns, so its game draws every frame. Tests raise warnings by hand.
#include "engine/core/event.h"

namespace platform {

class DevicePerformance {
 public:
  enum class WarningLevel { NoWarning, ThrottlingImminent, Throttling };

  static engine::Event<WarningLevel>& thermalEvent();
  static WarningLevel warningLevel();
  // Records the level and raises the event when it changed.
  static void ReportWarning(WarningLevel level);
  static void ResetForTests();
};

}  // namespace platform
