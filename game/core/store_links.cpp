/*
 * Builds store page addresses from one process-wide base that can be replaced at run time, with
 * ids encoded into the query.
 */
#include "game/core/store_links.h"

#include <cstdlib>

#include "platform/native_bridge.h"

namespace varnel {

namespace {

// The page builders add a path that begins with a slash, so "a//" is cut to "a" to avoid doubled
// slashes.
std::string WithoutTrailingSlash(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

// The environment is read once, at the first call, so later changes to it have no effect. An empty
// variable counts as unset.
std::string& Address() {
  static std::string address = [] {
    const char* setting = std::getenv("VARNEL_STORE_ADDRESS");
    return WithoutTrailingSlash(setting && *setting ? setting : StoreLinks::kDefaultStoreAddress);
  }();
  return address;
}

}  // namespace

const std::string& StoreLinks::storeAddress() {
  return Address();
}

void StoreLinks::SetStoreAddress(std::string address) {
  Address() = WithoutTrailingSlash(std::move(address));
}

std::string StoreLinks::UrlEncode(const std::string& text) {
  return platform::PercentEncode(text);
}

std::string StoreLinks::DetailsPage(const std::string& applicationId) {
  return storeAddress() + "/store/apps/details?id=" + UrlEncode(applicationId);
}

std::string StoreLinks::DeveloperPage(std::string_view kind, const std::string& developerId) {
  if (developerId.empty()) return "";
  return storeAddress() + "/store/apps/" + std::string(kind) + "?id=" + UrlEncode(developerId);
}

}  // namespace varnel
