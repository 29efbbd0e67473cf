#include "game/ui/share_window.h"

#include "engine/core/input.h"
#include "engine/core/trace.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/ui/dialog_box.h"
#include "game/ui/fit_text.h"
#include "game/ui/panel_parts.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_root_scaler.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"

namespace varnel {

namespace {

using engine::Color;
using engine::GameObject;
using panel::Fill;
using panel::Node;
using panel::Stretched;
using panel::Text;

constexpr Color kSheet{1, 1, 1, 0.9f};
constexpr Color kMuted{0.42f, 0.36f, 0.30f, 1};
// Above the scene and its HUD, below the dialog layer, whose toasts answer the buttons.
constexpr int kSortOrder = 95;
constexpr float kSubjectSize = 34;
constexpr float kTextSize = 36;
// A long invitation in a small window still reads before it would leave the sheet.
constexpr float kTextMinSize = 18;
constexpr float kSheetMargin = 24;
constexpr engine::Vector2 kButtonSize{380, 110};

// The window's size, the height of its centre and its buttons' distance in each orientation, in
// reference pixels: a landscape canvas is 1080 high, a portrait one 1080 wide. In landscape the
// window sits above the toasts' place, so its own "copied" toast covers no button.
struct ShareWindowLayout {
  engine::Vector2 box;
  float centre;
  float buttonsApart;
};
constexpr ShareWindowLayout kLandscapeLayout{{1240, 830}, 60, 420};
constexpr ShareWindowLayout kPortraitLayout{{1000, 1300}, 0, 420};

std::string Loc(const char* key) {
  return platform::LocalizationTable::Shared().Lookup(key);
}

GameObject* WindowButton(const char* name, GameObject* parent, engine::Vector2 at,
                         const char* style, Color ink, const std::string& caption,
                         void (ShareWindow::*action)(), ShareWindow* window) {
  engine::Label* label = nullptr;
  UIButton* button = panel::Button(name, parent, {380, 110}, at, style,
                                   style[0] == 'P' ? "ButtonText" : nullptr, ink, &label);
  label->SetText(caption);
  engine::Ref<ShareWindow> ref(window);
  button->onButtonPressAction.Subscribe([ref, action] {
    if (ref) (ref.get()->*action)();
  });
  return button->gameObject();
}

}  // namespace

engine::Ref<ShareWindow>& ShareWindow::Instance() {
  static engine::Ref<ShareWindow> instance;
  return instance;
}

ShareWindow* ShareWindow::Current() {
  return Instance().get();
}

bool ShareWindow::IsOpen() {
  return Current() != nullptr;
}

void ShareWindow::InstallAsShareSheet() {
  platform::NativeBridge::SetShareSheet([](const std::string& subject, const std::string&,
                                           const std::string& text) { Open(subject, text); });
}

void ShareWindow::Close() {
  if (ShareWindow* window = Current()) engine::Destroy(window->gameObject());
  Instance() = engine::Ref<ShareWindow>();
}

void ShareWindow::Open(const std::string& subject, const std::string& text) {
  Close();
  engine::Trace::Emit("share", subject);
  if (engine::Trace::Enabled()) {
    std::string oneLine = text;
    for (char& c : oneLine)
      if (c == '\n' || c == '\r') c = ' ';
    engine::Trace::Emit("share-text", oneLine);
  }
  engine::Canvas* canvas = engine::CreateCanvas("ShareCanvas", kSortOrder);
  // In a portrait window the canvas is as wide as a phone held upright, so the window grows
  // taller instead of shrinking its text.
  FitRootCanvasToAnyWindow(canvas, true);
  GameObject* root = canvas->gameObject();
  auto* window = root->AddComponent<ShareWindow>();
  window->subject_ = subject;
  window->text_ = text;
  Instance() = window;

  // A scrim that takes every tap, and the window on it.
  GameObject* screen = Stretched("Screen", root);
  Fill(screen, panel::kScrim);
  screen->AddComponent<engine::CanvasGroup>();
  GameObject* box = Node("Window", screen, {});
  GameObject* shadow = Stretched("Shadow", box);
  engine::RectOf(shadow)->Stretch(-6, -18, -6, 2);
  Fill(shadow, panel::kShadow, 46);
  Fill(Stretched("Face", box), panel::kFace, 38);
  GameObject* title = Node("Title", box, {});
  Text(title, 56, panel::kInk, engine::kFontBold)
      ->SetText(platform::LocalizationTable::Shared().Lookup("SHARE"));
  GameObject* subjectNode = Node("Subject", box, {});
  Text(subjectNode, kSubjectSize, kMuted)->SetText(subject);
  subjectNode->AddComponent<FitText>()->maxSize = kSubjectSize;
  GameObject* sheet = Node("Sheet", box, {});
  Fill(sheet, kSheet, 22);
  // The text as it will be sent: its own line breaks, left-aligned like a message, the font
  // shrinking until the whole of it fits the sheet.
  GameObject* textNode = Stretched("Text", sheet, kSheetMargin);
  engine::Label* body = Text(textNode, kTextSize, panel::kInk);
  body->SetAlignment(engine::TextAlign::Left);
  body->SetVerticalAlignment(engine::TextVAlign::Top);
  body->SetWrap(true);
  body->SetText(text);
  auto* fit = textNode->AddComponent<FitText>();
  fit->maxSize = kTextSize;
  fit->minSize = kTextMinSize;
  window->copyButton_ = WindowButton("CopyButton", box, {}, "PrimaryButton", Color::White(),
                                     Loc(kCopyKey), &ShareWindow::OnCopyButtonClick, window);
  window->emailButton_ = WindowButton("EmailButton", box, {}, "SecondaryButton", panel::kInk,
                                      Loc(kEmailKey), &ShareWindow::OnEmailButtonClick, window);
  engine::Label* x = nullptr;
  UIButton* close =
      panel::Button("CloseButton", box, {92, 92}, {}, nullptr, nullptr, Color::White(), &x);
  close->gameObject()->GetComponent<engine::Image>()->SetColor(panel::kClose);
  x->SetText("X");
  close->onButtonPressAction.Subscribe([] { Close(); });
  window->closeButton_ = close->gameObject();
  window->box_ = box;
  window->title_ = title;
  window->subjectLine_ = subjectNode;
  window->sheet_ = sheet;
  window->LayOut(Game::isPortrait());
}

void ShareWindow::LayOut(bool portrait) {
  portrait_ = portrait;
  const ShareWindowLayout& l = portrait ? kPortraitLayout : kLandscapeLayout;
  // Places inside the window, from its centre.
  const float top = l.box.y / 2;
  const float bottom = -l.box.y / 2;
  auto place = [](const engine::Ref<GameObject>& o, engine::Vector2 size, engine::Vector2 at) {
    if (engine::RectTransform* rect = o ? engine::RectOf(o.get()) : nullptr) {
      rect->SetSizeDelta(size);
      rect->SetAnchoredPosition(at);
    }
  };
  place(box_, l.box, {0, l.centre});
  place(title_, {l.box.x - 200, 100}, {0, top - 75});
  place(subjectLine_, {l.box.x - 120, 60}, {0, top - 145});
  const float sheetTop = top - 185;
  const float sheetBottom = bottom + 185;
  place(sheet_, {l.box.x - 120, sheetTop - sheetBottom}, {0, (sheetTop + sheetBottom) / 2});
  place(copyButton_, kButtonSize, {-l.buttonsApart / 2, bottom + 100});
  place(emailButton_, kButtonSize, {l.buttonsApart / 2, bottom + 100});
  place(closeButton_, {92, 92}, {l.box.x / 2 - 28, top - 28});
}

void ShareWindow::OnCopyButtonClick() {
  platform::NativeBridge::Get().CopyToClipboard(text_);
  DialogBox::ShowToastMessage(Loc(kCopiedKey), 2.0f);
}

void ShareWindow::OnEmailButtonClick() {
  if (!platform::NativeBridge::Get().ComposeEmail(subject_, text_))
    DialogBox::ShowToastMessage(Loc(kNoMailKey), 2.0f);
}

void ShareWindow::Update() {
  // The back key closes the window; taken in Update, before the controllers beneath it read
  // the press in LateUpdate.
  if (Instance().get() == this && engine::Input::ConsumeBack()) {
    Close();
    return;
  }
  if (Game::isPortrait() != portrait_) LayOut(!portrait_);
}

}  // namespace varnel
