#pragma once
// The knobs of the two simulated ad networks and of the simulated consent service, read from
// the title data's "adnetworks" value (a JSON object; see docs/backend-api.md). A member that is
// absent keeps its default; a member of the wrong kind refuses the whole record.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class AdsMode { Off, Sim };

// What a view does: the viewer decides (closing a rewarded view before its countdown ends
// skips it), or every view completes, is skipped, or fails to show.
enum class AdViewMode { Player, Completed, Skipped, Failed };

std::string_view AdsModeName(AdsMode mode);
std::optional<AdsMode> AdsModeFromName(std::string_view name);

struct AdNetworkSim {
  // Chance that a load fills, per ad kind: the first network's "banner", "interstitial",
  // "rewarded" and "appOpen", the second network's placements "banner", "video",
  // "rewardedVideo". A kind not listed always fills.
  std::map<std::string, double, std::less<>> fill;
  double loadLatencySeconds = 1.0;
  // Chance that a loaded ad fails when it is shown.
  double failureRate = 0.0;
  AdViewMode view = AdViewMode::Player;
  double closeAfterSeconds = 5.0;
  double rewardSeconds = 10.0;

  double FillOf(std::string_view kind) const;
};

struct AdSimConfig {
  AdsMode mode = AdsMode::Sim;
  // The consent form is required (asked on the first start until a choice is stored).
  bool consentRequired = true;
  double consentLatencySeconds = 0.2;
  AdNetworkSim first;
  AdNetworkSim second;

  // The values the game ships with: the same as the shipped title data. Interstitials fill
  // rarely, rewarded videos nearly always.
  static AdSimConfig Shipped();
  // Reads an "adnetworks" record over `base`; nothing, with the reason in *error, when the
  // text is not such a record.
  static std::optional<AdSimConfig> Parse(std::string_view text, const AdSimConfig& base,
                                          std::string* error);
};

}  // namespace platform
