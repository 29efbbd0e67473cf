/*
 * Covers the root scaler and the other parts that adapt a view to its device: the canvas's Expand
 * mode, the safe area, the scroll view reset and the performance controller. Most tests start a
 * headless host, set a screen size or report a device state, then read back what the component
 * wrote. Screen size, safe area override and performance warnings are reached through static
 * calls, so the tests that change them restore them before they end.
 */
#include "game/ui/ui_root_scaler.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "game/ui/adaptive_performance_controller.h"
#include "game/ui/safe_area.h"
#include "platform/device_facts.h"

using namespace varnel;
using O = UIRootScaler::Orientation;

namespace {

// Gives each shape its own number, so a result names the row that was picked.
UIRootScaler::Heights Distinct() {
  UIRootScaler::Heights h;
  h.Eighteen_X_Nine = 1;
  h.Sixteen_X_Nine = 2;
  h.Sixteen_X_Ten = 3;
  h.Four_X_Three = 4;
  h.Three_X_Two = 5;
  h.Nineteen_X_Nine = 6;
  h.Two_X_Three = 7;
  return h;
}

TEST(UIRootScaler, PicksTheHeightOfTheScreenShape) {
  const UIRootScaler::Heights h = Distinct();
  struct Case {
    O orientation;
    int width, height;
    int expected;
  };
  // A square screen reads 1.00, which is in neither table, so it falls back to 2, as does a size
  // of zero. 1080x2340 reads 0.46 and takes the Nineteen_X_Nine row.
  const Case cases[] = {
      {O::Landscape, 2000, 1000, 1}, {O::Landscape, 2080, 1000, 1}, {O::Landscape, 1600, 1000, 3},
      {O::Landscape, 1920, 1080, 2},  // 1.77 after truncation
      {O::Landscape, 1440, 1080, 4}, {O::Landscape, 810, 1000, 5},  {O::Landscape, 1000, 1000, 2},
      {O::portrait, 1080, 2340, 6},  // 9:19.5
      {O::portrait, 1000, 2000, 1},  {O::portrait, 1080, 1440, 4},  {O::portrait, 1000, 1500, 5},
      {O::portrait, 650, 1000, 7},   {O::portrait, 1000, 1600, 3},  {O::portrait, 1080, 1920, 2},
      {O::portrait, 1000, 1000, 2},  {O::portrait, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(UIRootScaler::ReferenceHeightFor(c.orientation, c.width, c.height, h), c.expected);
  }
}

TEST(UIRootScaler, SetsTheCanvasAndAddsTheSafeAreaMargin) {
  engine::HeadlessHost host;
  engine::Screen::SetSize(1080, 2340);  // 9:19.5
  engine::Canvas* canvas = engine::CreateCanvas("Root");
  canvas->SetReferenceResolution({1080, 1920});
  auto* scaler = canvas->gameObject()->AddComponent<UIRootScaler>();
  scaler->orientation = O::portrait;
  scaler->heights.Nineteen_X_Nine = 1920;
  scaler->addSafeAreaMultiplier = true;
  scaler->Apply();
  // The height is the row's 1920 plus the margin of 200. The width stays at the canvas's own 1080,
  // because the scaler is not following the window.
  EXPECT_EQ(canvas->referenceResolution(), engine::Vector2(1080, 2120));
  engine::Screen::SetSize(1920, 1080);
}

TEST(UIRootScaler, FollowsTheWindowsOrientationWhenResized) {
  engine::HeadlessHost host;
  engine::Screen::SetSize(1920, 1080);
  engine::Canvas* canvas = engine::CreateCanvas("Root");
  auto* scaler = canvas->gameObject()->AddComponent<UIRootScaler>();
  scaler->followWindowOrientation = true;
  scaler->portraitHeights.Sixteen_X_Nine = 1920;
  host.Step();
  // 1920x1080 takes the landscape width and the default height of 1080.
  EXPECT_EQ(canvas->referenceResolution(), engine::Vector2(1920, 1080));
  // 720x1280 reads 0.56, so the height comes from Sixteen_X_Nine in portraitHeights and the width
  // from portraitWidth. The resize is only noticed in the next step's Update.
  engine::Screen::SetSize(720, 1280);
  host.Step();
  EXPECT_EQ(scaler->orientation, O::portrait);
  EXPECT_EQ(canvas->referenceResolution(), engine::Vector2(1080, 1920));
  engine::Screen::SetSize(1920, 1080);
}

TEST(Canvas, ExpandKeepsTheWholeReferenceAreaOnScreen) {
  engine::HeadlessHost host;
  engine::Canvas* canvas = engine::CreateCanvas("Root");
  canvas->SetScreenMatchMode(engine::Canvas::ScreenMatchMode::Expand);
  // The sizes are both wider and narrower than 16:9. With a 1920x1080 reference, a 1000x1000
  // window scales by 1000 / 1920, which makes the canvas 1920x1920: the width just fits and the
  // height grows.
  for (auto [w, h] : {std::pair{1920, 1080}, {1000, 1000}, {800, 450}, {720, 1280}, {2560, 1080}}) {
    engine::Screen::SetSize(w, h);
    const engine::Vector2 size = canvas->size();
    // One unit of slack allows for rounding in the scale.
    EXPECT_GE(size.x, 1919.f) << w << "x" << h;
    EXPECT_GE(size.y, 1079.f) << w << "x" << h;
  }
  engine::Screen::SetSize(1920, 1080);
}

// Clears the safe area override and restores the screen size after each test, also when an
// assertion ended it early.
class SafeAreaTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::DeviceFacts::SetSafeAreaOverride(std::nullopt);
    engine::Screen::SetSize(1920, 1080);
  }
  engine::HeadlessHost host_;
};

TEST_F(SafeAreaTest, FitsThePanelAndReappliesOnlyWhenSomethingChanged) {
  engine::Screen::SetSize(1000, 500);
  platform::DeviceFacts::SetSafeAreaOverride(engine::Rect{100, 0, 800, 450});
  engine::GameObject* panel = engine::CreateUIObject("Panel");
  auto* area = panel->AddComponent<SafeArea>();
  engine::RectTransform* rt = engine::RectOf(panel);
  // Anchors are the area's edges as fractions of the screen: 100 / 1000 = 0.1 on the left, (100 +
  // 800) / 1000 = 0.9 on the right and 450 / 500 = 0.9 at the top.
  EXPECT_EQ(rt->anchorMin(), engine::Vector2(0.1f, 0));
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(0.9f, 0.9f));
  // An unchanged area leaves anchors that something else set alone.
  rt->SetAnchors({0, 0}, {1, 1});
  area->Refresh();
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
  // A rotation changes the screen and is applied on the next refresh.
  engine::Screen::SetSize(500, 1000);
  platform::DeviceFacts::SetSafeAreaOverride(engine::Rect{0, 50, 500, 900});
  area->Refresh();
  // Now 50 / 1000 = 0.05 at the bottom and 950 / 1000 = 0.95 at the top, with the full width in
  // use.
  EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0.05f));
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 0.95f));
  // A zero-sized area is skipped rather than collapsing the panel.
  platform::DeviceFacts::SetSafeAreaOverride(engine::Rect{0, 0, 0, 0});
  area->Refresh();
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 0.95f));
}

TEST_F(SafeAreaTest, WithoutConformYKeepsTheFullHeight) {
  engine::Screen::SetSize(1000, 500);
  platform::DeviceFacts::SetSafeAreaOverride(engine::Rect{50, 25, 900, 450});
  engine::GameObject* panel = engine::CreateUIObject("Panel");
  // The panel is switched off while the component is added, so _conformY is already false when the
  // area is first applied.
  panel->SetActive(false);
  auto* area = panel->AddComponent<SafeArea>();
  area->_conformY = false;
  panel->SetActive(true);
  engine::RectTransform* rt = engine::RectOf(panel);
  // Across, 50 / 1000 and 950 / 1000 give 0.05 and 0.95. The area's vertical range of 25 to 475 is
  // ignored.
  EXPECT_EQ(rt->anchorMin(), engine::Vector2(0.05f, 0));
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(0.95f, 1));
}

TEST(ResetScrollView, OpensAtTheStartEachTimeItIsShown) {
  engine::HeadlessHost host;
  engine::GameObject* view = engine::CreateUIObject("View");
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  view->AddComponent<ResetScrollView>();
  scroll->SetNormalizedPosition({0.7f, 0.4f});
  // Switching the view off and on counts as showing it again, which must undo the position set
  // above.
  view->SetActive(false);
  view->SetActive(true);
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST(AdaptivePerformanceController, ThinsDrawingByWarningAndStaysSingle) {
  engine::HeadlessHost host;
  using L = platform::DevicePerformance::WarningLevel;
  platform::DevicePerformance::ResetForTests();
  engine::GameObject::Create("Perf")->AddComponent<AdaptivePerformanceController>();
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(engine::Application::renderFrameInterval(), 1);
  // A second controller must not add a second subscriber or replace the working one.
  auto* second = engine::GameObject::Create("Perf2")->AddComponent<AdaptivePerformanceController>();
  (void)second;
  platform::DevicePerformance::ReportWarning(L::ThrottlingImminent);
  EXPECT_EQ(engine::Application::renderFrameInterval(), 2);  // one subscriber only
  platform::DevicePerformance::ReportWarning(L::Throttling);
  EXPECT_EQ(engine::Application::renderFrameInterval(), 3);
  platform::DevicePerformance::ReportWarning(L::NoWarning);
  EXPECT_EQ(engine::Application::renderFrameInterval(), 1);
  // The step lets the destruction finish before the next warning is reported. The interval was 1
  // by then, so a subscriber left behind would show up as 3.
  engine::Destroy(AdaptivePerformanceController::instance->gameObject());
  host.Step();
  platform::DevicePerformance::ReportWarning(L::Throttling);
  EXPECT_EQ(engine::Application::renderFrameInterval(), 1);  // unregistered when destroyed
  platform::DevicePerformance::ResetForTests();
}

}  // namespace
