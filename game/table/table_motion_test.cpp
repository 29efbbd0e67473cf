/*
 * Starts a move, a scale and a flip for one owner, once leaving it alive and once destroying it
 * before time advances, and counts the callbacks.
 */
#include "game/table/table_motion.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"

namespace varnel {
namespace {

class Owner : public engine::Component {};

// A completion changes its owner's state: it runs while the owner lives and never after.
TEST(TableMotion, CompletionsRunOnlyWhileTheirOwnerLives) {
  engine::HeadlessHost host;
  // The card is not a child of either table, so it outlives both and its tweens can finish.
  engine::GameObject* card = engine::GameObject::Create("Card");
  for (bool ownerLives : {true, false}) {
    SCOPED_TRACE(ownerLives);
    engine::GameObject* table = engine::GameObject::Create("Table");
    auto* owner = table->AddComponent<Owner>();
    int moved = 0, scaled = 0, edges = 0, flipped = 0;
    TableMotion::Move(owner, card, {1, 2, 0}, 0.5, [&] { ++moved; });
    TableMotion::Scale(owner, card, {2, 2, 2}, 0.5, [&] { ++scaled; });
    TableMotion::Flip(
        owner, card, 0.25, [&] { ++edges; }, [&] { ++flipped; });
    if (!ownerLives) engine::Destroy(table);
    // One second covers every tween: the flip takes two halves of 0.25, the others 0.5.
    host.RunFor(1);
    const int expected = ownerLives ? 1 : 0;
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(scaled, expected);
    EXPECT_EQ(edges, expected);
    EXPECT_EQ(flipped, expected);
    EXPECT_EQ(card->transform()->position(), engine::Vector3(1, 2, 0));  // the move itself ends
    if (ownerLives) engine::Destroy(table);
    host.Step();
  }
}

}  // namespace
}  // namespace varnel
