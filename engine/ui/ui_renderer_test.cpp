#include "engine/ui/ui_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/assets/fonts.h"
#include "engine/assets/sprites.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

constexpr int kW = 960, kH = 540;  // canvas scale 0.5

// Window pixel of a canvas point (reference pixels from the centre, y up).
int PxX(float x) {
  return static_cast<int>(kW / 2 + x * 0.5f);
}
int PxY(float y) {
  return static_cast<int>(kH / 2 - y * 0.5f);
}

int R(std::uint32_t p) {
  return p >> 24;
}
int G(std::uint32_t p) {
  return (p >> 16) & 0xFF;
}
int B(std::uint32_t p) {
  return (p >> 8) & 0xFF;
}

const char* kCoinSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
    "<circle cx='32' cy='32' r='30' fill='#f2c200' stroke='#8a6d00' stroke-width='4'/></svg>";

const char* kFrameSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
    "<rect x='4' y='4' width='56' height='56' fill='#a0d0ff' stroke='#900000' "
    "stroke-width='8'/></svg>";

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    Screen::SetSize(kW, kH);
    auto backend = std::make_unique<OffscreenBackend>();
    offscreen = backend.get();
    UIRenderer::SetBackend(std::move(backend));
    UIRenderer::SetClearColor({0.08f, 0.3f, 0.2f, 1});
    Sprites::Add(Sprite::FromSvg("test/coin", kCoinSvg));
    Sprites::RegisterSet("icons", {"test/coin"});
    auto frame = Sprite::FromSvg("test/frame", kFrameSvg);
    frame->SetBorder({16, 16, 16, 16});
    Sprites::Add(frame);
  }
  ~RenderTest() override {
    UIRenderer::SetBackend(nullptr);
    Screen::SetSize(1920, 1080);
  }

  GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size, Color c) {
    GameObject* o = CreateUIObject(name, parent);
    RectOf(o)->SetAnchoredPosition(pos);
    RectOf(o)->SetSizeDelta(size);
    o->AddComponent<Image>()->SetColor(c);
    return o;
  }
  Label* Text(GameObject* parent, const std::string& text, float size, Color c) {
    GameObject* o = CreateUIObject("Text", parent);
    RectOf(o)->Stretch();
    auto* l = o->AddComponent<Label>();
    l->SetText(text);
    l->SetFontSize(size);
    l->SetColor(c);
    l->SetAlignment(TextAlign::Center);
    l->SetVerticalAlignment(TextVAlign::Middle);
    return l;
  }

  HeadlessHost host;
  OffscreenBackend* offscreen = nullptr;
};

TEST_F(RenderTest, EveryWidgetOffscreenWithPixelProbes) {
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* root = canvas->gameObject();

  // A white panel the modal's backdrop will darken.
  Box("Panel", root, {-600, 250}, {400, 300}, Color::White());
  // A half-filled progress bar on a grey track.
  GameObject* track = Box("Track", root, {-600, -100}, {400, 40}, {0.3f, 0.3f, 0.3f, 1});
  GameObject* bar = Box("Bar", track, {0, 0}, {0, 0}, {0.9f, 0.1f, 0.1f, 1});
  RectOf(bar)->Stretch();
  auto* barImage = bar->GetComponent<Image>();
  barImage->SetType(Image::Type::Filled);
  barImage->SetFillMethod(Image::FillMethod::Horizontal);
  barImage->SetFillAmount(0.5f);
  // A radial timer and a rounded button with a label.
  GameObject* ring = Box("Timer", root, {-600, -350}, {160, 160}, {0.2f, 0.6f, 1, 1});
  ring->GetComponent<Image>()->SetType(Image::Type::Filled);
  ring->GetComponent<Image>()->SetFillMethod(Image::FillMethod::Radial360);
  ring->GetComponent<Image>()->SetFillOrigin(2);
  ring->GetComponent<Image>()->SetFillAmount(0.75f);
  GameObject* button = Box("Button", root, {0, 300}, {360, 110}, {0.1f, 0.2f, 0.6f, 1});
  button->GetComponent<Image>()->SetCornerRadius(30);
  button->AddComponent<Button>();
  Label* buttonText = Text(button, "PLAY", 56, {1, 1, 0, 1});
  buttonText->SetFontStyle(kFontBold);
  // Rich text with an inline picture, wrapped.
  GameObject* note = Box("Note", root, {0, 80}, {520, 200}, {0.15f, 0.15f, 0.15f, 1});
  Label* rich = Text(note,
                     "Bid <color=#ff8000>85</color> with <b>trump</b> <i>red</i> <sprite=0> "
                     "<size=150%>big</size> and <u>underlined</u>",
                     34, Color::White());
  rich->SetSpriteSet("icons");
  rich->SetMargins({10, 10, 10, 10});
  // Toggle, slider, input field.
  GameObject* toggle = Box("Toggle", root, {-100, -150}, {60, 60}, {0.9f, 0.9f, 0.9f, 1});
  GameObject* check = Box("Check", toggle, {0, 0}, {40, 40}, {0.1f, 0.7f, 0.2f, 1});
  auto* t = toggle->AddComponent<Toggle>();
  t->SetGraphic(check->GetComponent<Image>());
  t->SetIsOn(true);
  GameObject* sliderObj = Box("Slider", root, {200, -150}, {400, 20}, {0.4f, 0.4f, 0.4f, 1});
  GameObject* fill = Box("Fill", sliderObj, {0, 0}, {0, 0}, {1, 0.6f, 0, 1});
  RectOf(fill)->Stretch();
  GameObject* handle = Box("Handle", sliderObj, {0, 0}, {30, 50}, Color::White());
  auto* slider = sliderObj->AddComponent<Slider>();
  slider->SetFillRect(RectOf(fill));
  slider->SetHandleRect(RectOf(handle));
  slider->SetValue(0.3f);
  GameObject* fieldObj = Box("Field", root, {100, -300}, {500, 70}, Color::White());
  Label* fieldText = Text(fieldObj, "", 36, Color::Black());
  fieldText->SetAlignment(TextAlign::Left);
  fieldText->SetMargins({12, 0, 12, 0});
  auto* field = fieldObj->AddComponent<InputField>();
  field->SetTextComponent(fieldText);
  field->SetText("Player_7");
  // A scroll list of rows in a masked viewport.
  GameObject* list = Box("List", root, {650, 0}, {400, 600}, {0.2f, 0.2f, 0.25f, 1});
  auto* scroll = list->AddComponent<ScrollRect>();
  GameObject* content = CreateUIObject("Content", list);
  RectOf(content)->SetAnchors({0, 1}, {1, 1});
  RectOf(content)->SetPivot({0.5f, 1});
  RectOf(content)->SetSizeDelta({0, 0});
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->spacing = 10;
  column->padding = {10, 10, 10, 10};
  column->childControlWidth = true;
  column->childForceExpandWidth = true;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  for (int i = 0; i < 12; ++i) {
    GameObject* row = Box("Row", content, {0, 0}, {0, 90}, {0.35f + 0.04f * i, 0.3f, 0.5f, 1});
    Text(row, "Row " + std::to_string(i + 1), 32, Color::White());
  }
  scroll->SetContent(RectOf(content));
  scroll->SetNormalizedPosition({0, 1});

  // A sliced frame keeps its border thin however wide it is drawn.
  GameObject* framed = Box("Framed", root, {350, -440}, {400, 80}, Color::White());
  framed->GetComponent<Image>()->SetSprite("test/frame");
  framed->GetComponent<Image>()->SetType(Image::Type::Sliced);
  // A coin drawn in the world, one unit wide.
  GameObject* coin = GameObject::Create("Coin");
  coin->transform()->SetPosition({-3.5f, -3.8f, 0});
  coin->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Get("test/coin"));
  coin->GetComponent<SpriteRenderer>()->SetSize({1, 1});

  // The modal layer, hidden for the first picture.
  Canvas* dialogs = CreateCanvas("Dialogs", 10);
  GameObject* modal = CreateUIObject("Modal", dialogs->gameObject());
  RectOf(modal)->Stretch();
  modal->AddComponent<CanvasGroup>();
  GameObject* backdrop = Box("Backdrop", modal, {0, 0}, {0, 0}, {0, 0, 0, 0.5f});
  RectOf(backdrop)->Stretch();
  GameObject* dialog = Box("Dialog", modal, {0, 0}, {700, 360}, {0.95f, 0.95f, 0.9f, 1});
  dialog->GetComponent<Image>()->SetCornerRadius(24);
  Text(dialog, "Leave the table?", 48, {0.1f, 0.1f, 0.1f, 1});
  modal->SetActive(false);

  host.Step();
  ASSERT_TRUE(offscreen->SavePng("ui_widgets.png"));

  // The bar: red on its first half, the grey track on the second.
  const int barY = PxY(-100);
  EXPECT_GT(R(offscreen->PixelAt(PxX(-700), barY)), 200);
  EXPECT_LT(G(offscreen->PixelAt(PxX(-700), barY)), 60);
  EXPECT_LT(R(offscreen->PixelAt(PxX(-500), barY)), 100);
  int red = 0;
  for (int x = PxX(-800); x < PxX(-400); ++x) red += R(offscreen->PixelAt(x, barY)) > 200;
  EXPECT_NEAR(red, (PxX(-400) - PxX(-800)) / 2, 2);

  // The label's ink (yellow) lies inside the button's rectangle, and there is some.
  int ink = 0, outside = 0;
  for (int y = PxY(420); y < PxY(180); ++y)
    for (int x = PxX(-260); x < PxX(260); ++x) {
      std::uint32_t p = offscreen->PixelAt(x, y);
      if (R(p) > 200 && G(p) > 200 && B(p) < 80) {
        ++ink;
        if (x < PxX(-180) || x > PxX(180) || y < PxY(355) || y > PxY(245)) ++outside;
      }
    }
  EXPECT_GT(ink, 200);
  EXPECT_EQ(outside, 0);

  // The toggle's check shows; the list is clipped to its viewport (no row below it).
  EXPECT_GT(G(offscreen->PixelAt(PxX(-100), PxY(-150))), 150);
  EXPECT_EQ(offscreen->PixelAt(PxX(650), PxY(-320)), offscreen->PixelAt(PxX(650), PxY(-400)));

  // The sliced frame: its red border is 16 reference pixels (8 window pixels) at either size.
  const int frameY = PxY(-440), frameLeft = PxX(150);
  EXPECT_GT(R(offscreen->PixelAt(frameLeft + 2, frameY)), 120);
  EXPECT_LT(B(offscreen->PixelAt(frameLeft + 2, frameY)), 60);
  EXPECT_GT(B(offscreen->PixelAt(frameLeft + 10, frameY)), 200);
  // The world coin sits at its world position.
  const std::uint32_t coinPixel = offscreen->PixelAt(PxX(-350), PxY(-380));
  EXPECT_GT(R(coinPixel), 200);
  EXPECT_GT(G(coinPixel), 150);
  EXPECT_LT(B(coinPixel), 60);

  const std::uint32_t panelBefore = offscreen->PixelAt(PxX(-600), PxY(250));
  EXPECT_EQ(R(panelBefore), 255);
  modal->SetActive(true);
  host.Step();
  ASSERT_TRUE(offscreen->SavePng("ui_widgets_modal.png"));
  const std::uint32_t panelAfter = offscreen->PixelAt(PxX(-600), PxY(250));
  EXPECT_NEAR(R(panelAfter), 128, 3);  // half-black backdrop over white
}

TEST_F(RenderTest, AnUnchangedFrameDoesNoWorkAndAChangedLabelRendersOnlyItself) {
  Canvas* canvas = CreateCanvas("Canvas");
  Label* labels[4] = {};
  for (int i = 0; i < 4; ++i) {
    GameObject* b = Box("Cell", canvas->gameObject(), {-600.0f + 400 * i, 0}, {300, 100},
                        {0.2f, 0.2f, 0.5f, 1});
    labels[i] = Text(b, "Score " + std::to_string(i * 10), 40, Color::White());
  }
  host.Step();
  RenderStats& s = RenderStats::Get();
  const RenderStats before = s;
  host.RunFor(0.5);
  EXPECT_EQ(s.drawListBuilds, before.drawListBuilds);
  EXPECT_EQ(s.glyphsRasterised, before.glyphsRasterised);
  EXPECT_EQ(s.texturesCreated, before.texturesCreated);
  EXPECT_EQ(s.framesPresented, before.framesPresented);
  EXPECT_EQ(s.meshBuilds, before.meshBuilds);

  labels[2]->SetText("Score 21");  // '1' may be a new glyph; the rest are cached
  host.Step();
  EXPECT_EQ(s.drawListBuilds, before.drawListBuilds + 1);
  EXPECT_EQ(s.textLayouts, before.textLayouts + 1);
  EXPECT_EQ(s.meshBuilds, before.meshBuilds + 1);
  EXPECT_LE(s.glyphsRasterised, before.glyphsRasterised + 1);
  EXPECT_EQ(s.framesPresented, before.framesPresented + 1);

  // Moving a panel rebuilds the list but no mesh or glyph.
  const RenderStats moved = s;
  RectOf(canvas->gameObject()->GetChild(0))->SetAnchoredPosition({-650, 0});
  host.Step();
  EXPECT_EQ(s.drawListBuilds, moved.drawListBuilds + 1);
  EXPECT_EQ(s.meshBuilds, moved.meshBuilds);
  EXPECT_EQ(s.glyphsRasterised, moved.glyphsRasterised);
}

// A translucent capsule (its straight sides as long as its height, or none at all) is blended
// once at every pixel: its outline's two ends of a side without length lay a hair apart, and the
// sliver between their triangles showed as a dashed darker line across the pill.
TEST_F(RenderTest, ATranslucentCapsuleIsBlendedOnceEverywhere) {
  Canvas* canvas = CreateCanvas("Canvas");
  struct Case {
    Vector2 pos, size;
  };
  const Case cases[] = {{{-700, 300}, {300, 80}},  {{-250.3f, 310.7f}, {300, 80}},
                        {{250, 290}, {420, 120}},  {{-640.6f, -20.2f}, {260, 100}},
                        {{-80.9f, -10.4f}, {200, 60}}, {{420.2f, 0.6f}, {300, 80}},
                        {{-500, -300}, {160, 160}}, {{300.7f, -299.2f}, {500, 90}}};
  for (const Case& c : cases) {
    GameObject* pill = Box("Pill", canvas->gameObject(), c.pos, c.size, {0, 0, 0, 0.35f});
    pill->GetComponent<Image>()->SetCornerRadius(std::min(c.size.x, c.size.y) / 2);
  }
  host.Step();
  for (const Case& c : cases) {
    SCOPED_TRACE("pill at " + std::to_string(c.pos.x) + "," + std::to_string(c.pos.y));
    const float r = std::min(c.size.x, c.size.y) / 2;
    const std::uint32_t inside = offscreen->PixelAt(PxX(c.pos.x), PxY(c.pos.y));
    int odd = 0;
    for (int y = PxY(c.pos.y + c.size.y / 2) + 2; y <= PxY(c.pos.y - c.size.y / 2) - 2; ++y)
      for (int x = PxX(c.pos.x - c.size.x / 2 + r); x <= PxX(c.pos.x + c.size.x / 2 - r); ++x)
        odd += offscreen->PixelAt(x, y) != inside;
    EXPECT_EQ(odd, 0);
  }
}

// A turning ring looks still and draws nothing new; the same turn of a picture that shows its
// angle, or a move of the ring, is drawn.
TEST_F(RenderTest, TurningAPictureThatLooksTheSameAtAnyAngleDrawsNothing) {
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* ring = Box("Ring", canvas->gameObject(), {0, 0}, {200, 200}, Color::White());
  ring->GetComponent<Image>()->SetRotationInvariant(true);
  GameObject* arrow = Box("Arrow", canvas->gameObject(), {400, 0}, {200, 100}, Color::White());
  host.Step();
  RenderStats& s = RenderStats::Get();
  const RenderStats before = s;
  for (int i = 1; i <= 10; ++i) {
    ring->transform()->SetLocalEulerAngles({0, 0, -36.0f * static_cast<float>(i)});
    host.Step();
  }
  EXPECT_EQ(s.framesPresented, before.framesPresented);
  ring->transform()->SetLocalScale({1.2f, 1.2f, 1});
  host.Step();
  EXPECT_EQ(s.framesPresented, before.framesPresented + 1);
  arrow->transform()->SetLocalEulerAngles({0, 0, 30});
  host.Step();
  EXPECT_EQ(s.framesPresented, before.framesPresented + 2);
}

TEST_F(RenderTest, WorldSpritesSortBetweenCanvasesAndTakeTaps) {
  Canvas* table = CreateCanvas("Table", 0);
  GameObject* felt = Box("Felt", table->gameObject(), {0, 0}, {0, 0}, {0.8f, 0, 0, 1});
  RectOf(felt)->Stretch();
  Canvas* hud = CreateCanvas("Hud", 5);
  Box("Badge", hud->gameObject(), {50, 0}, {60, 60}, {0, 0, 1, 1});
  GameObject* card = GameObject::Create("Card");
  auto* sprite = card->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprites::Get("test/coin"));
  sprite->SetSize({2, 2});
  sprite->SetSortingOrder(1);
  sprite->SetRaycastTarget(true);
  host.Step();
  const std::uint32_t onCard = offscreen->PixelAt(PxX(-60), PxY(0));
  EXPECT_GT(G(onCard), 150);                               // the coin over the felt
  EXPECT_GT(B(offscreen->PixelAt(PxX(50), PxY(0))), 200);  // the badge over the coin
  EXPECT_EQ(EventSystem::Raycast({static_cast<float>(PxX(-60)), static_cast<float>(PxY(0))}), card);
  EXPECT_EQ(EventSystem::Raycast({static_cast<float>(PxX(-300)), static_cast<float>(PxY(0))}),
            felt);
  // Moving the card's parent moves it on screen.
  GameObject* slot = GameObject::Create("Slot");
  card->SetParent(slot, false);
  slot->transform()->SetPosition({-5, 0, 0});
  host.Step();
  EXPECT_GT(R(offscreen->PixelAt(PxX(-60), PxY(0))), 150);
  EXPECT_LT(G(offscreen->PixelAt(PxX(-60), PxY(0))), 50);
}

TEST(TextLayout, RichTextTagsAndUtf8) {
  TextStyle base;
  base.size = 20;
  auto spans = ParseRichText("a<b>b</b><color=#ff000080>c</color><size=200%>d</size><nope>é", base);
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[1].fontStyle, kFontBold);
  ASSERT_TRUE(spans[2].color.has_value());
  EXPECT_NEAR(spans[2].color->a, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(spans[3].size, 40);
  EXPECT_EQ(spans[4].text, U"<nope>é");  // an unknown tag is shown as text
  EXPECT_EQ(DecodeUtf8("\xff"
                       "a"),
            U"\uFFFDa");  // a broken byte does not stop the text
  base.richText = false;
  EXPECT_EQ(ParseRichText("<b>x</b>", base)[0].text, U"<b>x</b>");
  EXPECT_FALSE(ParseColor("#12345"));
}

}  // namespace
