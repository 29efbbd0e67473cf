#pragma once
// The Card component of every card object, and the card template: a root with a tap button,
// "cardFace" (background, three number labels, the colour name, the Dunlo picture, the grey
// overlay and the group marker) and "cardBack".
#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/table/card_name.h"
#include "game/table/constants.h"

namespace varnel {

class Card : public engine::Component {
 public:
  // Raised by onRotationCompleted with the card object.
  static engine::Event<engine::GameObject*> onRotationComplete;

  // Card size at scale 1, in world units.
  static constexpr float kWidth = 1.3f;
  static constexpr float kHeight = 1.9f;
  // The colour name's size at the reference resolution (reference pixels), and the least it
  // may come to on the screen in a small window (window pixels).
  static constexpr float kColourTextSize = 17;
  static constexpr float kColourTextMinPixels = 10;

  void Start() override;

  void setFaceVisible();
  void ShowBackFace();
  // Greys the four labels, or turns them white again.
  void setDisableColorToCardText(bool isSet);
  void cacheTextNum();
  // Shows the face once the card has turned 85 degrees or more about its vertical axis.
  void onRotate();
  void onRotateComplete() { setFaceVisible(); }
  void onRotationCompleted();

  CardName Name() const { return mName; }

  Constants::CardSymbols mCardSuite = Constants::Black;
  bool mIsFaceVisible = true;
  std::string mCardSuiteString;
  int mCardFaceValue = 0;
  int mCardPointsValue = 0;
  std::string mCardFullName;
  bool mIsFaceUpdated = false;
  bool mIsDeckCard = true;
  engine::Ref<engine::GameObject> mCardTopNumText, mCardCenterNumText, mCardBottomNumText,
      mCardColorNameText;
  engine::Color mDisablecolorVal = engine::Color::White();
  CardName mName;
};

// Builds one card object (its Card component is added by Deck::setCardNumberValue).
engine::GameObject* BuildCardTemplate(engine::GameObject* parent);

// Sizes a card's colour name for a canvas drawn at `pixelScale` window pixels per reference
// pixel: the reference size, raised in a small window so that the name stays readable (it is
// how a colour-blind player tells the colours apart), but never wider than the card.
void SizeCardColourText(engine::GameObject* card, float pixelScale);

}  // namespace varnel
