/*
 * Measures styled text and turns it into glyph quads. The setters call Changed() only when a value
 * really differs, so repeating a value costs nothing. PreferredSize and Populate both take the
 * style with the current colour, parse the text into spans and lay them out inside the margins.
 * The first caches its answer by version and width; the second keeps its layout in layout_, where
 * lastLayout() reads it.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"

namespace engine {

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}
void Label::SetFont(std::string family) {
  if (family != style_.family) style_.family = std::move(family), Changed();
}
void Label::SetFontSize(float size) {
  // Zero and negative sizes are ignored and the old size stays.
  if (size > 0 && size != style_.size) style_.size = size, Changed();
}
void Label::SetFontStyle(int s) {
  if (s != style_.fontStyle) style_.fontStyle = s, Changed();
}
void Label::SetUnderline(bool u) {
  if (u != style_.underline) style_.underline = u, Changed();
}
void Label::SetAlignment(TextAlign a) {
  if (a != style_.align) style_.align = a, Changed();
}
void Label::SetVerticalAlignment(TextVAlign a) {
  if (a != style_.valign) style_.valign = a, Changed();
}
void Label::SetWrap(bool w) {
  if (w != style_.wrap) style_.wrap = w, Changed();
}
void Label::SetRichText(bool r) {
  if (r != style_.richText) style_.richText = r, Changed();
}
void Label::SetLineSpacing(float s) {
  if (s > 0 && s != style_.lineSpacing) style_.lineSpacing = s, Changed();
}
void Label::SetSpriteSet(std::string set) {
  if (set != style_.spriteSet) style_.spriteSet = std::move(set), Changed();
}
void Label::SetMargins(Margins m) {
  if (!(m == margins_)) margins_ = m, Changed();
}

TextStyle Label::StyleWithColor() const {
  TextStyle s = style_;
  s.color = color();
  return s;
}

namespace {
// Window pixels per reference pixel, as drawing uses: the canvas's scale (a widget's own scale
// stretches its glyphs instead of rasterising new ones).
float PixelScaleOf(const Graphic& g) {
  Canvas* c = Canvas::Of(g.gameObject());
  const float s = c ? c->scaleFactor() : 1;
  return s > 0 ? s : 1;
}
}  // namespace

// Only the last width asked for is cached, so alternating between two widths measures each time.
// With width 300 and side margins of 20, text is laid out in 260 and 40 is added back to the
// result.
Vector2 Label::PreferredSize(float width) {
  if (measuredVersion_ == version() && measuredWidth_ == width) return measured_;
  TextStyle s = StyleWithColor();
  float inner = width - margins_.left - margins_.right;
  // No wrapping means a box so wide that lines do not meet its edge. Only the local copy of the
  // style changes.
  if (width <= 0 || !s.wrap) {
    s.wrap = false;
    inner = 1e6f;
  }
  auto spans = ParseRichText(text_, s);
  // The measuring box has no height and perhaps an artificial width, so aligning to its far edges
  // would mean nothing.
  s.valign = TextVAlign::Top;
  s.align = TextAlign::Left;
  TextLayoutResult r = LayoutText(spans, s, {0, 0, inner, 0}, PixelScaleOf(*this));
  measured_ = {r.width + margins_.left + margins_.right, r.height + margins_.top + margins_.bottom};
  measuredVersion_ = version();
  measuredWidth_ = width;
  return measured_;
}

void Label::Populate(Mesh& mesh, float pixelScale) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  ++RenderStats::Get().textLayouts;
  Rect r = rt->rect();
  // Local y points up, so the box starts above the bottom margin and the top margin only reduces
  // its height.
  Rect box{r.x + margins_.left, r.y + margins_.bottom, r.width - margins_.left - margins_.right,
           r.height - margins_.top - margins_.bottom};
  TextStyle s = StyleWithColor();
  layout_ = LayoutText(ParseRichText(text_, s), s, box, pixelScale);
  // Glyph quads in the order top-left, top-right, bottom-right, bottom-left, as mesh effects
  // expect; neighbours on the same atlas page share one part.
  for (const PlacedGlyph& g : layout_.glyphs) {
    // Only the last part is compared, which keeps glyph order; returning to an earlier page starts
    // another part.
    if (mesh.parts.empty() || mesh.parts.back().texture != g.texture) {
      mesh.parts.emplace_back();
      mesh.parts.back().texture = g.texture;
    }
    MeshPart& part = mesh.parts.back();
    // Indices count from the part's own vertices: its second glyph has base 4 and gets 4, 5, 6, 4,
    // 6, 7.
    const int base = static_cast<int>(part.vertices.size());
    const Rect& q = g.rect;
    // uvMin pairs with the top-left corner because v grows downwards while local y grows upwards.
    part.vertices.push_back({{q.xMin(), q.yMax()}, g.color, g.uvMin});
    part.vertices.push_back({{q.xMax(), q.yMax()}, g.color, {g.uvMax.x, g.uvMin.y}});
    part.vertices.push_back({{q.xMax(), q.yMin()}, g.color, g.uvMax});
    part.vertices.push_back({{q.xMin(), q.yMin()}, g.color, {g.uvMin.x, g.uvMax.y}});
    for (int i : {0, 1, 2, 0, 2, 3}) part.indices.push_back(base + i);
  }
  // Underlines follow all glyphs, carry no texture and take the label's colour rather than a
  // span's.
  for (const Rect& u : layout_.underlines) {
    Vector2 corners[4] = {
        {u.xMin(), u.yMin()}, {u.xMin(), u.yMax()}, {u.xMax(), u.yMax()}, {u.xMax(), u.yMin()}};
    Vector2 uvs[4] = {};
    mesh.AddQuad(nullptr, corners, uvs, s.color);
  }
}

}  // namespace engine
