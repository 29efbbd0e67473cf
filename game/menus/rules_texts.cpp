/*
 * Reads the rules texts from their table and shows them as a page of headings and paragraphs.
 * BuildRulesPage makes two empty labels per section, heading then body, and RulesPageView::Layout
 * walks the children in that same order to fill, measure and place them. Both take the order from
 * RulesTexts::Sections, so the children must stay in pairs with nothing placed before or between
 * them. Layout runs on enabling, on a language change and when the rectangle's size changes.
 */
#include "game/menus/rules_texts.h"

#include <algorithm>
#include <tuple>

#include "engine/assets/fonts.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/menu_widgets.h"
#include "game/ui/fit_text.h"
#include "platform/localization_table.h"

namespace varnel {

namespace {

// The file is read on first use. The flag is set before the attempt, so a failed load is logged
// once and not repeated at every lookup.
platform::LocalizationTable& Table() {
  static platform::LocalizationTable table;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    std::string error;
    if (!table.LoadFromFile(engine::Paths::AssetsDir() / RulesTexts::kFile, &error))
      VLOG_WARN("rules texts: " << error);
  }
  return table;
}

constexpr float kGap = 18;
constexpr float kTwoColumnWidth = 1200;

}  // namespace

// An entry that is present but empty counts as missing. When English has no text either, the key
// itself is returned, so a gap shows up on the page instead of a blank.
std::string RulesTexts::Text(std::string_view key) {
  const std::string& language = platform::LocalizationTable::Shared().CurrentLanguage();
  if (auto text = Table().Find(key, language); text && !text->empty()) return *text;
  if (auto text = Table().Find(key, "en"); text && !text->empty()) return *text;
  return std::string(key);
}

std::vector<std::pair<std::string, std::string>> RulesTexts::Sections(RulesPage page) {
  const std::vector<std::string> names =
      page == RulesPage::GameRules
          ? std::vector<std::string>{"TABLE", "AUCTION", "NEST", "TRICKS", "SCORE"}
          : std::vector<std::string>{"PLAY", "STAKE", "BID", "CARDS", "TIME"};
  // The name "TABLE" on the game-rules page becomes the pair "RULES_H_TABLE" and "RULES_TABLE".
  const std::string prefix = page == RulesPage::GameRules ? "RULES_" : "HOWTO_";
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& name : names) out.emplace_back(prefix + "H_" + name, prefix + name);
  return out;
}

void RulesPageView::OnEnable() {
  Layout();
  // The language may change while the page is closed, which is why OnEnable lays it out before
  // subscribing. The Ref keeps the callback from touching a destroyed page.
  languageToken_ = platform::LocalizationTable::Shared().onLanguageChanged.Subscribe(
      [self = engine::Ref<RulesPageView>(this)] {
        if (self) self->Layout();
      });
}

void RulesPageView::OnDisable() {
  platform::LocalizationTable::Shared().onLanguageChanged.Unsubscribe(languageToken_);
  languageToken_ = 0;
}

// Exact comparison of floats works here because Layout stores the very values that are read again.
void RulesPageView::LateUpdate() {
  if (auto* rect = engine::RectOf(gameObject());
      rect && (rect->width() != laidOutSize_.x || rect->height() != laidOutSize_.y))
    Layout();
}

void RulesPageView::Layout() {
  auto* rect = engine::RectOf(gameObject());
  if (!rect) return;
  const float width = rect->width();
  const float height = rect->height();
  // Stored whether or not the text ends up fitting; otherwise LateUpdate would lay the page out
  // again every frame.
  laidOutSize_ = {width, height};
  const auto sections = RulesTexts::Sections(page);
  // Two columns of sections on a wide page, one on a narrow one; the size comes down until the
  // taller column fits.
  const int columns = width < kTwoColumnWidth ? 1 : 2;
  // Every pass is a complete layout at one size, and the first that fits is kept. From 30 the
  // sizes tried are 30, 28 and so on down to 18; if 18 is still too tall, that layout stays.
  for (float size = fontSize; size >= 18; size -= 2) {
    float columnHeight[2] = {0, 0};
    // The columns stand 60 apart: a page 1260 wide gets two columns of 600, the second starting at
    // x 660.
    const float columnWidth = columns == 1 ? width : (width - 60) / 2;
    std::size_t i = 0;
    for (std::size_t child = 0; child + 1 < gameObject()->childCount() && i < sections.size();
         child += 2, ++i) {
      // The first column takes the extra section of an odd count: of five, indices 0 to 2 go left,
      // 3 and 4 right.
      const int column = columns == 1 || i < (sections.size() + 1) / 2 ? 0 : 1;
      auto* heading = gameObject()->GetChild(child)->GetComponent<engine::Label>();
      auto* body = gameObject()->GetChild(child + 1)->GetComponent<engine::Label>();
      heading->SetText(RulesTexts::Text(sections[i].first));
      body->SetText(RulesTexts::Text(sections[i].second));
      heading->SetFontSize(size * 1.15f);
      body->SetFontSize(size);
      const float x = column == 0 ? 0 : columnWidth + 60;
      // Measured only after text and font size are set, since the wrapped height depends on both.
      const float hh = heading->PreferredSize(columnWidth).y;
      const float bh = body->PreferredSize(columnWidth).y;
      for (auto [label, y, h] : {std::tuple{heading, columnHeight[column], hh},
                                 std::tuple{body, columnHeight[column] + hh + 4, bh}}) {
        auto* r = engine::RectOf(label->gameObject());
        // Anchored at the top left. Column heights grow downwards while the UI's y grows upwards,
        // hence the -y below.
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0, 1});
        r->SetSizeDelta({columnWidth, h});
        r->SetAnchoredPosition({x, -y});
      }
      columnHeight[column] += hh + 4 + bh + kGap * 2;
    }
    // The gap after the last section doesn't count: a column that adds up to 630 needs 594 and
    // fits a page 600 high.
    if (std::max(columnHeight[0], columnHeight[1]) - kGap * 2 <= height) break;
  }
}

engine::GameObject* BuildRulesPage(engine::GameObject* parent, RulesPage page) {
  engine::GameObject* root = menu::Stretched("RulesPage", parent);
  const auto sections = RulesTexts::Sections(page);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    auto* heading = menu::Text(engine::CreateUIObject("Heading", root), "", 34,
                               {0.12f, 0.42f, 0.28f, 1}, engine::TextAlign::Left);
    auto* body = menu::Text(engine::CreateUIObject("Body", root), "", 30, menu::kInk,
                            engine::TextAlign::Left, false);
    for (auto* label : {heading, body}) {
      label->SetWrap(true);
      label->SetVerticalAlignment(engine::TextVAlign::Top);
      label->gameObject()->GetComponent<FitText>()->SetEnabled(false);  // sized by the page
    }
  }
  auto* view = root->AddComponent<RulesPageView>();
  view->page = page;
  return root;
}

}  // namespace varnel
