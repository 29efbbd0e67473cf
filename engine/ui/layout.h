#pragma once
// Automatic layout: horizontal, vertical, grid and table groups place their active children;
// a layout element gives a child minimum and preferred sizes; a content-size fitter sizes its
// own rectangle to what its content prefers. Layouts run before each draw and hit test, the
// deepest first, and touch nothing when nothing changed.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform;

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

enum class ChildAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class LayoutElement : public Component {
 public:
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool ignoreLayout = false;
};

class LayoutComponent : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  RectTransform* rectTransform() const;
};

class LayoutGroup : public LayoutComponent {
 public:
  Padding padding;
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;
  // Place the children now.
  virtual void Arrange() = 0;
  // What the group needs along axis (0 = x, 1 = y) for its children.
  virtual float Preferred(int axis) = 0;

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
  // Puts child's rectangle at (x, y) from the group's top-left corner, size w x h.
  void Place(RectTransform* child, float x, float y, float w, float h) const;
  float AlignFactor(int axis) const;  // 0, 0.5 or 1 along x; along y 0 is the top
};

// Children in a row (horizontal) or a column (vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  void Arrange() override;
  float Preferred(int axis) override;

 protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  void Arrange() override;
  float Preferred(int axis) override;

 private:
  int Columns(int childCount) const;
};

// Rows of cells, one column width per entry; each row as tall as its tallest cell and at
// least the minimum row height.
class TableLayoutGroup : public LayoutGroup {
 public:
  std::vector<float> columnWidths{100};
  float columnSpacing = 0;
  float rowSpacing = 0;
  float minimumRowHeight = 0;
  void Arrange() override;
  float Preferred(int axis) override;
  void Rebuild() { Arrange(); }

 private:
  std::vector<float> RowHeights(const std::vector<RectTransform*>& cells) const;
};

class ContentSizeFitter : public LayoutComponent {
 public:
  enum class Fit { Unconstrained, MinSize, PreferredSize };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;
  void Apply();
};

class Layout {
 public:
  // Runs every active layout: fitters and groups from the deepest up, then groups from the top
  // down so sizes given to children reach their own children.
  static void UpdateAll();
  static float PreferredSize(GameObject* object, int axis);
  static float MinSize(GameObject* object, int axis);
};

}  // namespace engine
