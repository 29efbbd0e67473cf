#pragma once
// Finds the app's files by resource path ("audio/FX/Slide.wav"). Two roots are searched in
// order: the assets the build generates (<exe>/../assets, or the VARNEL_GENERATED_ASSETS_DIR
// setting) and the assets folder of engine::Paths.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class AssetPaths {
 public:
  static std::filesystem::path GeneratedDir();
  static std::vector<std::filesystem::path> Roots();
  // Replaces the roots (tests and tools); ResetToDefault goes back to the two above.
  static void SetRoots(std::vector<std::filesystem::path> roots);
  static void ResetToDefault();
  // The first root that holds `relative`, or nothing.
  static std::optional<std::filesystem::path> Find(std::string_view relative);
};

}  // namespace engine
