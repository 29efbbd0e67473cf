/*
 * Each frame brings canvases and layouts up to date, hashes what the picture depends on, and
 * rebuilds and presents the draw list only when that hash changed or a redraw was forced.
 * Signature and Build go through the same ForEachInDrawOrder walk, so a new visible property must
 * change a hashed version or be hashed itself, or its change will not show. The static State
 * carries the backend, the list and the last hash between frames. SetBackend installs the frame
 * hooks through EnsureHooked.
 */
#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/frame.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite_renderer.h"

namespace engine {

namespace {
struct State {
  std::unique_ptr<RenderBackend> backend;
  DrawList list;
  std::uint64_t signature = 0;
  bool built = false;
  bool force = true;
  bool hooked = false;
  Color clear{0, 0, 0, 1};
};
// A local static is created on first use, so callers running during static initialisation still
// find it ready.
State& S() {
  static State s;
  return s;
}

// Mixes each value into the running hash, so order counts: swapping two siblings changes the
// result even if their versions stay the same.
struct Hasher {
  std::uint64_t h = 1469598103934665603ULL;
  void Add(std::uint64_t v) {
    h = (h ^ v) * 0x100000001b3ULL;
    h ^= h >> 29;
  }
  void Add(const void* p) { Add(reinterpret_cast<std::uintptr_t>(p)); }
};

// Moves the origin to the window's centre and flips y, which points down in the window. At 50
// pixels per unit in a 960 by 540 window, (1, 1) lands on (530, 220).
Matrix4 WorldToScreen() {
  const float ppu = Camera::pixelsPerUnit();
  Matrix4 m = Matrix4::Scale({ppu, -ppu, 1});
  m.m[12] = Screen::width() * 0.5f;
  m.m[13] = Screen::height() * 0.5f;
  return m;
}

// Rectangles that do not meet give zero size, not a negative one: spans 0..10 and 20..30 give x0 =
// 20, x1 = 10 and width 0.
ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Visits a parent before its children, so children draw over it; an inactive object hides its
// whole subtree. A mask clips the descendants but not its own object. The clip pointer may refer
// to a local of this call, so fn must copy the rectangle if it wants to keep it.
void Walk(GameObject* o, const ClipRect* clip,
          const std::function<void(GameObject*, const ClipRect*)>& fn) {
  if (!o->activeSelf()) return;
  fn(o, clip);
  if (o->childCount() == 0) return;
  ClipRect own;
  const ClipRect* childClip = clip;
  if (auto* mask = o->GetComponent<RectMask>(); mask && mask->enabled()) {
    own = UIRenderer::ScreenRectOf(RectOf(o));
    if (clip) own = Intersect(own, *clip);
    childClip = &own;
  }
  for (std::size_t i = 0; i < o->childCount(); ++i) Walk(o->GetChild(i), childClip, fn);
}

std::uint64_t Signature() {
  Hasher h;
  h.Add(static_cast<std::uint64_t>(Screen::width()) << 32 |
        static_cast<std::uint32_t>(Screen::height()));
  for (Canvas* c : Canvas::ActiveSorted()) {
    h.Add(c);
    h.Add(c->version());
  }
  UIRenderer::ForEachInDrawOrder([&](GameObject* o, const ClipRect*) {
    h.Add(o);
    bool turnsUnseen = false;
    const auto& comps = o->components();
    for (std::size_t i = 1; i < comps.size(); ++i) {  // the first is the transform
      Component* c = comps[i].get();
      if (auto* g = dynamic_cast<Graphic*>(c)) {
        // A disabled component adds a fixed value in place of its version: switching it is
        // noticed, but edits made while it is off cause no redraw.
        h.Add(g->enabled() ? g->version() : ~0ULL);
        // Only a childless object may ignore its turns, since children would visibly swing round
        // with it.
        turnsUnseen = g->rotationInvariant() && o->childCount() == 0;
      } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
        h.Add(cg->enabled() ? cg->version() : ~1ULL);
      } else if (auto* m = dynamic_cast<RectMask*>(c)) {
        // The mask adds only its switch; its rectangle follows the transform, hashed at the end of
        // this walk.
        h.Add(m->enabled() ? 3 : 4);
      } else if (auto* r = dynamic_cast<SpriteRenderer*>(c)) {
        h.Add(r->enabled() ? r->version() : ~2ULL);
        // A world sprite's parents are not walked: their moves count here.
        for (Transform* t = r->transform()->parent(); t; t = t->parent()) h.Add(t->version());
      }
    }
    h.Add(turnsUnseen ? o->transform()->versionIgnoringTurns() : o->transform()->version());
  });
  return h.h;
}

// Turns cached meshes into commands with vertices already in window pixels. Position and group
// alpha are applied here, not in the mesh, so moving or fading an object needs no new mesh.
void Build() {
  State& s = S();
  ++RenderStats::Get().drawListBuilds;
  s.list.width = Screen::width();
  s.list.height = Screen::height();
  s.list.clearColor = s.clear;
  const Matrix4 toScreen = WorldToScreen();
  // Commands of the last build are reused in place, so a rebuild allocates little.
  std::size_t used = 0;
  auto emit = [&](const Mesh& mesh, const Matrix4& m, float alpha, const ClipRect* clip) {
    for (const MeshPart& part : mesh.parts) {
      if (used == s.list.commands.size()) s.list.commands.emplace_back();
      DrawCommand& cmd = s.list.commands[used++];
      cmd.texture = part.texture;
      cmd.indices.assign(part.indices.begin(), part.indices.end());
      cmd.vertices.resize(part.vertices.size());
      for (std::size_t i = 0; i < part.vertices.size(); ++i) {
        const Vertex& v = part.vertices[i];
        Vector3 p = m.MultiplyPoint({v.position.x, v.position.y, 0});
        Color c = v.color;
        c.a *= alpha;
        cmd.vertices[i] = {{p.x, p.y}, c, v.uv};
      }
      cmd.clipped = clip != nullptr;
      // Copied by value, because the pointer is valid only during the walk.
      cmd.clip = clip ? *clip : ClipRect{};
    }
  };
  UIRenderer::ForEachInDrawOrder([&](GameObject* o, const ClipRect* clip) {
    for (auto& comp : o->components()) {
      if (auto* r = dynamic_cast<SpriteRenderer*>(comp.get())) {
        // World sprites take neither a clip nor a canvas group's alpha.
        if (r->isActiveAndEnabled())
          emit(r->CachedMesh(Camera::pixelsPerUnit()), toScreen * o->transform()->LocalToWorld(), 1,
               nullptr);
        continue;
      }
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g || !g->enabled() || g->drawsNothing()) continue;
      const float alpha = CanvasGroup::AlphaOf(o);
      if (alpha <= 0) continue;
      Canvas* canvas = Canvas::Of(o);
      const Mesh& mesh = g->CachedMesh(canvas ? canvas->scaleFactor() : 1);
      emit(mesh, toScreen * o->transform()->LocalToWorld(), alpha, clip);
    }
  });
  // Drops commands left over from a longer earlier build, which would otherwise still be drawn.
  s.list.commands.resize(used);
  s.built = true;
}
}  // namespace

// A null backend is accepted and leaves Render running the layouts only. The redraw is forced
// because a new backend has not been given the current picture.
void UIRenderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
  EnsureHooked();
  S().backend = std::move(backend);
  S().force = true;
}

RenderBackend* UIRenderer::backend() {
  return S().backend.get();
}

void UIRenderer::ForEachInDrawOrder(const std::function<void(GameObject*, const ClipRect*)>& fn) {
  // World sprites go before the canvases of the same or a higher order: behind them.
  std::vector<SpriteRenderer*> sprites = SpriteRenderer::ActiveSorted();
  // Merges two lists that must both be in ascending order. A sprite of order 1 between canvases 0
  // and 5 comes after the first and before the second; one of order 0 comes before both.
  std::size_t next = 0;
  for (Canvas* c : Canvas::ActiveSorted()) {
    for (; next < sprites.size() && sprites[next]->sortingOrder() <= c->sortOrder(); ++next)
      fn(sprites[next]->gameObject(), nullptr);
    Walk(c->gameObject(), nullptr, fn);
  }
  for (; next < sprites.size(); ++next) fn(sprites[next]->gameObject(), nullptr);
}

ClipRect UIRenderer::ScreenRectOf(const RectTransform* rt) {
  if (!rt) return {};
  auto corners = rt->GetWorldCorners();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& c : corners) {
    Vector2 p = Camera::WorldToScreen(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Rounds the edges, not the size, so rectangles sharing an edge stay flush: 10.4 to 20.6 becomes
  // 10 to 21, and a neighbour starting at 20.6 also starts at 21.
  const int ix0 = static_cast<int>(std::floor(x0 + 0.5f)),
            iy0 = static_cast<int>(std::floor(y0 + 0.5f));
  const int ix1 = static_cast<int>(std::floor(x1 + 0.5f)),
            iy1 = static_cast<int>(std::floor(y1 + 0.5f));
  return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

void UIRenderer::Render() {
  State& s = S();
  // Layouts run headless too, so what tests and bots read matches what a window shows.
  Canvas::RefreshAll();
  Layout::UpdateAll();
  if (!s.backend) return;
  // A thinned drawing rate skips frames; what changed meanwhile draws on the next drawn one.
  if (const int every = Application::renderFrameInterval();
      every > 1 && Time::frameCount() % every != 0)
    return;
  // Taken after the layouts, which may still move things. Frames skipped above leave the stored
  // hash alone, so their changes still count as new here.
  const std::uint64_t sig = Signature();
  if (!s.force && s.built && sig == s.signature) return;
  s.signature = sig;
  s.force = false;
  Build();
  s.backend->Present(s.list);
}

// Needs no backend and presents nothing. The returned reference is to the shared list, which the
// next build overwrites.
const DrawList& UIRenderer::BuildNow() {
  Canvas::RefreshAll();
  Layout::UpdateAll();
  S().signature = Signature();
  Build();
  return S().list;
}

const DrawList& UIRenderer::drawList() {
  return S().list;
}
void UIRenderer::ForceRedraw() {
  S().force = true;
}
void UIRenderer::SetClearColor(Color c) {
  S().clear = c;
  // The clear colour is not part of the signature, so the change would go unnoticed without this.
  S().force = true;
}

// The flag makes repeated calls harmless: each hook is added once. The Reset hook leaves the flag,
// the backend and the clear colour as they are and discards only the built picture.
void UIRenderer::EnsureHooked() {
  State& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Frame::AddHook(FramePhase::Draw, [] { UIRenderer::Render(); });
  // A window back from the background may have lost its picture.
  Application::pauseChanged().Subscribe([](bool paused) {
    if (!paused) UIRenderer::ForceRedraw();
  });
  Frame::AddHook(FramePhase::Reset, [] {
    State& st = S();
    st.list.Clear();
    st.built = false;
    st.force = true;
  });
}

}  // namespace engine
