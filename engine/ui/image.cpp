/*
 * Turns an image's rectangle, sprite and fill settings into mesh parts. The setters mark the
 * geometry stale only when a value really changes, and Populate does the rest at the next build:
 * it fits the rectangle to the sprite's aspect if asked, fetches a texture for the size drawn,
 * then emits either up to nine quads for a sliced sprite or one fan. The fan starts as a convex
 * outline, which a partial fill clips by a straight line or sweeps as a pie.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Outline of r (counter-clockwise from the lower left), with rounded corners of radius.
std::vector<Vector2> Outline(const Rect& r, float radius) {
  // Half the shorter side is the most a corner can take: 300 x 80 with radius 100 gets 40, a
  // capsule. The size must be positive, which Populate checks first.
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  if (radius <= 0)
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  std::vector<Vector2> pts;
  // About six units of arc a segment, so a wide oval's ends stay round at any size.
  const int kSegments = std::clamp(static_cast<int>(std::ceil(radius * kPi / 2 / 6)), 4, 64);
  // Listed lower right, upper right, upper left, lower left, to match arcs that each start a
  // quarter turn after the last; another order would make the outline cross itself.
  const Vector2 centres[4] = {{r.xMax() - radius, r.yMin() + radius},
                              {r.xMax() - radius, r.yMax() - radius},
                              {r.xMin() + radius, r.yMax() - radius},
                              {r.xMin() + radius, r.yMin() + radius}};
  for (int c = 0; c < 4; ++c) {
    const float start = -kPi / 2 + c * kPi / 2;
    for (int s = 0; s <= kSegments; ++s) {
      const float a = start + (kPi / 2) * s / kSegments;
      pts.push_back({centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
    }
  }
  return pts;
}

// Keeps the part of a convex polygon where dot(p, n) <= d.
std::vector<Vector2> ClipHalfPlane(const std::vector<Vector2>& poly, Vector2 n, float d) {
  std::vector<Vector2> out;
  const std::size_t count = poly.size();
  for (std::size_t i = 0; i < count; ++i) {
    Vector2 a = poly[i], b = poly[(i + 1) % count];
    // Signed distances from the line, negative inside. An edge going from -30 to 10 crosses at t =
    // -30 / -40 = 0.75. A corner exactly on the line can come out twice, which AddFan drops.
    float da = a.x * n.x + a.y * n.y - d, db = b.x * n.x + b.y * n.y - d;
    if (da <= 0) out.push_back(a);
    if ((da < 0) != (db < 0) && da != db) {
      float t = da / (da - db);
      out.push_back(a + (b - a) * t);
    }
  }
  return out;
}

// Where the ray from c along dir leaves a convex polygon around c.
Vector2 RayExit(const std::vector<Vector2>& poly, Vector2 c, Vector2 dir) {
  float best = 1e30f;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    Vector2 a = poly[i] - c, b = poly[(i + 1) % poly.size()] - c;
    Vector2 e = b - a;
    // Solves t * dir = a + u * e with cross products: t is the distance along the ray, u the place
    // on the edge. For dir (1, 0) and an edge from (50, -50) to (50, 50), den is 100, t 50 and u
    // 0.5.
    float den = dir.x * e.y - dir.y * e.x;
    if (std::fabs(den) < 1e-9f) continue;
    float t = (a.x * e.y - a.y * e.x) / den;
    float u = (a.x * dir.y - a.y * dir.x) / den;
    // The slack on u keeps a ray through a corner from slipping between its two edges.
    if (t >= 0 && u >= -1e-5f && u <= 1 + 1e-5f) best = std::min(best, t);
  }
  return best < 1e29f ? c + dir * best : c;
}

// Maps points by their place in the whole rectangle, not in the polygon, so a half-filled image
// shows half the picture instead of squeezing it. v is flipped because local y runs up while v
// runs down from the picture's top.
std::vector<Vector2> Uvs(const std::vector<Vector2>& pts, const Rect& r) {
  std::vector<Vector2> uv;
  uv.reserve(pts.size());
  for (Vector2 p : pts)
    uv.push_back(
        {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? 1 - (p.y - r.y) / r.height : 0});
  return uv;
}
}  // namespace

void Image::SetSprite(SpritePtr sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  Changed();
}
void Image::SetSprite(std::string_view name) {
  SetSprite(name.empty() ? nullptr : Sprites::Get(name));
}
void Image::SetType(Type t) {
  if (t != type_) type_ = t, Changed();
}
void Image::SetFillMethod(FillMethod m) {
  if (m != fillMethod_) fillMethod_ = m, Changed();
}
void Image::SetFillOrigin(int o) {
  if (o != fillOrigin_) fillOrigin_ = o, Changed();
}
void Image::SetFillClockwise(bool cw) {
  if (cw != fillClockwise_) fillClockwise_ = cw, Changed();
}
void Image::SetFillAmount(float a) {
  // Clamped before the comparison, so going from 1 to 1.2 rebuilds nothing.
  a = std::clamp(a, 0.0f, 1.0f);
  if (a != fillAmount_) fillAmount_ = a, Changed();
}
void Image::SetCornerRadius(float r) {
  r = std::max(0.0f, r);
  if (r != cornerRadius_) cornerRadius_ = r, Changed();
}
void Image::SetPreserveAspect(bool v) {
  if (v != preserveAspect_) preserveAspect_ = v, Changed();
}

void Image::Populate(Mesh& mesh, float pixelScale) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (preserveAspect_ && sprite_ && sprite_->width() > 0 && sprite_->height() > 0) {
    const float aspect = static_cast<float>(sprite_->width()) / sprite_->height();
    // The rectangle is too wide for the picture, so height decides: a square sprite in 200 x 100
    // becomes 100 wide, moved in by 50.
    if (r.width / std::max(1e-6f, r.height) > aspect) {
      float w = r.height * aspect;
      r = {r.x + (r.width - w) / 2, r.y, w, r.height};
    } else {
      float h = r.width / aspect;
      r = {r.x, r.y + (r.height - h) / 2, r.width, h};
    }
  }
  if (r.width <= 0 || r.height <= 0) return;
  const int pw = static_cast<int>(std::ceil(r.width * pixelScale));
  const int ph = static_cast<int>(std::ceil(r.height * pixelScale));
  TexturePtr tex;
  if (sprite_) {
    // A sliced sprite keeps its borders at their own size however large the rectangle is, so its
    // texture follows the sprite's size, not the rectangle's.
    tex = type_ == Type::Sliced
              ? sprite_->TextureFor(static_cast<int>(std::ceil(sprite_->width() * pixelScale)),
                                    static_cast<int>(std::ceil(sprite_->height() * pixelScale)))
              : sprite_->TextureFor(pw, ph);
  }
  const Color c = color();

  // A sliced image without a sprite falls through to the plain outline below; with one, corner
  // radius and fill amount play no part.
  if (type_ == Type::Sliced && sprite_) {
    Sprite::Border b = sprite_->border();
    const float sw = static_cast<float>(std::max(1, sprite_->width()));
    const float sh = static_cast<float>(std::max(1, sprite_->height()));
    // A rectangle smaller than the borders shrinks all four by one factor, so that round
    // corners stay round (a capsule drawn lower than its picture keeps half-circle ends).
    const float k = std::min({1.0f, r.width / std::max(1e-6f, b.left + b.right),
                              r.height / std::max(1e-6f, b.bottom + b.top)});
    // With borders of 20 + 20 in a width of 30, k is 0.75: each border takes 15 and the middle
    // column vanishes.
    const float kx = k, ky = k;
    const float xs[4] = {r.xMin(), r.xMin() + b.left * kx, r.xMax() - b.right * kx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.bottom * ky, r.yMax() - b.top * ky, r.yMax()};
    // The cuts in the picture use the unshrunk borders, so a shrunk corner still shows its whole
    // picture.
    const float us[4] = {0, b.left / sw, 1 - b.right / sw, 1};
    const float vs[4] = {1, 1 - b.bottom / sh, b.top / sh, 0};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Skips cells without extent, from a zero border or a middle that was squeezed out.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        Vector2 corners[4] = {
            {xs[i], ys[j]}, {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}};
        Vector2 uvs[4] = {
            {us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
        mesh.AddQuad(tex, corners, uvs, c);
      }
    return;
  }

  std::vector<Vector2> poly = Outline(r, cornerRadius_);
  if (type_ == Type::Filled && fillAmount_ < 1) {
    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal) {
      // Origin 1 fills from the right by keeping x >= some limit, written negated to suit the
      // clip: for x from 0 to 200 and amount 0.25, -x <= -150.
      poly = fillOrigin_ == 1 ? ClipHalfPlane(poly, {-1, 0}, -(r.xMax() - r.width * fillAmount_))
                              : ClipHalfPlane(poly, {1, 0}, r.xMin() + r.width * fillAmount_);
    } else if (fillMethod_ == FillMethod::Vertical) {
      poly = fillOrigin_ == 1 ? ClipHalfPlane(poly, {0, -1}, -(r.yMax() - r.height * fillAmount_))
                              : ClipHalfPlane(poly, {0, 1}, r.yMin() + r.height * fillAmount_);
    } else {
      // A pie from the centre, starting at the origin side and sweeping the fill amount.
      const Vector2 centre = r.center();
      // Origins 0 to 3 start at the bottom, right, top and left. With y up, positive angles turn
      // counter-clockwise, hence the negative sweep for clockwise: origin 2 at 0.25 runs from the
      // top to the right.
      const float startAngle = -kPi / 2 + (fillOrigin_ % 4) * (kPi / 2);
      const float sweep = 2 * kPi * fillAmount_ * (fillClockwise_ ? -1.0f : 1.0f);
      const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 90))));
      // The centre must come first, since AddFan fans around the first point. A pie beyond half a
      // turn is not convex, yet every rim point is visible from the centre, so the triangles still
      // cover it correctly.
      std::vector<Vector2> pie{centre};
      for (int s = 0; s <= steps; ++s) {
        const float a = startAngle + sweep * s / steps;
        pie.push_back(RayExit(poly, centre, {std::cos(a), std::sin(a)}));
      }
      mesh.AddFan(tex, pie, Uvs(pie, r), c);
      return;
    }
  }
  mesh.AddFan(tex, poly, Uvs(poly, r), c);
}

}  // namespace engine
