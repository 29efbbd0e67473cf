#pragma once
// The menu extras' pieces of the scene: the title-news window, the cross-promotion window and
// the free-coins button with its clip. Each builder sets the controller's references.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace varnel {

class IntroScreenUIController;

namespace menu {

// The clip of the free-coins button: "FreeChips" pulses a glow for a ready video,
// "DisableFreeChips" shows the button at rest.
inline constexpr const char* kFreeChipsClip = "ui/free_chips";

void BuildTitleNewsWindow(IntroScreenUIController* c, engine::GameObject* parent);
void BuildLumoAdsWindow(IntroScreenUIController* c, engine::GameObject* parent);
void BuildFreeCoinsButton(IntroScreenUIController* c, engine::GameObject* parent,
                          engine::Vector2 position);
// The fortune wheel as one of the controller's windows.
void BuildFortuneWheel(IntroScreenUIController* c, engine::GameObject* parent);

}  // namespace menu
}  // namespace varnel
