/*
 * Tests the JSON form of the two records and the check on saved games. Most of the work starts
 * from TrickPlayStartSave, a record that CheckSavedGame accepts. The JSON tests apply texts to it
 * and compare the outcome, while the check tests alter it and look at whether it is still
 * accepted. A change to the rules in CheckSavedGame may therefore need the same change in that
 * helper.
 */
#include "game/table/table_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/table/card_name.h"
#include "game/table/deck_rules.h"

namespace varnel {
namespace {

// A sound save at the start of trick play of a round dealt from the identity order: four hands
// of nine, the nest of five, nothing won yet.
VarnelData TrickPlayStartSave() {
  VarnelData d;
  std::optional<Deal> deal = DealCardsToAllPlayers(IdentityDeckOrder());
  for (int seat = 0; seat < 4; ++seat) {
    const Hand& hand = deal->hands[static_cast<std::size_t>(seat)];
    // Only the first nine of the fourteen slots are filled; the rest stay empty and are skipped
    // when the cards are counted.
    for (std::size_t i = 0; i < hand.size(); ++i) d.HandOf(seat)[i] = hand[i].ToString();
  }
  for (std::size_t i = 0; i < deal->nest.size(); ++i) d.mNestCards[i] = deal->nest[i].ToString();
  d.mCurrentCardDeckIndices = IdentityDeckOrder();
  d.mPlayerTurnOrderList = {0, 1, 2, 3};
  // A fresh record has four empty trick names and four zero seats. Empty names count as no cards,
  // so leaving the seats in place would give four seats for no cards and fail the check.
  d.mTrickRoundCards.clear();
  d.mTrickRoundPlayerIndexes.clear();
  // Both lists are replaced together, since they must have equal length.
  d.mOurPlayerTeamScore = {80};
  d.mAIPlayerTeamScore = {-70};
  d.mGameBidAmount = 90;
  d.mGameBidWinner = 1;
  // Index and letter must name the same colour, so change them together.
  d.mTrumpSuiteIndex = 2;
  d.mTrumpSuiteString = "r";
  d.mPlayerIndexToPlayCard = 2;
  d.mPlayerTurnOrder = 2;
  // The table's number for trick play with a new trick, which requires an empty trick.
  d.mGameState = 7;
  return d;
}

TEST(VarnelDataJson, FreshRecordKeepsItsCreationLengthsAndDeclarationOrder) {
  const std::string json = SnapshotToJson(VarnelData{});
  // No value in a fresh record contains a space, so one found here would come from the formatting.
  EXPECT_EQ(json.find(' '), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test.
  EXPECT_EQ(json.rfind("{\"mPlayerSelfCards\":[\"\",", 0), 0u) << json.substr(0, 40);
  // Declaration order, not alphabetical: the state is the last member.
  EXPECT_NE(json.find(",\"mGameRound\":0,\"mGameState\":0}"), std::string::npos);
  EXPECT_NE(json.find("\"mLaterTrickRoundCard\":\"\""), std::string::npos);
  VarnelData back;
  ASSERT_TRUE(ApplySnapshotJson(json, back));
  EXPECT_EQ(back.mPlayerSelfCards.size(), 14u);
  EXPECT_EQ(back.mPlayerRightClaimedCards.size(), 45u);
  EXPECT_EQ(back.mNestCards.size(), 5u);
  EXPECT_EQ(back.mAllPlayerTotalCoins.size(), 3u);
  EXPECT_EQ(SnapshotToJson(back), json);
  EXPECT_EQ(SnapshotToJson(GameBidStageData{}),
            "{\"mAllPlayerBidInfo\":[0,0,0,0],\"trumpIndex\":0,"
            "\"discardCardList\":[\"\",\"\",\"\",\"\",\"\"]}");
}

TEST(VarnelDataJson, PartialApplyReplacesOnlyTheMembersPresent) {
  VarnelData d = TrickPlayStartSave();
  // The unknown member does no harm because the reader looks up its own field names and never
  // walks the members of the text.
  ASSERT_TRUE(
      ApplySnapshotJson(R"({"mGameBidAmount":115,"unknownMember":[1,2],"mGameState":8})", d));
  EXPECT_EQ(d.mGameBidAmount, 115);
  EXPECT_EQ(d.mGameState, 8);
  EXPECT_EQ(d.mTrumpSuiteString, "r");
  EXPECT_EQ(d.mOurPlayerTeamScore, std::vector<int>{80});
}

TEST(VarnelDataJson, TextsThatAreNoRecordChangeNothing) {
  struct Case {
    const char* what;
    const char* text;
  };
  // The mixed list fails on its second element, after a good first one, and the last case has a
  // null text because its list is built in the loop.
  const Case cases[] = {
      {"not JSON", "{\"mGameState\":"},
      {"not an object", "[1,2,3]"},
      {"a text where a number goes", R"({"mGameState":"7"})"},
      {"a number where a list goes", R"({"mNestCards":5})"},
      {"a number in a list of names", R"({"mNestCards":["b5",6]})"},
      {"a number beyond 32 bits", R"({"mGameBidAmount":4294967296})"},
      {"a huge negative number", R"({"mGameRound":-9999999999999})"},
      {"a fraction", R"({"mGameState":7.5})"},
      {"a list longer than any the table writes", nullptr},
  };
  for (const Case& c : cases) {
    std::string text = c.text ? c.text : "";
    if (!c.text) {
      text = "{\"mOurPlayerTeamScore\":[";
      // Writes 5000 ones, well over the limit of 1000 entries, with a comma before each but the
      // first.
      for (int i = 0; i < 5000; ++i) text += i ? ",1" : "1";
      text += "]}";
    }
    VarnelData d = TrickPlayStartSave();
    // Comparing the whole JSON form shows a change in any field, not just in the one the case
    // names.
    const std::string before = SnapshotToJson(d);
    EXPECT_FALSE(ApplySnapshotJson(text, d)) << c.what;
    EXPECT_EQ(SnapshotToJson(d), before) << c.what;
  }
}

// The baseline for the refusals below: they mean something only while the unspoiled save passes.
TEST(SavedGameCheck, ASoundSaveAtTrickPlayStartPasses) {
  EXPECT_EQ(CheckSavedGame(TrickPlayStartSave()), std::nullopt);
}

TEST(SavedGameCheck, SpoiledSavesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(VarnelData&)> spoil;
  };
  // Each case gets a fresh save, so the changes do not add up. Only the refusal is tested, not
  // which reason was given.
  const Case cases[] = {
      {"a card twice", [](VarnelData& d) { d.mPlayerLeftCards[0] = d.mPlayerSelfCards[0]; }},
      {"a missing card", [](VarnelData& d) { d.mNestCards[4].clear(); }},
      {"a name that is no card", [](VarnelData& d) { d.mPlayerTopCards[3] = "q7"; }},
      {"a state the table never saves in", [](VarnelData& d) { d.mGameState = 2; }},
      {"a state out of range", [](VarnelData& d) { d.mGameState = 99; }},
      {"a deck order that is not whole", [](VarnelData& d) { d.mCurrentCardDeckIndices[3] = 4; }},
      {"a seat out of range", [](VarnelData& d) { d.mGameBidWinner = 7; }},
      {"a bid off the steps", [](VarnelData& d) { d.mGameBidAmount = 93; }},
      {"a trump that is no colour", [](VarnelData& d) { d.mTrumpSuiteString = "NA"; }},
      {"a huge score", [](VarnelData& d) { d.mOurPlayerTeamScore = {2000000000}; }},
      {"score lists of two lengths", [](VarnelData& d) { d.mAIPlayerTeamScore.clear(); }},
      {"a turn order that is not the four seats",
       [](VarnelData& d) {
         // The length is right and the values are in range, but there are only three distinct
         // seats.
         d.mPlayerTurnOrderList = {0, 0, 2, 3};
       }},
      {"a new trick with a card on it",
       [](VarnelData& d) {
         // The card moves from hand to trick, so each card still appears once and the seats match
         // the cards; the refusal comes from state 7 requiring an empty trick.
         d.mTrickRoundCards = {d.mPlayerRightCards[0]};
         d.mPlayerRightCards[0].clear();
         d.mTrickRoundPlayerIndexes = {3};
       }},
      {"a hand too short for the tricks played",
       [](VarnelData& d) {
         // Moving the card to the won pile keeps the deck complete. With no trick finished, seat 0
         // should hold nine cards but has eight.
         d.mPlayerSelfClaimedCards[0] = d.mPlayerSelfCards[8];
         d.mPlayerSelfCards[8].clear();
       }},
  };
  for (const Case& c : cases) {
    VarnelData d = TrickPlayStartSave();
    c.spoil(d);
    EXPECT_NE(CheckSavedGame(d), std::nullopt) << c.what;
  }
}

TEST(SavedGameCheck, ATrickUnderWayNeedsItsSeatsInTurnAndTheRightHands) {
  VarnelData d = TrickPlayStartSave();
  // State 8 is a trick under way, which must hold one to three cards.
  d.mGameState = 8;
  // Seats 2 and 3 have played; seat 3 was the last, so the seat to play is recorded as 3.
  d.mTrickRoundCards = {d.mPlayerTopCards[8], d.mPlayerRightCards[8]};
  // The cards leave the hands only after being copied into the trick. Seats 2 and 3 then hold 9 -
  // 0 - 1 = 8 cards, and seats 0 and 1 still nine.
  d.mPlayerTopCards[8].clear();
  d.mPlayerRightCards[8].clear();
  d.mTrickRoundPlayerIndexes = {2, 3};
  d.mPlayerIndexToPlayCard = 3;
  EXPECT_EQ(CheckSavedGame(d), std::nullopt);
  VarnelData skipped = d;
  // Seat 3 must follow seat 2, so a jump to seat 0 is refused.
  skipped.mTrickRoundPlayerIndexes = {2, 0};
  EXPECT_NE(CheckSavedGame(skipped), std::nullopt);
  VarnelData wrongTurn = d;
  // The last card came from seat 3, so recording seat 1 contradicts the trick.
  wrongTurn.mPlayerIndexToPlayCard = 1;
  EXPECT_NE(CheckSavedGame(wrongTurn), std::nullopt);
}

}  // namespace
}  // namespace varnel
