#pragma once
// Where the app's files are found by resource path ("audio/FX/Slide.wav",
// "localization/texts.csv"). Several roots are searched in order: the folders named by the
// VARNEL_ASSETS setting (colon-separated), the build's generated assets beside the executable
// (<exe>/../assets), then the sources' assets folder the build was made from.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class AssetPaths {
 public:
  static const std::vector<std::filesystem::path>& Roots();
  static void SetRoots(std::vector<std::filesystem::path> roots);  // tests and tools
  static void ResetToDefault();
  // The first root that holds `relative`, or nothing.
  static std::optional<std::filesystem::path> Find(std::string_view relative);
};

}  // namespace engine
