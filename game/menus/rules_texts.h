#pragma once
// The texts of the game-rules and how-to-play pages, in the six languages, from their own table
// beside the app's texts, and the page that shows them (a column of headings and paragraphs that
// follows the language). The menu's windows and the table's HUD both show these pages.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace varnel {

enum class RulesPage { GameRules, HowToPlay };

class RulesTexts {
 public:
  static constexpr std::string_view kFile = "localization/rules.csv";
  // The text of key in the app's current language (English when missing).
  static std::string Text(std::string_view key);
  // The (heading, paragraph) keys of a page, in order.
  static std::vector<std::pair<std::string, std::string>> Sections(RulesPage page);
};

// Lays the page's sections out in its rectangle, again whenever the language changes; the font
// shrinks when a language needs more room.
class RulesPageView : public engine::Component {
 public:
  RulesPage page = RulesPage::GameRules;
  float fontSize = 30;

  void OnEnable() override;
  void OnDisable() override;
  // A page whose window changed shape (a portrait window's tall sheet) is laid out again.
  void LateUpdate() override;
  void Layout();

 private:
  std::uint64_t languageToken_ = 0;
  engine::Vector2 laidOutSize_{-1, -1};
};

// Builds the page under parent, filling it.
engine::GameObject* BuildRulesPage(engine::GameObject* parent, RulesPage page);

}  // namespace varnel
