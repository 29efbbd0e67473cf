/*
 * Builds the coin pill and keeps its number current. CoinsLabel reads the total once when enabled,
 * then follows two events: the offline one makes it read the profile again, while the online one
 * supplies the total itself. Both paths format through CoinsText.
 */
#include "game/menus/coins_pill.h"

#include "engine/assets/fonts.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/player_preference.h"
#include "game/services/currency.h"
#include "game/services/player_profile.h"

namespace varnel {

std::string CoinsText(int coins) {
  // Clamping first keeps a minus sign out of the digits, where it would upset the grouping.
  std::string digits = std::to_string(coins < 0 ? 0 : coins);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, this one included, are a multiple of
    // three: 12500 gets it at i = 2, with three left. The test i > 0 stops 500 from becoming
    // ",500".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void CoinsLabel::OnEnable() {
  // Catches up with changes made while the label was disabled and unsubscribed.
  Refresh();
  offlineToken_ =
      PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Subscribe([this](int, int) { Refresh(); });
  // The coin store's event carries the new total: the store of a login announces its balance
  // before the profile holds it.
  onlineToken_ = Currency::onPlayerCoinsUpdatedEvent.Subscribe([this](int, int total) {
    if (auto* label = gameObject()->GetComponent<engine::Label>()) label->SetText(CoinsText(total));
  });
}

void CoinsLabel::OnDisable() {
  PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Unsubscribe(offlineToken_);
  Currency::onPlayerCoinsUpdatedEvent.Unsubscribe(onlineToken_);
}

void CoinsLabel::Refresh() {
  if (auto* label = gameObject()->GetComponent<engine::Label>())
    label->SetText(CoinsText(PlayerProfile::totalCoins()));
}

engine::GameObject* BuildCoinsPill(engine::GameObject* parent, engine::Vector2 anchor,
                                   engine::Vector2 offset) {
  engine::GameObject* pill = engine::CreateUIObject("Coins", parent);
  auto* rect = engine::RectOf(pill);
  rect->SetAnchors(anchor, anchor);
  // With the pivot equal to the anchor, the pill's own corner meets the parent's: anchor (1, 1)
  // with offset (-20, -20) leaves it inside, 20 units from both edges.
  rect->SetPivot(anchor);
  rect->SetSizeDelta({300, 80});
  rect->SetAnchoredPosition(offset);
  auto* back = pill->AddComponent<engine::Image>();
  back->SetColor({0, 0, 0, 0.35f});
  back->SetCornerRadius(40);

  engine::GameObject* coin = engine::CreateUIObject("Coin", pill);
  engine::RectOf(coin)->SetSizeDelta({64, 64});
  engine::RectOf(coin)->SetAnchoredPosition({-100, 0});
  coin->AddComponent<engine::Image>()->SetSprite(std::string_view("ui/coin"));

  engine::GameObject* amount = engine::CreateUIObject("Amount", pill);
  engine::RectOf(amount)->SetSizeDelta({180, 70});
  engine::RectOf(amount)->SetAnchoredPosition({40, 0});
  auto* label = amount->AddComponent<engine::Label>();
  label->SetFontSize(40);
  label->SetColor(engine::Color::White());
  label->SetFontStyle(engine::kFontBold);
  label->SetAlignment(engine::TextAlign::Center);
  label->SetVerticalAlignment(engine::TextVAlign::Middle);
  label->SetRaycastTarget(false);
  amount->AddComponent<CoinsLabel>();
  return pill;
}

}  // namespace varnel
