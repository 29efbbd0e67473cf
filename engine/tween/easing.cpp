/*
 * Turns linear progress into eased progress and looks up a curve by its text name. Evaluate
 * settles the two ends itself, then picks a curve in a switch. Most families are written only as
 * their In form, and Out and InOut derive the other two by mirroring it. ParseEase normalises a
 * name and searches kNames, so a new curve needs an enumerator, a switch case and a table row.
 */
#include "engine/tween/easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, joined where they touch. Since n is d squared, the first
// reaches 1 at t = 1/d. For t = 0.5 the second applies: t becomes about -0.0455 and the result is
// about 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Plays the In curve at double speed and half height, then its point mirror, so the halves meet at
// 0.5. With InQuad, 0.25 gives 0.125 and 0.75 gives 0.875.
float InOut(float t, float (*in)(float)) {
  return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

float InSine(float t) {
  return 1 - std::cos(t * kPi / 2);
}
float InQuad(float t) {
  return t * t;
}
float InCubic(float t) {
  return t * t * t;
}
float InQuart(float t) {
  return t * t * t * t;
}
float InQuint(float t) {
  return t * t * t * t * t;
}
float InExpo(float t) {
  return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
}
float InCirc(float t) {
  // The max keeps rounding from handing sqrt a negative number, which would give NaN.
  return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
}
float InBack(float t) {
  // Negative until t is about 0.63, lowest near -0.1 at t = 0.42.
  return (kBack + 1) * t * t * t - kBack * t * t;
}
float InElastic(float t) {
  if (t <= 0) return 0;
  // InOut passes exactly 1 here at its midpoint.
  if (t >= 1) return 1;
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float InBounce(float t) {
  return 1 - OutBounce(1 - t);
}

float Out(float t, float (*in)(float)) {
  return 1 - in(1 - t);
}

// Keys must be lower case and without the "ease" prefix, because ParseEase compares them after
// that conversion.
constexpr std::pair<std::string_view, Ease> kNames[] = {
    {"linear", Ease::Linear},           {"insine", Ease::InSine},
    {"outsine", Ease::OutSine},         {"inoutsine", Ease::InOutSine},
    {"inquad", Ease::InQuad},           {"outquad", Ease::OutQuad},
    {"inoutquad", Ease::InOutQuad},     {"incubic", Ease::InCubic},
    {"outcubic", Ease::OutCubic},       {"inoutcubic", Ease::InOutCubic},
    {"inquart", Ease::InQuart},         {"outquart", Ease::OutQuart},
    {"inoutquart", Ease::InOutQuart},   {"inquint", Ease::InQuint},
    {"outquint", Ease::OutQuint},       {"inoutquint", Ease::InOutQuint},
    {"inexpo", Ease::InExpo},           {"outexpo", Ease::OutExpo},
    {"inoutexpo", Ease::InOutExpo},     {"incirc", Ease::InCirc},
    {"outcirc", Ease::OutCirc},         {"inoutcirc", Ease::InOutCirc},
    {"inback", Ease::InBack},           {"outback", Ease::OutBack},
    {"inoutback", Ease::InOutBack},     {"inelastic", Ease::InElastic},
    {"outelastic", Ease::OutElastic},   {"inoutelastic", Ease::InOutElastic},
    {"inbounce", Ease::InBounce},       {"outbounce", Ease::OutBounce},
    {"inoutbounce", Ease::InOutBounce},
};
}  // namespace

float Evaluate(Ease ease, float t) {
  // Clamps out-of-range progress and makes both ends exact; InExpo just above 0 is already about
  // 0.001.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return Out(t, InSine);
    case Ease::InOutSine:
      return InOut(t, InSine);
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return Out(t, InQuad);
    case Ease::InOutQuad:
      return InOut(t, InQuad);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return Out(t, InCubic);
    case Ease::InOutCubic:
      return InOut(t, InCubic);
    case Ease::InQuart:
      return InQuart(t);
    case Ease::OutQuart:
      return Out(t, InQuart);
    case Ease::InOutQuart:
      return InOut(t, InQuart);
    case Ease::InQuint:
      return InQuint(t);
    case Ease::OutQuint:
      return Out(t, InQuint);
    case Ease::InOutQuint:
      return InOut(t, InQuint);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return Out(t, InExpo);
    case Ease::InOutExpo:
      return InOut(t, InExpo);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return Out(t, InCirc);
    case Ease::InOutCirc:
      return InOut(t, InCirc);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return Out(t, InBack);
    case Ease::InOutBack:
      return InOut(t, InBack);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return Out(t, InElastic);
    case Ease::InOutElastic:
      return InOut(t, InElastic);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(t, InBounce);
  }
  // Reached only by a value with no case above, which then moves linearly.
  return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
  std::string key;
  // The unsigned char cast matters because tolower is undefined for negative values other than
  // EOF.
  for (char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Strips the prefix only at the very start; "ease" alone leaves an empty key, which matches
  // nothing.
  if (key.rfind("ease", 0) == 0) key = key.substr(4);
  for (auto& [n, e] : kNames)
    if (n == key) return e;
  return std::nullopt;
}

}  // namespace engine
