/*
 * Answers questions about the network and the safe area from process-wide state that other code
 * sets. For the network an outage beats the override, and the override beats the last server
 * contact. The setters only record, and each query works out its answer afresh.
 */
#include "platform/device_facts.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace platform {

namespace {
struct Reachability {
  std::optional<bool> override;
  bool serverAnswers = true;
  bool outage = false;
};

Reachability& State() {
  static Reachability state;
  return state;
}

std::optional<engine::Rect>& SafeAreaOverride() {
  static std::optional<engine::Rect> value;
  return value;
}
}  // namespace

engine::Rect DeviceFacts::SafeArea() {
  if (SafeAreaOverride()) return *SafeAreaOverride();
  return {0, 0, static_cast<float>(engine::Screen::width()),
          static_cast<float>(engine::Screen::height())};
}

void DeviceFacts::SetSafeAreaOverride(std::optional<engine::Rect> area) {
  SafeAreaOverride() = area;
}

bool DeviceFacts::IsNetworkReachable() {
  const Reachability& s = State();
  if (s.outage) return false;
  // Contacts are still recorded while an override is set, so clearing the override brings back the
  // latest result.
  return s.override ? *s.override : s.serverAnswers;
}

void DeviceFacts::SetNetworkOutage(bool out) {
  if (State().outage != out) VLOG("network " << (out ? "out" : "back"));
  State().outage = out;
}

bool DeviceFacts::InNetworkOutage() {
  return State().outage;
}

void DeviceFacts::SetReachabilityOverride(std::optional<bool> reachable) {
  State().override = reachable;
}

bool DeviceFacts::HasReachabilityOverride() {
  return State().override.has_value();
}

void DeviceFacts::ReportServerContact(bool answered) {
  Reachability& s = State();
  if (s.serverAnswers != answered) {
    VLOG("server " << (answered ? "answers again" : "does not answer"));
  }
  s.serverAnswers = answered;
}

void DeviceFacts::ResetReachability() {
  // Replacing the whole struct also ends an outage; the safe area override is kept apart and
  // stays.
  State() = Reachability{};
}

}  // namespace platform
