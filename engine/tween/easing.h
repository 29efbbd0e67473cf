#pragma once
// The standard Penner easing curves. Evaluate maps progress t in [0, 1] to eased progress;
// the back and elastic curves overshoot outside [0, 1] in between, every curve starts at 0
// and ends at 1.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

float Evaluate(Ease ease, float t);

// Parses the curve's name as written in scene settings ("OutCirc", "easeOutCirc", "linear").
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace engine
