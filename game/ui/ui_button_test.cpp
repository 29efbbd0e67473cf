/*
 * Checks the button's styling, states, click timing and animation on a virtual clock, and a chat
 * preset button that scrolls its list. The fixture installs one skin and builds a style with known
 * colours, height and pivot; MakeButton makes a button with that style and keeps pointers to its
 * label and pictures. Tests send pointer events straight to the button or deliver a tap without a
 * hit test, then advance the host and compare scales, colours and counters.
 */
#include "game/ui/ui_button.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/game.h"
#include "game/ui/ui_chat_preset_button.h"
#include "game/ui/ui_test_skins.h"

using namespace varnel;
using varnel::testing::StyleWith;

namespace {

constexpr engine::Color kNormal{0.2f, 0.6f, 0.3f, 1};
constexpr engine::Color kDisabled{0.4f, 0.4f, 0.4f, 0.6f};

class UIButtonTest : public ::testing::Test {
 public:
  void SetUp() override {
    varnel::testing::UseOneSkin();
    ButtonStyle entry;
    entry._normalColor = kNormal;
    entry._disabledColor = kDisabled;
    entry._buttonHeight = 84;
    entry._verticalPivot = 0.25f;
    // The buttons share this style object, so a change made through it shows the next time a
    // button styles itself.
    style = StyleWith<UIButtonStyle>(entry);
    style->_spriteName = "ui/button_primary";
  }
  void TearDown() override { GameSkinData::Reset(); }

  // A button with a label, a child picture and one tagged to keep its look.
  UIButton* MakeButton(bool styled = true) {
    // The button wakes when the scope ends on return, so its style and children are in place when
    // it first paints itself.
    engine::BuildScope scope;
    engine::GameObject* o = engine::CreateUIObject("Button");
    // The height of 60 differs from the style's 84, so a test can see that styling changed it.
    engine::RectOf(o)->SetSizeDelta({300, 60});
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::LayoutElement>();
    auto* button = o->AddComponent<UIButton>();
    if (styled) button->_style = style;
    // A second call to MakeButton points label, icon and keeper at the new button's parts, while
    // clicks goes on counting for both.
    label = engine::CreateUIObject("Text", o)->AddComponent<engine::Label>();
    icon = engine::CreateUIObject("Icon", o)->AddComponent<engine::Image>();
    // The badge is added after the icon, so the icon is the first child picture, the one the
    // button fades.
    engine::GameObject* badge = engine::CreateUIObject("Badge", o);
    badge->SetTag(Game::TAG_NONBUTTONCHILDTAG);
    keeper = badge->AddComponent<engine::Image>();
    button->_onButtonPress.Subscribe([this] { ++clicks; });
    return button;
  }

  engine::HeadlessHost host;
  std::shared_ptr<UIButtonStyle> style;
  engine::Label* label = nullptr;
  engine::Image* icon = nullptr;
  engine::Image* keeper = nullptr;
  int clicks = 0;
};

TEST_F(UIButtonTest, StylesItselfFromTheSkinEntry) {
  UIButton* button = MakeButton();
  auto* rect = engine::RectOf(button->gameObject());
  EXPECT_EQ(rect->pivot(), engine::Vector2(0.5f, 0.25f));
  EXPECT_EQ(rect->height(), 84);
  auto* image = button->gameObject()->GetComponent<engine::Image>();
  EXPECT_EQ(image->color(), kNormal);
  ASSERT_TRUE(image->sprite());
  EXPECT_EQ(image->sprite()->name(), "ui/button_primary");
  auto* layout = button->gameObject()->GetComponent<engine::LayoutElement>();
  // The style sets only the height, so the width of 300 from the scene becomes the minimum width.
  EXPECT_EQ(layout->minWidth, 300);
  EXPECT_EQ(layout->minHeight, 84);
}

TEST_F(UIButtonTest, ACapsulePictureKeepsHalfCircleEndsAtAnyWidthAndHeight) {
  UIButton* button = MakeButton();
  auto* image = button->gameObject()->GetComponent<engine::Image>();
  ASSERT_TRUE(image->sprite() && image->sprite()->border().any());
  EXPECT_EQ(image->type(), engine::Image::Type::Sliced);
  const engine::Vector2 sizes[] = {{300, 84}, {560, 84}, {900, 60}, {120, 40}};
  for (engine::Vector2 size : sizes) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    engine::RectOf(button->gameObject())->SetSizeDelta(size);
    // Marks the mesh for rebuilding, so that CachedMesh below gives the shape for the new size.
    image->SetVerticesDirty();
    // The left end's column is as wide as half the height drawn, whatever the width.
    float left = 1e9f, capRight = 1e9f;
    // The first pass finds the left edge. The second finds the nearest column more than 0.5 to its
    // right, which skips the other vertices on the edge itself.
    for (const engine::MeshPart& part : image->CachedMesh(1).parts)
      for (const engine::Vertex& v : part.vertices) left = std::min(left, v.position.x);
    for (const engine::MeshPart& part : image->CachedMesh(1).parts)
      for (const engine::Vertex& v : part.vertices)
        if (v.position.x > left + 0.5f) capRight = std::min(capRight, v.position.x);
    // At 300 by 84 the end is 42 wide, at 120 by 40 it is 20.
    EXPECT_NEAR(capRight - left, size.y / 2, 0.01f);
  }
  // A button whose picture has no border draws it as it is.
  varnel::testing::UseOneSkin({"ui/button_primary", "ui/chat"});
  style->_spriteName = "ui/chat";
  // The same style is handed in again, because SwapStyle is what makes the button read the changed
  // sprite name.
  button->SwapStyle(style);
  ASSERT_TRUE(image->sprite());
  EXPECT_EQ(image->type(), engine::Image::Type::Simple);
}

TEST_F(UIButtonTest, DisabledStatePaintsTheLabelAndPictureAtHalfAlpha) {
  UIButton* button = MakeButton();
  auto* image = button->gameObject()->GetComponent<engine::Image>();
  button->ChangeButtonState(UIButton::ButtonState::Disabled);
  // The image takes the disabled colour with its own alpha of 0.6; the half alpha goes only to the
  // label and the child picture.
  EXPECT_EQ(image->color(), kDisabled);
  EXPECT_EQ(label->color().a, 0.5f);
  EXPECT_EQ(icon->color().a, 0.5f);
  EXPECT_EQ(keeper->color().a, 1.0f);  // tagged to keep its look
  button->ChangeButtonState(UIButton::ButtonState::Enabled);
  EXPECT_EQ(image->color(), kNormal);
  EXPECT_EQ(label->color().a, 1.0f);
  EXPECT_EQ(icon->color().a, 1.0f);

  // Without a style the state is only stored.
  UIButton* plain = MakeButton(false);
  plain->ChangeButtonState(UIButton::ButtonState::Disabled);
  EXPECT_EQ(plain->state(), UIButton::ButtonState::Disabled);
  // This label is the second button's; with no style entry the painting stops before it reaches
  // the label.
  EXPECT_EQ(label->color().a, 1.0f);
}

TEST_F(UIButtonTest, OneClickPerReleaseAfterTheDelayAndNoneWhenDisabled) {
  UIButton* button = MakeButton();
  engine::GameObject* o = button->gameObject();
  int actions = 0;
  button->onButtonPressAction.Subscribe([&] {
    EXPECT_EQ(clicks, actions + 1);  // the scene's handlers first
    ++actions;
  });
  // The second release comes 0.05 s after the first and restarts the 0.1 s delay. 0.09 s later
  // there is still no click; another 0.03 s brings the only one.
  engine::DeliverTapSkippingHitTest(o);
  host.RunFor(0.05);
  engine::DeliverTapSkippingHitTest(o);
  host.RunFor(0.09);
  EXPECT_EQ(clicks, 0);
  host.RunFor(0.03);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(actions, 1);
  // A click left over from the first release would show up in this second.
  host.RunFor(1);
  EXPECT_EQ(clicks, 1);

  // A release after the pointer left the button does not click.
  engine::PointerEventData data;
  button->OnPointerDown(data);
  // Leaving clears the inside flag set by the press, and OnPointerUp schedules nothing without it.
  button->OnPointerExit(data);
  button->OnPointerUp(data);
  host.RunFor(0.5);
  EXPECT_EQ(clicks, 1);

  // A disabled button neither animates nor clicks.
  button->ChangeButtonState(UIButton::ButtonState::Disabled);
  // The press above started a 0.4 s sequence; it must be over, so that a change of scale could
  // come only from the next tap.
  host.RunFor(1);
  const engine::Vector3 scale = o->transform()->localScale();
  engine::DeliverTapSkippingHitTest(o);
  host.RunFor(0.1);
  EXPECT_EQ(o->transform()->localScale(), scale);
  host.RunFor(0.5);
  EXPECT_EQ(clicks, 1);

  button->RemoveAllListeners();
  // Called directly, TriggerClick has no delay and does not look at the state, so it works on this
  // disabled button. Only handlers added by code were removed, so the scene's handler still
  // counts.
  button->TriggerClick();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(actions, 1);
}

TEST_F(UIButtonTest, PressShrinksAndComesBackAndEnablingGrowsItIn) {
  UIButton* button = MakeButton();
  engine::Transform* t = button->transform();
  EXPECT_EQ(t->localScale().y, 0.0f);  // appearing
  // The 0.1 s wait and at most 0.4 s of growth end by 0.5 s, whatever length was drawn.
  host.RunFor(0.6);
  EXPECT_EQ(t->localScale(), engine::Vector3(1, 1, 1));

  engine::PointerEventData data;
  button->OnPointerDown(data);
  float smallest = 1;
  // 30 frames of 1/64 s are about 0.47 s, enough for the whole 0.4 s press. A frame may miss the
  // exact lowest point, hence the tolerance of 0.005.
  for (int i = 0; i < 30; ++i) {
    host.Step();
    smallest = std::min(smallest, t->localScale().x);
  }
  EXPECT_NEAR(smallest, 0.9f, 0.005);
  EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4);

  button->_hasAnimationOnEnable = false;
  button->gameObject()->SetActive(false);
  button->gameObject()->SetActive(true);
  // No time passes after enabling: without the animation the scale must not drop to 0 even for a
  // moment.
  EXPECT_EQ(t->localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(UIButtonTest, HoverShowsTheHoverColourOnlyWhileEnabled) {
  const engine::Color hover{0.3f, 0.8f, 0.4f, 1};
  // The hover colour must differ from the normal one, or the button would show a lighter shade of
  // the normal colour instead.
  style->styles[0]._hoverColor = hover;
  UIButton* button = MakeButton();
  host.Step();
  auto* image = button->gameObject()->GetComponent<engine::Image>();
  engine::PointerEventData data;
  button->OnPointerEnter(data);
  EXPECT_EQ(image->color(), hover);
  button->OnPointerExit(data);
  EXPECT_EQ(image->color(), kNormal);
  button->ChangeButtonState(UIButton::ButtonState::Disabled);
  button->OnPointerEnter(data);
  // Hover paints nothing on a disabled button, so the disabled colour stays.
  EXPECT_EQ(image->color(), kDisabled);
}

TEST_F(UIButtonTest, ChatPresetButtonScrollsItsListWhenDragged) {
  engine::BuildScope scope;
  engine::GameObject* listObject = engine::CreateUIObject("List");
  engine::RectOf(listObject)->SetSizeDelta({400, 400});
  auto* list = listObject->AddComponent<engine::ScrollRect>();
  engine::GameObject* content = engine::CreateUIObject("Content", listObject);
  engine::RectOf(content)->SetSizeDelta({400, 2000});
  list->SetContent(engine::RectOf(content));
  engine::GameObject* o = engine::CreateUIObject("Preset", listObject);
  o->AddComponent<engine::Image>();
  auto* preset = o->AddComponent<UIChatPresetButton>();
  preset->_scrollRect = list;
  list->SetVerticalNormalizedPosition(0.5f);
  host.Step();
  engine::PointerEventData drag;
  // A tenth of the screen height, so the expected result does not depend on the screen's size.
  drag.delta = {0, static_cast<float>(engine::Screen::height()) / 10};
  // One drag event moves the list by 0.15625, from 0.5 to 0.34375, well within the range of 0 to
  // 1.
  preset->OnDrag(drag);
  // (delta / screen height) x (frame time x -100): 0.1 x (1/64 x -100)
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0.5f - 0.1f * 100.0f / 64.0f, 1e-3);
}

}  // namespace
