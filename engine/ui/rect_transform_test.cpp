#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

using namespace engine;

namespace {

class RectTest : public ::testing::Test {
 protected:
  HeadlessHost host;
};

TEST_F(RectTest, AnchorAndPivotCases) {
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, anchored, size;
    Rect expectRect;        // local, relative to the pivot
    Vector2 expectPivotAt;  // in the parent's space (parent 400 x 200 centred)
  };
  const Case cases[] = {
      // centred, fixed size
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
      // lower-left corner anchor, pivot at its own lower-left
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -80}},
      // top-right anchor, pivot top-right
      {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 30}, {-30, -30, 30, 30}, {195, 95}},
      // stretched with insets 10 (size delta -20)
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -90, 380, 180}, {0, 0}},
      // stretched horizontally along the top edge, pivot top-centre
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 40}, {-200, -40, 400, 40}, {0, 90}},
  };
  GameObject* parent = CreateUIObject("Parent");
  RectOf(parent)->SetSizeDelta({400, 200});
  for (const Case& c : cases) {
    GameObject* o = CreateUIObject("Child", parent);
    RectTransform* rt = RectOf(o);
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.anchored);
    rt->SetSizeDelta(c.size);
    Rect r = rt->rect();
    EXPECT_NEAR(r.x, c.expectRect.x, 1e-4);
    EXPECT_NEAR(r.y, c.expectRect.y, 1e-4);
    EXPECT_NEAR(r.width, c.expectRect.width, 1e-4);
    EXPECT_NEAR(r.height, c.expectRect.height, 1e-4);
    Vector3 lp = rt->localPosition();
    EXPECT_NEAR(lp.x, c.expectPivotAt.x, 1e-4);
    EXPECT_NEAR(lp.y, c.expectPivotAt.y, 1e-4);
  }
}

TEST_F(RectTest, OffsetsAndSettingLocalPosition) {
  GameObject* parent = CreateUIObject("Parent");
  RectOf(parent)->SetSizeDelta({400, 200});
  RectTransform* rt = RectOf(CreateUIObject("Cell", parent));
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetPivot({0, 1});
  // Cross-axis padding as the scroll list sets it: 20 left, 30 right.
  rt->SetOffsetMin({20, rt->offsetMin().y});
  rt->SetOffsetMax({-30, rt->offsetMax().y});
  EXPECT_NEAR(rt->rect().width, 350, 1e-4);
  EXPECT_NEAR(rt->offsetMin().x, 20, 1e-4);
  EXPECT_NEAR(rt->offsetMax().x, -30, 1e-4);
  rt->SetLocalPosition({0, 0, 0});
  EXPECT_NEAR(rt->localPosition().x, 0, 1e-4);
  EXPECT_NEAR(rt->localPosition().y, 0, 1e-4);
  EXPECT_NEAR(rt->rect().width, 350, 1e-4);  // moving keeps the size
}

TEST_F(RectTest, WorldUnitsAndReparenting) {
  Screen::SetSize(1920, 1080);
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* panel = CreateUIObject("Panel", canvas->gameObject());
  RectTransform* rt = RectOf(panel);
  rt->SetAnchoredPosition({100, -200});
  Vector3 w = rt->position();
  EXPECT_NEAR(w.x, 1, 1e-5);  // 100 reference pixels per unit
  EXPECT_NEAR(w.y, -2, 1e-5);
  Vector2 px = Camera::WorldToScreen(w);
  EXPECT_NEAR(px.x, 1060, 1e-3);
  EXPECT_NEAR(px.y, 740, 1e-3);

  // Moving 10 units right in the world.
  rt->SetPosition(w + Vector3{10, 0, 0});
  EXPECT_NEAR(rt->anchoredPosition().x, 1100, 1e-2);

  GameObject* other = CreateUIObject("Other", canvas->gameObject());
  RectOf(other)->SetAnchoredPosition({-300, 0});
  panel->SetParent(other, true);  // keeps the world position
  EXPECT_NEAR(rt->position().x, 11, 1e-4);
  panel->SetParent(canvas->gameObject(), false);  // keeps the local values
  EXPECT_NEAR(rt->anchoredPosition().x, 1400, 1e-2);

  // A half-size window keeps the layout in reference pixels.
  Screen::SetSize(960, 540);
  Canvas::RefreshAll();
  EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-6);
  EXPECT_NEAR(RectOf(canvas->gameObject())->rect().height, 1080, 1e-3);
  Screen::SetSize(1920, 1080);
}

TEST_F(RectTest, CornersFollowRotationAndScale) {
  GameObject* o = CreateUIObject("Box");
  RectTransform* rt = RectOf(o);
  rt->SetSizeDelta({200, 100});
  rt->SetLocalEulerAngles({0, 0, 90});
  auto c = rt->GetWorldCorners();  // bottom-left first
  EXPECT_NEAR(c[0].x, 50, 1e-3);
  EXPECT_NEAR(c[0].y, -100, 1e-3);
  rt->SetLocalEulerAngles({0, 0, 0});
  rt->SetLocalScale({2, 2, 1});
  c = rt->GetWorldCorners();
  EXPECT_NEAR(c[2].x, 200, 1e-3);
  EXPECT_NEAR(c[2].y, 100, 1e-3);
}

}  // namespace
