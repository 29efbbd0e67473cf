/*
 * Scrolls by changing the content's anchored position, driven by drags, the wheel, attached bars,
 * the normalised setters and LateUpdate. ContentBounds and Offset measure the content in the
 * viewport's space, and the movement code uses them to hold or pull it at the ends. A drag owns
 * the content from OnBeginDrag to OnEndDrag, which leaves velocity_ for LateUpdate to carry on
 * with. Changed passes the new position to the bars and then to listeners, while updatingBars_
 * stops the bars from answering back.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {
// Maps a pull past the end to a smaller shift of the same sign that approaches viewSize but does
// not reach it. A pull of 100 in a view of 400 shows as about 48.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  const float sign = overStretch < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// The usual critically damped spring towards target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // A cheap approximation of exp(-x), which keeps the spring stable over long frames.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target, seen from the side it started on; it then
  // lands exactly there and stops.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  return RectOf(gameObject());
}

void ScrollRect::SetViewport(RectTransform* rt) {
  viewport_ = rt;
  if (rt && !rt->gameObject()->GetComponent<RectMask>()) rt->gameObject()->AddComponent<RectMask>();
}

// Masks the default viewport, which does not pass through SetViewport.
void ScrollRect::Awake() {
  if (RectTransform* v = viewport(); v && !v->gameObject()->GetComponent<RectMask>())
    v->gameObject()->AddComponent<RectMask>();
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* c = content_.get();
  RectTransform* v = viewport();
  if (!c || !v) return {};
  // Content corners carried into the viewport's space.
  Matrix4 toView = v->LocalToWorld().InverseAffine() * c->LocalToWorld();
  // Starts inside out, so the first corner sets both ends. Using all four corners gives the
  // enclosing box even when the content is rotated or scaled.
  Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (const Vector3& corner : c->GetLocalCorners()) {
    Vector3 p = toView.MultiplyPoint(corner);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

// Returns the correction to add after moving by delta, not the overshoot itself. With a view from
// -100 to 100 and content from -380 to 120, a delta of -50 puts the content's top at 70, so the
// result is +30. An axis that is switched off gives 0.
Vector2 ScrollRect::Offset(Vector2 delta) const {
  Vector2 off;
  if (movementType == Movement::Unrestricted || !content_) return off;
  Bounds b = ContentBounds();
  Rect view = viewport()->rect();
  const float mins[2] = {b.min.x + delta.x, b.min.y + delta.y};
  const float maxs[2] = {b.max.x + delta.x, b.max.y + delta.y};
  const float vmin[2] = {view.xMin(), view.yMin()};
  const float vmax[2] = {view.xMax(), view.yMax()};
  float o[2] = {0, 0};
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    const float size = maxs[a] - mins[a], vsize = vmax[a] - vmin[a];
    if (size <= vsize) {
      // Content smaller than the view rests at the view's start (top for vertical lists).
      o[a] = a == 0 ? vmin[a] - mins[a] : vmax[a] - maxs[a];
    } else if (mins[a] > vmin[a]) {
      o[a] = vmin[a] - mins[a];
    } else if (maxs[a] < vmax[a]) {
      o[a] = vmax[a] - maxs[a];
    }
  }
  off = {o[0], o[1]};
  return off;
}

// Adds a distance measured in the viewport's space straight to the anchored position, which
// assumes the content's parent shares the viewport's scale and rotation.
void ScrollRect::MoveContentBy(Vector2 delta) {
  RectTransform* c = content_.get();
  if (!c || (delta.x == 0 && delta.y == 0)) return;
  c->SetAnchoredPosition(c->anchoredPosition() + delta);
}

// The room is how far the content can travel. Content 500 high in a view of 200 has room 300; with
// its bottom 280 below the view's bottom the position is about 0.93. Content pulled past an end
// gives values outside 0..1, and content without room gives only 0 or 1.
Vector2 ScrollRect::normalizedPosition() const {
  if (!content_) return {};
  Bounds b = ContentBounds();
  Rect view = viewport()->rect();
  auto axis = [&](float cmin, float cmax, float vmin, float vmax) {
    const float room = (cmax - cmin) - (vmax - vmin);
    if (room <= 0) return vmin > cmin ? 1.0f : 0.0f;
    return (vmin - cmin) / room;
  };
  return {axis(b.min.x, b.max.x, view.xMin(), view.xMax()),
          axis(b.min.y, b.max.y, view.yMin(), view.yMax())};
}

void ScrollRect::SetAxis(int a, float value) {
  if (!content_) return;
  Bounds b = ContentBounds();
  Rect view = viewport()->rect();
  const float cmin = a == 0 ? b.min.x : b.min.y, cmax = a == 0 ? b.max.x : b.max.y;
  const float vmin = a == 0 ? view.xMin() : view.yMin(), vmax = a == 0 ? view.xMax() : view.yMax();
  const float room = (cmax - cmin) - (vmax - vmin);
  const float targetMin = vmin - value * room;
  const float d = targetMin - cmin;
  MoveContentBy(a == 0 ? Vector2{d, 0} : Vector2{0, d});
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetAxis(0, p.x);
  SetAxis(1, p.y);
  // Leftover fling speed would otherwise carry the content away from the position just set.
  velocity_ = {};
  Changed();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  SetAxis(0, v);
  velocity_.x = 0;
  Changed();
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  SetAxis(1, v);
  velocity_.y = 0;
  Changed();
}

// Bars are updated before the event, so listeners find them matching the view. There is no
// comparison with the old position, so setting the same one raises the event again.
void ScrollRect::Changed() {
  const Vector2 p = normalizedPosition();
  lastPosition_ = content_ ? content_->anchoredPosition() : Vector2{};
  UpdateBars();
  onValueChanged.Raise(p);
}

void ScrollRect::AttachBar(Ref<Scrollbar>& slot, Scrollbar* bar, int axis) {
  slot = bar;
  // Dropped before the new bar is looked at, so a replaced bar, or one detached with nullptr, no
  // longer moves the view.
  barSubscriptions_[axis].Reset();
  if (!bar) return;
  barSubscriptions_[axis] = Event<float>::Subscription(bar->onValueChanged, [this, axis](float v) {
    if (updatingBars_) return;  // the bar only follows the view here
    if (axis == 0)
      SetHorizontalNormalizedPosition(v);
    else
      SetVerticalNormalizedPosition(v);
  });
  UpdateBars();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
  AttachBar(bars_[0], bar, 0);
}
void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
  AttachBar(bars_[1], bar, 1);
}

void ScrollRect::UpdateBars() {
  if (!content_ || (!bars_[0] && !bars_[1])) return;
  const Bounds b = ContentBounds();
  const Rect view = viewport()->rect();
  const Vector2 p = normalizedPosition();
  // SetValue below raises the bar's event, which leads back into this class. Without the flag, the
  // bar's value, clamped to 0..1, would be written to the content and undo an elastic pull past
  // the end.
  updatingBars_ = true;
  for (int a = 0; a < 2; ++a) {
    Scrollbar* bar = bars_[a].get();
    if (!bar) continue;
    const float contentSize = a == 0 ? b.max.x - b.min.x : b.max.y - b.min.y;
    const float viewSize = a == 0 ? view.width : view.height;
    // Content 500 long in a view of 200 gives a handle of 0.4; empty content fills the bar instead
    // of dividing by zero.
    bar->SetSize(contentSize > 0 ? std::clamp(viewSize / contentSize, 0.0f, 1.0f) : 1);
    bar->SetValue(a == 0 ? p.x : p.y);
  }
  updatingBars_ = false;
}

// Stops a running fling and records the starting point as the first sample, which DragVelocity
// needs as its base.
void ScrollRect::OnBeginDrag(PointerEventData&) {
  if (!content_ || !isActiveAndEnabled()) return;
  dragging_ = true;
  velocity_ = {};
  dragOffset_ = {};
  contentStart_ = content_->anchoredPosition();
  samples_.clear();
  samples_.push_back({Time::unscaledTime(), contentStart_});
}

void ScrollRect::OnDrag(PointerEventData& d) {
  if (!dragging_ || !content_) return;
  Vector2 delta = ScreenDeltaToLocal(viewport(), d.delta);
  dragOffset_ = dragOffset_ + delta;
  Vector2 move{horizontal ? dragOffset_.x : 0, vertical ? dragOffset_.y : 0};
  // Built from the drag's start and its whole unresisted distance, so the resistance is worked out
  // afresh on each move and does not compound.
  Vector2 target = contentStart_ + move;
  const Vector2 now = content_->anchoredPosition();
  Vector2 off = Offset(target - now);
  if (movementType == Movement::Elastic) {
    const Rect view = viewport()->rect();
    // Pulled past an end, the content follows the finger less and less.
    if (off.x != 0) target.x += off.x - RubberDelta(off.x, view.width);
    // With a pull 100 past the top in a view of 400, off.y is 100 and 52 is taken back, leaving
    // 48.
    if (off.y != 0) target.y += off.y - RubberDelta(off.y, view.height);
  } else if (movementType == Movement::Clamped) {
    target = target + off;
  }
  if (!(target == now)) {
    MoveContentBy(target - now);
    const double time = Time::unscaledTime();
    samples_.push_back({time, content_->anchoredPosition()});
    // Only the newest sample from before the window is still needed.
    std::size_t stale = 0;
    while (stale + 1 < samples_.size() && samples_[stale + 1].time <= time - flingWindow) ++stale;
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(stale));
    velocity_ = DragVelocity(time);
    Changed();
  }
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  // Measured again at release because OnDrag adds no sample while the content stands still. If the
  // last move is older than flingWindow, its sample becomes the start and the speed is 0.
  if (dragging_ && content_) velocity_ = DragVelocity(Time::unscaledTime());
  dragging_ = false;
  samples_.clear();
}

// With a window of 0.1 and samples 0 at 0.85 s, 30 at 0.95 s and 50 at 1.00 s, the start is the
// first sample and the span is cut to 0.1, giving a speed of 500 at 1.00 s.
Vector2 ScrollRect::DragVelocity(double now) const {
  if (samples_.empty() || !content_) return {};
  // The content stands where the last sample at or before a moment put it.
  const double from = now - flingWindow;
  const DragSample* start = &samples_.front();
  for (const DragSample& s : samples_)
    if (s.time <= from) start = &s;
  // A move within one frame covers that frame: a drag begun and moved in one frame has speed.
  const double span = std::max(now - std::max(start->time, from),
                               std::min<double>(Time::unscaledDeltaTime(), flingWindow));
  if (span <= 0) return {};
  return (content_->anchoredPosition() - start->position) * static_cast<float>(1 / span);
}

void ScrollRect::OnScroll(PointerEventData& d) {
  if (!content_) return;
  Vector2 delta{
      horizontal && !vertical ? d.delta.y * scrollSensitivity : d.delta.x * scrollSensitivity,
      vertical ? -d.delta.y * scrollSensitivity : 0};
  Vector2 off = Offset(delta);
  // Only clamped content is held at the end here; elastic content may pass it and is sprung back
  // by LateUpdate.
  if (movementType == Movement::Clamped) delta = delta + off;
  MoveContentBy(delta);
  Changed();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c || dragging_) return;
  const float dt = static_cast<float>(Time::unscaledDeltaTime());
  if (dt <= 0) return;
  Vector2 off = Offset({});
  Vector2 pos = c->anchoredPosition();
  const Vector2 start = pos;
  float p[2] = {pos.x, pos.y}, v[2] = {velocity_.x, velocity_.y}, o[2] = {off.x, off.y};
  for (int a = 0; a < 2; ++a) {
    if (movementType == Movement::Elastic && o[a] != 0) {
      // The spring takes over the fling's speed, so content arriving fast runs on past the end
      // before it returns.
      p[a] = SmoothDamp(p[a], p[a] + o[a], v[a], elasticity, dt);
      if (std::fabs(v[a]) < 1) v[a] = 0;
    } else if (inertia) {
      // The power of dt makes the slowing independent of frame rate: at the default 0.135, a speed
      // of 1000 falls to 135 after one second. Speeds below 1 are cut to 0 so the content comes to
      // rest.
      v[a] *= std::pow(decelerationRate, dt);
      if (std::fabs(v[a]) < 1) v[a] = 0;
      p[a] += v[a] * dt;
    } else {
      v[a] = 0;
    }
  }
  velocity_ = {v[0], v[1]};
  pos = {p[0], p[1]};
  if (movementType == Movement::Clamped) {
    c->SetAnchoredPosition(pos);
    pos = pos + Offset({});
  }
  if (!(pos == start)) {
    c->SetAnchoredPosition(pos);
    Changed();
  }
}

}  // namespace engine
