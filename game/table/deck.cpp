/*
 * Ties the deck rules in state_ to the card objects on screen: the state says which name is handed
 * out, and the component finds the object of that name or builds it. A new object is made from the
 * card template, dressed by setCardNumberValue and added to mCardObjects; an existing one goes
 * back to the spawn point with its hand face. Objects are looked up by their name string, so
 * renaming a card object would make the deck build a second one. LateUpdate redraws the colour
 * names when the canvas scale changes.
 */
#include "game/table/deck.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/table/card.h"
#include "game/table/table_widgets.h"

namespace varnel {

using engine::GameObject;
using engine::Vector3;

int Deck::skinIndex() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? skins->currentSkinIndex() : 0;
}

namespace {
constexpr Vector3 kSpawnPoint{1, 1, 1};
}

// Only draws and records an order; the deck itself is not rearranged until UpdateDeck is given
// that order.
DeckOrder Deck::shuffleIndices() {
  return state_.shuffleIndices(engine::Random::Game());
}

// Compares with the same ToString text that CreateCardObject sets as the object's name. Empty
// references are passed over.
GameObject* Deck::FindCardObject(CardName cardName) const {
  const std::string name = cardName.ToString();
  for (auto& ref : mCardObjects) {
    if (ref && ref->name() == name) return ref.get();
  }
  return nullptr;
}

// Builds an object without looking for an existing one, so callers must have tried FindCardObject
// first. A new object starts at full scale, a reused one at half scale in PlaceAtSpawn.
GameObject* Deck::CreateCardObject(CardName name) {
  GameObject* object = engine::Instantiate(BuildCardTemplate, mDeckParent.get());
  object->transform()->SetLocalScale(Vector3::One());
  object->SetName(name.ToString());
  setCardNumberValue(object, name);
  ShowCardColourText(object, PixelScale(), 1, CardFace::Hand);
  engine::Ref<GameObject> ref(object);
  // onCardTapped is looked up when the tap comes, so it may be set or changed after the cards
  // exist. The handler keeps this, so the Deck must still exist when a card is tapped.
  SetOnClick(object, [this, ref] {
    if (ref && onCardTapped) onCardTapped(ref.get());
  });
  object->transform()->SetPosition(kSpawnPoint);
  mCardObjects.emplace_back(object);
  return object;
}

// Gives 1 when there is no deck parent or no canvas for it, so callers need no check of their own.
float Deck::PixelScale() const {
  const engine::Canvas* canvas = mDeckParent ? engine::Canvas::Of(mDeckParent.get()) : nullptr;
  return canvas ? canvas->scaleFactor() : 1;
}

// Returns at once while the scale is unchanged. textScale_ starts at 0, so the first call with a
// nonzero scale redraws the cards. Each is redrawn with the text scale and face stored on its own
// Card, so one not showing the hand face is not turned back to it.
void Deck::LateUpdate() {
  const float scale = PixelScale();
  if (scale == textScale_) return;
  textScale_ = scale;
  for (auto& card : mCardObjects) {
    if (const Card* c = card ? card->GetComponent<Card>() : nullptr)
      ShowCardColourText(card.get(), scale, c->colourTextScale, c->colourTextFace);
  }
}

void Deck::PlaceAtSpawn(GameObject* object, bool resetParent) {
  // A card back from the result panel or the nest is dealt with the face of a hand card.
  ShowCardColourText(object, PixelScale(), 1, CardFace::Hand);
  object->transform()->SetLocalScale({0.5f, 0.5f, 1});
  object->transform()->SetPosition(kSpawnPoint);
  if (resetParent) object->SetParent(mDeckParent.get(), true);
  // Made active last, once scale, position and parent are set, so the card does not show at its
  // old place.
  object->SetActive(true);
}

// The choice between reuse and creation rests on FindCardObject, not on the createObject flag, so
// a card whose object cannot be found is built again even if the state counts it as created.
GameObject* Deck::getCard() {
  auto handOut = state_.getCard();
  if (!handOut) return nullptr;
  GameObject* existing = FindCardObject(handOut->name);
  if (!existing) return CreateCardObject(handOut->name);
  PlaceAtSpawn(existing, true);
  return existing;
}

GameObject* Deck::getCardOfType(CardName cardName, bool resetParent) {
  // The result is not used, but the call is needed: it marks the name as created and, for a new
  // name, moves the pointer. Without it the state would later report the object as still to be
  // made.
  state_.getCardOfType(cardName);
  GameObject* existing = FindCardObject(cardName);
  if (existing) {
    PlaceAtSpawn(existing, resetParent);
    return existing;
  }
  return CreateCardObject(cardName);
}

GameObject* Deck::getCardOfType(const std::string& cardName, bool resetParent) {
  auto name = CardName::Parse(cardName);
  if (!name) {
    VLOG_WARN("deck: no card is named \"" << cardName << "\"");
    return nullptr;
  }
  return getCardOfType(*name, resetParent);
}

// Meant for a fresh template object: it adds a Card and renames the template's labels.
void Deck::setCardNumberValue(GameObject* cardObject, CardName cardName) {
  const char letter = cardName.Letter();
  const std::string number = std::to_string(cardName.FaceValue());
  auto* card = cardObject->AddComponent<Card>();
  card->mName = cardName;
  card->mCardFaceValue = cardName.FaceValue();
  card->mCardSuiteString = std::string(1, letter);
  card->mCardFullName = cardName.ToString();
  card->mCardPointsValue = cardName.Points();
  card->mIsDeckCard = false;

  GameObject* face = cardObject->Find("cardFace");
  // The two arrays are paired by position. The renaming has to come before the loops and lookups
  // below, which use the new names.
  const char* from[] = {"STR_CENTER", "STR_TOP_NU", "STR_BOTTOM", "STR_COLOR_"};
  const char* to[] = {"center_num", "top_num", "bottom_num", "color_text"};
  for (int i = 0; i < 4; ++i) {
    if (GameObject* label = face->Find(from[i])) label->SetName(to[i]);
  }
  for (const char* name : {"center_num", "top_num", "bottom_num"}) {
    SetText(face->Find(name), number);
    SetColor(face->Find(name), engine::Color::White());
    // A 6 and a 9 read the same upside down; the line under them tells them apart.
    if (GameObject* label = face->Find(name); label && (number == "6" || number == "9")) {
      if (auto* l = label->GetComponent<engine::Label>()) l->SetUnderline(true);
    }
  }

  // skin1 is the background for skin index 1 and other the one for every other index; black and
  // red look the same in both.
  struct Look {
    char letter;
    Constants::CardSymbols suite;
    const char* skin1;
    const char* other;
    LKeys key;
  };
  static const Look kLooks[] = {
      {'y', Constants::Yellow, "#d88815", "#ffa100", LKeys::STR_YELLOW},
      {'g', Constants::Green, "#18b571", "#00b38b", LKeys::STR_GREEN},
      {'b', Constants::Black, "#2c2f3e", "#2c2f3e", LKeys::STR_BLACK},
      {'r', Constants::Red, "#ef404b", "#ef404b", LKeys::STR_RED},
  };
  GameObject* background = face->Find("card_bg");
  // The dunlo has none of the four colours, so its colour text is blank, an image replaces the
  // centre number, and mCardSuite is not assigned here.
  if (letter == kDunloLetter) {
    SetColor(background, HexColor(skinIndex() == 1 ? "#1d70c6" : "#007fa9"));
    SetText(face->Find("color_text"), " ");
    SetActive(face->Find("center_num"), false);
    SetActive(face->Find("dunlo_image"), true);
  } else {
    for (const Look& look : kLooks) {
      if (look.letter != letter) continue;
      SetColor(background, HexColor(skinIndex() == 1 ? look.skin1 : look.other));
      card->mCardSuite = look.suite;
      SetText(face->Find("color_text"), Game::GetLocTxt(look.key));
    }
  }
  card->cacheTextNum();
}

}  // namespace varnel
