/*
 * Builds the object tree of a card, switches it between face and back, and fits its colour name to
 * the room and the window it is drawn in. The methods reach the child objects by path through
 * Find, so the child names are part of the contract. cacheTextNum looks up the four labels that
 * setDisableColorToCardText recolours. During a turn onRotate swaps the sides near the edge-on
 * position, and onRotationCompleted settles the face before it raises the event.
 */
#include "game/table/card.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/table/table_widgets.h"

namespace varnel {

using engine::Color;
using engine::GameObject;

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
  // mIsFaceUpdated makes the swap happen once per turn: later calls return here, and it must be
  // false again before another turn can swap. A card with mIsFaceVisible false is left alone.
  if (mIsFaceUpdated || !mIsFaceVisible) return;
  if (transform()->localEulerAngles().y >= 85.f) {
    mIsFaceUpdated = true;
    setFaceVisible();
  }
}

void Card::onRotationCompleted() {
  // Repeated without conditions, so the face shows at the end even if onRotate did not swap it,
  // and listeners to the event find the card already face up.
  setFaceVisible();
  onRotationComplete.Raise(gameObject());
}

GameObject* BuildCardTemplate(GameObject* parent) {
  // Registered before the images below ask for sprites by name, such as "table/dunlo".
  RegisterTableSprites();
  const float w = Card::kWidth;
  const float h = Card::kHeight;
  GameObject* root = UIObject("card", parent, {0, 0, 0}, {w, h});
  AddButton(root);

  GameObject* face = UIObject("cardFace", root, {0, 0, 0}, {w, h});
  AddImage(UIObject("card_edge", face, {0, 0, 0}, {w, h}), Color::White(), 0.12f);
  // 0.1 smaller both ways (1.2 by 1.8 on a 1.3 by 1.9 card), which leaves a white border 0.05 wide
  // on each side.
  AddImage(UIObject("card_bg", face, {0, 0, 0}, {w - 0.1f, h - 0.1f}), HexColor("#2c2f3e"), 0.09f);
  AddLabel(UIObject("STR_TOP_NU", face, {-w * 0.29f, h * 0.37f, 0}, {0.6f, 0.4f}), "", 0.34f,
           Color::White(), true);
  AddLabel(UIObject("STR_CENTER", face, {0, 0.06f, 0}, {w, 0.9f}), "", 0.74f, Color::White(), true);
  GameObject* bottom = UIObject("STR_BOTTOM", face, {w * 0.29f, -h * 0.37f, 0}, {0.6f, 0.4f});
  // The bottom number mirrors the top one through the card's centre and is turned half round, so
  // it reads upright from the opposite side.
  bottom->transform()->SetLocalEulerAngles({0, 0, 180});
  AddLabel(bottom, "", 0.34f, Color::White(), true);
  AddLabel(UIObject("STR_COLOR_", face, {0, -h * 0.24f, 0}, {w, 0.3f}), "",
           Card::kColourTextSize / kPixelsPerUnit);
  GameObject* dunlo = UIObject("dunlo_image", face, {0, 0.02f, 0}, {w * 0.82f, w * 0.82f});
  AddImage(dunlo, Color::White(), 0, "table/dunlo")->SetRaycastTarget(false);
  dunlo->SetActive(false);
  GameObject* tint = UIObject("colorTint", face, {0, 0, 0}, {w, h});
  AddImage(tint, Color(0.05f, 0.05f, 0.08f, 0.5f), 0.12f);
  tint->SetActive(false);
  GameObject* group = UIObject("groupColor", face, {0, 0, 0});
  UIObject("groupBegin", group, {0, 0, 0});

  GameObject* back = UIObject("cardBack", root, {0, 0, 0}, {w, h});
  AddImage(UIObject("back_edge", back, {0, 0, 0}, {w, h}), Color::White(), 0.12f);
  AddImage(UIObject("back_bg", back, {0, 0, 0}, {w - 0.1f, h - 0.1f}), Color::White(), 0,
           "table/card_back");
  // The face is left active, so a new card starts face up.
  back->SetActive(false);
  return root;
}

namespace {
// Where the colour name stands: under the corner number, or under the centre number.
constexpr float kCornerNameY = 42;
constexpr float kSummaryNameY = -52;
// The summary face's name, before a small window raises it.
constexpr float kSummaryTextSize = 30;
// The narrowest a long name is squeezed to fit its room.
constexpr float kLeastSqueeze = 0.7f;
}  // namespace

void ShowCardColourText(GameObject* card, float canvasScale, float cardScale, CardFace face) {
  GameObject* text = card ? card->Find("cardFace/color_text") : nullptr;
  auto* label = text ? text->GetComponent<engine::Label>() : nullptr;
  const float pixelScale = canvasScale * cardScale;
  // Returning here leaves the stored face and scale as they were, and keeps the division by
  // pixelScale below away from zero.
  if (!label || pixelScale <= 0) return;
  if (auto* c = card->GetComponent<Card>()) {
    c->colourTextFace = face;
    c->colourTextScale = cardScale;
  }
  const float cardWidth = Card::kWidth * kPixelsPerUnit;
  // The Dunlo card has no colour name and keeps its corner numbers.
  const bool summary = face == CardFace::Summary && label->text() != " ";
  // Both numbers are set on every layout, not just hidden, so a card that goes back from the
  // summary to a hand gets them back.
  SetActive(card->Find("cardFace/bottom_num"), !summary);
  SetActive(card->Find("cardFace/top_num"), !summary);
  const float room = summary ? cardWidth * 0.92f : Card::kColourTextRoom;
  engine::RectTransform* rect = engine::RectOf(text);
  rect->SetSizeDelta({room, summary ? 60.0f : 30.0f});
  // Held at its left end in a hand, so that a squeeze keeps it clear of the next card.
  rect->SetPivot({summary ? 0.5f : 0.0f, 0.5f});
  rect->SetAnchoredPosition(summary
                                ? engine::Vector2{0, kSummaryNameY}
                                : engine::Vector2{-cardWidth / 2 + Card::kColourTextInset, kCornerNameY});
  label->SetAlignment(summary ? engine::TextAlign::Center : engine::TextAlign::Left);
  // Turns the least size from window pixels into the card's own pixels. With a canvas scale of 0.5
  // and a card scale of 1 it is 10 / 0.5 = 20, so a hand's name starts at 20 instead of 17.
  const float least = Card::kColourTextMinPixels / pixelScale;
  float size = std::max(summary ? kSummaryTextSize : Card::kColourTextSize, least);
  label->SetFontSize(size);
  // A long name ("Vermelho") gives up size down to the least that reads, then width.
  while (size > least && label->PreferredSize(0).x > room) {
    // The last step lands exactly on the least size: from 17 with a least of 10.5 it goes 16, 15
    // and so on to 11, then 10.5. The label takes the new size before the loop measures it again.
    size = std::max(least, size - 1);
    label->SetFontSize(size);
  }
  const float width = label->PreferredSize(0).x;
  // In a hand, a name 70 wide in a room of 58 is scaled to about 0.83; one 100 wide would need
  // 0.58 and stops at 0.7. Writing 1 when the name fits also clears a squeeze left by an earlier
  // layout.
  text->transform()->SetLocalScale(
      {width > room ? std::max(kLeastSqueeze, room / width) : 1.0f, 1, 1});
}

}  // namespace varnel
