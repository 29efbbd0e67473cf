/*
 * Pairs achievement definitions with stored progress and shows the result in a window's list.
 * Enabling the panel reads both from the achievements handler, joins them by id into items and
 * hands these to the scroll view, which feeds them to row cells through UpdateContent. The
 * builders at the end make the window and a factory for blank rows, and they set the references
 * that the cells and the panel read later. Two steps wait 0.01 s for layout, and both check that
 * their object still exists before touching it.
 */
#include "game/menus/ui_achievements_panel.h"

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/widgets.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/menus/coins_pill.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_widgets.h"
#include "game/services/achievements_handler.h"
#include "game/ui/dialog_box.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_style.h"
#include "game/ui/ui_window.h"
#include "platform/localization_table.h"

namespace varnel {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace menu;

// Serves both as the row's own height and as the list's default cell size; if the two differed,
// rows would overlap or leave gaps.
constexpr float kRowHeight = 150;
constexpr float kRowWidth = 1380;
constexpr Color kMuted{0.40f, 0.36f, 0.32f, 1};

// Titles and descriptions are keys of the localisation table.
std::string Localised(const std::string& key) {
  return platform::LocalizationTable::Shared().Lookup(key);
}

// Falls back to gold both when no style was given and when the style has no current entry.
Color CompletedTint(const std::shared_ptr<const UIColorStyle>& style) {
  if (style)
    if (const ColorStyle* entry = style->currentStyle()) return entry->_color;
  return kGold;
}

}  // namespace

std::vector<AchievementItem> BuildAchievementItems(const std::vector<Achievement>& definitions,
                                                   const AchievementsData* progress) {
  std::vector<AchievementItem> items;
  items.reserve(definitions.size());
  for (const Achievement& definition : definitions) {
    // Null when there is no record at all or none for this id. The item then gets a fresh entry at
    // 0 steps with the definition's step count as its goal, so the achievement is still listed.
    const AchievementData* stored = progress ? progress->Find(definition.achievementID()) : nullptr;
    AchievementItem item(
        stored ? *stored
               : AchievementData(definition.achievementID(), 0, definition.stepsToComplete()),
        definition.completionReward(), definition.icon(), definition.achievementTitle());
    // The constructor takes no description, so it has to be set before the item is moved into the
    // list.
    item.achievementDescription = definition.achievementDescription();
    items.push_back(std::move(item));
  }
  return items;
}

// ---- the row ----

void UIAchievementItem::UpdateContent(const AchievementItem& shown) {
  // The cell keeps its own copy, replaced whenever it is given another item.
  item = std::make_unique<AchievementItem>(shown);
  const AchievementData& data = shown.achievementData;
  if (nameLabel) nameLabel->SetText(Localised(shown.achievementTitle));
  if (descriptionLabel) descriptionLabel->SetText(Localised(shown.achievementDescription));
  if (rewardLabel) rewardLabel->SetText(CoinsText(shown.reward));
  if (GameObject* row = rewardHorizontalLayout.get()) {
    // The row's width follows its amount: it is laid out again once the new text is in.
    row->SetActive(false);
    // The row object may be destroyed within the 0.01 s, so the callback holds a reference it can
    // test. Without the callback the reward would stay hidden.
    engine::Ref<GameObject> rowRef(row);
    Invoke("RefreshItemNow", 0.01, [rowRef] {
      if (!rowRef) return;
      rowRef->SetActive(true);
      if (auto* layout = rowRef->GetComponent<engine::HorizontalLayoutGroup>()) layout->Arrange();
    });
  }
  if (icon) icon->SetSprite(std::string_view(shown.icon));
  // Both icons get the same sprite, and the completed flag picks the one to show: this tinted one
  // when done, the plain one otherwise.
  if (completedIcon) {
    completedIcon->SetSprite(std::string_view(shown.icon));
    completedIcon->SetColor(CompletedTint(completedIconColor));
    completedIcon->gameObject()->SetActive(data.completed());
  }
  if (achivementIcon) achivementIcon->SetActive(!data.completed());
  // The bar only displays progress, so its value is set without raising a change event.
  if (slider) slider->SetValueWithoutNotify(data.Progress());
  if (completedSteps)
    completedSteps->SetText(data.completed() ? Game::GetLocTxt(LKeys::COMPLETED)
                                             : data.StepsText());
}

// ---- the list ----

void UIAchievementsScrollView::StartScrollView(std::vector<AchievementItem> items) {
  // The items are handed over before the reload is scheduled, so the delayed ReloadData works on
  // the new ones.
  SetCellData(std::move(items));
  // Once the window's layout has settled, the cells are placed again on its real size.
  ExtensionUtils::InvokeDelayed(
      this,
      [self = engine::Ref<UIAchievementsScrollView>(this)] {
        if (!self) return;
        self->ReloadData(true);
        Game::GCCollect();
      },
      0.01);
}

// ---- the window ----

void UIAchievementsPanel::OnEnable() {
  AchievementsHandler* handler = AchievementsHandler::instance.get();
  if (!handler) return;  // the scene is being built: nothing to show yet
  _achievementAssets = handler->achievementAssets();
  if (_achievementAssets.empty()) {
    // The answer comes after this method has returned, so the callback captures the window instead
    // of the panel and tests it first. It ignores both arguments: whatever the answer, the window
    // closes.
    engine::Ref<UIWindow> window = _achivementsWindow;
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::GETFRIENDLISTFAILED),
                    Game::GetLocTxt(LKeys::OK), [window](bool, bool) {
                      if (window) window->CloseWindow(false);
                    });
    return;
  }
  const auto& progress = handler->achievementsData();
  // Without stored progress the pointer is null and the items start at 0 steps.
  _achievementItems = BuildAchievementItems(_achievementAssets, progress ? &*progress : nullptr);
  if (!_achievementItems.empty() && _achivementsPanelScrollView)
    _achivementsPanelScrollView->StartScrollView(_achievementItems);
}

namespace menu {

namespace {

// Makes one blank row and stores in its cell the references that UpdateContent fills later. The
// images are not raycast targets, so they do not catch the drags meant for the list.
GameObject* BuildRow(GameObject* parent, const std::shared_ptr<const UIColorStyle>& tint) {
  GameObject* o = Node("Achievement", parent, {kRowWidth, kRowHeight});
  auto* cell = o->AddComponent<UIAchievementItem>();
  Fill(o, Color::White(), 28)->SetRaycastTarget(false);

  // Positions count from the row's centre: -1380 / 2 + 90 puts the badge at x = -600, 90 in from
  // the left edge.
  GameObject* badge = Node("Badge", o, {118, 118}, {-kRowWidth / 2 + 90, 0});
  Fill(badge, {0.93f, 0.90f, 0.83f, 1}, 59)->SetRaycastTarget(false);
  GameObject* plain = Node("Icon", badge, {88, 88});
  cell->icon = plain->AddComponent<engine::Image>();
  cell->icon->SetRaycastTarget(false);
  cell->icon->SetColor({0.35f, 0.33f, 0.30f, 1});
  // The node is kept besides its Image because UpdateContent switches the whole object on and off.
  cell->achivementIcon = plain;
  GameObject* done = Node("CompletedIcon", badge, {88, 88});
  cell->completedIcon = done->AddComponent<engine::Image>();
  cell->completedIcon->SetRaycastTarget(false);
  cell->completedIconColor = tint;

  // The common left edge of the texts and the bar, -690 + 180 = -510. Nodes are placed by their
  // centre, so each adds half its width: the 620 wide title sits at -510 + 310 = -200.
  const float textLeft = -kRowWidth / 2 + 180;
  GameObject* title = Node("Title", o, {620, 54}, {textLeft + 310, 36});
  cell->nameLabel = Text(title, "", 40, kInk, engine::TextAlign::Left);
  GameObject* desc = Node("Description", o, {620, 40}, {textLeft + 310, -6});
  cell->descriptionLabel = Text(desc, "", 28, kMuted, engine::TextAlign::Left, false);

  GameObject* bar = Node("Progress", o, {560, 22}, {textLeft + 280, -46});
  Fill(bar, {0.88f, 0.85f, 0.78f, 1}, 11)->SetRaycastTarget(false);
  GameObject* fill = Stretched("Fill", bar);
  Fill(fill, {0.16f, 0.55f, 0.33f, 1}, 11)->SetRaycastTarget(false);
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->SetFillRect(engine::RectOf(fill));
  slider->SetInteractable(false);
  cell->slider = slider;
  // Starts 30 past the bar's end: the bar covers 560 from textLeft, and this 220 wide node centred
  // at +700 begins at +590.
  GameObject* steps = Node("Steps", o, {220, 44}, {textLeft + 700, -46});
  cell->completedSteps = Text(steps, "", 32, kInk, engine::TextAlign::Left);

  // The reward: the coin and its amount, right-aligned at the row's end.
  GameObject* reward = Node("Reward", o, {300, 80}, {kRowWidth / 2 - 190, 0});
  Fill(reward, {0.10f, 0.16f, 0.14f, 0.9f}, 40)->SetRaycastTarget(false);
  auto* layout = reward->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 12;
  layout->childAlignment = engine::ChildAlignment::MiddleCenter;
  GameObject* coin = Node("Coin", reward, {56, 56});
  coin->AddComponent<engine::Image>()->SetSprite(std::string_view("ui/coin"));
  coin->GetComponent<engine::Image>()->SetRaycastTarget(false);
  GameObject* amount = Node("Amount", reward, {170, 60});
  cell->rewardLabel = Text(amount, "", 38, kGold, engine::TextAlign::Left);
  // This must be the node that carries the layout group, since UpdateContent looks the group up on
  // it to arrange the coin and amount again.
  cell->rewardHorizontalLayout = reward;
  return o;
}

}  // namespace

void BuildAchievementsWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel =
      WindowFrame(parent, UIWindows::AchievementsWindow, LKeys::ACHIEVEMENTS, {1560, 940}, &w);
  TallInPortrait(panel);
  c->windows.emplace_back(w);
  GameObject* body = BodyOf(panel);

  GameObject* view = Stretched("List", body);
  view->AddComponent<engine::RectMask>();
  Fill(view, {0.93f, 0.90f, 0.83f, 1}, 24);  // takes the drags between rows
  UIAchievementsScrollView* list = nullptr;
  {
    engine::BuildScope scope;
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->SetContent(engine::RectOf(engine::CreateUIObject("Content", view)));
    list = view->AddComponent<UIAchievementsScrollView>();
    list->scrollDirection = ReuseScroller::Direction::Vertical;
    list->defaultCellSize = kRowHeight;
    list->spacing = 16;
    list->contentPadding = {18, 18, 18, 18};
    // Looked up once and shared: the factory's capture keeps the style alive, and each row made
    // from it holds the same pointer.
    const auto tint = SharedStyle<UIColorStyle>("AchievementCompletedIcon");
    list->cellObject = [tint](GameObject* content) { return BuildRow(content, tint); };
  }

  // Sits on the window's own object, so that its OnEnable runs when the window opens. The
  // references are set after the component is added, which is why OnEnable must cope with them
  // being null.
  auto* achievements = w->gameObject()->AddComponent<UIAchievementsPanel>();
  achievements->_achivementsWindow = w;
  achievements->_achivementsPanelScrollView = list;
}

}  // namespace menu
}  // namespace varnel
