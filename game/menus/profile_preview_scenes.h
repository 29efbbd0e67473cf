#pragma once
// Review scenes of the guest profile, each the menu with one of its windows open as a player
// meets it: `varnel --headless --scene ProfilePreview --seconds 4 --screenshot FILE`.
namespace varnel {

// The guest-login window over the login screen, a name typed and an avatar chosen.
inline constexpr const char* kGuestWindowPreviewScene = "GuestWindowPreview";
// The profile window of the logged-in guest.
inline constexpr const char* kProfilePreviewScene = "ProfilePreview";
// The profile editor, opened from the profile window.
inline constexpr const char* kUpdateProfilePreviewScene = "UpdateProfilePreview";

void RegisterProfilePreviewScenes();

}  // namespace varnel
