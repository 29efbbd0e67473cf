#include "game/table/table_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/table/table_widgets.h"
#include "game/table/table_test_launch.h"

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

class TableAtAnySize : public ::testing::Test {
 protected:
  void Open(std::pair<int, int> size) {
    engine::Screen::SetSize(size.first, size.second);
    table_ = testing::BootTable(host_, {.seed = 11});
  }
  void TearDown() override { engine::Screen::SetSize(1920, 1080); }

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
    const GameObject* plate = w.places[0].profilePic->Find("plate");
    for (GameObject* card : table_->GetRealPlayerObject()->PlayCardObjects()) {
      ExpectOnScreen(card, where + " card");
      EXPECT_FALSE(Overlap(card, plate)) << where << " a card under the player's name";
    }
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

}  // namespace
}  // namespace varnel
