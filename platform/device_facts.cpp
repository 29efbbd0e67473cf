#include "platform/device_facts.h"

#include "engine/core/log.h"

namespace platform {

namespace {
struct Reachability {
  std::optional<bool> override;
  bool serverAnswers = true;
};

Reachability& State() {
  static Reachability state;
  return state;
}
}  // namespace

bool DeviceFacts::IsNetworkReachable() {
  const Reachability& s = State();
  return s.override ? *s.override : s.serverAnswers;
}

void DeviceFacts::SetReachabilityOverride(std::optional<bool> reachable) {
  State().override = reachable;
}

bool DeviceFacts::HasReachabilityOverride() { return State().override.has_value(); }

void DeviceFacts::ReportServerContact(bool answered) {
  Reachability& s = State();
  if (s.serverAnswers != answered) {
    VLOG("server " << (answered ? "answers again" : "does not answer"));
  }
  s.serverAnswers = answered;
}

void DeviceFacts::ResetReachability() { State() = Reachability{}; }

}  // namespace platform
