#include "engine/assets/asset_paths.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> DefaultRoots() {
  std::vector<fs::path> roots;
  if (const char* env = std::getenv("VARNEL_ASSETS"); env && *env) {
    std::string list = env;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) roots.emplace_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) roots.push_back(exe.parent_path().parent_path() / "assets");
#ifdef VARNEL_SOURCE_ASSETS
  roots.emplace_back(VARNEL_SOURCE_ASSETS);
#endif
  return roots;
}

std::vector<fs::path>& State() {
  static std::vector<fs::path> roots = DefaultRoots();
  return roots;
}

}  // namespace

const std::vector<fs::path>& AssetPaths::Roots() {
  return State();
}

void AssetPaths::SetRoots(std::vector<fs::path> roots) {
  State() = std::move(roots);
}

void AssetPaths::ResetToDefault() {
  State() = DefaultRoots();
}

std::optional<fs::path> AssetPaths::Find(std::string_view relative) {
  std::error_code ec;
  for (const auto& root : State()) {
    fs::path candidate = root / fs::path(relative);
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

}  // namespace engine
