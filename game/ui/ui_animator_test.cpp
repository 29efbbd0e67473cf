// Layout snapshots captured and restored, and the decorative animators on the virtual clock.
#include "game/ui/ui_animator.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_test_skins.h"
#include "game/ui/ui_transform_group.h"

using namespace varnel;

namespace {

class TransformSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override { varnel::testing::UseOneSkin(); }
  void TearDown() override { GameSkinData::Reset(); }

  // A parent with two children, the second with its own child switched off.
  engine::GameObject* MakeTree() {
    engine::BuildScope scope;
    engine::GameObject* root = engine::CreateUIObject("Panel");
    engine::CreateUIObject("A", root);
    engine::GameObject* b = engine::CreateUIObject("B", root);
    engine::CreateUIObject("Hidden", b)->SetActive(false);
    return root;
  }
  // The factor k gives each element its own values: k = 2 puts it at (25, -3) with size (200, 40)
  // and a turn of 20 degrees.
  static void Place(engine::GameObject* o, float k) {
    auto* r = engine::RectOf(o);
    r->SetAnchors({0.1f * k, 0.2f}, {0.5f, 0.25f * k});
    r->SetPivot({0.3f, 0.7f});
    r->SetAnchoredPosition({12.5f * k, -3});
    r->SetSizeDelta({100 * k, 40});
    r->SetLocalScale({1.5f, 0.5f, 1});
    r->SetLocalEulerAngles({0, 0, 10 * k});
  }

  engine::HeadlessHost host;
};

TEST_F(TransformSnapshotTest, AGroupCapturedAndRestoredReturnsToTheCapturedValues) {
  engine::GameObject* root = MakeTree();
  auto* group = root->AddComponent<UITransformGroup>();
  group->_style = std::make_shared<UITransformStyle>();
  // The three are the panel itself, A and B.
  ASSERT_EQ(group->rects().size(), 3u);  // the switched-off child takes no part
  Place(root, 1);
  Place(root->GetChild(0), 2);
  Place(root->GetChild(1), 3);
  // Writes the present placement into the style's first entry as JSON, so the elements have to be
  // placed before this.
  group->CopyTransform();
  const std::string text = group->_style->styles[0]._transformJson;
  // The panel was placed with k = 1, so 12.5 and -3 appear with two decimals.
  EXPECT_NE(text.find("\"anchoredPosition\":\"(12.50, -3.00)\""), std::string::npos) << text;

  // Moves all three elements away from the captured values, so the numbers below can come only
  // from the snapshot.
  for (int i = 0; i < 2; ++i) Place(root->GetChild(static_cast<std::size_t>(i)), 7);
  Place(root, 9);
  group->UpdateTransform();
  auto* a = engine::RectOf(root->GetChild(0));
  // A was captured with k = 2: 12.5 x 2 = 25, and its width is 100 x 2 = 200.
  EXPECT_FLOAT_EQ(a->anchoredPosition().x, 25);
  EXPECT_FLOAT_EQ(a->sizeDelta().x, 200);
  EXPECT_NEAR(a->eulerAngles().z, 30, 0.01);  // world: the parent's 10 and its own 20
  // B was captured with k = 3, which gives 0.1 x 3 = 0.3.
  EXPECT_FLOAT_EQ(engine::RectOf(root->GetChild(1))->anchorMin().x, 0.3f);
  EXPECT_FLOAT_EQ(engine::RectOf(root)->anchorMax().y, 0.25f);

  group->editTransform = true;
  Place(root, 9);
  group->UpdateTransform();
  // With editTransform on, UpdateTransform leaves the new placement alone: 0.25 x 9 = 2.25 stays.
  EXPECT_FLOAT_EQ(engine::RectOf(root)->anchorMax().y, 2.25f);
}

TEST_F(TransformSnapshotTest, ExtraElementsAreIgnoredAndLooseTextReadsTheSame) {
  engine::GameObject* one = MakeTree()->GetChild(0);
  auto* single = one->AddComponent<UITransform>();
  single->_style = std::make_shared<UITransformStyle>();
  // The first position has no brackets and the scale no spaces, yet both must be read. The second
  // entry has no element to go to.
  single->_style->styles[0]._transformJson =
      R"js([{"anchoredPosition":"1.00, 2.00","localScale":"(1,1,1)","sizeDelta":"(30.00, 40.00)"},
          {"anchoredPosition":"(99.00, 99.00)"}])js";
  single->UpdateTransform();
  auto* r = engine::RectOf(one);
  EXPECT_FLOAT_EQ(r->anchoredPosition().x, 1);
  EXPECT_FLOAT_EQ(r->anchoredPosition().y, 2);
  EXPECT_FLOAT_EQ(r->sizeDelta().y, 40);
  EXPECT_FLOAT_EQ(r->pivot().x, 0);  // a missing value reads as zero

  float v[3];
  // The array starts unset, so all three numbers must be written; the unreadable middle part gives
  // 0 and does not shift the third.
  ReadSnapshotVector("(-1.25,abc, 3)", v, 3);
  EXPECT_FLOAT_EQ(v[0], -1.25f);
  EXPECT_FLOAT_EQ(v[1], 0);
  EXPECT_FLOAT_EQ(v[2], 3);
  EXPECT_TRUE(ReadTransformSnapshots("not json").empty());
}

TEST_F(TransformSnapshotTest, AnAnimatorPingPongsWhileEnabledAndStopsAtItsStartWhenDisabled) {
  engine::GameObject* o;
  {
    // The element comes alive when the scope ends, so Play sees the groups filled in after
    // AddComponent.
    engine::BuildScope scope;
    o = engine::CreateUIObject("Glow");
    o->AddComponent<engine::Image>();
    auto* animator = o->AddComponent<UIAnimator>();
    animator->translate = {
        true, {0, 0}, {100, 0}, engine::Ease::Linear, UIAnimator::LoopType::PingPong, 1.0f};
    animator->color = {
        true, {1, 1, 1, 1}, {1, 0, 0, 1}, engine::Ease::Linear, UIAnimator::LoopType::Loop, 0.5f};
  }
  auto* rect = engine::RectOf(o);
  host.RunFor(0.5);
  // One leg of 100 units takes 1 s, so the element is at 50 after 0.5 s and again after 1.5 s. The
  // tolerance of 4 covers two frames of 1/64 s at about 1.6 units each.
  EXPECT_NEAR(rect->anchoredPosition().x, 50, 4);
  host.RunFor(1.0);  // on the way back
  EXPECT_NEAR(rect->anchoredPosition().x, 50, 4);
  o->SetActive(false);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0);
  host.RunFor(0.7);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0);  // no tween left to carry it off
  EXPECT_EQ(o->GetComponent<engine::Image>()->color(), engine::Color::White());

  o->SetActive(true);
  // A quarter of the leg is about 25 units; the bound of 10 only asks that the motion has started
  // again.
  host.RunFor(0.25);
  EXPECT_GT(rect->anchoredPosition().x, 10);
}

TEST_F(TransformSnapshotTest, RotateTransformTurnsAtItsRate) {
  engine::GameObject* o;
  {
    engine::BuildScope scope;
    o = engine::GameObject::Create("Spinner");
    o->AddComponent<RotateTransform>()->Speed = {0, 0, -90};
  }
  host.RunFor(2.0);
  // Two seconds at -90 degrees per second make -180, read back without wrapping to a positive
  // angle; the tolerance of 3 covers two frames of about 1.4 degrees.
  EXPECT_NEAR(o->transform()->localEulerAngles().z, -180, 3);
}

}  // namespace
