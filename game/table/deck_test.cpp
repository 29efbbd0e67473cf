/*
 * Runs a Deck under a headless host and checks the card objects it hands out. The fixture puts the
 * Deck on a bare root object, and the tests then work on it directly, mostly through
 * getCardOfType, createVarnelCardDeck, UpdateDeck and getCard. Between them they cover the size of
 * a point card's colour name, the reuse of one object per card name, the refusal of an invalid
 * order, and what a face shows in either skin. Skin data is global, so the fixture resets it after
 * each test.
 */
#include "game/table/deck.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/game_skin_data.h"
#include "game/table/card.h"
#include "game/table/table_widgets.h"

namespace varnel {
namespace {

using engine::GameObject;

// Two skins with `index` current, as the boot and a skin switch leave them.
void UseSkin(int index) {
  // A failed ASSERT in here leaves this helper only, and the calling test runs on. The face test
  // therefore checks Deck::skinIndex() itself after the call.
  GameSkins skins;
  skins.skins.resize(2);
  skins._skinIndex = index;
  GameSkinData::Reset();
  ASSERT_EQ(GameSkinData::Init(skins), "");
}

// The host is a member, so it exists before the constructor body creates the first UI object, and
// it is still there when the destructor body resets the skin data.
class DeckObjects : public ::testing::Test {
 protected:
  DeckObjects() {
    GameObject* root = engine::CreateUIObject("Root");
    deck = root->AddComponent<Deck>();
    deck->mDeckParent = root;
  }
  ~DeckObjects() override { GameSkinData::Reset(); }
  engine::HeadlessHost host;
  Deck* deck = nullptr;
};

TEST_F(DeckObjects, AColourNameGrowsInASmallWindowButStaysInItsRoom) {
  GameObject* card = deck->getCardOfType(std::string("y9"), true);
  // The cases share one card and one label, so each row also proves that the size, narrowing and
  // face of the row before it don't carry over.
  GameObject* text = card->Find("cardFace/color_text");
  auto* label = text->GetComponent<engine::Label>();
  struct Case {
    const char* name;
    float canvasScale, cardScale;
    CardFace face;
    float least, most;  // the font size, reference pixels
  };
  const float kPanel = 2.f / 3.f;  // the result panel's point cards at 1280x720
  // The size on screen is the font size times both scales: 24 x 450/1080 is 10 pixels, and 35.7 x
  // 2/3 x 0.42 is just under 10.
  const Case cases[] = {
      {"Yellow", 1.f, 1, CardFace::Hand, 17, 17},        // a full-size window keeps the design's size
      {"Yellow", 2.f / 3.f, 1, CardFace::Hand, 17, 17},  // 1280x720 already shows it at 11 pixels
      {"Yellow", 450.f / 1080.f, 1, CardFace::Hand, 24, 24},  // 800x450: raised to 10 pixels
      {"Vermelho", 2.f / 3.f, 1, CardFace::Hand, 15, 17},     // smaller, then narrower, to fit
      {"Vermelho", 1.f, 1, CardFace::Hand, 10, 17},
      {"Yellow", kPanel, 0.42f, CardFace::Summary, 35.7f, 36},  // 10 pixels on a small card
      {"Green", 1.f, 0.42f, CardFace::Summary, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.canvasScale * c.cardScale));
    label->SetText(c.name);
    ShowCardColourText(card, c.canvasScale, c.cardScale, c.face);
    EXPECT_GE(label->fontSize(), c.least - 0.01f);
    EXPECT_LE(label->fontSize(), c.most + 0.01f);
    const float room =
        c.face == CardFace::Hand ? Card::kColourTextRoom : Card::kWidth * kPixelsPerUnit * 0.92f;
    // A long name may also be narrowed by the object's own x scale, so the preferred width counts
    // only after multiplying by it.
    EXPECT_LE(label->PreferredSize(0).x * text->transform()->localScale().x, room + 0.01f);
    // A summary shows the number and the name in the middle, without the corner numbers.
    EXPECT_EQ(card->Find("cardFace/top_num")->activeSelf(), c.face == CardFace::Hand);
    EXPECT_EQ(card->GetComponent<Card>()->colourTextFace, c.face);
  }
  // Dealt again, a point card is a hand card.
  deck->getCardOfType(std::string("y9"), true);
  // The last row left this card as a summary, so this holds only if dealing it puts the hand face
  // back.
  EXPECT_TRUE(card->Find("cardFace/top_num")->activeSelf());
  EXPECT_EQ(card->GetComponent<Card>()->colourTextFace, CardFace::Hand);
}

TEST_F(DeckObjects, ARebuildBeforeTheFirstDealNeverMakesTwoObjectsOfOneName) {
  GameObject* early = deck->getCardOfType(std::string("r9"), true);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(deck->getCardOfType(std::string("r9"), true), early);
  // A text that names no card gives null, not a new object.
  EXPECT_EQ(deck->getCardOfType(std::string("a"), true), nullptr);
  deck->createVarnelCardDeck();
  engine::Rng rng(3);
  ASSERT_TRUE(deck->UpdateDeck(ShuffleCardDeckIndices(rng)));
  // A set drops repeats, so 41 entries after 41 hand-outs mean that no name came twice.
  std::set<std::string> names;
  for (int i = 0; i < TOTAL_PLAY_CARDS; ++i) {
    GameObject* card = deck->getCard();
    ASSERT_NE(card, nullptr);
    names.insert(card->name());
  }
  EXPECT_EQ(names.size(), 41u);
  EXPECT_EQ(deck->mCardObjects.size(), 41u);
  EXPECT_EQ(deck->FindCardObject(*CardName::Parse("r9")), early);
  // A 42nd hand-out starts again at deal position 0.
  EXPECT_EQ(deck->mDeckTopPtr(), 0);
  EXPECT_NE(deck->getCard(), nullptr);
}

TEST_F(DeckObjects, ABadDeckOrderIsRefusedAndTheDeckStaysCanonical) {
  deck->createVarnelCardDeck();
  DeckOrder bad = IdentityDeckOrder();
  // The order keeps its length but now holds one index twice and lacks another, so it is no
  // permutation.
  bad[3] = bad[4];
  EXPECT_FALSE(deck->UpdateDeck(bad));
  EXPECT_EQ(deck->mDeck().front().ToString(), "b5");
  EXPECT_EQ(deck->mDeck().back().ToString(), "z20");
}

// Points and suit must stay the same in both skins while the background changes. A five counts 5,
// a ten or fourteen 10, a seven nothing, and the Dunlo 20 with Black as its suit.
TEST_F(DeckObjects, FacesCarryNumberPointsColourAndTheDunloEmblem) {
  struct Row {
    const char* name;
    int skin;
    const char* background;
    int points;
    Constants::CardSymbols suite;
  };
  const Row rows[] = {
      {"y10", 0, "#ffa100", 10, Constants::Yellow}, {"y10", 1, "#d88815", 10, Constants::Yellow},
      {"g5", 0, "#00b38b", 5, Constants::Green},    {"g5", 1, "#18b571", 5, Constants::Green},
      {"b14", 0, "#2c2f3e", 10, Constants::Black},  {"r7", 1, "#ef404b", 0, Constants::Red},
      {"z20", 0, "#007fa9", 20, Constants::Black},  {"z20", 1, "#1d70c6", 20, Constants::Black},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " skin " + std::to_string(row.skin));
    UseSkin(row.skin);
    ASSERT_EQ(Deck::skinIndex(), row.skin);
    GameObject* object = engine::Instantiate(BuildCardTemplate, nullptr);
    CardName name = *CardName::Parse(row.name);
    deck->setCardNumberValue(object, name);
    Card* card = object->GetComponent<Card>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mCardPointsValue, row.points);
    EXPECT_EQ(card->mCardSuite, row.suite);
    EXPECT_EQ(card->mCardFullName, row.name);
    EXPECT_FALSE(card->mIsDeckCard);
    auto* bg = object->Find("cardFace/card_bg")->GetComponent<engine::Image>();
    EXPECT_EQ(bg->color(), HexColor(row.background));
    const bool dunlo = name.IsDunlo();
    EXPECT_EQ(TextOf(object->Find("cardFace/top_num")), std::to_string(name.FaceValue()));
    EXPECT_EQ(object->Find("cardFace/center_num")->activeSelf(), !dunlo);
    EXPECT_EQ(object->Find("cardFace/dunlo_image")->activeSelf(), dunlo);
    if (dunlo) {
      // The Dunlo's colour text is a single space, not an empty string.
      EXPECT_EQ(TextOf(object->Find("cardFace/color_text")), " ");
    }
    engine::Destroy(object);
  }
}

}  // namespace
}  // namespace varnel
