#pragma once
// A transform placed by anchors and a pivot inside its parent's rectangle. Local units are
// reference pixels; the root canvas scales them to world units (100 reference pixels per unit,
// world origin at the screen centre), so world positions of widgets and of sprites drawn in the
// world mean the same.
#include <array>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  // Changes the pivot without moving the rectangle's anchoring (the rectangle moves).
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  // Stretches to the parent's rectangle with the given insets (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // Size along one axis (0 = x, 1 = y), keeping the anchors; used by layouts.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // Corners in local space and world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Position of the pivot in the parent's local space (z from the stored local position).
  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;
  Matrix4 LocalMatrix() const override;

  // The parent's rectangle, or, at the root, a zero rectangle at the origin.
  Rect ParentRect() const;

 private:
  Vector2 PivotInParent(const Rect& parent) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  float z_ = 0;
};

// The rect transform of an object, or nullptr.
RectTransform* RectOf(const GameObject* o);

// Makes an object carrying a RectTransform.
GameObject* CreateUIObject(std::string name, GameObject* parent = nullptr);

}  // namespace engine
