/*
 * Checks TableRoomLink's answers first with no table, then against a live one. The autopilot plays
 * a headless game until a trick is under way, and the test then compares the link with the table's
 * own state and the card rules. The steps share that one table, so the order counts: the empty
 * checks must come before BootTable.
 */
#include "game/table/table_room_link.h"

#include <gtest/gtest.h>

#include <numeric>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "game/table/card_name.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/table/varnel_player_state.h"
#include "game/table/table_test_launch.h"

namespace varnel {
namespace {

// What a peer's call is checked against, asked of a real table in the middle of a trick.
TEST(TableRoomLink, AnswersFromTheTableAndItsRules) {
  TableRoomLink link;
  EXPECT_FALSE(link.Seat(0).has_value());  // no table yet
  EXPECT_FALSE(link.CanPlay(0, "b5"));

  engine::HeadlessHost host;
  testing::BootTable(host, {.autopilot = true});
  // Waiting for this state means the trick already holds a card, which the calls to back() and the
  // first-card rule below depend on.
  ASSERT_TRUE(host.RunUntil(
      [&] {
        GamePlayScript* t = GamePlayScript::mObjInstance.get();
        return t && t->mGameState == eGamePlayExistingTrickCardPlayState;
      },
      120));
  GamePlayScript* table = GamePlayScript::mObjInstance.get();
  GamePlayScript::mAutopilot = false;

  EXPECT_TRUE(link.gameStarted());
  // The seat whose card comes next: the one after the trick's last card.
  const int seat = NextSeat(table->mTrickRoundPlayerIndexes().back());
  VarnelPlayer* player = table->GetPlayerObject(seat);
  ASSERT_NE(player, nullptr);
  auto facts = link.Seat(seat);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->playerId, player->mPlayerID);
  EXPECT_FALSE(link.Seat(4).has_value());

  const char trump = table->TrumpLetter();
  int playable = 0;
  for (CardName card : player->mPlayCards) {
    // The expected value comes from the rule itself, so the loop covers refused cards as well as
    // playable ones, whatever hand was dealt.
    const bool valid =
        IsValidCardForTrick(player->mPlayCards, card, table->mFirstTrickRoundCard(), trump);
    EXPECT_EQ(link.CanPlay(seat, card.ToString()), valid) << card;
    playable += valid;
  }
  EXPECT_GT(playable, 0);
  VarnelPlayer* other = table->GetPlayerObject((seat + 1) % 4);
  ASSERT_FALSE(other->mPlayCards.empty());
  // This card is in another seat's hand, so the refusal comes from ownership, even though the seat
  // is on turn.
  EXPECT_FALSE(link.CanPlay(seat, other->mPlayCards.front().ToString()));
  EXPECT_FALSE(link.CanPlay(seat, "a"));
  EXPECT_FALSE(link.CanPlay(9, "b5"));
  // A seat out of turn plays nothing, whatever it holds.
  const int outOfTurn = table->mTrickRoundPlayerIndexes().back();
  for (CardName card : table->GetPlayerObject(outOfTurn)->mPlayCards)
    EXPECT_FALSE(link.CanPlay(outOfTurn, card.ToString())) << card;

  const int winner = table->mGameBidWinner;
  EXPECT_TRUE(link.CanNameTrump(winner, 2));
  EXPECT_FALSE(link.CanNameTrump(winner, 4));
  EXPECT_FALSE(link.CanNameTrump((winner + 1) % 4, 2));

  std::vector<int> order(41);
  std::iota(order.begin(), order.end(), 0);
  EXPECT_TRUE(link.IsDeckOrder(order));
  // The order now holds 2 twice and lacks 3; the length is still 41, so only the repeat can fail
  // it.
  order[3] = 2;
  EXPECT_FALSE(link.IsDeckOrder(order));
  EXPECT_TRUE(link.IsNest({"b5", "g7", "a", "a", "a"}));
  EXPECT_FALSE(link.IsNest({"b5", "g7", "a", "a"}));
  // Five entries are needed and a real card may not repeat, while the filler "a" may.
  EXPECT_FALSE(link.IsNest({"b5", "b5", "a", "a", "a"}));
  std::vector<std::string> own;
  for (std::size_t i = 0; i < player->mPlayCards.size() && own.size() < 5; ++i)
    own.push_back(player->mPlayCards[i].ToString());
  while (own.size() < 5) own.push_back("a");
  EXPECT_TRUE(link.CanLayNest(seat, own));
  // Only the first entry changes, to a card the seat does not hold, so that one card decides the
  // refusal.
  own[0] = other->mPlayCards.front().ToString();
  EXPECT_FALSE(link.CanLayNest(seat, own));
}

}  // namespace
}  // namespace varnel
