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

// Where a card shows its colour name: in a hand or a trick under the corner number, where a
// fan leaves it uncovered; on a card drawn small and apart (a pick in the nest, the result
// panel's point cards), large under the centre number, the corner numbers hidden.
enum class CardFace { Hand, Summary };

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
  // In a hand the colour name stands under the corner number, this far in from the card's left
  // edge, within the strip that the narrowest fan (fourteen cards in portrait) leaves uncovered
  // (the card's own reference pixels).
  static constexpr float kColourTextInset = 6;
  static constexpr float kColourTextRoom = 58;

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

  // How the colour name was last laid out (ShowCardColourText), kept for a change of window.
  CardFace colourTextFace = CardFace::Hand;
  float colourTextScale = 1;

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

// Lays out a card's colour name for the face given, the card drawn at `cardScale` on a canvas
// of `canvasScale` window pixels per reference pixel: the reference size, raised in a small
// window so that the name stays readable (it is how a colour-blind player tells the colours
// apart), smaller or a little narrower only where it would not fit its room.
void ShowCardColourText(engine::GameObject* card, float canvasScale, float cardScale,
                        CardFace face);

}  // namespace varnel
