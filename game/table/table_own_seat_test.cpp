// The player's own seat at an offline table: the chosen avatar; a named player without one shows
// the name's initial; a player with neither shows the stand-in the menu and the lists show (the
// "P" of the default name said nothing), and no computer seat wears that face too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/ui/image.h"
#include "game/core/app_preferences.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/services/player_profile.h"
#include "game/table/table_test_launch.h"
#include "game/table/table_widgets.h"
#include "game/table/varnel_player.h"

namespace varnel {
namespace {

class OwnSeat : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto skins = GameSkins::Load(
        std::filesystem::path(VARNEL_SOURCE_DIR) / "assets" / GameSkinData::kSkinsFile, &error);
    ASSERT_TRUE(skins) << error;
    skins->_skinIndex = 0;  // the offline skin
    GameSkinData::Reset();
    ASSERT_EQ(GameSkinData::Init(*skins), "");
  }
  void TearDown() override {
    GameSkinData::Reset();
    AppPreferences::UseMemoryStore();
  }
};

TEST_F(OwnSeat, AChosenAvatarAnInitialOrTheStandIn) {
  struct Case {
    const char* name;
    int avatar;
    const char* initial;  // shown instead of a picture; empty: a picture
  };
  for (const Case& c :
       {Case{"Mara", 3, ""}, Case{"Mara", -1, "M"}, Case{"Player", -1, ""}, Case{"", -1, ""}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.avatar));
    AppPreferences::UseMemoryStore();
    PlayerPreference::playerName(c.name);
    PlayerPreference::avatarIndex(c.avatar);
    engine::HeadlessHost host;
    GamePlayScript* table = testing::BootTable(host, {});
    ASSERT_NE(table, nullptr);
    host.RunFor(0.2);
    VarnelPlayer* own = table->GetRealPlayerObject();
    ASSERT_NE(own, nullptr);
    engine::GameObject* initial = own->mProfilePicImage->Find("initial");
    const engine::SpritePtr shown = own->mProfilePicImage->GetComponent<engine::Image>()->sprite();
    if (*c.initial) {
      EXPECT_TRUE(initial->activeSelf());
      EXPECT_EQ(TextOf(initial), c.initial);
      continue;
    }
    EXPECT_FALSE(initial->activeSelf());
    const engine::SpritePtr expected =
        c.avatar >= 0 ? PlayerProfile::GetProfileSprite(c.avatar, false)
                      : PlayerProfile::StandInProfileSprite(PlayerProfile::playFabID());
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(shown, expected);
    for (const auto& seat : table->mAllPlayerList) {
      if (!seat->mIsAIPlayer) continue;
      EXPECT_NE(seat->mProfilePicImage->GetComponent<engine::Image>()->sprite(), shown)
          << "seat " << seat->mPlayerSeatID;
    }
  }
}

}  // namespace
}  // namespace varnel
