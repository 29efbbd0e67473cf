#pragma once
// Title settings, title data and news loaded from a JSON file given to the server:
//   {"titleId": "...", "initialCoins": 1000, "titleData": {key: value}, "news": [...]}
// or {"titles": [ ...such objects... ]}. A title-data value that is not text is stored as its
// JSON text (the clients read title data as text holding JSON). A news item is
//   {"newsId": "...", "timestamp": ISO 8601 or milliseconds, "title": "...", "body": "..."}.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/store/backend_store.h"

namespace server::backend {

struct TitleConfig {
  store::TitleRecord title;
  std::map<std::string, std::string> data;
  std::vector<store::NewsItem> news;
};

// Empty with *error set when the text is not such a document.
std::optional<std::vector<TitleConfig>> ParseTitleConfig(const std::string& text,
                                                         std::int64_t defaultInitialCoins,
                                                         std::string* error);
std::optional<std::vector<TitleConfig>> LoadTitleConfigFile(const std::string& path,
                                                            std::int64_t defaultInitialCoins,
                                                            std::string* error);
bool ApplyTitleConfig(store::BackendStore& store, const std::vector<TitleConfig>& titles);

}  // namespace server::backend
