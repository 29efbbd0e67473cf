/*
 * Turns the ad simulation's settings from JSON text into an AdSimConfig, and supplies the built-in
 * values. Parse copies the base configuration, overwrites the members it finds and returns the
 * copy only if each of them passes its check. The helpers report failure through a bool and a
 * reason text, and the first failure ends the reading. Members with unknown names are ignored.
 */
#include "platform/ads/ad_sim_config.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace platform {

using nlohmann::json;

std::string_view AdsModeName(AdsMode mode) {
  return mode == AdsMode::Sim ? "sim" : "off";
}

std::optional<AdsMode> AdsModeFromName(std::string_view name) {
  if (name == "sim") return AdsMode::Sim;
  if (name == "off") return AdsMode::Off;
  return std::nullopt;
}

double AdNetworkSim::FillOf(std::string_view kind) const {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto it = fill.find(kind);
  return it == fill.end() ? 1.0 : it->second;
}

// Members not set here, such as mode, view and the consent values, keep the defaults of their
// structs.
AdSimConfig AdSimConfig::Shipped() {
  AdSimConfig config;
  config.first.fill = {
      {"banner", 1.0}, {"interstitial", 0.15}, {"rewarded", 1.0}, {"appOpen", 0.3}};
  config.first.loadLatencySeconds = 1.5;
  config.first.failureRate = 0.02;
  config.second.fill = {{"banner", 1.0}, {"video", 0.15}, {"rewardedVideo", 1.0}};
  config.second.loadLatencySeconds = 2.0;
  config.second.failureRate = 0.02;
  return config;
}

namespace {

// Reads a number member within [lo, hi]; false when present and not such a number.
bool ReadNumber(const json& obj, const char* name, double lo, double hi, double& out,
                std::string& error) {
  auto it = obj.find(name);
  if (it == obj.end()) return true;
  // Both bounds are allowed. The message prints them with six decimals, as in "failureRate must be
  // a number from 0.000000 to 1.000000".
  if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
    error = std::string(name) + " must be a number from " + std::to_string(lo) + " to " +
            std::to_string(hi);
    return false;
  }
  out = it->get<double>();
  return true;
}

// Writes straight into net, so a failure can leave it half updated; Parse passes parts of its own
// copy and drops that copy on failure.
bool ReadNetwork(const json& obj, AdNetworkSim& net, std::string& error) {
  if (!obj.is_object()) {
    error = "a network must be an object";
    return false;
  }
  if (auto fill = obj.find("fill"); fill != obj.end()) {
    if (!fill->is_object()) {
      error = "fill must be an object of rates";
      return false;
    }
    for (const auto& [kind, rate] : fill->items()) {
      if (!rate.is_number() || rate.get<double>() < 0 || rate.get<double>() > 1) {
        error = "the fill rate of " + kind + " must be a number from 0 to 1";
        return false;
      }
      // Rates merge by kind: over the shipped values, a fill of {"video": 0.5} changes that rate
      // and leaves "banner" at 1.0. Kind names are not checked.
      net.fill[kind] = rate.get<double>();
    }
  }
  if (!ReadNumber(obj, "loadLatency", 0, 60, net.loadLatencySeconds, error) ||
      !ReadNumber(obj, "failureRate", 0, 1, net.failureRate, error) ||
      !ReadNumber(obj, "closeAfter", 0, 60, net.closeAfterSeconds, error) ||
      !ReadNumber(obj, "rewardSeconds", 0, 120, net.rewardSeconds, error))
    return false;
  if (auto view = obj.find("view"); view != obj.end()) {
    static const std::pair<const char*, AdViewMode> kViews[] = {
        {"player", AdViewMode::Player},
        {"completed", AdViewMode::Completed},
        {"skipped", AdViewMode::Skipped},
        {"failed", AdViewMode::Failed}};
    // The type is tested first because get<std::string> throws on a value that is no string; such
    // a view matches nothing and gets the error below.
    const auto match = std::find_if(std::begin(kViews), std::end(kViews), [&](const auto& v) {
      return view->is_string() && view->get<std::string>() == v.first;
    });
    if (match == std::end(kViews)) {
      error = "view must be player, completed, skipped or failed";
      return false;
    }
    net.view = match->second;
  }
  return true;
}

}  // namespace

std::optional<AdSimConfig> AdSimConfig::Parse(std::string_view text, const AdSimConfig& base,
                                              std::string* error) {
  std::string reason;
  auto fail = [&]() -> std::optional<AdSimConfig> {
    if (error) *error = reason;
    return std::nullopt;
  };
  // With exceptions turned off, malformed text comes back as a discarded value, which is refused
  // together with arrays and plain values.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    reason = "adnetworks must be a JSON object";
    return fail();
  }
  AdSimConfig config = base;
  if (auto mode = doc.find("mode"); mode != doc.end()) {
    // A mode that is no string takes the same error path as an unknown name.
    auto parsed = mode->is_string() ? AdsModeFromName(mode->get<std::string>()) : std::nullopt;
    if (!parsed) {
      reason = "mode must be off or sim";
      return fail();
    }
    config.mode = *parsed;
  }
  if (auto required = doc.find("consentRequired"); required != doc.end()) {
    if (!required->is_boolean()) {
      reason = "consentRequired must be true or false";
      return fail();
    }
    config.consentRequired = required->get<bool>();
  }
  if (!ReadNumber(doc, "consentLatency", 0, 60, config.consentLatencySeconds, reason))
    return fail();
  // The pointers lead into config, so each network is read over its base values, and an absent one
  // keeps them. The prefix tells which network failed, as in "second: fill must be an object of
  // rates".
  for (auto [name, net] :
       {std::pair{"first", &config.first}, std::pair{"second", &config.second}}) {
    auto it = doc.find(name);
    if (it != doc.end() && !ReadNetwork(*it, *net, reason)) {
      reason = std::string(name) + ": " + reason;
      return fail();
    }
  }
  return config;
}

}  // namespace platform
