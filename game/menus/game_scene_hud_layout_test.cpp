// The HUD's controls beside the table at every window shape: none of them may cover a part of the
// table that a player reads or taps in the auction, the trick play, the discard or on the
// result panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/menus/game_scene_hud.h"
#include "game/services/player_profile.h"
#include "game/table/card.h"
#include "game/table/game_play_script.h"
#include "game/table/table_test_launch.h"
#include "game/table/table_widgets.h"
#include "game/ui/game_scene_hud_link.h"

namespace varnel {
namespace {

using engine::ClipRect;
using engine::GameObject;

constexpr std::pair<int, int> kWindows[] = {{1280, 720},  {1920, 1080}, {800, 450},
                                            {1000, 1000}, {720, 1280},  {540, 960}};

// Where an element is drawn on screen; a label counts as the text it shows, not its whole box.
ClipRect ScreenRect(GameObject* o) {
  ClipRect r = engine::UIRenderer::ScreenRectOf(engine::RectOf(o));
  auto* label = o->GetComponent<engine::Label>();
  const engine::Rect local = engine::RectOf(o)->rect();
  if (!label || local.width <= 0 || local.height <= 0) return r;
  const float k = static_cast<float>(r.width) / local.width;
  const engine::Vector2 text = label->PreferredSize();
  const int w = std::min(r.width, static_cast<int>(text.x * k + 0.5f));
  const int h = std::min(r.height, static_cast<int>(text.y * k + 0.5f));
  if (label->alignment() == engine::TextAlign::Center) r.x += (r.width - w) / 2;
  if (label->alignment() == engine::TextAlign::Right) r.x += r.width - w;
  r.y += (r.height - h) / 2;
  r.width = w;
  r.height = h;
  return r;
}

bool Overlap(const ClipRect& p, const ClipRect& q) {
  return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
}

std::string Describe(const ClipRect& r) {
  return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
         " " + std::to_string(static_cast<int>(r.width)) + "x" +
         std::to_string(static_cast<int>(r.height));
}

class HudBesideTheTable : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
    PlayerProfile::ResetForTests();
    engine::SceneManager::Register(Game::GAMESCENEHUDNAME, BuildGameSceneHud);
  }
  void TearDown() override {
    engine::Screen::SetSize(1920, 1080);
    PlayerProfile::ResetForTests();
    Game::ResetForTests();
  }

  void Open(std::pair<int, int> size) {
    engine::Screen::SetSize(size.first, size.second);
    table_ = testing::BootTable(host_, {.seed = 11, .withHud = true});
    ASSERT_NE(table_, nullptr);
    ASSERT_NE(GameSceneHudLink::Get(), nullptr);
  }

  // The HUD's controls, all of them shown: the chat button too, as at an online table.
  std::vector<std::pair<std::string, ClipRect>> HudControls() {
    std::vector<std::pair<std::string, ClipRect>> out;
    for (const char* name : {"PauseButton", "Coins", "Pot", "Ping", "ChatButton"}) {
      GameObject* o = engine::HeadlessHost::Find(std::string("HUD/GameplayScreen/") + name);
      EXPECT_NE(o, nullptr) << name;
      if (!o) continue;
      o->SetActive(true);
      // The widest the ping reads.
      if (auto* label = o->GetComponentInChildren<engine::Label>(); label && o->name() == "Ping")
        label->SetText("Ping: 9999ms");
      out.emplace_back(name, ScreenRect(o));
    }
    return out;
  }

  // What the table shows at one time or another beside the HUD, each at the place it takes.
  std::vector<std::pair<std::string, ClipRect>> TableParts() {
    const TableWidgets& w = table_->widgets();
    std::vector<std::pair<std::string, ClipRect>> out;
    auto add = [&](const std::string& what, GameObject* o) {
      ASSERT_NE(o, nullptr) << what;
      o->SetActive(true);
      // An empty label stands for the longest it shows.
      if (auto* label = o->GetComponent<engine::Label>(); label && label->text().empty())
        label->SetText("2,000");
      out.emplace_back(what, ScreenRect(o));
    };
    const char* places[] = {"bottom", "left", "top", "right"};
    for (std::size_t p = 0; p < 4; ++p) {
      const TableWidgets::Place& place = w.places[p];
      const std::string at = places[p];
      add(at + " seat", place.profilePic->Find("frame"));
      add(at + " name plate", place.profilePic->Find("plate"));
      add(at + " stake", place.betText.get());
      if (p != 0) {
        add(at + " bid bubble", place.bidBubble.get());
        add(at + " card count", place.cardCountText.get());
      }
    }
    for (const char* b : {"Minus", "BidDisplay", "Plus", "Bid", "Pass"})
      add(std::string("bid control ") + b, w.places[0].bidBubble->Find(b));
    add("match score panel", w.scoreBgLeft.get());
    // The trump panel hangs from its anchor while tricks are played.
    w.scoreBgRight->SetParent(w.scoreBgRightParent.get(), false);
    engine::RectOf(w.scoreBgRight.get())->SetAnchoredPosition({0, 0});
    add("trump panel", w.scoreBgRight.get());
    add("change trump", w.changeTrumpButton.get());
    // The cards of the longest hand, a card's size in each of its slots.
    const engine::Vector2 card{Card::kWidth * kPixelsPerUnit, Card::kHeight * kPixelsPerUnit};
    for (const auto& slot : w.handRows.at(14)) {
      engine::RectOf(slot.get())->SetSizeDelta(card);
      add("a card of a 14-card hand", slot.get());
    }
    // The result panel where it stops on screen.
    engine::RectOf(w.resultPanel.get())->SetAnchoredPosition({0, 0});
    add("result panel", w.resultPanel.get());
    return out;
  }

  // The notice banner where its slide in overshoots most.
  ClipRect BannerAtItsLowest() {
    GameObject* banner = engine::HeadlessHost::Find("HUD/Notice/Banner");
    EXPECT_NE(banner, nullptr);
    if (!banner) return {};
    banner->SetActive(true);
    engine::RectOf(banner)->SetAnchoredPosition({0, -30});
    return engine::UIRenderer::ScreenRectOf(engine::RectOf(banner));
  }

  engine::HeadlessHost host_;
  GamePlayScript* table_ = nullptr;
};

TEST_F(HudBesideTheTable, NoControlCoversThePartsOfTheTableInEitherOrientation) {
  for (auto size : kWindows) {
    const std::string where = std::to_string(size.first) + "x" + std::to_string(size.second);
    SCOPED_TRACE(where);
    ASSERT_NO_FATAL_FAILURE(Open(size));
    // The groups take their places for this window's orientation.
    host_.Step();
    const auto table = TableParts();
    auto hud = HudControls();
    hud.emplace_back("notice banner", BannerAtItsLowest());
    for (const auto& [name, rect] : hud) {
      EXPECT_GE(rect.x, 0) << name << " off screen";
      EXPECT_GE(rect.y, 0) << name << " off screen";
      EXPECT_LE(rect.x + rect.width, size.first) << name << " off screen";
      EXPECT_LE(rect.y + rect.height, size.second) << name << " off screen";
      for (const auto& [part, at] : table) {
        if (name == "notice banner") break;  // it drops over the table for a moment
        EXPECT_FALSE(Overlap(rect, at))
            << name << " " << Describe(rect) << " covers the " << part << " " << Describe(at);
      }
      for (const auto& [other, at] : hud) {
        if (other == name) continue;
        EXPECT_FALSE(Overlap(rect, at)) << name << " covers " << other;
      }
    }
    engine::Frame::Reset();
  }
}

}  // namespace
}  // namespace varnel
