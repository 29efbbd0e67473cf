// The shipped text table: every localisation key in every language, and the shape that the
// screens which compose these texts rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/lkeys.h"
#include "game/menus/ui_game_over_panel.h"
#include "game/services/achievement.h"
#include "game/ui/share_window.h"
#include "platform/localization_table.h"

using platform::LocalizationTable;

namespace {

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (const auto& entry : varnel::AllLKeys()) names.emplace_back(entry.name);
  return names;
}

// The texts that data assets name: the achievements' titles and descriptions, the share
// window's buttons and answers, and the game-over screen's words.
std::vector<std::string> AssetKeyNames() {
  using varnel::ShareWindow;
  using varnel::UIGameOverPanel;
  std::vector<std::string> names = {ShareWindow::kCopyKey,   ShareWindow::kEmailKey,
                                    ShareWindow::kCopiedKey, ShareWindow::kNoMailKey,
                                    UIGameOverPanel::kWonKey, UIGameOverPanel::kLostKey};
  for (const auto& a : varnel::DefaultAchievements()) {
    names.push_back(a.achievementTitle());
    names.push_back(a.achievementDescription());
  }
  return names;
}

const LocalizationTable& ShippedTable() {
  static LocalizationTable table;
  static const bool loaded = [] {
    std::string error;
    const bool ok = table.LoadFromFile(
        std::string(VARNEL_SOURCE_DIR) + "/assets/localization/texts.csv", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  (void)loaded;
  return table;
}

int Spaces(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), ' '));
}

}  // namespace

TEST(LocalizationTexts, EveryKeyHasATextInEveryLanguage) {
  auto names = KeyNames();
  ASSERT_EQ(names.size(), 305u);
  for (auto& key : AssetKeyNames()) names.push_back(key);
  const auto& table = ShippedTable();
  for (const auto& key : names) {
    for (auto lang : LocalizationTable::kLanguages) {
      EXPECT_TRUE(table.Find(key, lang).has_value()) << key << " has no " << lang << " text";
    }
  }
  // Nothing in the table that no key asks for.
  for (const auto& key : table.Keys()) {
    EXPECT_NE(std::find(names.begin(), names.end(), key), names.end()) << "stray row " << key;
  }
}

TEST(LocalizationTexts, TipsHaveRoomForTheirLineBreak) {
  // The menu breaks these tips after the 7th and the 4th word.
  const auto& table = ShippedTable();
  for (auto lang : LocalizationTable::kLanguages) {
    EXPECT_GE(Spaces(table.Find("TIPYOUCANCHANGEUSERNAME", lang).value_or("")), 7) << lang;
    EXPECT_GE(Spaces(table.Find("TIPSELECTLANG", lang).value_or("")), 4) << lang;
  }
}

TEST(LocalizationTexts, CountdownPrefixesEndWithABlankBeforeTheNumber) {
  // The result and score screens append the seconds straight after these texts.
  const auto& table = ShippedTable();
  for (auto key : {"STR_RESULT_NXT_ROUND_TXT", "STR_FINALSCORE_NXT_MATCH", "STR_AI_CHSE_TRMP"}) {
    for (auto lang : LocalizationTable::kLanguages) {
      const auto text = table.Find(key, lang).value_or("");
      EXPECT_TRUE(!text.empty() && text.back() == ' ') << key << " " << lang;
    }
  }
}
