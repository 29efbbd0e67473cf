#include "game/table/table_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/table/card.h"
#include "game/table/game_play_script.h"
#include "game/table/table_autopilot.h"
#include "game/table/table_scene.h"
#include "game/table/table_test_launch.h"
#include "game/table/table_widgets.h"
#include "game/table/varnel_player.h"
#include "platform/localization_table.h"

namespace varnel {
namespace {

using engine::GameObject;

constexpr std::pair<int, int> kWindows[] = {
    {1280, 720}, {1920, 1080}, {800, 450}, {1000, 1000}, {720, 1280}};

std::string SizeName(std::pair<int, int> s) {
  return std::to_string(s.first) + "x" + std::to_string(s.second);
}

// What a player must see at the table: on screen, whole.
void ExpectOnScreen(const GameObject* o, const std::string& what) {
  ASSERT_NE(o, nullptr) << what;
  const engine::ClipRect r = engine::UIRenderer::ScreenRectOf(engine::RectOf(o));
  EXPECT_GE(r.x, 0) << what;
  EXPECT_GE(r.y, 0) << what;
  EXPECT_LE(r.x + r.width, engine::Screen::width()) << what;
  EXPECT_LE(r.y + r.height, engine::Screen::height()) << what;
  EXPECT_GT(r.width, 0) << what;
}

bool Overlap(const GameObject* a, const GameObject* b) {
  const engine::ClipRect p = engine::UIRenderer::ScreenRectOf(engine::RectOf(a));
  const engine::ClipRect q = engine::UIRenderer::ScreenRectOf(engine::RectOf(b));
  return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
}

// Drawn before `b` (so under it where they meet): the first differing step of their paths from
// the root decides by sibling order.
bool DrawsBefore(const GameObject* a, const GameObject* b) {
  auto path = [](const GameObject* o) {
    std::vector<int> steps;
    for (; o && o->parent(); o = o->parent()) steps.insert(steps.begin(), o->GetSiblingIndex());
    return steps;
  };
  return path(a) < path(b);
}

// A card's colour name reads in any window: big enough on the screen and inside its room (in a
// hand the strip a fan leaves uncovered, on a point card the card).
void ExpectColourNameReadable(GameObject* card, const std::string& what) {
  GameObject* text = card->Find("cardFace/color_text");
  ASSERT_NE(text, nullptr) << what;
  auto* label = text->GetComponent<engine::Label>();
  if (label->text() == " ") return;  // the Dunlo card has none
  // A pick in the nest and a point card are drawn smaller than a hand card.
  const engine::Canvas* canvas = engine::Canvas::Of(card);
  const float scale = canvas->scaleFactor() * card->transform()->lossyScale().x /
                      canvas->transform()->lossyScale().x;
  EXPECT_GE(label->fontSize() * scale, Card::kColourTextMinPixels - 0.01f) << what;
  const bool summary = card->GetComponent<Card>()->colourTextFace == CardFace::Summary;
  const float room = summary ? Card::kWidth * kPixelsPerUnit : Card::kColourTextRoom;
  EXPECT_LE(label->PreferredSize(0).x * text->transform()->localScale().x, room + 0.01f) << what;
}

// Each card of a fan leaves its colour name uncovered by the card laid over it.
void ExpectColourNamesUncovered(std::vector<GameObject*> cards, const std::string& what) {
  auto left = [](GameObject* o) { return engine::UIRenderer::ScreenRectOf(engine::RectOf(o)).x; };
  std::sort(cards.begin(), cards.end(), [&](GameObject* a, GameObject* b) { return left(a) < left(b); });
  for (std::size_t i = 0; i + 1 < cards.size(); ++i) {
    GameObject* text = cards[i]->Find("cardFace/color_text");
    const engine::ClipRect name = engine::UIRenderer::ScreenRectOf(engine::RectOf(text));
    EXPECT_LE(name.x + name.width, left(cards[i + 1]) + 0.5f)
        << what << ": the colour name of " << cards[i]->name() << " under " << cards[i + 1]->name();
  }
}

class TableAtAnySize : public ::testing::Test {
 protected:
  void Open(std::pair<int, int> size) {
    engine::Screen::SetSize(size.first, size.second);
    // The colour names as players read them.
    platform::LocalizationTable::Shared().Initialise(std::filesystem::path(VARNEL_SOURCE_DIR) /
                                                     "assets");
    table_ = testing::BootTable(host_, {.seed = 11});
  }
  void TearDown() override {
    engine::Screen::SetSize(1920, 1080);
    engine::Time::SetTimeScale(1);
  }
  bool Tap(GameObject* o) { return IsInteractable(o) && engine::EventSystem::Tap(o); }
  // Bids at every turn until the auction is won (the computers stop at 110 or below with
  // seed 11), then names the trump by its buttons.
  void WinTheAuctionAndNameTrump() {
    const TableWidgets& w = table_->widgets();
    ASSERT_TRUE(host_.RunUntil(
        [&] {
          Tap(w.bidButton.get());
          return table_->mGameState != eGameBiddingState &&
                 table_->mGameState != eGameDealCardsState && table_->mGameState != eGameStateNone;
        },
        120));
    ASSERT_EQ(table_->mGameState, eGameTrumpChooseState);
    ASSERT_TRUE(Tap(w.trumpButtons[1].get()));
    host_.Step();
    ASSERT_TRUE(Tap(w.chooseTrumpDoneButton.get()));
    ASSERT_TRUE(host_.RunUntil(
        [&] { return !engine::Tweens::IsTweening(w.scoreBgRight->transform()); }, 2));
    host_.RunFor(0.3);
  }

  // Seats, the hand and the bid buttons, with nothing of the hand under a name plate.
  void ExpectTheAuctionOnScreen(const std::string& where) {
    const TableWidgets& w = table_->widgets();
    for (std::size_t p = 0; p < 4; ++p) {
      ExpectOnScreen(w.places[p].profilePic->Find("ring"),
                     where + " seat ring " + std::to_string(p));
      ExpectOnScreen(w.places[p].profilePic->Find("plate"), where + " seat plate");
    }
    for (const char* b : {"Minus", "Plus", "Bid", "Pass", "BidDisplay"})
      ExpectOnScreen(w.places[0].bidBubble->Find(b), where + " " + b);
    ExpectTheHandOnScreen(where);
  }
  void ExpectTheHandOnScreen(const std::string& where) {
    const TableWidgets& w = table_->widgets();
    const GameObject* plate = w.places[0].profilePic->Find("plate");
    std::vector<GameObject*> fan;
    for (GameObject* card : table_->GetRealPlayerObject()->PlayCardObjects()) {
      if (!card->activeInHierarchy()) continue;
      ExpectOnScreen(card, where + " card " + card->name());
      EXPECT_FALSE(Overlap(card, plate)) << where << " a card under the player's name";
      ExpectColourNameReadable(card, where + " colour name of " + card->name());
      // Picks wait in the nest's slots, apart.
      const bool picked = std::any_of(w.discardSlots.begin(), w.discardSlots.end(),
                                      [card](const auto& slot) { return card->parent() == slot.get(); });
      if (!picked) fan.push_back(card);
    }
    ExpectColourNamesUncovered(fan, where);
  }

  engine::HeadlessHost host_;
  GamePlayScript* table_ = nullptr;
};

TEST_F(TableAtAnySize, EverySeatCardAndButtonOfTheAuctionStaysOnScreen) {
  for (auto size : kWindows) {
    SCOPED_TRACE(SizeName(size));
    Open(size);
    ASSERT_TRUE(
        host_.RunUntil([&] { return IsInteractable(table_->widgets().bidButton.get()); }, 20));
    ExpectTheAuctionOnScreen(SizeName(size));
    engine::Frame::Reset();
  }
}

TEST_F(TableAtAnySize, AWindowTurnedToPortraitWhilePlayingRearrangesTheTable) {
  Open({1280, 720});
  ASSERT_TRUE(
      host_.RunUntil([&] { return IsInteractable(table_->widgets().bidButton.get()); }, 20));
  engine::Screen::SetSize(720, 1280);
  host_.Step();
  host_.Step();
  EXPECT_TRUE(table_->gameObject()->GetComponent<TableLayout>()->portrait());
  ExpectTheAuctionOnScreen("turned");
  // The Bid button answers a pointer where it is drawn now, through the hit test.
  GameObject* bid = table_->widgets().bidButton.get();
  const engine::ClipRect r = engine::UIRenderer::ScreenRectOf(engine::RectOf(bid));
  const engine::Vector2 at{r.x + r.width / 2.f, r.y + r.height / 2.f};
  engine::PointerEvent down;
  down.type = engine::PointerEvent::Type::Down;
  down.position = at;
  engine::PointerEvent up = down;
  up.type = engine::PointerEvent::Type::Up;
  engine::Input::QueuePointer(down);
  host_.Step();
  engine::Input::QueuePointer(up);
  host_.Step();
  EXPECT_FALSE(IsInteractable(bid)) << "the bid was not taken";
}

// The bid winner's 14 cards and the nest's slots, a trick, and the round's result panel, at each
// window size: all on screen, the panels clear of each other, and the panels that come and go
// drawn over the ones that stay (the trump panel went to the top of the drawing order in a
// second round, over the result panel sliding in).
TEST_F(TableAtAnySize, TheDiscardATrickAndTheResultPanelStayOnScreenAndApart) {
  for (auto size : kWindows) {
    const std::string where = SizeName(size);
    SCOPED_TRACE(where);
    Open(size);
    const TableWidgets& w = table_->widgets();
    ASSERT_NO_FATAL_FAILURE(WinTheAuctionAndNameTrump());
    ASSERT_EQ(table_->GetRealPlayerObject()->PlayCardObjects().size(), 14u);
    ExpectTheHandOnScreen(where + " discard");
    for (const auto& slot : w.discardSlots) ExpectOnScreen(slot.get(), where + " nest slot");
    ExpectOnScreen(w.changeTrumpButton.get(), where + " change trump");
    ExpectOnScreen(w.scoreBgRight.get(), where + " trump panel");
    EXPECT_FALSE(Overlap(w.changeTrumpButton.get(), w.scoreBgRight.get())) << where;
    for (const auto& slot : w.discardSlots) {
      EXPECT_FALSE(Overlap(slot.get(), w.scoreBgRight.get())) << where << " nest slot";
    }
    std::vector<GameObject*> hand = table_->GetRealPlayerObject()->PlayCardObjects();
    for (std::size_t i = 0; i < 5; ++i) {
      ASSERT_TRUE(Tap(hand[i]));
      host_.Step();
    }
    host_.RunFor(0.3);
    ExpectTheHandOnScreen(where + " picked");
    for (std::size_t i = 0; i < 5; ++i) ExpectOnScreen(hand[i], where + " picked card");
    ExpectOnScreen(w.nestChooseDoneButton.get(), where + " nest done");

    // The rest of the round by the autopilot, eight times the pace.
    table_->gameObject()->AddComponent<TableAutopilot>();
    engine::Time::SetTimeScale(8);
    ASSERT_TRUE(host_.RunUntil(
        [&] { return table_->mGameState == eGamePlayExistingTrickCardPlayState; }, 60));
    for (std::size_t p = 0; p < 4; ++p) {
      // Measured upright: the turning ring is a circle whatever its angle.
      GameObject* ring = w.places[p].profilePic->Find("ring");
      ring->transform()->SetLocalEulerAngles({0, 0, 0});
      ExpectOnScreen(ring, where + " ring " + std::to_string(p));
      for (const GameObject* panel : {w.scoreBgLeft.get(), w.scoreBgRight.get()}) {
        EXPECT_FALSE(Overlap(ring, panel)) << where << " ring " << p << " under " << panel->name();
        EXPECT_TRUE(DrawsBefore(ring, panel));
      }
    }
    ExpectTheHandOnScreen(where + " trick");

    ASSERT_TRUE(host_.RunUntil([&] { return table_->mResultPanelReady; }, 200));
    ExpectOnScreen(w.resultPanel.get(), where + " result panel");
    for (const GameObject* row : {w.resultUsCards.get(), w.resultThemCards.get()}) {
      for (GameObject* card : row->children()) {
        ExpectColourNameReadable(card, where + " point card " + card->name());
        EXPECT_FALSE(card->Find("cardFace/top_num")->activeSelf() &&
                     card->Find("cardFace/color_text")->GetComponent<engine::Label>()->text() != " ")
            << where << " corner numbers on the point card " << card->name();
      }
    }
    ExpectOnScreen(w.resultNextButton.get(), where + " next");
    for (const GameObject* panel : {w.scoreBgLeft.get(), w.scoreBgRight.get()}) {
      if (panel->activeInHierarchy()) {
        EXPECT_FALSE(Overlap(w.resultPanel.get(), panel)) << where << " " << panel->name();
      }
    }
    // The next round's trump panel waits in the middle, still under every sliding panel.
    ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 60));
    for (const GameObject* panel : {w.resultPanel.get(), w.scorePanel.get(), w.betObject.get(),
                                    w.chooseTrumpScene.get(), w.discardPanel.get()}) {
      EXPECT_TRUE(DrawsBefore(w.scoreBgRight.get(), panel)) << where << " " << panel->name();
    }
    engine::Frame::Reset();
    engine::Time::SetTimeScale(1);
  }
}

}  // namespace
}  // namespace varnel
