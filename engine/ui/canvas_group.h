#pragma once
// Opacity and input switch for a subtree: alpha multiplies into everything beneath; a group
// that is not interactable disables the widgets beneath; one that does not block raycasts lets
// taps pass through its graphics.
#include <cstdint>

#include "engine/core/object.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v);
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v);
  std::uint64_t version() const { return version_; }

  // Combined values of the groups on object and its ancestors.
  static float AlphaOf(const GameObject* object);
  static bool InteractableOf(const GameObject* object);
  static bool BlocksRaycastsOf(const GameObject* object);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace engine
