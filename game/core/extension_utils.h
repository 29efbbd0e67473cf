#pragma once
// Small helpers shared by every part of the app.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"
#include "game/core/enums.h"
#include "game/core/lkeys.h"

namespace varnel {

class ExtensionUtils {
 public:
  // Runs callback once, delay seconds of scaled game time later, as a routine owned by
  // instance: nothing runs if instance's object is destroyed or deactivated first, and a delay
  // of 0 runs on the next frame. A null instance does nothing.
  static void InvokeDelayed(engine::Component* instance, std::function<void()> callback,
                            float delay);

  template <class E>
  static std::string convertToString(E value) {
    if constexpr (std::is_same_v<E, LKeys>)
      return std::string(LKeyName(value));
    else
      return std::string(EnumName(value));
  }

  // Replaces the count-th space by a line break; fewer spaces, or count < 1: unchanged.
  static std::string AddLineBreakAfterWords(const std::string& text, int count);
  // The first maxLength characters (not bytes) of value, with no ellipsis.
  static std::string Truncate(const std::string& value, int maxLength);
  // A non-empty, well-formed absolute URI.
  static bool IsValidURL(const std::string& text);
  static void CopyStringToClipboard(const std::string& text);

  // Sets the alpha of anything with a colour (an image, a label) and keeps red, green, blue.
  template <class Graphic>
  static void SetTransparency(Graphic* image, float transparency) {
    if (!image) return;
    auto c = image->color();
    c.a = transparency;
    image->SetColor(c);
  }

  // truncate(value x 10^places) / 10^places in double precision: 1.7777, 2 -> 1.77.
  static float TruncateDecimal(float value, int places);
};

}  // namespace varnel
