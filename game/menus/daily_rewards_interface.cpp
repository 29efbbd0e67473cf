/*
 * Drives the daily-rewards window from the launch check to the paid claim. Init subscribes to
 * DailyRewards and starts it; its answer arrives in OnInitialize, which paints the tiles, opens
 * the window if a reward is due and starts the clock. From then on Update counts down until
 * readyToClaim is set, and a tap on the claim button asks DailyRewards for the prize, whose event
 * comes back to OnClaimPrize to credit the coins. UpdateUI is the one place that turns the rules'
 * numbers into tile states. The builder at the end assembles the objects and leaves Init to be
 * called later.
 */
#include "game/menus/daily_rewards_interface.h"

#include <cstdio>

#include "engine/app/headless_control.h"
#include "engine/core/trace.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/sound_manager.h"
#include "game/menus/coins_pill.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_widgets.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/services/update_user_data.h"
#include "game/ui/dialog_box.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_style.h"
#include "game/ui/ui_window.h"
#include "platform/date_time_text.h"

namespace varnel {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace menu;

// The controller that woke last; the headless claim command finds the window through it.
engine::Ref<DailyRewardsInterface> current;

// Falls back both when there is no style and when the style has no current entry, so a tile can be
// painted without skin data.
Color StyleColor(const std::shared_ptr<const UIColorStyle>& style, Color fallback) {
  if (style)
    if (const ColorStyle* entry = style->currentStyle()) return entry->_color;
  return fallback;
}

// Gates both a late Init from an opened window and the claim itself.
bool CanClaimOnline() {
  return PlayFabManager::loggedInToCurrentSession() && Game::isConnectedToInternet();
}

}  // namespace

// ---- tiles ----

void DailyRewardUI::Initialize() {
  // The highlight stays off until Refresh has a state to show.
  if (curDayHighlight) curDayHighlight->SetActive(false);
  if (textDay) textDay->SetText("Day " + std::to_string(day));
  if (!textReward) return;
  if (reward.reward >= 1) {
    std::string text = CoinsText(reward.reward);
    // An amount of 1500 reads "1,500", followed by the unit only when showRewardName is set.
    if (showRewardName && !reward.unit.empty()) text += " " + reward.unit;
    textReward->SetText(text);
  } else {
    textReward->SetText(reward.unit);
  }
}

void DailyRewardUI::Refresh() {
  const Color claimed = StyleColor(colorClaim, {0.55f, 0.55f, 0.52f, 1});
  const Color unclaimed = StyleColor(colorUnclaimed, {0.16f, 0.42f, 0.66f, 1});
  if (imageRewardBackground)
    imageRewardBackground->SetColor(state == DailyRewardState::CLAIMED ? claimed : unclaimed);
  if (curDayHighlight) curDayHighlight->SetActive(state == DailyRewardState::UNCLAIMED_AVAILABLE);
  if (claimedMark) claimedMark->SetActive(state == DailyRewardState::CLAIMED);
}

// ---- the window's controller ----

void DailyRewardsInterface::Awake() {
  dailyRewards = gameObject()->GetComponent<DailyRewards>();
  current = this;
}

void DailyRewardsInterface::OnEnable() {
  // Only the buttons are wired on enabling; the event subscriptions wait for Init.
  WireButtons();
}

void DailyRewardsInterface::OnDisable() {
  UnsubscribeAll();
}

void DailyRewardsInterface::Init() {
  // Without DailyRewards this returns before _didInit is set, so a later call can still do the
  // work.
  if (_didInit || !dailyRewards) return;
  _didInit = true;
  // This also releases buttons that OnEnable may have wired; WireButtons below wires them again.
  UnsubscribeAll();
  SubscribeEvents();
  WireButtons();
  InitTiles();
  if (panelDebug) panelDebug->SetActive(isDebug);
  WireDebugButtons();
  if (textTimeDue) textTimeDue->SetText(Game::GetLocTxt(LKeys::PLEASEWAIT));
  // Hidden until the check answers: OnInitialize shows it again on an error, and UpdateUI shows it
  // when a reward is due.
  if (buttonClaim) buttonClaim->gameObject()->SetActive(false);
  // Comes last so that the subscriptions, tiles and waiting text are in place even if onInitialize
  // is raised during this call.
  dailyRewards->Init();
}

void DailyRewardsInterface::InitTiles() {
  for (std::size_t i = 0; i < dailyRewardsUI.size(); ++i) {
    DailyRewardUI* tile = dailyRewardsUI[i].get();
    if (!tile) continue;
    // Tiles are indexed from 0 but days count from 1, so the first tile asks for the reward of day
    // 1.
    tile->day = static_cast<int>(i) + 1;
    tile->reward = dailyRewards ? dailyRewards->GetReward(tile->day) : Reward{};
    tile->Initialize();
  }
}

void DailyRewardsInterface::SubscribeEvents() {
  if (!dailyRewards) return;
  // The handlers capture a Ref and test it, because an event may be raised after this component
  // has been destroyed.
  engine::Ref<DailyRewardsInterface> self(this);
  claimToken_ = dailyRewards->onClaimPrize.Subscribe([self](int day) {
    if (self) self->OnClaimPrize(day);
  });
  initToken_ = dailyRewards->onInitialize.Subscribe([self](bool error, std::string message) {
    if (self) self->OnInitialize(error, message);
  });
  // The claim is saved once the backend confirms both keys.
  writtenToken_ = UpdateUserData::onWritten.Subscribe([self](std::string name, std::string) {
    // Writes of other keys are ignored, and so is a write of this key with no claim pending here.
    // Searching within the name also accepts one that lists several keys. Clearing the flag
    // afterwards gives one trace line per claim.
    if (!self || !self->claimPending_ || name.find(Game::PTD_LASTREWARD) == std::string::npos)
      return;
    self->claimPending_ = false;
    engine::Trace::Emit("daily-reward-saved", std::to_string(PlayFabManager::lastReward()));
  });
}

void DailyRewardsInterface::WireButtons() {
  engine::Ref<DailyRewardsInterface> self(this);
  // A non-zero token means the button is already wired. OnEnable and Init both come through here,
  // and a second subscription would run the handler twice for one press.
  if (buttonClaim && !claimButtonToken_)
    claimButtonToken_ = buttonClaim->onButtonPressAction.Subscribe([self] {
      if (self) self->OnClaimButton();
    });
  if (buttonCloseReward && !closeButtonToken_)
    closeButtonToken_ = buttonCloseReward->onButtonPressAction.Subscribe([self] {
      if (self) self->OnCloseRewardButton();
    });
}

void DailyRewardsInterface::WireDebugButtons() {
  // Init calls this once, so isDebug has to be set before Init for these buttons to respond.
  if (!isDebug || !dailyRewards) return;
  engine::Ref<DailyRewardsInterface> self(this);
  engine::Ref<DailyRewards> rewards = dailyRewards;
  if (buttonAdvanceDay)
    buttonAdvanceDay->onClick.Subscribe([self, rewards] {
      if (!self || !rewards) return;
      // Only the debug offset moves, by a day here and by a twenty-fourth of a day for the hour
      // button; UpdateUI then lets the rules judge the shifted time.
      rewards->debugTime += kDayMs;
      self->UpdateUI();
    });
  if (buttonAdvanceHour)
    buttonAdvanceHour->onClick.Subscribe([self, rewards] {
      if (!self || !rewards) return;
      rewards->debugTime += kDayMs / 24;
      self->UpdateUI();
    });
  if (buttonReset)
    buttonReset->onClick.Subscribe([self, rewards] {
      if (!self || !rewards) return;
      rewards->debugTime = 0;
      rewards->lastRewardTime = platform::kMinDateTimeMs;
      // CheckTimeDifference returns at once while readyToClaim is set; clearing it lets the next
      // tick measure the time again and repaint the tiles if a reward is due.
      self->readyToClaim = false;
    });
}

void DailyRewardsInterface::UnsubscribeAll() {
  // The rules and the buttons are reached through Refs and tested first, since they may be gone
  // before this component during teardown.
  if (DailyRewards* rewards = dailyRewards.get()) {
    if (claimToken_) rewards->onClaimPrize.Unsubscribe(claimToken_);
    if (initToken_) rewards->onInitialize.Unsubscribe(initToken_);
  }
  if (writtenToken_) UpdateUserData::onWritten.Unsubscribe(writtenToken_);
  if (UIButton* claim = buttonClaim.get(); claim && claimButtonToken_)
    claim->onButtonPressAction.Unsubscribe(claimButtonToken_);
  if (UIButton* close = buttonCloseReward.get(); close && closeButtonToken_)
    close->onButtonPressAction.Unsubscribe(closeButtonToken_);
  // Zero means "not subscribed" to WireButtons and to this method, so a repeated call does nothing
  // and the buttons can be wired again. Clearing ticking_ stops the countdown as well.
  claimToken_ = initToken_ = writtenToken_ = claimButtonToken_ = closeButtonToken_ = 0;
  ticking_ = false;
}

void DailyRewardsInterface::ResetUI() {
  for (auto& tile : dailyRewardsUI)
    if (tile) engine::Destroy(tile->gameObject());
  dailyRewardsUI.clear();
  UnsubscribeAll();
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string&) {
  if (error) {
    // The web time could not be read: the window stays closed, and a window opened from its
    // button says so at the claim button.
    if (textTimeDue) textTimeDue->SetText("");
    if (buttonClaim) buttonClaim->gameObject()->SetActive(true);
    // ticking_ stays false on this path, so Update leaves the text and the button as they are set
    // here.
    return;
  }
  // Runs first because it calls CheckRewards, which the test of availableReward below relies on.
  UpdateUI();
  if ((dailyRewards && dailyRewards->keepOpen) ||
      (dailyRewards && dailyRewards->availableReward > 0))
    ShowWindowWhenFree();
  // Writes the countdown now instead of leaving the waiting text up until the next Update.
  CheckTimeDifference();
  ticking_ = true;
}

void DailyRewardsInterface::ShowWindowWhenFree() {
  UIWindow* window = _uiWindow.get();
  // An already open window ends the retries, so a chain of delayed calls stops by itself once the
  // window is up, however it was opened.
  if (!window || window->IsActive()) return;
  UIWindow* other = Game::activeWindow.get();
  const bool otherOpen = other && other != window && other->IsActive();
  // Three things hold the window back: a running window animation, another active window and a
  // dialog. The whole test is repeated every 0.1 seconds until none of them applies.
  if (Game::tweeningUI || otherOpen || DialogBox::showingDialog()) {
    // A navigation under the lock would be dropped: the window waits for a free menu.
    engine::Ref<DailyRewardsInterface> self(this);
    Invoke("ShowDailyRewardsWindow", 0.1, [self] {
      if (self) self->ShowWindowWhenFree();
    });
    return;
  }
  window->ShowWindow();
}

void DailyRewardsInterface::Update() {
  if (!ticking_ || !dailyRewards) return;
  // The clock moves first, so the countdown is worked out from this frame's time.
  dailyRewards->TickTime();
  CheckTimeDifference();
}

void DailyRewardsInterface::UpdateUI() {
  if (!dailyRewards) return;
  // Brings availableReward and lastReward up to date before the tiles are compared with them.
  dailyRewards->CheckRewards();
  bool claimable = false;
  for (auto& ref : dailyRewardsUI) {
    DailyRewardUI* tile = ref.get();
    if (!tile) continue;
    // With lastReward 2 and availableReward 3, days 1 and 2 are claimed, day 3 is available and
    // day 4 onwards is unavailable. The available day is tested first, so it wins even when
    // lastReward is not below it. An availableReward of 0 matches no tile, as days start at 1.
    if (tile->day == dailyRewards->availableReward) {
      tile->state = DailyRewardUI::DailyRewardState::UNCLAIMED_AVAILABLE;
      claimable = true;
    } else if (dailyRewards->lastReward < tile->day) {
      tile->state = DailyRewardUI::DailyRewardState::UNCLAIMED_UNAVAILABLE;
    } else {
      tile->state = DailyRewardUI::DailyRewardState::CLAIMED;
    }
    tile->Refresh();
  }
  if (buttonClaim) buttonClaim->gameObject()->SetActive(claimable);
  // When nothing is claimable the text is left alone, because CheckTimeDifference writes the
  // countdown there.
  if (claimable && textTimeDue) textTimeDue->SetText(Game::GetLocTxt(LKeys::CANCLAIM));
  readyToClaim = claimable;
  TraceState();
}

void DailyRewardsInterface::TraceState() {
  if (!dailyRewards) return;
  const int available = dailyRewards->availableReward, last = dailyRewards->lastReward;
  // UpdateUI runs often, so a line is emitted only when one of the two numbers changes. Both
  // remembered values start at -1, which lets the first real pair through.
  if (available == tracedAvailable_ && last == tracedLast_) return;
  tracedAvailable_ = available;
  tracedLast_ = last;
  engine::Trace::Emit("daily-reward", std::to_string(available) + " " + std::to_string(last));
}

void DailyRewardsInterface::CheckTimeDifference() {
  // Once a reward is ready the countdown rests, and the "can claim" text stays until a claim or a
  // debug reset clears the flag.
  if (readyToClaim || !dailyRewards) return;
  const std::int64_t span = dailyRewards->GetTimeDifference();
  if (span <= 0) {
    readyToClaim = true;
    // UpdateUI has the last word on readyToClaim: it sets the flag again from whether a tile
    // really matches the available day. If none does, the next tick checks again.
    UpdateUI();
    return;
  }
  if (textTimeDue)
    textTimeDue->SetText(Game::GetLocTxt(LKeys::COMEBACKIN) + " " + GetFormattedTime(span) + " " +
                         Game::GetLocTxt(LKeys::FORNXTREWARD));
}

void DailyRewardsInterface::OnWindowOpened() {
  // An announcement left by a back key was paid already.
  if (panelReward) panelReward->SetActive(false);
  // After a successful check the numbers are known, so repainting is enough. The two cases below
  // cover a check that has not run yet and one that cannot help now.
  if (_didInit && dailyRewards && dailyRewards->isInitialized) {
    UpdateUI();
    CheckTimeDifference();
    return;
  }
  if (!_didInit && CanClaimOnline()) {
    Init();  // the launch check has not run yet: it runs now
    return;
  }
  // Nothing can be claimed from here (offline, not logged in, or no web time this run): the
  // tiles show the days and the claim button says why.
  if (!_didInit) InitTiles();
  for (auto& tile : dailyRewardsUI)
    if (tile) {
      // Marking every day unavailable avoids showing ticks or a highlight that no check has
      // confirmed.
      tile->state = DailyRewardUI::DailyRewardState::UNCLAIMED_UNAVAILABLE;
      tile->Refresh();
    }
  if (textTimeDue) textTimeDue->SetText("");
  if (buttonClaim) buttonClaim->gameObject()->SetActive(true);
}

void DailyRewardsInterface::OnClaimButton() {
  // The claim button is also shown when nothing can be claimed, so this test comes before
  // readyToClaim; otherwise such a tap would end in silence instead of an explanation.
  if (!CanClaimOnline() || !dailyRewards || !dailyRewards->isInitialized) {
    ShowErrorMessage();
    return;
  }
  if (!readyToClaim) return;
  // Set before the claim so that a write confirmed during the call is still recognised as
  // belonging to it.
  claimPending_ = true;
  dailyRewards->ClaimPrize();
  readyToClaim = false;
  // Reads the rules again after the claim, which moves the tile to its new state and hides the
  // button unless another reward is available.
  UpdateUI();
}

void DailyRewardsInterface::OnClaimPrize(int day) {
  if (SoundManager* sound = SoundManager::instance.get())
    sound->PlayDelayedOneShot(AudioClips::CashRegister, 0.2f);
  if (panelReward) panelReward->SetActive(true);
  // The amount is looked up by day, as the event carries only the day number. Without the rules it
  // is 0, and then the announcement shows no number and no coins are added.
  const int amount = dailyRewards ? dailyRewards->GetReward(day).reward : 0;
  if (amount > 0) {
    char text[256];
    // snprintf cuts the text to the buffer, so a long translation is shortened instead of
    // overrunning it.
    std::snprintf(text, sizeof text, "%s %d %s!", Game::GetLocTxt(LKeys::YOUGOT).c_str(), amount,
                  Game::GetLocTxt(LKeys::COINS).c_str());
    if (textReward) textReward->SetText(text);
    // The coins are credited in this handler, so a second subscription to onClaimPrize would pay
    // twice; Init therefore unsubscribes before it subscribes.
    PlayerProfile::AddCoins(amount);
  } else if (textReward) {
    textReward->SetText(Game::GetLocTxt(LKeys::YOUGOT) + " " + Game::GetLocTxt(LKeys::COINS) + "!");
  }
}

void DailyRewardsInterface::OnCloseRewardButton() {
  if (panelReward) panelReward->SetActive(false);
  // With keepOpen the subscriptions and the clock carry on, and the call below does nothing if the
  // window is still up.
  if (dailyRewards && dailyRewards->keepOpen) {
    ShowWindowWhenFree();
    return;
  }
  UnsubscribeAll();
  if (_uiWindow) _uiWindow->CloseWindow(false);
}

void DailyRewardsInterface::ShowErrorMessage() {
  LKeys text = LKeys::SOMETHINGWENTWRONG;
  // Login is tested before the connection, so a player lacking both sees the login message. The
  // general message remains for a player who has both, for instance when the rules were not
  // initialised.
  if (!PlayFabManager::loggedInToCurrentSession())
    text = LKeys::NOTLOGGEDINMESSAGE;
  else if (!Game::isConnectedToInternet())
    text = LKeys::CHECKCONNECTION;
  engine::Ref<DailyRewardsInterface> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(text), Game::GetLocTxt(LKeys::OK),
                  [self](bool, bool) {
                    // Brings the window back after the dialog if it was closed meanwhile; the
                    // answer given in the dialog makes no difference.
                    if (self) self->ShowWindowWhenFree();
                  });
}

// ---- the scene ----

namespace menu {

namespace {

DailyRewardUI* BuildTile(GameObject* row, int index, const std::shared_ptr<const UIColorStyle>& on,
                         const std::shared_ptr<const UIColorStyle>& off) {
  GameObject* tileObject = Node(("Day" + std::to_string(index + 1)).c_str(), row, {186, 260});
  auto* tile = tileObject->AddComponent<DailyRewardUI>();
  GameObject* glow = Stretched("Highlight", tileObject, -10);
  Fill(glow, kGold, 34)->SetRaycastTarget(false);
  tile->curDayHighlight = glow;
  GameObject* back = Stretched("Background", tileObject);
  // Starts in the unclaimed colour; the first Refresh repaints it for the tile's state.
  tile->imageRewardBackground = Fill(back, StyleColor(off, {0.16f, 0.42f, 0.66f, 1}), 26);
  tile->imageRewardBackground->SetRaycastTarget(false);
  tile->colorClaim = on;
  tile->colorUnclaimed = off;
  tile->textDay = Text(Node("Day", back, {170, 50}, {0, 92}), "", 32, Color::White());
  GameObject* coin = Node("Coin", back, {96, 96}, {0, 10});
  coin->AddComponent<engine::Image>()->SetSprite(std::string_view("ui/coin"));
  coin->GetComponent<engine::Image>()->SetRaycastTarget(false);
  tile->textReward = Text(Node("Reward", back, {170, 56}, {0, -78}), "", 40, Color::White());
  // Over the coin's lower corner, clear of the day and the amount.
  GameObject* mark = Node("Claimed", tileObject, {60, 60}, {40, -18});
  Fill(mark, {0.16f, 0.55f, 0.33f, 1}, 30)->SetRaycastTarget(false);
  Text(Node("Tick", mark, {60, 60}), "\xE2\x9C\x93", 42, Color::White());
  // Hidden until Refresh finds the day claimed.
  mark->SetActive(false);
  tile->claimedMark = mark;
  return tile;
}

engine::Button* DebugButton(GameObject* parent, const char* name, const char* caption, float x) {
  GameObject* o = Node(name, parent, {150, 60}, {x, 0});
  Fill(o, {0.10f, 0.16f, 0.14f, 0.9f}, 30);
  Text(Node("Text", o, {140, 56}), caption, 28, Color::White());
  // A plain engine button: WireDebugButtons listens to its onClick, whereas the window's real
  // buttons use onButtonPressAction.
  return o->AddComponent<engine::Button>();
}

}  // namespace

DailyRewardsInterface* BuildDailyRewardsWindow(IntroScreenUIController* c,
                                               GameObject* windowsParent,
                                               GameObject* holderParent) {
  GameObject* holder = engine::CreateUIObject("DailyRewards", holderParent);
  // Added before the interface, whose Awake looks for DailyRewards on the same object.
  auto* rewards = holder->AddComponent<DailyRewards>();
  auto* ui = holder->AddComponent<DailyRewardsInterface>();
  ui->dailyRewards = rewards;

  UIWindow* w = nullptr;
  GameObject* panel = WindowFrame(windowsParent, UIWindows::DailyRewardsWindow, LKeys::DAILYREWARDS,
                                  {1560, 820}, &w);
  // The controller is used without a test, so c must not be null.
  c->windows.emplace_back(w);
  ui->_uiWindow = w;
  GameObject* body = BodyOf(panel);

  const auto on = SharedStyle<UIColorStyle>("DailyRewardClaimed");
  const auto off = SharedStyle<UIColorStyle>("DailyRewardTile");
  const int days = static_cast<int>(rewards->rewards.size());
  // A tile is 186 wide and the gap is 22, so centres lie 208 apart.
  const float step = 186 + 22;
  GameObject* row = Node("Days", body, {step * days, 280}, {0, 120});
  for (int i = 0; i < days; ++i) {
    DailyRewardUI* tile = BuildTile(row, i, on, off);
    // Centres the row on its parent: with seven days the first tile sits at -3 * 208 = -624, the
    // fourth at 0 and the last at 624.
    engine::RectOf(tile->gameObject())->SetAnchoredPosition({(i - (days - 1) / 2.0f) * step, 0});
    ui->dailyRewardsUI.emplace_back(tile);
  }
  ui->textTimeDue =
      Text(Node("TimeDue", body, {1300, 64}, {0, -100}), "", 38, kInk, engine::TextAlign::Center);
  ui->buttonClaim =
      Button(body, "ClaimButton", LKeys::CLAIM, {440, 110}, {0, -220}, ButtonLook::Primary, 46);
  ui->buttonClaim->gameObject()->SetActive(false);

  GameObject* debug = Node("Debug", body, {500, 60}, {-440, -220});
  ui->panelDebug = debug;
  ui->buttonAdvanceDay = DebugButton(debug, "AdvanceDay", "+1 d", -170);
  ui->buttonAdvanceHour = DebugButton(debug, "AdvanceHour", "+1 h", 0);
  ui->buttonReset = DebugButton(debug, "Reset", "reset", 170);
  // Init shows this panel again when isDebug is set.
  debug->SetActive(false);

  // The announcement of the coins won covers the window's body until it is closed.
  GameObject* won = Stretched("RewardPanel", panel);
  Fill(won, {0.02f, 0.06f, 0.04f, 0.55f}, 36);
  GameObject* card = Node("Card", won, {820, 440});
  Fill(card, kPanel, 32);
  GameObject* coin = Node("Coin", card, {150, 150}, {0, 100});
  coin->AddComponent<engine::Image>()->SetSprite(std::string_view("ui/coin"));
  coin->GetComponent<engine::Image>()->SetRaycastTarget(false);
  ui->textReward = Text(Node("Text", card, {740, 80}, {0, -30}), "", 50, kInk);
  ui->buttonCloseReward =
      Button(card, "CloseRewardButton", LKeys::OK, {320, 100}, {0, -140}, ButtonLook::Primary, 44);
  // Stays hidden until OnClaimPrize has a prize to announce.
  won->SetActive(false);
  ui->panelReward = won;
  return ui;
}

}  // namespace menu

void InstallDailyRewardsCommands() {
  engine::HeadlessControl::Register(
      "claim", "claim  tap the Collect button of the open daily-rewards window",
      [](const std::vector<std::string>&, std::string& error) {
        DailyRewardsInterface* ui = current.get();
        UIWindow* window = ui ? ui->_uiWindow.get() : nullptr;
        // Covers a controller that was never built or is already destroyed, as well as a closed
        // window.
        if (!window || !window->IsActive() || !ui->buttonClaim) {
          error = "the daily-rewards window is not open";
          return false;
        }
        // The tap goes through the event system instead of calling OnClaimButton, so it fails when
        // the button is hidden, as it is while the countdown runs.
        if (!engine::EventSystem::Tap(ui->buttonClaim->gameObject())) {
          error = "the Collect button is not showing";
          return false;
        }
        return true;
      });
}

}  // namespace varnel
