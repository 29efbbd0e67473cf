#include "platform/device_facts.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

namespace {
std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}
}  // namespace

bool DeviceFacts::IsNetworkReachable() {
  if (Override()) return *Override();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    int family = a->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) {
      reachable = true;
      break;
    }
  }
  freeifaddrs(list);
  return reachable;
}

void DeviceFacts::SetReachabilityOverride(std::optional<bool> reachable) { Override() = reachable; }

}  // namespace platform
