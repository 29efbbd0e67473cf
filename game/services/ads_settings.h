#pragma once
// Which advertising the app runs: none ("off") or the two simulated networks ("sim"), with
// their knobs. The command line (`--ads off|sim`) wins; otherwise the title data's
// "adnetworks" record decides, and until title data arrives the shipped values hold. Ads need
// the networks installed, which only the game client does: tests and tools run with ads off
// unless they install them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/preference_store.h"
#include "platform/ads/ad_sim_config.h"

namespace varnel {

class AdsSettings {
 public:
  static constexpr const char* TD_AD_NETWORKS = "adnetworks";

  // Takes `--ads off|sim` out of args; false with the reason in error for a bad value.
  static bool TakeCommandLine(std::vector<std::string>& args, std::string& error);
  static void SetCommandLine(std::optional<platform::AdsMode> mode) { commandLine_ = mode; }

  // Installs the simulated networks when the mode in use is sim, seeded from the game's seed
  // (their own stream) and keeping the consent choice in `store`.
  static void Boot(std::uint64_t seed, engine::PreferenceStore* store);

  // Applies the title data's "adnetworks" value (JSON text); a broken record is dropped with a
  // log line and the settings stay as they were. Returns whether it was applied.
  static bool ApplyTitleData(std::string_view adNetworksText);

  static platform::AdsMode mode();
  static const platform::AdSimConfig& config() { return config_; }

  static void ResetForTests();

 private:
  static void InstallIfNeeded();
  static std::optional<platform::AdsMode> commandLine_;
  static platform::AdSimConfig config_;
  static std::uint64_t seed_;
  static engine::PreferenceStore* store_;
  static bool booted_;
};

}  // namespace varnel
