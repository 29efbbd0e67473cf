/*
 * Turns a resource path into a file on disk by trying an ordered list of roots, where an override
 * list replaces the defaults while it is not empty.
 */
#include "engine/assets/asset_paths.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::vector<fs::path>& Override() {
  static std::vector<fs::path> roots;
  return roots;
}
}  // namespace

fs::path AssetPaths::GeneratedDir() {
  if (const char* env = std::getenv("VARNEL_GENERATED_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  // For /opt/app/bin/game this gives /opt/app/assets; if the link cannot be read, a folder
  // relative to the working directory.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path("assets") : exe.parent_path().parent_path() / "assets";
}

std::vector<fs::path> AssetPaths::Roots() {
  if (!Override().empty()) return Override();
  return {GeneratedDir(), Paths::AssetsDir()};
}

void AssetPaths::SetRoots(std::vector<fs::path> roots) {
  Override() = std::move(roots);
}

void AssetPaths::ResetToDefault() {
  Override().clear();
}

std::optional<fs::path> AssetPaths::Find(std::string_view relative) {
  std::error_code ec;
  for (const auto& root : Roots()) {
    fs::path candidate = root / fs::path(relative);
    // With ec an unreadable candidate counts as absent instead of throwing.
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

}  // namespace engine
