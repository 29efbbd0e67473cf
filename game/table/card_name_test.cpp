/*
 * Holds CardName and the deck order to their canonical layout: which index, letter, face and
 * points belong together, and which inputs are refused. Cards go from text to index and back, so a
 * change to either direction shows up here.
 */
#include "game/table/card_name.h"

#include <gtest/gtest.h>

#include <set>

namespace varnel {
namespace {

TEST(CardName, CanonicalOrderHas41DistinctNamesAnd120Points) {
  auto names = CanonicalCardNames();
  std::set<std::string> texts;
  int points = 0;
  for (int i = 0; i < TOTAL_PLAY_CARDS; ++i) {
    CardName name = names[static_cast<std::size_t>(i)];
    EXPECT_EQ(name.Index(), i);
    texts.insert(name.ToString());
    points += name.Points();
  }
  // The set drops duplicates, so a size of 41 proves that no two indices share a text.
  EXPECT_EQ(texts.size(), 41u);
  EXPECT_EQ(names.front().ToString(), "b5");
  EXPECT_EQ(names.back().ToString(), "z20");
  EXPECT_EQ(names[10].ToString(), "g5");
  EXPECT_EQ(names[39].ToString(), "y14");
  // A colour brings 5 + 10 + 10 = 25 points; four colours make 100, and the Dunlo card adds 20.
  EXPECT_EQ(points, kRoundPoints);
}

TEST(CardName, FieldsOfEachKindOfCard) {
  struct Row {
    const char* text;
    int index;
    char letter;
    int face;
    int points;
  };
  // y14 and z20 stand on either side of the border at index 40, where letter and face stop
  // following the ten-per-colour formula.
  const Row rows[] = {
      {"b5", 0, 'b', 5, 5},    {"b6", 1, 'b', 6, 0},     {"g10", 15, 'g', 10, 10},
      {"r13", 28, 'r', 13, 0}, {"y14", 39, 'y', 14, 10}, {"z20", 40, 'z', 20, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto name = CardName::Parse(row.text);
    // Stops the test on a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Index(), row.index);
    EXPECT_EQ(name->Letter(), row.letter);
    EXPECT_EQ(name->FaceValue(), row.face);
    EXPECT_EQ(name->Points(), row.points);
    EXPECT_EQ(name->ToString(), row.text);
    EXPECT_EQ(CardName::Of(row.letter, row.face), name);
  }
  EXPECT_TRUE(CardName::Dunlo().IsDunlo());
  EXPECT_FALSE(CardName::Dunlo().IsOfColour('b'));  // the Dunlo card has no colour
}

TEST(CardName, ParseRefusesEverythingButTheFortyOneNames) {
  // Covers different grounds for refusal: length ("b", "y100"), face range ("b4", "b15"), a
  // leading zero, a sign, spaces, an unknown or capital letter, and the Dunlo letter with a face
  // other than 20.
  for (const char* bad : {"", "a", "b", "b4", "b15", "b05", "b+5", "b 5", "r9 ", "x5", "z14", "z21",
                          "B5", "g-7", "y100", "20"}) {
    EXPECT_FALSE(CardName::Parse(bad)) << bad;
  }
  EXPECT_FALSE(CardName::FromIndex(-1));
  EXPECT_FALSE(CardName::FromIndex(41));
  EXPECT_FALSE(CardName::Of('z', 5));
  // The bad name sits between two good ones, and the whole list is still refused.
  EXPECT_FALSE(ParseCardNames({"b5", "a", "z20"}));
  auto parsed = ParseCardNames({"b5", "z20"});
  ASSERT_TRUE(parsed);
  EXPECT_EQ(CardNameTexts(*parsed), (std::vector<std::string>{"b5", "z20"}));
}

TEST(CardName, ColourLettersAndIndices) {
  EXPECT_EQ(ColourIndexOfLetter('b'), 0);
  EXPECT_EQ(ColourIndexOfLetter('y'), 3);
  EXPECT_FALSE(ColourIndexOfLetter('z'));
  EXPECT_EQ(ColourLetterOfIndex(2), 'r');
  EXPECT_EQ(ColourLetterOfIndex(4), kNoTrump);
  EXPECT_EQ(ColourLetterOfIndex(-1), kNoTrump);
}

TEST(DeckOrder, OnlyPermutationsOfTheFortyOneIndicesAreValid) {
  EXPECT_TRUE(IsValidDeckOrder(IdentityDeckOrder()));
  DeckOrder shortOrder = IdentityDeckOrder();
  shortOrder.pop_back();
  DeckOrder repeated = IdentityDeckOrder();
  // Now 4 occurs twice and 3 is missing while the length stays 41, so it takes the duplicate check
  // to notice.
  repeated[3] = 4;
  DeckOrder outOfRange = IdentityDeckOrder();
  // The entries are still distinct here, which leaves the refusal to the range check.
  outOfRange[40] = 41;
  DeckOrder negative = IdentityDeckOrder();
  negative[0] = -1;
  for (const DeckOrder& bad : {shortOrder, repeated, outOfRange, negative, DeckOrder{}}) {
    EXPECT_FALSE(IsValidDeckOrder(bad));
  }
}

}  // namespace
}  // namespace varnel
