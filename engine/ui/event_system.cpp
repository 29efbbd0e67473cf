/*
 * Turns queued pointer events into calls on the handler interfaces of UI objects. Process runs in
 * the frame's input phase: it brings canvases and layout up to date, then passes each event to a
 * handler function that finds the object under the pointer with Raycast and updates the state kept
 * for that pointer id. A press is remembered from down to up, which is how clicks and drags are
 * recognised. TapPoint and DragPoint use the same Raycast to find where a target can be reached,
 * and Tap queues a press and release there.
 */
#include "engine/ui/event_system.h"

#include <cmath>
#include <map>

#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/core/pointer.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {
// What one pointer id remembers between events. The objects are held as Refs and fetched again
// before use, because a handler may destroy them.
struct PointerState {
  Ref<GameObject> press;  // got the down (and gets the up)
  Ref<GameObject> clickTarget;
  Ref<GameObject> drag;  // candidate until dragging
  Ref<GameObject> enter;
  Vector2 pressPosition;
  Vector2 lastPosition;
  bool down = false;
  bool dragging = false;
  bool eligibleForClick = false;
};

struct State {
  std::map<int, PointerState> pointers;
  Ref<GameObject> selected;
  float dragThreshold = 10;
  bool hooked = false;
};
State& S() {
  static State s;
  return s;
}

// The delta is measured from lastPosition, so this must be called before lastPosition is moved on.
PointerEventData DataFor(const PointerState& p, Vector2 pos, int id) {
  PointerEventData d;
  d.position = pos;
  d.pressPosition = p.pressPosition;
  d.delta = pos - p.lastPosition;
  d.pointerId = id;
  d.pointerPress = p.press;
  d.pointerDrag = p.drag;
  d.pointerEnter = p.enter;
  d.dragging = p.dragging;
  return d;
}

// Tells the old object it was left before the new one is entered. An object that handles only exit
// is tracked as well, or it would never hear of the exit. Moving between two children that resolve
// to the same handler sends nothing.
void UpdateHover(PointerState& p, GameObject* hit, PointerEventData& d) {
  GameObject* target = GetEventHandler<IPointerEnterHandler>(hit);
  GameObject* exitTarget = GetEventHandler<IPointerExitHandler>(hit);
  if (!target) target = exitTarget;
  if (p.enter.get() == target) return;
  if (GameObject* old = p.enter.get())
    ExecuteEvent<IPointerExitHandler>(old, [&](auto& h) { h.OnPointerExit(d); });
  p.enter = target;
  d.pointerEnter = p.enter;
  if (target) ExecuteEvent<IPointerEnterHandler>(target, [&](auto& h) { h.OnPointerEnter(d); });
}

void HandleDown(PointerState& p, Vector2 pos, int id) {
  GameObject* hit = EventSystem::Raycast(pos);
  p.pressPosition = pos;
  // Set before DataFor, so a press carries a zero delta wherever the pointer was last seen.
  p.lastPosition = pos;
  p.down = true;
  p.dragging = false;
  PointerEventData d = DataFor(p, pos, id);
  UpdateHover(p, hit, d);
  // Focus follows the press: pressing elsewhere ends an edit.
  if (GameObject* sel = S().selected.get()) {
    bool inside = false;
    for (GameObject* o = hit; o; o = o->parent())
      if (o == sel) inside = true;
    if (!inside) EventSystem::SetSelected(nullptr);
  }
  GameObject* downTarget = GetEventHandler<IPointerDownHandler>(hit);
  GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
  // An object that handles clicks but not downs still counts as pressed, so pointerPress is filled
  // in for it.
  p.press = downTarget ? downTarget : clickTarget;
  p.clickTarget = clickTarget;
  p.drag = GetEventHandler<IDragHandler>(hit);
  p.eligibleForClick = true;
  d.pointerPress = p.press;
  d.pointerDrag = p.drag;
  if (downTarget)
    ExecuteEvent<IPointerDownHandler>(downTarget, [&](auto& h) { h.OnPointerDown(d); });
}

void HandleMove(PointerState& p, Vector2 pos, int id) {
  PointerEventData d = DataFor(p, pos, id);
  UpdateHover(p, EventSystem::Raycast(pos), d);
  if (p.down && p.drag) {
    // The distance is taken from the press point, not from the last event, so slow movement adds
    // up. With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108).
    if (!p.dragging && (pos - p.pressPosition).Length() >= S().dragThreshold) {
      p.dragging = true;
      d.dragging = true;
      // The begin event reports the press point with no movement; the distance covered so far goes
      // to the first OnDrag.
      PointerEventData begin = d;
      begin.delta = {};
      begin.position = p.pressPosition;
      if (GameObject* b = GetEventHandler<IBeginDragHandler>(p.drag.get()))
        ExecuteEvent<IBeginDragHandler>(b, [&](auto& h) { h.OnBeginDrag(begin); });
      // A drag taken by something else than the pressed element cancels the press.
      if (p.press && p.press.get() != p.drag.get()) {
        if (GameObject* up = GetEventHandler<IPointerUpHandler>(p.press.get()))
          ExecuteEvent<IPointerUpHandler>(up, [&](auto& h) { h.OnPointerUp(d); });
        p.press.reset();
        p.eligibleForClick = false;
      }
      // Keeps the sum of the deltas equal to the whole movement: with a threshold of 10, two moves
      // of 6 in one direction give a first delta of 12, not 6.
      d.delta = pos - p.pressPosition;  // the movement that crossed the threshold
    }
    // The drag object is tested again because OnBeginDrag or OnPointerUp may have destroyed it.
    if (p.dragging && p.drag)
      ExecuteEvent<IDragHandler>(p.drag.get(), [&](auto& h) { h.OnDrag(d); });
  }
  p.lastPosition = pos;
}

void HandleUp(PointerState& p, Vector2 pos, int id) {
  if (!p.down) return;
  // A release at a new position is first played as a move, so hover, a drag start and the last
  // drag delta are not lost.
  if (!(pos == p.lastPosition)) HandleMove(p, pos, id);
  PointerEventData d = DataFor(p, pos, id);
  GameObject* hit = EventSystem::Raycast(pos);
  if (GameObject* press = p.press.get()) {
    if (GameObject* up = GetEventHandler<IPointerUpHandler>(press))
      ExecuteEvent<IPointerUpHandler>(up, [&](auto& h) { h.OnPointerUp(d); });
  }
  // A click needs the release to land on the same click handler as the press. A drag taken by
  // another object has cleared eligibleForClick, while one taken by the pressed object itself has
  // not, so that one may still end in a click. The order is up, click, end of drag.
  if (p.eligibleForClick && p.clickTarget &&
      GetEventHandler<IPointerClickHandler>(hit) == p.clickTarget.get())
    ExecuteEvent<IPointerClickHandler>(p.clickTarget.get(), [&](auto& h) { h.OnPointerClick(d); });
  if (p.dragging && p.drag) {
    if (GameObject* e = GetEventHandler<IEndDragHandler>(p.drag.get()))
      ExecuteEvent<IEndDragHandler>(e, [&](auto& h) { h.OnEndDrag(d); });
  }
  // Cleared after the handlers have run. The hover object stays, since the pointer may still rest
  // on it.
  p.press.reset();
  p.clickTarget.reset();
  p.drag.reset();
  p.down = p.dragging = p.eligibleForClick = false;
  p.lastPosition = pos;
}

void HandleScroll(PointerState& p, Vector2 pos, Vector2 scroll, int id) {
  PointerEventData d = DataFor(p, pos, id);
  // The scroll amount travels in delta, in place of pointer movement.
  d.delta = scroll;
  if (GameObject* t = GetEventHandler<IScrollHandler>(EventSystem::Raycast(pos)))
    ExecuteEvent<IScrollHandler>(t, [&](auto& h) { h.OnScroll(d); });
}
}  // namespace

namespace {

bool Within(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent()) {
    if (o == root) return true;
  }
  return false;
}

// A hit a finger on `target` would be satisfied with.
bool Reaches(GameObject* hit, GameObject* target) {
  if (!hit) return false;
  if (Within(hit, target)) return true;
  // A hit outside the target also counts when both lead to the same click handler, as with a
  // button's label when its icon is hit.
  GameObject* handler = GetEventHandler<IPointerClickHandler>(target);
  return handler && GetEventHandler<IPointerClickHandler>(hit) == handler;
}

// A press there would be dragged by the drag handler `target` reaches (the scroll view
// beneath a row, even where a row's button takes the press).
bool DragReaches(GameObject* hit, GameObject* target) {
  GameObject* handler = GetEventHandler<IDragHandler>(target);
  return hit && handler && GetEventHandler<IDragHandler>(hit) == handler;
}

// The target's centre when a hit there satisfies `reaches`, else the first such point of a grid
// over its rectangle, row by row (a fanned card, a half-covered button).
template <class Reach>
std::optional<Vector2> FirstPointThatReaches(GameObject* target, Reach reaches) {
  if (!target || !target->activeInHierarchy()) return std::nullopt;
  const RectTransform* rt = RectOf(target);
  if (!rt) return std::nullopt;
  // The rectangle and the raycasts below read laid-out positions, so both updates have to come
  // first.
  Canvas::RefreshAll();
  Layout::UpdateAll();
  const ClipRect r = UIRenderer::ScreenRectOf(rt);
  if (r.width <= 0 || r.height <= 0) return std::nullopt;
  const Vector2 centre{static_cast<float>(r.x) + static_cast<float>(r.width) / 2.f,
                       static_cast<float>(r.y) + static_cast<float>(r.height) / 2.f};
  if (reaches(EventSystem::Raycast(centre), target)) return centre;
  // Samples the centres of a 6 by 6 grid, which keeps off the edges: a width of 60 is tried at 5,
  // 15, 25, 35, 45 and 55.
  constexpr int kSteps = 6;
  for (int row = 0; row < kSteps; ++row) {
    for (int column = 0; column < kSteps; ++column) {
      const Vector2 at{static_cast<float>(r.x) + static_cast<float>(r.width) *
                                                     (static_cast<float>(column) + 0.5f) / kSteps,
                       static_cast<float>(r.y) + static_cast<float>(r.height) *
                                                     (static_cast<float>(row) + 0.5f) / kSteps};
      if (reaches(EventSystem::Raycast(at), target)) return at;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Vector2> EventSystem::TapPoint(GameObject* target) {
  return FirstPointThatReaches(target, Reaches);
}

std::optional<Vector2> EventSystem::DragPoint(GameObject* target) {
  return FirstPointThatReaches(target, DragReaches);
}

void EventSystem::QueueTap(Vector2 screenPixel) {
  for (auto type : {PointerEvent::Type::Down, PointerEvent::Type::Up}) {
    PointerEvent e;
    e.type = type;
    e.position = screenPixel;
    Input::QueuePointer(e);
  }
}

// True means that a reachable point was found and the tap queued; no handler has run yet.
bool EventSystem::Tap(GameObject* target) {
  const std::optional<Vector2> at = TapPoint(target);
  if (!at) return false;
  QueueTap(*at);
  return true;
}

GameObject* EventSystem::Raycast(Vector2 px) {
  const Vector3 world = Camera::ScreenToWorld(px);
  GameObject* best = nullptr;
  // Rounds down instead of towards zero, so -0.5 becomes pixel -1 and not 0. Clip bounds are half
  // open: x 10 with width 5 takes in pixels 10 to 14.
  const int ix = static_cast<int>(std::floor(px.x)), iy = static_cast<int>(std::floor(px.y));
  UIRenderer::ForEachInDrawOrder([&](GameObject* o, const ClipRect* clip) {
    if (clip && (ix < clip->x || iy < clip->y || ix >= clip->x + clip->width ||
                 iy >= clip->y + clip->height))
      return;
    for (auto& comp : o->components()) {
      if (auto* r = dynamic_cast<SpriteRenderer*>(comp.get())) {
        if (!r->isActiveAndEnabled() || !r->raycastTarget()) continue;
        Vector3 local = o->transform()->LocalToWorld().InverseAffine().MultiplyPoint(world);
        if (r->HitTest({local.x, local.y})) {
          best = o;
          break;
        }
        continue;
      }
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g || !g->enabled() || !g->raycastTarget()) continue;
      // A graphic whose groups let raycasts through is passed over, which leaves a hit further
      // back in place.
      if (!CanvasGroup::BlocksRaycastsOf(o)) continue;
      Vector3 local = o->transform()->LocalToWorld().InverseAffine().MultiplyPoint(world);
      if (g->HitTest({local.x, local.y})) {
        best = o;  // later in draw order is in front
        break;
      }
    }
  });
  return best;
}

void EventSystem::Process() {
  const auto& events = Input::pointerEvents();
  // Without events nothing is recomputed, so hover does not change when an object moves under a
  // resting pointer.
  if (events.empty()) return;
  Canvas::RefreshAll();
  Layout::UpdateAll();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& e = events[i];
    // A run of moves counts as its last one: hover and drag only need where the pointer went.
    if (e.type == PointerEvent::Type::Move && i + 1 < events.size() &&
        events[i + 1].type == PointerEvent::Type::Move && events[i + 1].pointerId == e.pointerId)
      continue;
    // The reference survives the adding of other pointers, since std::map does not move its
    // elements, but not a Reset, which clears the map.
    PointerState& p = S().pointers[e.pointerId];
    switch (e.type) {
      case PointerEvent::Type::Down:
        HandleDown(p, e.position, e.pointerId);
        break;
      case PointerEvent::Type::Move:
        HandleMove(p, e.position, e.pointerId);
        break;
      case PointerEvent::Type::Up:
        HandleUp(p, e.position, e.pointerId);
        break;
      case PointerEvent::Type::Scroll:
        HandleScroll(p, e.position, e.scroll, e.pointerId);
        break;
    }
  }
}

// May be called any number of times, as Canvas::Awake does; the flag keeps the hooks from being
// added twice.
void EventSystem::EnsureHooked() {
  State& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Frame::AddHook(FramePhase::Input, [] { EventSystem::Process(); });
  Frame::AddHook(FramePhase::Reset, [] { EventSystem::Reset(); });
}

GameObject* EventSystem::selected() {
  return S().selected.get();
}
void EventSystem::SetSelected(GameObject* o) {
  S().selected = o;
}
float EventSystem::dragThreshold() {
  return S().dragThreshold;
}
void EventSystem::SetDragThreshold(float px) {
  // At zero, the first move event after a press starts the drag.
  S().dragThreshold = px > 0 ? px : 0;
}

// Forgets presses, hover and selection but keeps the drag threshold and the hooked flag, as the
// hooks stay installed.
void EventSystem::Reset() {
  S().pointers.clear();
  S().selected.reset();
}

// Without a rectangle the pixel position comes back unchanged.
Vector2 ScreenToLocal(const RectTransform* rt, Vector2 px) {
  if (!rt) return px;
  Vector3 local = rt->LocalToWorld().InverseAffine().MultiplyPoint(Camera::ScreenToWorld(px));
  return {local.x, local.y};
}

// Converts a movement, not a point, so MultiplyVector leaves out the translation. Screen y grows
// downwards and world y upwards, hence the sign: at 100 pixels per unit, (50, 20) becomes (0.5,
// -0.2). Without a rectangle the result stays in world units.
Vector2 ScreenDeltaToLocal(const RectTransform* rt, Vector2 d) {
  const float ppu = Camera::pixelsPerUnit();
  Vector3 world{d.x / ppu, -d.y / ppu, 0};
  if (!rt) return {world.x, world.y};
  Vector3 local = rt->LocalToWorld().InverseAffine().MultiplyVector(world);
  return {local.x, local.y};
}

}  // namespace engine
