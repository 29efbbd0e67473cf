#include "game/table/card.h"

#include "game/table/table_widgets.h"

namespace varnel {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Shape = TableGraphic::Shape;

engine::Event<GameObject*> Card::onRotationComplete;

void Card::Start() {
  mDisablecolorVal = HexColor("#98968E");
}

void Card::setFaceVisible() {
  SetActive(gameObject()->Find("cardFace"), true);
  SetActive(gameObject()->Find("cardBack"), false);
}

void Card::ShowBackFace() {
  SetActive(gameObject()->Find("cardFace"), false);
  SetActive(gameObject()->Find("cardBack"), true);
}

void Card::setDisableColorToCardText(bool isSet) {
  Color c = isSet ? HexColor("#98968E") : Color::White();
  for (auto* label : {mCardTopNumText.get(), mCardCenterNumText.get(), mCardBottomNumText.get(),
                      mCardColorNameText.get()}) {
    SetColor(label, c);
  }
}

void Card::cacheTextNum() {
  mCardCenterNumText = gameObject()->Find("cardFace/center_num");
  mCardTopNumText = gameObject()->Find("cardFace/top_num");
  mCardBottomNumText = gameObject()->Find("cardFace/bottom_num");
  mCardColorNameText = gameObject()->Find("cardFace/color_text");
}

void Card::onRotate() {
  if (mIsFaceUpdated || !mIsFaceVisible) return;
  if (transform()->localEulerAngles().y >= 85.f) {
    mIsFaceUpdated = true;
    setFaceVisible();
  }
}

void Card::onRotationCompleted() {
  setFaceVisible();
  onRotationComplete.Raise(gameObject());
}

namespace {

struct Look {
  Shape shape;
  Vector2 size;
  Color color;
  float fontSize = 0.4f;
};

GameObject* Child(GameObject* parent, const char* name, Vector3 at, Look look) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform()->SetLocalPosition(at);
  auto* g = o->AddComponent<TableGraphic>(look.shape, look.size, look.color);
  g->fontSize = look.fontSize;
  return o;
}

Look Text(float size, Color color = Color::White()) {
  return {Shape::Text, {0, 0}, color, size};
}

}  // namespace

GameObject* BuildCardTemplate(GameObject* parent) {
  const float w = Card::kWidth;
  const float h = Card::kHeight;
  GameObject* root = GameObject::Create("card", parent);
  root->AddComponent<TableButton>();

  GameObject* face = GameObject::Create("cardFace", root);
  Child(face, "card_edge", {0, 0, 0}, Look(Shape::RoundRect, {w, h}, Color::White()));
  Child(face, "card_bg", {0, 0, 0},
        Look(Shape::RoundRect, {w - 0.1f, h - 0.1f}, HexColor("#2c2f3e")));
  Child(face, "STR_TOP_NU", {-w * 0.3f, h * 0.36f, 0}, Text(0.36f));
  Child(face, "STR_CENTER", {0, 0.05f, 0}, Text(0.78f));
  Child(face, "STR_BOTTOM", {w * 0.3f, -h * 0.36f, 0}, Text(0.36f));
  Child(face, "STR_COLOR_", {0, -h * 0.24f, 0}, Text(0.2f));
  GameObject* dunlo = GameObject::Create("dunlo_image", face);
  dunlo->AddComponent<TableGraphic>(Shape::Circle, Vector2{w * 0.66f, w * 0.66f},
                                    HexColor("#f5c542"));
  Child(dunlo, "dunlo_ring", {0, 0, 0}, Look(Shape::Ring, {w * 0.5f, w * 0.5f}, Color::White()));
  Child(dunlo, "dunlo_mark", {0, 0, 0}, Text(0.46f, HexColor("#1d70c6")));
  dunlo->SetActive(false);
  GameObject* tint = Child(face, "colorTint", {0, 0, 0},
                           Look(Shape::RoundRect, {w, h}, Color(0.1f, 0.1f, 0.1f, 0.45f)));
  tint->SetActive(false);
  GameObject* group = GameObject::Create("groupColor", face);
  GameObject::Create("groupBegin", group);

  GameObject* back = GameObject::Create("cardBack", root);
  Child(back, "back_edge", {0, 0, 0}, Look(Shape::RoundRect, {w, h}, Color::White()));
  Child(back, "back_bg", {0, 0, 0},
        Look(Shape::RoundRect, {w - 0.12f, h - 0.12f}, HexColor("#7a1f2b")));
  Child(back, "back_mark", {0, 0, 0},
        Look(Shape::Ring, {w * 0.55f, w * 0.55f}, HexColor("#e8c97a")));
  back->SetActive(false);
  return root;
}

}  // namespace varnel
