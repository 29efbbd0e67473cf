#pragma once
// A review scene for the UI framework: the menu's start screen with the two-button quit
// question over it, as the app shows it. Opened with `varnel --scene
// DialogPreview` (add --screenshot FILE to keep a picture of it).
namespace varnel {

inline constexpr const char* kDialogPreviewScene = "DialogPreview";
// The fortune wheel over the start screen, spun once with its free spin.
inline constexpr const char* kFortuneWheelPreviewScene = "FortuneWheelPreview";

void RegisterUIPreviewScenes();

}  // namespace varnel
