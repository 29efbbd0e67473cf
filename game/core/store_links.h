#pragma once
// The app store's pages that the game opens: this app's page (the rating question, the
// update dialog), another app's page (the forced-update redirect) and the developer's page
// ("more games"). The store's address is one setting, read from VARNEL_STORE_ADDRESS when that
// is set; the application ids and the developer id are URL-encoded into the query.
#include <string>
#include <string_view>

namespace varnel {

class StoreLinks {
 public:
  static constexpr const char* kDefaultStoreAddress = "https://play.google.com";
  // This app's package identifier in the store.
  static constexpr const char* kApplicationId = "com.varnel.cards";

  // The store's address without a trailing slash.
  static const std::string& storeAddress();
  static void SetStoreAddress(std::string address);

  // The store's details page of an application id.
  static std::string DetailsPage(const std::string& applicationId);
  // This app's own details page.
  static std::string AppPage() { return DetailsPage(kApplicationId); }
  // The developer's page; kind is "dev" or "developer". Empty without a developer id.
  static std::string DeveloperPage(std::string_view kind, const std::string& developerId);

  static std::string UrlEncode(const std::string& text);
};

}  // namespace varnel
