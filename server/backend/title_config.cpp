/*
 * Reads title settings from JSON, checks them and hands them to the store. A file's text goes
 * through ParseTitleConfig, which accepts one title or a list and passes each to ParseTitle.
 * Parsing is all or nothing: the first mistake ends it with a reason and no titles. Storing is a
 * separate step, so a bad document is found before anything is written.
 */
#include "server/backend/title_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/backend/backend_service.h"
#include "server/backend/iso_time.h"

namespace server::backend {

using nlohmann::json;

namespace {

// A missing field and one that is not text both give an empty string, so such fields are optional
// and never an error.
std::string TextOf(const json& obj, const char* name) {
  auto it = obj.find(name);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<TitleConfig> ParseTitle(const json& doc, std::int64_t defaultInitialCoins,
                                      std::string* error) {
  // `error` may be null; the reason is then dropped and only the empty result tells of the
  // failure.
  auto fail = [&](const std::string& text) -> std::optional<TitleConfig> {
    if (error) *error = text;
    return std::nullopt;
  };
  if (!doc.is_object()) return fail("a title must be an object");
  TitleConfig config;
  auto id = doc.find("titleId");
  if (id == doc.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
    return fail("titleId must be non-empty text");
  config.title.titleId = id->get<std::string>();
  // The default is set first and replaced only when the document has its own value.
  config.title.initialCoins = defaultInitialCoins;
  if (auto coins = doc.find("initialCoins"); coins != doc.end()) {
    // The type is tested before the value is read, so 5.0 or "5" is refused. The upper limit is
    // the largest signed 32-bit number.
    if (!coins->is_number_integer() || coins->get<std::int64_t>() < 0 ||
        coins->get<std::int64_t>() > 2147483647)
      return fail("initialCoins must be a whole number from 0 to 2147483647");
    config.title.initialCoins = coins->get<std::int64_t>();
  }
  if (auto data = doc.find("titleData"); data != doc.end()) {
    if (!data->is_object()) return fail("titleData must be an object");
    // Text is stored as it is, without quotes; anything else becomes its JSON text, so both true
    // and "true" end up as true.
    for (const auto& [key, value] : data->items())
      config.data[key] = value.is_string() ? value.get<std::string>() : DumpJson(value);
  }
  if (auto news = doc.find("news"); news != doc.end()) {
    if (!news->is_array()) return fail("news must be a list");
    for (const auto& item : *news) {
      if (!item.is_object() || !item.contains("newsId") || !item["newsId"].is_string())
        return fail("each news item needs a newsId");
      store::NewsItem entry;
      entry.newsId = item["newsId"].get<std::string>();
      // A missing timestamp becomes a null value, which is neither a number nor text and so falls
      // through to the error below.
      const json& ts = item.contains("timestamp") ? item["timestamp"] : json();
      // A whole number is taken as milliseconds as it stands; only text goes through the ISO 8601
      // parser.
      if (ts.is_number_integer()) {
        entry.timestamp = ts.get<std::int64_t>();
      } else if (auto parsed =
                     ts.is_string() ? ParseIso8601(ts.get<std::string>()) : std::nullopt) {
        entry.timestamp = *parsed;
      } else {
        return fail("news item " + entry.newsId + " has no valid timestamp");
      }
      entry.title = TextOf(item, "title");
      entry.body = TextOf(item, "body");
      config.news.push_back(std::move(entry));
    }
  }
  return config;
}

}  // namespace

std::optional<std::vector<TitleConfig>> ParseTitleConfig(const std::string& text,
                                                         std::int64_t defaultInitialCoins,
                                                         std::string* error) {
  // With exceptions turned off, bad input comes back as a discarded value instead of a throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not valid JSON";
    return std::nullopt;
  }
  std::vector<TitleConfig> out;
  // "titles" decides the form: when it is present, a titleId beside it is not looked at. An empty
  // list is valid and gives an empty result, which is not the same as a failure.
  if (doc.is_object() && doc.contains("titles")) {
    if (!doc["titles"].is_array()) {
      if (error) *error = "titles must be a list";
      return std::nullopt;
    }
    for (const json& title : doc["titles"]) {
      auto parsed = ParseTitle(title, defaultInitialCoins, error);
      if (!parsed) return std::nullopt;
      out.push_back(std::move(*parsed));
    }
    return out;
  }
  // A document that is not an object also comes here, and ParseTitle refuses it with its reason.
  auto parsed = ParseTitle(doc, defaultInitialCoins, error);
  if (!parsed) return std::nullopt;
  out.push_back(std::move(*parsed));
  return out;
}

std::optional<std::vector<TitleConfig>> LoadTitleConfigFile(const std::string& path,
                                                            std::int64_t defaultInitialCoins,
                                                            std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file gives empty text, which is then refused as invalid JSON.
  text << in.rdbuf();
  // A local text lets the path be put in front of the reason, and works when the caller passes no
  // `error`.
  std::string parseError;
  auto parsed = ParseTitleConfig(text.str(), defaultInitialCoins, &parseError);
  if (!parsed && error) *error = path + ": " + parseError;
  return parsed;
}

bool ApplyTitleConfig(store::BackendStore& store, const std::vector<TitleConfig>& titles) {
  // Stops at the first title the store refuses; those before it have already been handed over.
  for (const TitleConfig& t : titles)
    if (!store.PutTitle(t.title, t.data, t.news).ok()) return false;
  return true;
}

}  // namespace server::backend
