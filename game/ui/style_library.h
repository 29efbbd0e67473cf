#pragma once
// The style assets the widgets share, read once from assets/skins/styles/ by name and kept for
// the run. A name that cannot be read gives nothing (with a log line) and the widget keeps its
// own look.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/ui/ui_style.h"

namespace varnel {

template <class Asset>
std::shared_ptr<const Asset> SharedStyle(std::string_view name) {
  static std::map<std::string, std::shared_ptr<const Asset>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<const Asset> asset;
  if (auto loaded = LoadStyleAsset<Asset>(name))
    asset = std::make_shared<const Asset>(std::move(*loaded));
  cache.emplace(std::string(name), asset);
  return asset;
}

}  // namespace varnel
