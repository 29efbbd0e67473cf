/*
 * Holds the opacity and input switches of a subtree and combines them by walking up the parents on
 * each query, with nothing cached. Setters raise version_ only on a real change.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

namespace engine {

void CanvasGroup::SetAlpha(float a) {
  a = std::clamp(a, 0.0f, 1.0f);
  if (a == alpha_) return;
  alpha_ = a;
  ++version_;
}
void CanvasGroup::SetInteractable(bool v) {
  if (v != interactable_) interactable_ = v, ++version_;
}
void CanvasGroup::SetBlocksRaycasts(bool v) {
  if (v != blocksRaycasts_) blocksRaycasts_ = v, ++version_;
}
void CanvasGroup::SetIgnoreParentGroups(bool v) {
  if (v != ignoreParentGroups_) ignoreParentGroups_ = v, ++version_;
}

namespace {
// Disabled groups are skipped. One that ignores its parents still counts itself and the other
// groups on its object; the walk stops after that object.
template <class Fn>
void ForEachGroup(const GameObject* o, Fn&& fn) {
  for (; o; o = o->parent()) {
    bool stop = false;
    for (auto* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      fn(*g);
      if (g->ignoreParentGroups()) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

// Alphas multiply: 0.5 inside 0.5 gives 0.25.
float CanvasGroup::AlphaOf(const GameObject* o) {
  float a = 1;
  ForEachGroup(o, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool CanvasGroup::InteractableOf(const GameObject* o) {
  bool v = true;
  ForEachGroup(o, [&](const CanvasGroup& g) { v = v && g.interactable(); });
  return v;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject* o) {
  bool v = true;
  ForEachGroup(o, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts(); });
  return v;
}

}  // namespace engine
