/*
 * Resolves the ad mode from an optional command-line override and a config that title data can
 * replace, then installs or retunes the simulated networks to match. All state is static, so one
 * set of settings serves the whole process. Title data may come before or after Boot, since both
 * end in InstallIfNeeded.
 */
#include "game/services/ads_settings.h"

#include "engine/core/log.h"
#include "platform/ads/simulated_ad_networks.h"

namespace varnel {

std::optional<platform::AdsMode> AdsSettings::commandLine_;
platform::AdSimConfig AdsSettings::config_ = platform::AdSimConfig::Shipped();
std::uint64_t AdsSettings::seed_ = 0;
engine::PreferenceStore* AdsSettings::store_ = nullptr;
bool AdsSettings::booted_ = false;

bool AdsSettings::TakeCommandLine(std::vector<std::string>& args, std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--ads") {
      rest.push_back(args[i]);
      continue;
    }
    // The bounds test comes first, so a trailing --ads yields nullopt and fails like an unknown
    // name, leaving args untouched.
    auto mode = i + 1 < args.size() ? platform::AdsModeFromName(args[i + 1]) : std::nullopt;
    if (!mode) {
      error = "--ads takes off or sim";
      return false;
    }
    commandLine_ = *mode;
    // Steps over the value too, so neither the flag nor "off" reaches rest.
    ++i;
  }
  args = std::move(rest);
  return true;
}

platform::AdsMode AdsSettings::mode() {
  return commandLine_.value_or(config_.mode);
}

void AdsSettings::Boot(std::uint64_t seed, engine::PreferenceStore* store) {
  seed_ = seed;
  store_ = store;
  // Must be set before the call below, which returns early while it is false.
  booted_ = true;
  InstallIfNeeded();
}

void AdsSettings::InstallIfNeeded() {
  // Title data applied before Boot stops here and waits in config_ until Boot installs with it.
  if (!booted_ || mode() != platform::AdsMode::Sim) return;
  if (!platform::AdServices::installed()) {
    platform::AdServices::InstallSimulated(config_, seed_, store_);
    return;
  }
  // Title data that arrives later retunes the networks already in use.
  if (auto* first = dynamic_cast<platform::SimulatedMobileAds*>(platform::AdServices::First()))
    first->config() = config_.first;
  if (auto* second = dynamic_cast<platform::SimulatedPlacementAds*>(platform::AdServices::Second()))
    second->config() = config_.second;
}

bool AdsSettings::ApplyTitleData(std::string_view adNetworksText) {
  std::string error;
  auto parsed = platform::AdSimConfig::Parse(adNetworksText, config_, &error);
  if (!parsed) {
    VLOG_WARN("title data " << TD_AD_NETWORKS << " dropped: " << error);
    return false;
  }
  config_ = *parsed;
  // Runs after config_ is replaced, because both the mode and the knobs are read from it.
  InstallIfNeeded();
  return true;
}

void AdsSettings::ResetForTests() {
  commandLine_.reset();
  config_ = platform::AdSimConfig::Shipped();
  seed_ = 0;
  store_ = nullptr;
  booted_ = false;
  platform::AdServices::Reset();
}

}  // namespace varnel
