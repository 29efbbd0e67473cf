#pragma once
// What the app may ask of the device: whether any network is reachable at all (no server is
// probed), with an override for tests and for the --offline option.
#include <optional>

namespace platform {

class DeviceFacts {
 public:
  // True when a network interface other than loopback is up with an address, or when the
  // override says so.
  static bool IsNetworkReachable();
  static void SetReachabilityOverride(std::optional<bool> reachable);
};

}  // namespace platform
