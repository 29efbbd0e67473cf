/*
 * Checks both visibility components on a headless host by comparing an object's active state after
 * Awake with the expected one. The platform test runs a table of skin rows; the service test runs
 * each service with its own flag on and off.
 */
#include "game/ui/visibility.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "game/core/game_skin_data.h"

using namespace varnel;
using Row = PlatformSpecificVisibility::SkinVisibilityData;
using Entry = PlatformSpecificVisibility::PlatformData;

namespace {

// A failed ASSERT here leaves only this helper; the calling test goes on.
void UseSkins(int count, int index) {
  GameSkins skins;
  skins.skins.resize(static_cast<std::size_t>(count));
  skins._skinIndex = index;
  GameSkinData::Reset();
  ASSERT_EQ(GameSkinData::Init(skins), "");
}

TEST(PlatformSpecificVisibility, DecidesByTheSkinRowAndTheAndroidEntry) {
  engine::HeadlessHost host;
  struct Case {
    const char* name;
    int skins, index;
    std::vector<Row> rows;
    bool startsActive;
    bool expected;
  };
  // Where a row decides, startsActive is the opposite of expected, so doing nothing would fail. In
  // the second case index 1 is past the single row, whose hidden flag would show up if row 0 were
  // used instead.
  const std::vector<Case> cases = {
      {"no rows", 1, 0, {}, false, false},
      {"no row for the skin", 2, 1, {Row{{}, false}}, true, true},
      {"row hides", 1, 0, {Row{{}, false}}, true, false},
      {"row without platforms shows", 1, 0, {Row{{}, true}}, false, true},
      {"android entry hides",
       1,
       0,
       {Row{{Entry{Platform::IOS, true}, Entry{Platform::ANDROID, false}}, true}},
       true,
       false},
      {"android entry shows", 1, 0, {Row{{Entry{Platform::ANDROID, true}}, true}}, false, true},
      {"no android entry", 1, 0, {Row{{Entry{Platform::IOS, false}}, true}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseSkins(c.skins, c.index);
    engine::GameObject* o = engine::GameObject::Create("Thing");
    o->SetActive(c.startsActive);
    auto* visibility = o->AddComponent<PlatformSpecificVisibility>();
    // An Awake that ran before this assignment found no rows and changed nothing.
    visibility->_skinVisibilityData = c.rows;
    visibility->Awake();  // the decision it takes when it is created
    EXPECT_EQ(o->activeSelf(), c.expected);
  }
  GameSkinData::Reset();
}

TEST(ServiceSpecificVisibility, OnlyEnabledServicesShow) {
  engine::HeadlessHost host;
  using S = ServiceSpecificVisibility::Service;
  for (S s : {S::FACEBOOK, S::PLAYFAB, S::PHOTON, S::IAP}) {
    for (bool visible : {true, false}) {
      engine::GameObject* o = engine::GameObject::Create("Thing");
      {
        // The service is filled in before the scope closes, and the state is read only afterwards.
        engine::BuildScope scope;
        o->AddComponent<ServiceSpecificVisibility>()->service = {s, visible};
      }
      EXPECT_EQ(o->activeSelf(), visible && s != S::IAP);
    }
    EXPECT_EQ(ServiceSpecificVisibility::IsServiceEnabled(s), s != S::IAP);
  }
}

}  // namespace
