#pragma once
// Layouts per skin without separate scenes: a transform snapshot is a short JSON text, kept in
// the skin's entry of a UITransformStyle, holding the placement of an element and (for a group)
// its descendants. UITransformGroup restores a whole subtree when it starts, UITransform one
// rectangle. CopyTransform captures the present layout into the style's current entry.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/ui/ui_style.h"

namespace engine {
class RectTransform;
}

namespace varnel {

// One rectangle's placement as a snapshot keeps it.
struct TransformSnapshot {
  engine::Vector2 anchoredPosition;
  engine::Vector2 anchorMax;
  engine::Vector2 anchorMin;
  engine::Vector3 localScale{1, 1, 1};
  engine::Vector2 sizeDelta;
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector3 eulerAngles;  // world rotation, degrees
};

// "(12.50, -3.00)": each number with two decimals, point as separator.
std::string SnapshotVectorText(const float* values, int count);
// Reads up to count numbers; an empty text gives zeros, the parentheses are optional, a part
// that is no number reads as 0.
void ReadSnapshotVector(const std::string& text, float* values, int count);

TransformSnapshot CaptureTransform(const engine::RectTransform& rect);
void ApplyTransform(const TransformSnapshot& snapshot, engine::RectTransform& rect);
// The JSON array text of the snapshots, seven string members each in the fixed order.
std::string WriteTransformSnapshots(const std::vector<TransformSnapshot>& snapshots);
// The snapshots of a text; an empty list when the text is no JSON array (with a log line).
std::vector<TransformSnapshot> ReadTransformSnapshots(const std::string& text);

class UITransformGroup : public engine::Component {
 public:
  std::shared_ptr<UITransformStyle> _style;
  // While set the layout is being edited and is not restored.
  bool editTransform = false;

  // The element and its active descendants, depth first, children in sibling order.
  const std::vector<engine::Ref<engine::RectTransform>>& rects();
  void CopyTransform();
  void UpdateTransform();
  void UpdateUI();

  void Start() override { UpdateTransform(); }

 private:
  std::vector<engine::Ref<engine::RectTransform>> _rectsOfChildrenIncludingParent;
  bool gathered_ = false;
};

class UITransform : public engine::Component {
 public:
  std::shared_ptr<UITransformStyle> _style;
  bool editTransform = false;

  void CopyTransform();
  void UpdateTransform();
  void UpdateUI();

  void Start() override { UpdateTransform(); }
};

}  // namespace varnel
