// The local hand's look through whole rounds: while the player may play, the cards that may be
// played are lit and the others dimmed; at every other moment no card of the hand is dimmed.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/time.h"
#include "game/table/card.h"
#include "game/table/game_play_script.h"
#include "game/table/table_test_launch.h"
#include "game/table/table_widgets.h"
#include "game/table/varnel_player.h"

namespace varnel {
namespace {

using engine::GameObject;

bool Dimmed(GameObject* card) {
  GameObject* tint = card->Find("cardFace/colorTint");
  return tint && tint->activeSelf();
}

class HandLook : public ::testing::Test {
 protected:
  void Open(std::uint64_t seed) {
    table_ = testing::BootTable(host_, {.seed = seed, .autopilot = true});
  }
  void TearDown() override {
    GamePlayScript::mAutopilot = false;
    engine::Time::SetTimeScale(1);
  }

  // The first frame whose hand breaks the rule, described; empty when none did.
  std::string Check() {
    VarnelPlayer* self = table_->GetRealPlayerObject();
    if (!self) return "";
    bool anyPlayable = false;
    for (GameObject* card : self->PlayCardObjects())
      anyPlayable = anyPlayable || IsInteractable(card);
    for (GameObject* card : self->PlayCardObjects()) {
      if (!card->activeInHierarchy()) continue;
      const bool want = anyPlayable && !IsInteractable(card);
      if (Dimmed(card) != want) {
        return "state " + std::to_string(table_->mGameState) + " card " + card->name() +
               (Dimmed(card) ? " dimmed" : " lit") +
               (anyPlayable ? " on the turn" : " off the turn");
      }
    }
    return "";
  }

  engine::HeadlessHost host_;
  GamePlayScript* table_ = nullptr;
};

TEST_F(HandLook, OnlyThePlayersOwnTurnDimsTheCardsItMayNotPlay) {
  // Two games whose player ends a trick with a card early on (the hand stayed greyed through the
  // next trick); at four times the pace, still a few frames inside each moment that matters.
  for (std::uint64_t seed : {4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Open(seed);
    engine::Time::SetTimeScale(4);
    std::string fault;
    for (int frame = 0; frame < 16 * 100 && fault.empty(); ++frame) {
      host_.Step();
      fault = Check();
      if (!fault.empty()) fault += " at " + std::to_string(engine::Time::time());
    }
    EXPECT_EQ(fault, "");
  }
}

}  // namespace
}  // namespace varnel
