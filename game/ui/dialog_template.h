#pragma once
// The dialog template of the app and the scene object that carries the DialogBox.
#include "engine/core/object.h"

namespace varnel {

class DialogBox;

// Builds the modal layer's tree under parent: the dimmed dialog screen with its panel, the
// loading overlay and the toast line, with the Dialog component on the root.
engine::GameObject* BuildDialogTemplate(engine::GameObject* parent);

// A canvas drawn above the scene's own, carrying a DialogBox that uses the template above.
DialogBox* CreateDialogBox(int sortOrder = 100);

}  // namespace varnel
