/*
 * Implements the shared helpers for delayed calls, text, URL checks, the clipboard and decimals.
 * They keep no state between calls: a delayed call lives in a coroutine started on the caller's
 * component, and the text helpers return new strings and leave their input alone.
 */
#include "game/core/extension_utils.h"

#include <cctype>
#include <cmath>

#include "engine/core/routine.h"
#include "platform/native_bridge.h"

namespace varnel {

namespace {
// The callback is taken by value so that it lives in the coroutine's frame during the wait; a
// reference would dangle once InvokeDelayed had returned.
engine::Routine DelayedAction(std::function<void()> callback, double delay) {
  co_await engine::Seconds(delay);
  // Calling an empty std::function would throw, so an empty callback just ends the routine.
  if (callback) callback();
}

bool IsUtf8Continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}
}  // namespace

void ExtensionUtils::InvokeDelayed(engine::Component* instance, std::function<void()> callback,
                                   float delay) {
  if (!instance) return;
  instance->StartCoroutine(DelayedAction(std::move(callback), delay));
}

std::string ExtensionUtils::AddLineBreakAfterWords(const std::string& text, int count) {
  if (count < 1) return text;
  int spaces = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a space reaches the increment. In "a b c d e" with count 4 the space at index 7 becomes
    // the line break.
    if (text[i] == ' ' && ++spaces == count) {
      std::string out = text;
      out[i] = '\n';
      return out;
    }
  }
  return text;
}

std::string ExtensionUtils::Truncate(const std::string& value, int maxLength) {
  if (value.empty() || maxLength < 0) return value;
  int chars = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (IsUtf8Continuation(static_cast<unsigned char>(value[i]))) continue;
    // The cut falls where the first unwanted character starts, so the last kept one has all its
    // bytes. "Jérômeee" with 5 is cut at byte 7, because é and ô take two bytes each.
    if (chars == maxLength) return value.substr(0, i);
    ++chars;
  }
  return value;
}

bool ExtensionUtils::IsValidURL(const std::string& text) {
  if (text.empty()) return false;
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  // The cast matters: the cctype functions are undefined for a negative char.
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  }
  std::string rest = text.substr(colon + 1);
  if (rest.empty()) return false;
  static const std::string kAllowed =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
  for (std::size_t i = 0; i < rest.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(rest[i]);
    if (c >= 0x80) continue;  // international text is allowed in a URI reference
    if (kAllowed.find(static_cast<char>(c)) == std::string::npos) return false;
    if (c == '%') {
      // Both hex digits must lie inside the text, so a trailing "%4" is refused as well as "%zz".
      if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
        return false;
    }
  }
  // A hierarchical URI needs a host after "//".
  if (rest.rfind("//", 0) == 0) {
    std::size_t end = rest.find_first_of("/?#", 2);
    std::string authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    // User information before the last '@' is dropped, but a port stays in host, so a host that
    // starts with ':' is a port without a name.
    std::size_t at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    const bool isFile =
        colon == 4 && (text.compare(0, 4, "file") == 0 || text.compare(0, 4, "FILE") == 0);
    if ((host.empty() && !isFile) || (!host.empty() && host[0] == ':')) return false;
  }
  return true;
}

void ExtensionUtils::CopyStringToClipboard(const std::string& text) {
  platform::NativeBridge::Get().CopyToClipboard(text);
}

float ExtensionUtils::TruncateDecimal(float value, int places) {
  double factor = std::pow(10.0, places);
  // Truncation goes toward zero: -2.168 with one place becomes -21.68, then -21, then -2.1.
  return static_cast<float>(std::trunc(static_cast<double>(value) * factor) / factor);
}

}  // namespace varnel
