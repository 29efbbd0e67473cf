/*
 * Keeps the last reported thermal level for the whole process and tells subscribers when it
 * changes.
 */
#include "platform/device_performance.h"

namespace platform {

namespace {
struct State {
  engine::Event<DevicePerformance::WarningLevel> event;
  DevicePerformance::WarningLevel level = DevicePerformance::WarningLevel::NoWarning;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

engine::Event<DevicePerformance::WarningLevel>& DevicePerformance::thermalEvent() {
  return S().event;
}

DevicePerformance::WarningLevel DevicePerformance::warningLevel() {
  return S().level;
}

void DevicePerformance::ReportWarning(WarningLevel level) {
  if (level == S().level) return;
  // Stored before the event, so a handler that asks for warningLevel sees the new level.
  S().level = level;
  S().event.Raise(level);
}

void DevicePerformance::ResetForTests() {
  // Raises no event and leaves subscribers in place.
  S().level = WarningLevel::NoWarning;
}

}  // namespace platform
