#pragma once
// Layout helpers that adapt a scene to the screen: a panel fitted into the safe area, a table
// layout with a portrait and a landscape setting, and a scroll view that opens at its start.
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class ScrollRect;
class TableLayoutGroup;
}  // namespace engine

namespace varnel {

// Keeps its panel inside the screen's safe area (clear of notches and rounded corners).
class SafeArea : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> _panel;
  engine::Rect _lastSafeArea{0, 0, 0, 0};
  engine::Vector2 _lastScreenSize{0, 0};
  bool _lastOrientation = false;  // portrait
  bool _conformX = true;
  bool _conformY = true;

  void Awake() override;
  void OnEnable() override { Refresh(); }
  // The safe area moves when the device rotates or a window is resized.
  void Update() override { Refresh(); }
  void Refresh();
  void ApplySafeArea(engine::Rect r);

 private:
  bool applied_ = false;
};

class TableLayoutGroupDuelLayout : public engine::Component {
 public:
  struct TableValues {
    std::vector<int> columnSizes;
    int columnSpace = 0;
    int rowSpace = 0;
    int rowHeight = 0;
  };
  TableValues portraitSetting;
  TableValues landscapeSetting;

  void OnEnable() override;
};

class ResetScrollView : public engine::Component {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;  // the same object's scroll view when empty

  void OnEnable() override;
};

}  // namespace varnel
