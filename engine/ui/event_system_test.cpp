#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

// Window pixel of a canvas point (reference pixels from the centre, y up) on 1920 x 1080.
Vector2 Px(float x, float y) {
  return {960 + x, 540 - y};
}

class UiInputTest : public ::testing::Test {
 protected:
  UiInputTest() { Screen::SetSize(1920, 1080); }
  HeadlessHost host;

  void Pointer(PointerEvent::Type type, Vector2 at) {
    PointerEvent e;
    e.type = type;
    e.position = at;
    Input::QueuePointer(e);
  }
  void Tap(Vector2 at) {
    Pointer(PointerEvent::Type::Down, at);
    Pointer(PointerEvent::Type::Up, at);
    host.Step();
  }

  GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* o = CreateUIObject(name, parent);
    RectOf(o)->SetAnchoredPosition(pos);
    RectOf(o)->SetSizeDelta(size);
    o->AddComponent<Image>();
    return o;
  }

  // A 400 x 400 vertical list at the centre with content of the given height.
  ScrollRect* MakeList(Canvas* canvas, float contentHeight) {
    GameObject* view = Box("List", canvas->gameObject(), {0, 0}, {400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    RectTransform* content = RectOf(CreateUIObject("Content", view));
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, contentHeight});
    scroll->SetContent(content);
    return scroll;
  }

  Button* MakeButton(const char* name, GameObject* parent, Vector2 pos, int& clicks) {
    GameObject* o = Box(name, parent, pos, {200, 80});
    auto* b = o->AddComponent<Button>();
    b->onClick.Subscribe([&clicks] { ++clicks; });
    return b;
  }
};

TEST_F(UiInputTest, ClickNeedsDownAndUpOnTheSameElement) {
  Canvas* canvas = CreateCanvas("Canvas");
  int a = 0, b = 0;
  MakeButton("A", canvas->gameObject(), {-300, 0}, a);
  Button* bb = MakeButton("B", canvas->gameObject(), {300, 0}, b);
  Tap(Px(-300, 0));
  EXPECT_EQ(a, 1);
  // Down on A, up on B: nobody clicks.
  Pointer(PointerEvent::Type::Down, Px(-300, 0));
  Pointer(PointerEvent::Type::Up, Px(300, 0));
  host.Step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // The up goes to the element that got the down, even when released elsewhere.
  int ups = 0;
  bb->onPointerUp.Subscribe([&](PointerEventData&) { ++ups; });
  Pointer(PointerEvent::Type::Down, Px(300, 0));
  Pointer(PointerEvent::Type::Up, Px(-600, 300));
  host.Step();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(b, 0);
  // Not interactable: no click.
  bb->SetInteractable(false);
  Tap(Px(300, 0));
  EXPECT_EQ(b, 0);
}

TEST_F(UiInputTest, BlockingCanvasGroupStopsTapsToWhatIsBeneath) {
  Canvas* scene = CreateCanvas("Scene", 0);
  int beneath = 0, dialog = 0;
  MakeButton("Play", scene->gameObject(), {0, 0}, beneath);
  Canvas* layer = CreateCanvas("Dialogs", 10);
  GameObject* modal = CreateUIObject("Modal", layer->gameObject());
  RectOf(modal)->Stretch();
  auto* group = modal->AddComponent<CanvasGroup>();
  GameObject* backdrop = Box("Backdrop", modal, {0, 0}, {0, 0});
  RectOf(backdrop)->Stretch();
  MakeButton("Ok", modal, {0, -300}, dialog);

  Tap(Px(0, 0));
  EXPECT_EQ(beneath, 0);  // the backdrop takes it
  Tap(Px(0, -300));
  EXPECT_EQ(dialog, 1);
  EXPECT_EQ(EventSystem::Raycast(Px(0, 0)), backdrop);

  group->SetBlocksRaycasts(false);  // a fading-out dialog lets taps through
  Tap(Px(0, 0));
  EXPECT_EQ(beneath, 1);
  group->SetBlocksRaycasts(true);
  group->SetInteractable(false);  // still blocks, but its own buttons are dead
  Tap(Px(0, -300));
  EXPECT_EQ(dialog, 1);
  Tap(Px(0, 0));
  EXPECT_EQ(beneath, 1);

  // A graphic that is not a raycast target is looked through.
  backdrop->GetComponent<Image>()->SetRaycastTarget(false);
  group->SetInteractable(true);
  Tap(Px(0, 0));
  EXPECT_EQ(beneath, 2);
}

TEST_F(UiInputTest, DragOverAButtonScrollsTheViewAndCancelsTheClick) {
  Canvas* canvas = CreateCanvas("Canvas");
  ScrollRect* scroll = MakeList(canvas, 1200);
  RectTransform* crt = scroll->content();
  GameObject* content = crt->gameObject();
  scroll->inertia = false;
  int clicks = 0;
  MakeButton("Row", content, {0, -100}, clicks);
  std::vector<Vector2> positions;
  scroll->onValueChanged.Subscribe([&](Vector2 p) { positions.push_back(p); });

  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4);  // at the top
  Pointer(PointerEvent::Type::Down, Px(0, 100));
  host.Step();
  Pointer(PointerEvent::Type::Move, Px(0, 150));
  host.Step();
  Pointer(PointerEvent::Type::Move, Px(0, 300));
  Pointer(PointerEvent::Type::Up, Px(0, 300));
  host.Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(crt->anchoredPosition().y, 200, 1e-3);  // dragged up by 200 reference pixels
  ASSERT_FALSE(positions.empty());
  EXPECT_NEAR(positions.back().y, 1 - 200.0f / 800, 1e-4);

  // Setting the position raises the event too.
  positions.clear();
  scroll->SetNormalizedPosition({0, 0});
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_NEAR(positions[0].y, 0, 1e-4);
  EXPECT_NEAR(crt->anchoredPosition().y, 800, 1e-3);

  // With inertia the content glides on after a flick, slowing down.
  scroll->inertia = true;
  scroll->SetNormalizedPosition({0, 1});
  Pointer(PointerEvent::Type::Down, Px(0, 0));
  host.Step();
  Pointer(PointerEvent::Type::Move, Px(0, 40));
  host.Step();
  Pointer(PointerEvent::Type::Move, Px(0, 80));
  Pointer(PointerEvent::Type::Up, Px(0, 80));
  host.Step();
  const float released = crt->anchoredPosition().y;
  host.Step();
  const float glide1 = crt->anchoredPosition().y - released;
  host.RunFor(0.25);
  const float later = crt->anchoredPosition().y;
  host.Step();
  EXPECT_GT(glide1, 0);
  EXPECT_LT(crt->anchoredPosition().y - later, glide1);
  host.RunFor(3);
  EXPECT_EQ(scroll->velocity().y, 0);
  scroll->inertia = false;
  scroll->SetNormalizedPosition({0, 0});

  // Dragged past the end, the elastic pull brings it back.
  scroll->movementType = ScrollRect::Movement::Elastic;
  Pointer(PointerEvent::Type::Down, Px(0, 0));
  host.Step();
  Pointer(PointerEvent::Type::Move, Px(0, 300));
  Pointer(PointerEvent::Type::Up, Px(0, 300));
  host.Step();
  EXPECT_GT(crt->anchoredPosition().y, 800);
  EXPECT_LT(crt->anchoredPosition().y, 1100);  // follows less than the finger
  host.RunFor(2);
  EXPECT_NEAR(crt->anchoredPosition().y, 800, 0.5);
}

// A fling goes on at the finger's mean speed over its last tenth of a second: a steady or a
// slowing finger throws the content at about its own speed, one quick last move does not throw
// it at that move's speed, and a finger that stood still before lifting throws nothing.
TEST_F(UiInputTest, AFlingTakesTheFingersRecentMeanSpeed) {
  struct Case {
    const char* name;
    std::vector<float> moves;  // upward pixels, one move a frame
    int stillFrames;           // frames the finger rests before it lifts
    float minSpeed, maxSpeed;  // reference pixels a second, at release
  };
  constexpr float kFrame = 64;  // frames a second of the headless host
  const Case cases[] = {
      {"steady", std::vector<float>(8, 20), 0, 20 * kFrame * 0.9f, 20 * kFrame * 1.1f},
      {"slowing",
       {50, 50, 50, 50, 5, 5, 5, 5, 5, 5, 5, 5},
       0,
       5 * kFrame * 0.9f,
       5 * kFrame * 1.3f},
      {"quick last move", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 60}, 0, 4 * kFrame, 60 * kFrame / 3},
      {"still before lifting", std::vector<float>(6, 20), 20, 0, 0},
  };
  Canvas* canvas = CreateCanvas("Canvas");
  ScrollRect* scroll = MakeList(canvas, 4000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scroll->StopMovement();
    scroll->SetNormalizedPosition({0, 1});
    float y = -150;
    Pointer(PointerEvent::Type::Down, Px(0, y));
    host.Step();
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
      y += c.moves[i];
      Pointer(PointerEvent::Type::Move, Px(0, y));
      if (i + 1 == c.moves.size() && c.stillFrames == 0) Pointer(PointerEvent::Type::Up, Px(0, y));
      host.Step();
    }
    for (int i = 0; i < c.stillFrames; ++i) host.Step();
    if (c.stillFrames > 0) {
      Pointer(PointerEvent::Type::Up, Px(0, y));
      host.Step();
    }
    EXPECT_FALSE(scroll->dragging());
    // One frame of slowing has passed since the release.
    const float speed = scroll->velocity().y / std::pow(scroll->decelerationRate, 1 / kFrame);
    EXPECT_GE(speed, c.minSpeed);
    EXPECT_LE(speed, c.maxSpeed);
    const float released = scroll->content()->anchoredPosition().y;
    host.RunFor(0.5);
    if (c.maxSpeed == 0) {
      EXPECT_EQ(scroll->content()->anchoredPosition().y, released);
    }
  }
}

TEST_F(UiInputTest, ScrollbarAndScrollViewFollowEachOther) {
  Canvas* canvas = CreateCanvas("Canvas");
  ScrollRect* scroll = MakeList(canvas, 1600);
  GameObject* barObj = Box("Bar", canvas->gameObject(), {220, 0}, {20, 400});
  GameObject* handle = Box("Handle", barObj, {0, 0}, {0, 0});
  RectOf(handle)->SetSizeDelta({0, 0});
  auto* bar = barObj->AddComponent<Scrollbar>();
  bar->SetHandleRect(RectOf(handle));
  scroll->SetVerticalScrollbar(bar);
  EXPECT_NEAR(bar->size(), 0.25f, 1e-5);
  EXPECT_NEAR(bar->value(), 1, 1e-5);
  EXPECT_NEAR(RectOf(handle)->anchorMin().y, 0.75f, 1e-5);

  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(bar->value(), 0.5f, 1e-5);
  // Pressing low on the bar scrolls the view towards its end.
  Tap(Px(220, -150));
  EXPECT_LT(bar->value(), 0.2f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), bar->value(), 1e-4);
}

TEST_F(UiInputTest, InputFieldRefusesFilteredCharactersAndStopsAtItsLimit) {
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* o = Box("Name", canvas->gameObject(), {0, 0}, {400, 80});
  GameObject* text = CreateUIObject("Text", o);
  RectOf(text)->Stretch();
  auto* label = text->AddComponent<Label>();
  auto* field = o->AddComponent<InputField>();
  field->SetTextComponent(label);
  field->SetCharacterLimit(5);
  field->SetFilter([](char32_t c) { return c != U'@'; });
  std::vector<std::string> changes, ends;
  field->onValueChanged.Subscribe([&](const std::string& s) { changes.push_back(s); });
  field->onEndEdit.Subscribe([&](const std::string& s) { ends.push_back(s); });

  Input::QueueText("ignored");  // not focused yet
  host.Step();
  EXPECT_EQ(field->text(), "");
  Tap(Px(0, 0));
  EXPECT_TRUE(field->isFocused());
  Input::QueueText("a@b<ü>");
  host.Step();
  EXPECT_EQ(field->text(), "ab<ü>");  // five characters, seven bytes
  Input::QueueText("z");
  host.Step();
  EXPECT_EQ(field->text(), "ab<ü>");
  EXPECT_EQ(label->richText(), false);
  Input::QueueKey(KeyCode::Backspace, true);
  host.Step();
  Input::QueueKey(KeyCode::Backspace, false);
  host.Step();
  EXPECT_EQ(field->text(), "ab<ü");
  ASSERT_EQ(changes.size(), 2u);

  field->SetValidation(InputField::Validation::Integer);
  field->SetText("");
  Input::QueueText("-1x2");
  host.Step();
  EXPECT_EQ(field->text(), "-12");

  Tap(Px(600, 400));  // pressing elsewhere ends the edit
  EXPECT_FALSE(field->isFocused());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], "-12");
}

TEST_F(UiInputTest, ToggleGroupAndSlider) {
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* tabs = CreateUIObject("Tabs", canvas->gameObject());
  auto* group = tabs->AddComponent<ToggleGroup>();
  Toggle* t1 = Box("T1", tabs, {-200, 0}, {100, 100})->AddComponent<Toggle>();
  Toggle* t2 = Box("T2", tabs, {200, 0}, {100, 100})->AddComponent<Toggle>();
  t1->SetGroup(group);
  t2->SetGroup(group);
  t1->SetIsOn(true);
  Tap(Px(200, 0));
  EXPECT_TRUE(t2->isOn());
  EXPECT_FALSE(t1->isOn());
  Tap(Px(200, 0));  // the last one on stays on
  EXPECT_TRUE(t2->isOn());

  GameObject* s = Box("Volume", canvas->gameObject(), {0, -300}, {400, 40});
  auto* slider = s->AddComponent<Slider>();
  GameObject* fill = Box("Fill", s, {0, 0}, {0, 0});
  RectOf(fill)->Stretch();
  slider->SetFillRect(RectOf(fill));
  slider->SetRange(0, 10);
  slider->SetWholeNumbers(true);
  float last = -1;
  slider->onValueChanged.Subscribe([&](float v) { last = v; });
  Tap(Px(100, -300));                   // three quarters along
  EXPECT_FLOAT_EQ(slider->value(), 8);  // 7.5 rounds to 8
  EXPECT_FLOAT_EQ(last, 8);
  EXPECT_NEAR(RectOf(fill)->anchorMax().x, 0.8f, 1e-6);
}

TEST_F(UiInputTest, LayoutGroupsPlaceTheirChildren) {
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* column = CreateUIObject("Column", canvas->gameObject());
  RectOf(column)->SetSizeDelta({300, 100});
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  v->padding = {10, 10, 20, 0};
  v->spacing = 5;
  auto* fit = column->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  for (int i = 0; i < 3; ++i) {
    GameObject* row = CreateUIObject("Row", column);
    RectOf(row)->SetSizeDelta({100, 40});
  }
  GameObject* tall = CreateUIObject("Tall", column);
  tall->AddComponent<LayoutElement>()->preferredHeight = 70;
  v->childControlHeight = true;
  Layout::UpdateAll();
  EXPECT_NEAR(RectOf(column)->rect().height, 20 + 3 * 40 + 70 + 3 * 5, 1e-3);
  // The third row's top edge lies 20 + 2 * 45 below the column's top.
  RectTransform* third = RectOf(column->GetChild(2));
  EXPECT_NEAR(third->offsetMax().y, -(20 + 2 * 45), 1e-3);

  GameObject* table = CreateUIObject("Table", canvas->gameObject());
  auto* t = table->AddComponent<TableLayoutGroup>();
  t->columnWidths = {200, 100};
  t->columnSpacing = 10;
  t->rowSpacing = 4;
  t->minimumRowHeight = 30;
  for (int i = 0; i < 3; ++i)
    CreateUIObject("Cell", table)->AddComponent<LayoutElement>()->preferredHeight =
        i == 1 ? 50 : 10;
  Layout::UpdateAll();
  EXPECT_NEAR(RectOf(table->GetChild(1))->rect().width, 100, 1e-3);
  EXPECT_NEAR(RectOf(table->GetChild(0))->rect().height, 50, 1e-3);  // row as tall as its tallest
  EXPECT_NEAR(RectOf(table->GetChild(2))->offsetMax().y, -54, 1e-3);
  EXPECT_NEAR(RectOf(table->GetChild(2))->rect().height, 30, 1e-3);  // minimum row height
  EXPECT_NEAR(t->Preferred(1), 50 + 4 + 30, 1e-3);

  GameObject* grid = CreateUIObject("Grid", canvas->gameObject());
  RectOf(grid)->SetSizeDelta({350, 0});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 60};
  g->spacing = {20, 10};
  for (int i = 0; i < 5; ++i) CreateUIObject("Item", grid);
  grid->GetChild(3)->SetActive(false);  // inactive children take no cell
  Layout::UpdateAll();
  EXPECT_NEAR(RectOf(grid->GetChild(2))->offsetMin().x, 240, 1e-3);  // three columns fit in 350
  EXPECT_NEAR(RectOf(grid->GetChild(4))->offsetMin().x, 0, 1e-3);
  EXPECT_NEAR(RectOf(grid->GetChild(4))->offsetMax().y, -70, 1e-3);
  EXPECT_NEAR(g->Preferred(1), 130, 1e-3);
}

}  // namespace
