/*
 * Checks label geometry on a headless 1920x1080 canvas. CachedMesh builds the mesh, which the
 * first test reads directly, while the second reads the glyph rectangles left in lastLayout(). The
 * expected numbers come from the fixture's 300x200 rectangle, centred on the local origin.
 */
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

using namespace engine;

namespace {

// Colours each glyph quad's corners by their index, as a corner gradient does.
class CornerPaint : public MeshModifier {
 public:
  // Corners 0 to 3 get green 0, 0.25, 0.5 and 0.75, which relies on four vertices per glyph.
  void ModifyMesh(Mesh& mesh) override {
    for (auto& part : mesh.parts)
      for (std::size_t i = 0; i < part.vertices.size(); ++i)
        part.vertices[i].color.g = static_cast<float>(i % 4) / 4;
  }
};

class LabelTest : public ::testing::Test {
 protected:
  LabelTest() {
    Screen::SetSize(1920, 1080);
    canvas = CreateCanvas("Canvas");
    GameObject* o = CreateUIObject("Text", canvas->gameObject());
    RectOf(o)->SetSizeDelta({300, 200});
    label = o->AddComponent<Label>();
    label->SetFontSize(40);
  }
  // Declared first, so the host exists before the constructor body creates any objects.
  HeadlessHost host;
  Canvas* canvas = nullptr;
  Label* label = nullptr;
};

TEST_F(LabelTest, GlyphQuadsComeTopLeftFirstAndEffectsSeeThem) {
  label->SetText("AV");
  auto* paint = label->gameObject()->AddComponent<CornerPaint>();
  const Mesh& mesh = label->CachedMesh(1);
  ASSERT_EQ(mesh.parts.size(), 1u);  // both glyphs from one atlas page
  ASSERT_EQ(mesh.parts[0].vertices.size(), 8u);
  const auto& v = mesh.parts[0].vertices;
  // Vertices 1 and 5 are the top-right corners of the first and second quads.
  EXPECT_LT(v[1].position.x, v[5].position.x);  // 'A' before 'V'
  EXPECT_LT(v[0].position.x, v[1].position.x);  // top-left, top-right
  EXPECT_EQ(v[0].position.y, v[1].position.y);
  EXPECT_GT(v[1].position.y, v[2].position.y);  // bottom-right below
  EXPECT_EQ(v[3].position.x, v[0].position.x);  // bottom-left under top-left
  EXPECT_FLOAT_EQ(v[2].color.g, 0.5f);
  paint->SetEnabled(false);  // a disabled effect leaves the colours alone
  EXPECT_FLOAT_EQ(label->CachedMesh(1).parts[0].vertices[2].color.g, 1.0f);
}

TEST_F(LabelTest, WrappingMarginsAndAlignment) {
  label->SetText("one two three four five six seven");
  const Vector2 oneLine = label->PreferredSize(0);
  const Vector2 wrapped = label->PreferredSize(300);
  EXPECT_GT(oneLine.x, 300);
  EXPECT_LE(wrapped.x, 300);
  EXPECT_GT(wrapped.y, oneLine.y * 2);
  label->SetWrap(false);
  EXPECT_NEAR(label->PreferredSize(300).y, oneLine.y, 1e-3);

  label->SetText("Hi");
  label->SetMargins({20, 10, 20, 10});
  label->SetAlignment(TextAlign::Right);
  // Called for its side effect: it lays the text out again so lastLayout() reflects the setters
  // above.
  label->CachedMesh(1);
  // This refers into the stored layout, so it must be read before the next CachedMesh call
  // replaces that layout.
  const Rect& right = label->lastLayout().glyphs.back().rect;
  // The right edge is 150 and the margin 20, so the glyph must end between 122 and 131; the slack
  // allows for space around the glyph's shape.
  EXPECT_LE(right.xMax(), 150 - 20 + 1);  // inside the right margin
  EXPECT_GT(right.xMax(), 150 - 20 - 8);
  EXPECT_LE(label->lastLayout().glyphs.front().rect.yMax(), 100 - 10 + 1);  // below the top margin
  label->SetAlignment(TextAlign::Left);
  label->CachedMesh(1);
  EXPECT_GE(label->lastLayout().glyphs.front().rect.xMin(), -150 + 20 - 1);
}

}  // namespace
