/*
 * Builds the menu's windows: every builder takes a panel from WindowFrame, adds the window to
 * c->windows and, apart from the placeholder, fills the panel's body. The chosen stake and the
 * room code's typing and sending go back to the controller, which is reached through a Ref because
 * those events come after the build. Feedback is the exception: its checks, its sending and the
 * answer are handled right here.
 */
#include "game/menus/menu_windows.h"

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/menus/coins_pill.h"
#include "game/menus/intro_login.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_widgets.h"
#include "game/menus/rules_texts.h"
#include "game/services/player_profile.h"
#include "game/ui/dialog_box.h"
#include "game/ui/fit_text.h"
#include "game/ui/portrait_arrangement.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_window.h"

namespace varnel::menu {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

void Register(IntroScreenUIController* c, UIWindow* w) {
  c->windows.emplace_back(w);
}

}  // namespace

void BuildBetWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  engine::Ref<IntroScreenUIController> ref(c);
  // This handler replaces the frame's own closing, so what the close button does is up to
  // CloseBetScreenWindow.
  GameObject* panel = WindowFrame(parent, UIWindows::BetScreenWindow, LKeys::STR_BET_HEADER,
                                  {1400, 760}, &w, [ref] {
                                    if (ref) ref->CloseBetScreenWindow();
                                  });
  // w is null until WindowFrame fills it in, so listing comes after the frame.
  Register(c, w);
  GameObject* body = BodyOf(panel);
  const int stakes[] = {IntroScreenUIController::VARNEL_BET_AMOUNT_OPTION_1,
                        IntroScreenUIController::VARNEL_BET_AMOUNT_OPTION_2,
                        IntroScreenUIController::VARNEL_BET_AMOUNT_OPTION_3};
  const Color tints[] = {
      {0.18f, 0.55f, 0.34f, 1}, {0.15f, 0.42f, 0.66f, 1}, {0.55f, 0.24f, 0.52f, 1}};
  // stakes and tints are paired by index. The 380-wide cards sit at -420, 0 and 420, which leaves
  // 40 between them.
  for (int i = 0; i < 3; ++i) {
    const int stake = stakes[i];
    GameObject* card = Node(("Stake" + std::to_string(stake)).c_str(), body, {380, 420},
                            {-420.0f + 420.0f * i, 50});
    Fill(card, tints[i], 32);
    // The card itself is the button, so the usual button builders with their single caption are
    // bypassed and the labels are added by hand.
    auto* button = card->AddComponent<UIButton>();
    button->_hasAnimationOnEnable = false;
    GameObject* coin = Node("Coin", card, {120, 120}, {0, 110});
    coin->AddComponent<engine::Image>()->SetSprite(std::string_view("ui/coin"));
    coin->GetComponent<engine::Image>()->SetRaycastTarget(false);
    coin->SetTag(Game::TAG_NONBUTTONCHILDTAG);
    Text(Node("Amount", card, {340, 90}, {0, -10}), CoinsText(stake), 72, Color::White());
    GameObject* win = Node("Win", card, {340, 60}, {0, -110});
    LocText(win, LKeys::STR_BET_WIN_HEADER, 30, {1, 1, 1, 0.85f}, engine::TextAlign::Center, false);
    // The win shown is twice the stake: 500 gives 1000.
    Text(Node("WinAmount", card, {340, 60}, {0, -160}), CoinsText(stake * 2), 40, kGold);
    // stake is captured by value because the click comes after the loop has ended.
    OnClick(button, c, [ref, stake] {
      if (ref) ref->onChooseBets(stake);
    });
  }
  GameObject* desc = Node("Description", body, {1200, 70}, {0, -250});
  LocText(desc, LKeys::STR_BET_DESC, 30, {0.35f, 0.32f, 0.30f, 1}, engine::TextAlign::Center,
          false);
  c->mBetObject = body;
  c->mBetDialogPositionObj = panel;
}

void BuildCodeEnterWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel =
      WindowFrame(parent, UIWindows::CodeEnterWindow, LKeys::STR_ENTER_CODE, {1000, 640}, &w);
  Register(c, w);
  GameObject* body = BodyOf(panel);
  GameObject* desc = Node("Description", body, {880, 80}, {0, 160});
  LocText(desc, LKeys::STR_PLS_ENT_CODE, 32, kInk, engine::TextAlign::Center, false);
  engine::InputField* field =
      Field(body, "CodeField", {440, 130}, {0, 30}, LKeys::STR_ENTER_CODE, 64);
  field->SetCharacterLimit(4);
  field->SetValidation(engine::InputField::Validation::Integer);
  // The filter admits the ASCII digits alone, so a minus sign is refused; with the limit of 4 the
  // entry has the form of a private room's code, leading zeros included.
  field->SetFilter([](char32_t ch) { return ch >= U'0' && ch <= U'9'; });
  c->_privatecodeTextField = field;
  engine::Ref<IntroScreenUIController> ref(c);
  // The new text is not passed on; the controller has the field itself, stored above. A plain
  // Subscribe has no owner check, unlike OnClick, so ref is tested by hand.
  field->onValueChanged.Subscribe([ref](const std::string&) {
    if (ref) ref->OnPrivateModeJoinTextFieldValueChanged();
  });
  UIButton* join =
      Button(body, "JoinButton", LKeys::JOIN, {420, 100}, {0, -140}, ButtonLook::Primary, 44);
  c->_privatecodeJoinButton = join;
  OnClick(join, c, [ref] {
    if (ref) ref->SubmitPrivateModeJoinCode();
  });
}

void BuildRulesWindow(IntroScreenUIController* c, GameObject* parent, UIWindows id, LKeys title) {
  UIWindow* w = nullptr;
  GameObject* panel = WindowFrame(parent, id, title, {1640, 940}, &w);
  // The page flows into one column: a portrait window gets a tall sheet, full size.
  if (auto* portrait = panel->GetComponent<PortraitArrangement>()) {
    // Overrides the fit-to-width scale that WindowFrame derived from 1640; at scale 1 the sheet
    // keeps its 1000 x 1400.
    portrait->portraitScale = 1;
    portrait->portraitSize = engine::Vector2{1000, 1400};
  }
  Register(c, w);
  // Any id but GameRulesWindow gets the how-to-play page, so a third kind of page needs its own
  // case.
  BuildRulesPage(BodyOf(panel),
                 id == UIWindows::GameRulesWindow ? RulesPage::GameRules : RulesPage::HowToPlay);
}

void BuildFeedbackWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel =
      WindowFrame(parent, UIWindows::FeebackWindow, LKeys::GAMEFEEDBACK, {1240, 860}, &w);
  Register(c, w);
  GameObject* body = BodyOf(panel);
  engine::InputField* title =
      Field(body, "TitleField", {1080, 96}, {0, 250}, LKeys::WRITETITLE, 36);
  title->SetCharacterLimit(80);
  engine::InputField* text =
      Field(body, "DescriptionField", {1080, 330}, {0, 10}, LKeys::WRITEDESCRIPTION, 32, true);
  text->SetCharacterLimit(1000);
  UIButton* send = Button(body, "SendButton", LKeys::SHAREFEEDBACK, {520, 100}, {0, -270},
                          ButtonLook::Primary, 40);
  // Refs, because the answer to the sending can arrive after the window is gone.
  engine::Ref<engine::InputField> titleRef(title), textRef(text);
  engine::Ref<UIWindow> windowRef(w);
  OnClick(send, c, [titleRef, textRef, windowRef] {
    if (!titleRef || !textRef) return;
    // Emptiness is tested first, so an empty description is reported as missing rather than too
    // short.
    if (titleRef->text().empty() || textRef->text().empty()) {
      DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::FILLALLTHEDETAILS),
                      Game::GetLocTxt(LKeys::OK), nullptr);
      return;
    }
    // Nine plain letters are refused and ten go through; spaces count, as nothing is trimmed.
    if (textRef->text().size() < 10) {
      DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::DESCRPTOOSHORT),
                      Game::GetLocTxt(LKeys::OK), nullptr);
      return;
    }
    DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
    IntroLogin::SendFeedback(
        titleRef->text(), textRef->text(), [titleRef, textRef, windowRef](bool sent) {
          // Hidden before the result is looked at, so neither outcome leaves the loading screen
          // up.
          DialogBox::HideLoadingScreen();
          // On failure the fields keep their text and the window is not closed, so the player can
          // send again.
          if (!sent) {
            DialogBox::Show(Game::GetLocTxt(LKeys::ALERT),
                            Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG), Game::GetLocTxt(LKeys::OK),
                            nullptr);
            return;
          }
          // Each Ref is tested separately, and the thanks are shown even if the window has gone.
          if (titleRef) titleRef->SetText("");
          if (textRef) textRef->SetText("");
          DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::THANKSFORFEEDBACK), 2.0f);
          if (windowRef) windowRef->CloseWindow(false);
        });
  });
}

// Returns the panel with an empty body, which is left for the caller to fill.
GameObject* BuildPlaceholderWindow(IntroScreenUIController* c, GameObject* parent, UIWindows id,
                                   LKeys title) {
  UIWindow* w = nullptr;
  GameObject* panel = WindowFrame(parent, id, title, {1240, 800}, &w);
  Register(c, w);
  return panel;
}

}  // namespace varnel::menu
