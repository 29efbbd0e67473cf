#include "game/core/store_links.h"

#include <cctype>
#include <cstdlib>

namespace varnel {

namespace {

std::string WithoutTrailingSlash(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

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
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string StoreLinks::DetailsPage(const std::string& applicationId) {
  return storeAddress() + "/store/apps/details?id=" + UrlEncode(applicationId);
}

std::string StoreLinks::DeveloperPage(std::string_view kind, const std::string& developerId) {
  if (developerId.empty()) return "";
  return storeAddress() + "/store/apps/" + std::string(kind) + "?id=" + UrlEncode(developerId);
}

}  // namespace varnel
