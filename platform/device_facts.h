#pragma once
// What the app may ask of the device. Reachability means "the configured game server answers":
// every backend answer counts as a check, a request that got no answer as a failed one, and
// before the first contact the server counts as reachable so that the first request is tried.
// An override (the --offline option, tests) wins over what the checks found.
#include <optional>

#include "engine/ui/rect_transform.h"

namespace platform {

class DeviceFacts {
 public:
  static bool IsNetworkReachable();
  static void SetReachabilityOverride(std::optional<bool> reachable);
  static bool HasReachabilityOverride();
  // A network outage of this device: unreachable while it lasts, whatever else says.
  static void SetNetworkOutage(bool out);
  static bool InNetworkOutage();
  // The outcome of one contact with the server: answered, or no answer at all.
  static void ReportServerContact(bool answered);
  // Forgets the contacts and the override (tests).
  static void ResetReachability();

  // The part of the screen clear of notches and rounded corners, in pixels from the bottom
  // left. A desktop window has none of them: the whole screen, unless a test says otherwise.
  static engine::Rect SafeArea();
  static void SetSafeAreaOverride(std::optional<engine::Rect> area);
};

}  // namespace platform
