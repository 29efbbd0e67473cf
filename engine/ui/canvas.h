#pragma once
// The root of a tree of widgets. Its scaler fits the reference resolution to the window
// (matching height by default), so a widget's size in reference pixels looks the same on every
// window; canvases draw in sort order (the dialog layer above the scenes) and share one world.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
 public:
  int sortOrder() const { return sortOrder_; }
  void SetSortOrder(int order);
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r);
  // 0 matches the width, 1 the height; values between blend the two (log scale).
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  // Expand grows the canvas past the reference resolution on one axis so that the whole
  // reference area stays on screen at any window shape.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode mode);
  // The canvas's size in reference pixels (the window's size over the scale factor).
  Vector2 size() const;
  // Window pixels per reference pixel.
  float scaleFactor() const;
  std::uint64_t version() const { return version_; }

  // Places the canvas's rectangle over the whole window; done before drawing and hit tests.
  void Refresh();
  RectTransform* rectTransform() const;

  void Awake() override;
  void OnDestroy() override;

  // Active canvases, back to front: by sort order, then in order of creation.
  static std::vector<Canvas*> ActiveSorted();
  static void RefreshAll();
  // The canvas an object is drawn on.
  static Canvas* Of(const GameObject* object);

 private:
  int sortOrder_ = 0;
  Vector2 referenceResolution_{1920, 1080};
  float match_ = 1;
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  std::uint64_t version_ = 0;
  std::uint64_t serial_ = 0;
};

// Makes a root object with a RectTransform and a Canvas.
Canvas* CreateCanvas(std::string name, int sortOrder = 0);

}  // namespace engine
