/*
 * Resolves the assets and data folders from a process-wide override first, then the environment,
 * then a fallback. An empty override counts as unset, so passing an empty path to a setter brings
 * back the default lookup. Nothing is cached: the environment is read again on each lookup that
 * reaches it.
 */
#include "engine/core/paths.h"

#include <cstdlib>

namespace engine {

namespace {
std::filesystem::path& Assets() {
  static std::filesystem::path p;
  return p;
}
std::filesystem::path& Data() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

std::filesystem::path Paths::AssetsDir() {
  if (!Assets().empty()) return Assets();
  // A variable that is set but empty is skipped.
  if (const char* env = std::getenv("VARNEL_ASSETS_DIR"); env && *env) return env;
#ifdef VARNEL_SOURCE_DIR
  return std::filesystem::path(VARNEL_SOURCE_DIR) / "assets";
#else
  return "assets";
#endif
}

void Paths::SetAssetsDir(std::filesystem::path dir) {
  Assets() = std::move(dir);
}

std::filesystem::path Paths::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "varnel";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "varnel";
  return ".varnel";
}

std::filesystem::path Paths::DataDir() {
  return Data().empty() ? DefaultDataDir() : Data();
}
void Paths::SetDataDir(std::filesystem::path dir) {
  Data() = std::move(dir);
}

}  // namespace engine
