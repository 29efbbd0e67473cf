#pragma once
// Where the app finds its assets and keeps its data.
#include <filesystem>

namespace engine {

class Paths {
 public:
  // The assets folder: VARNEL_ASSETS_DIR when set, else the repository's assets/ folder the
  // build was made from.
  static std::filesystem::path AssetsDir();
  static void SetAssetsDir(std::filesystem::path dir);

  // The data folder: --data-dir when given, else $XDG_DATA_HOME/varnel or
  // ~/.local/share/varnel.
  static std::filesystem::path DataDir();
  static void SetDataDir(std::filesystem::path dir);
  static std::filesystem::path DefaultDataDir();
};

}  // namespace engine
