#pragma once
// The menu test with a seeded in-process backend, for the friends and rankings windows: the
// device's own account made before the menu logs in to it, players made through the backend's
// own calls, and helpers to open the windows and read their rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/friends_panel.h"
#include "game/menus/leaderboard_panel.h"
#include "tests/menu_test_fixture.h"
#include "tests/social_seed.h"

namespace varnel::testing {

inline constexpr const char* kTitle = "varnel-title";
inline constexpr const char* kDevice = "menu-test-device";  // the custom id the menu logs in with

class SocialWindowsTest : public MenuTest {
 protected:
  SocialSeed Seed() {
    return SocialSeed(
        [this](const std::string& call, const nlohmann::json& body, const std::string& ticket) {
          auto r = backend_->service().Call(call, body.dump(), {ticket, "127.0.0.1"});
          return nlohmann::json::parse(r.Text(), nullptr, false);
        },
        kTitle);
  }
  // The device's own account, made before the menu logs in to it.
  SocialSeed::Player Me() { return Seed().Login(kDevice, "Mirabel", "1"); }

  UILeaderboardPanel* Board() const {
    engine::GameObject* o = engine::HeadlessHost::Find(Path("Windows/LeaderboardWindow"));
    return o ? o->GetComponent<UILeaderboardPanel>() : nullptr;
  }
  UIFriendsPanel* Friends() const {
    engine::GameObject* o = engine::HeadlessHost::Find(Path("Windows/FriendsWindow"));
    return o ? o->GetComponent<UIFriendsPanel>() : nullptr;
  }
  bool OpenLeaderboard() {
    if (!Tap("MainMenu/Buttons/LeaderboardButton")) return false;
    return host_.RunUntil([&] { return WindowOpen(UIWindows::LeaderboardWindow); }, 2);
  }
  // Until nothing is on its way: no loading screen and no window animation.
  void Loaded() {
    host_.RunFor(0.3);  // a tap's click comes 0.1 s after the release
    host_.RunUntil([] { return !DialogBox::showingLoadingScreen() && !Game::tweeningUI; }, 5);
    host_.RunFor(0.5);  // the overlay fades out
  }
  void Close(UIWindows id) {
    ASSERT_TRUE(
        Tap("Windows/" + std::string(EnumName(id)) + "/Panel/CloseButtonAnchor/CloseButton"));
    ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(id); }, 2));
    Settle();
  }
  // The live rows of a list, first shown first.
  template <class Cell, class List>
  static std::vector<Cell*> Rows(List* list) {
    std::vector<Cell*> out;
    if (!list) return out;
    for (auto* c : list->cells())
      if (c->gameObject()->activeInHierarchy()) out.push_back(static_cast<Cell*>(c));
    return out;
  }
};

// Twelve players with 1 to 12 wins of all time; the device with 20 wins this week and 5 of
// all time.
inline void SeedBoards(SocialSeed& seed) {
  for (int i = 1; i <= 12; ++i) {
    auto p = seed.Login("rival-" + std::to_string(i), i == 4 ? "" : "Rival " + std::to_string(i),
                        std::to_string(i % 8));
    seed.Wins(p, "HighScoreLeaderboard", i);
    if (i <= 3) seed.Wins(p, "WeeklyLeaderboard", i);
  }
}

}  // namespace varnel::testing
