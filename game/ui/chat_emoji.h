#pragma once
// The preset chat's emoji: sixteen pictures in the inline-picture set "emoji", and the one text
// form a chat line carries for them, "<size=100><sprite=N>".
#include <optional>
#include <string>

namespace varnel {

inline constexpr int kChatEmojiCount = 16;
inline constexpr const char* kChatEmojiSet = "emoji";

// Registers the pictures and their set once.
void RegisterChatEmojiSprites();
// The chat text of emoji `index` (0 to kChatEmojiCount - 1).
std::string ChatEmojiText(int index);
// The index of a chat text that is exactly the emoji form with a valid index; nullopt otherwise.
std::optional<int> ChatEmojiIndex(const std::string& text);

}  // namespace varnel
