/*
 * Cleans a typed player name and returns the first refusal that applies to it. The checks take
 * text that has already been through CleanPlayerName; both entry checks test the avatar first and
 * then hand over to NameError.
 */
#include "game/menus/profile_rules.h"

#include "game/core/bad_word_filter.h"

namespace varnel::profile {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool Kept(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string CleanPlayerName(std::string_view typed) {
  std::string out;
  bool pendingSpace = false;
  // Bytes of a multi-byte character are never kept, so the whole character goes.
  for (char c : typed) {
    if (IsSpace(c)) {
      // The space is only remembered here and written before the next kept character. Leading
      // space is forgotten because out is still empty, and trailing space is never written: "  Al
      // b " gives "Al b".
      pendingSpace = !out.empty();
    } else if (Kept(c)) {
      if (pendingSpace) out += ' ';
      pendingSpace = false;
      out += c;
    }
  }
  return out;
}

std::optional<LKeys> NameError(std::string_view cleaned, GameMode mode) {
  // Cleaned text is pure ASCII, so its bytes count its characters.
  const int length = static_cast<int>(cleaned.size());
  if (length < kMinNameLength || length > kMaxNameLength) return LKeys::PLAYERNAMEERROR;
  if (mode == GameMode::Online && BadWordFilter::ContainsBadWord(cleaned))
    return LKeys::BADWORDINNAME;
  return std::nullopt;
}

std::optional<LKeys> GuestEntryError(std::string_view cleaned, int avatarIndex, GameMode mode) {
  if (mode == GameMode::Online && avatarIndex < 0) return LKeys::CHOOSESUITABLEAVATAR;
  return NameError(cleaned, mode);
}

std::optional<LKeys> UpdateEntryError(std::string_view cleaned, int avatarIndex) {
  if (avatarIndex < 0) return LKeys::CHOOSESUITABLEAVATAR;
  return NameError(cleaned, GameMode::Online);
}

}  // namespace varnel::profile
