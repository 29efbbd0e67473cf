#include "game/ui/share_window.h"

#include "engine/core/input.h"
#include "engine/core/trace.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/dialog_box.h"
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
  FitRootCanvasToAnyWindow(canvas, false);
  GameObject* root = canvas->gameObject();
  auto* window = root->AddComponent<ShareWindow>();
  window->subject_ = subject;
  window->text_ = text;
  Instance() = window;

  // A scrim that takes every tap, and the window on it.
  GameObject* screen = Stretched("Screen", root);
  Fill(screen, panel::kScrim);
  screen->AddComponent<engine::CanvasGroup>();
  GameObject* box = Node("Window", screen, {1180, 720});
  GameObject* shadow = Stretched("Shadow", box);
  engine::RectOf(shadow)->Stretch(-6, -18, -6, 2);
  Fill(shadow, panel::kShadow, 46);
  Fill(Stretched("Face", box), panel::kFace, 38);
  Text(Node("Title", box, {1000, 100}, {0, 290}), 56, panel::kInk, engine::kFontBold)
      ->SetText(platform::LocalizationTable::Shared().Lookup("SHARE"));
  engine::Label* subjectLine = Text(Node("Subject", box, {1060, 60}, {0, 215}), 34, kMuted);
  subjectLine->SetText(subject);
  GameObject* sheet = Node("Sheet", box, {1060, 300}, {0, 30});
  Fill(sheet, kSheet, 22);
  engine::Label* body = Text(Node("Text", sheet, {1000, 270}), 34, panel::kInk);
  body->SetWrap(true);
  body->SetText(text);
  window->copyButton_ =
      WindowButton("CopyButton", box, {-210, -250}, "PrimaryButton", Color::White(), Loc(kCopyKey),
                   &ShareWindow::OnCopyButtonClick, window);
  window->emailButton_ =
      WindowButton("EmailButton", box, {210, -250}, "SecondaryButton", panel::kInk, Loc(kEmailKey),
                   &ShareWindow::OnEmailButtonClick, window);
  engine::Label* x = nullptr;
  UIButton* close =
      panel::Button("CloseButton", box, {92, 92}, {562, 332}, nullptr, nullptr, Color::White(), &x);
  close->gameObject()->GetComponent<engine::Image>()->SetColor(panel::kClose);
  x->SetText("X");
  close->onButtonPressAction.Subscribe([] { Close(); });
  window->closeButton_ = close->gameObject();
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
  if (Instance().get() == this && engine::Input::ConsumeBack()) Close();
}

}  // namespace varnel
