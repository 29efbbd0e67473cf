#pragma once
// The windows of the menu scene. Each builder adds its window to the controller's list.
#include "engine/core/object.h"
#include "game/core/enums.h"
#include "game/core/lkeys.h"

namespace varnel {

class IntroScreenUIController;

namespace menu {

void BuildBetWindow(IntroScreenUIController* c, engine::GameObject* parent);
void BuildCodeEnterWindow(IntroScreenUIController* c, engine::GameObject* parent);
void BuildRulesWindow(IntroScreenUIController* c, engine::GameObject* parent, UIWindows id,
                      LKeys title);
void BuildFeedbackWindow(IntroScreenUIController* c, engine::GameObject* parent);
// A window that a later feature fills: its frame, title and close button, and an empty body
// named "Body" for the feature's content.
engine::GameObject* BuildPlaceholderWindow(IntroScreenUIController* c, engine::GameObject* parent,
                                           UIWindows id, LKeys title);

}  // namespace menu
}  // namespace varnel
