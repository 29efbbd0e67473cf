/*
 * Runs the share window on a headless host with a recording bridge, so that clipboard and mail
 * calls can be read back. A test calls Share on the native bridge, which reaches the window
 * through the installed share sheet, and lets virtual time pass until the buttons have grown in.
 * It then reads the window through Current or finds its parts by scene path, taps buttons and
 * gives each press time to act. The bridge and the share sheet are global, so the fixture sets
 * them up before a test and replaces them after it.
 */
#include "game/ui/share_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_template.h"
#include "platform/native_bridge.h"

namespace varnel {
namespace {

class ShareWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first test reads a toast from the dialog box, so the box has to exist before a copy is
    // made.
    CreateDialogBox();
    auto bridge = std::make_unique<platform::RecordingNativeBridge>();
    // Set takes ownership of the bridge, so the plain pointer is taken before the move.
    bridge_ = bridge.get();
    platform::NativeBridge::Set(std::move(bridge));
    ShareWindow::InstallAsShareSheet();
  }
  void TearDown() override {
    platform::NativeBridge::SetShareSheet(nullptr);
    // The recorder bridge_ points to is replaced here, so bridge_ must not be used after this
    // line.
    platform::NativeBridge::Set(std::make_unique<platform::RecordingNativeBridge>());
  }
  // back() needs at least one recorded call, so use this only after an action that makes one.
  const platform::RecordingNativeBridge::Call& LastCall() const { return bridge_->calls().back(); }

  engine::HeadlessHost host_;
  platform::RecordingNativeBridge* bridge_ = nullptr;
};

TEST_F(ShareWindowTest, ASharedTextCanBeCopiedOrWrittenAsAnEmailAndTheBackKeyCloses) {
  engine::Trace::SetEnabled(true);
  // The trace goes to standard output, so the capture starts before Share and is read before
  // tracing is switched off.
  testing::internal::CaptureStdout();
  // The first argument becomes the window's subject and the third its text; the second is not
  // checked here.
  platform::NativeBridge::Get().Share("Ann wants to play Varnel with you", "Varnel",
                                      "Join my table: code 4821 & more");
  host_.RunFor(0.6);  // the buttons grow in
  const std::string out = testing::internal::GetCapturedStdout();
  engine::Trace::SetEnabled(false);
  EXPECT_NE(out.find(" share Ann wants to play Varnel with you\n"), std::string::npos) << out;
  ShareWindow* window = ShareWindow::Current();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(), "Join my table: code 4821 & more");

  // A button acts once its press has played.
  ASSERT_TRUE(engine::EventSystem::Tap(window->copyButton()));
  host_.RunFor(0.5);
  EXPECT_EQ(bridge_->ClipboardText(), "Join my table: code 4821 & more");
  EXPECT_FALSE(DialogBox::currentToast().empty());

  ASSERT_TRUE(engine::EventSystem::Tap(window->emailButton()));
  host_.RunFor(0.5);
  EXPECT_EQ(LastCall().what, "mail");
  // Spaces must be %20, and the text's own & must be %26: left bare, it would start a new mailto
  // field and cut the body after "4821 ".
  EXPECT_EQ(LastCall().text,
            "mailto:?subject=Ann%20wants%20to%20play%20Varnel%20with%20you"
            "&body=Join%20my%20table%3A%20code%204821%20%26%20more");
  // Neither copying nor mailing closes the window, so the back key still has something to close.
  EXPECT_TRUE(ShareWindow::IsOpen());

  host_.PressBack();
  host_.RunFor(0.1);
  EXPECT_FALSE(ShareWindow::IsOpen());
}

TEST_F(ShareWindowTest, ASecondShareReplacesTheWindowAndTheCloseButtonCloses) {
  // No time passes between the two shares, so the second replaces a window that is still opening.
  platform::NativeBridge::Get().Share("One", "", "first");
  platform::NativeBridge::Get().Share("Two", "", "second");
  host_.RunFor(0.6);
  ASSERT_TRUE(ShareWindow::IsOpen());
  EXPECT_EQ(ShareWindow::Current()->subject(), "Two");
  EXPECT_EQ(engine::HeadlessHost::Find("ShareCanvas"), ShareWindow::Current()->gameObject());
  ASSERT_TRUE(engine::EventSystem::Tap(ShareWindow::Current()->closeButton()));
  host_.RunFor(0.5);
  EXPECT_FALSE(ShareWindow::IsOpen());
  EXPECT_EQ(engine::HeadlessHost::Find("ShareCanvas"), nullptr);
}

// A long invitation, with its blank lines and a paragraph that wraps, stays inside its sheet at
// every window shape, landscape and portrait; the window, its buttons and its close button stay
// on the screen and apart. The window follows a change of the window's shape while open.
TEST_F(ShareWindowTest, ALongInvitationFitsItsSheetInWideAndNarrowWindows) {
  std::string text =
      "Hi there,\n I want to play Varnel with you!\n\n Please download and install "
      "the game.\n Android: https://example.com/get\n iPhone: "
      "https://example.com/online \n\n After installing the game, tap on 'Play "
      "with Friends' button, tap on 'Join' button in the dialog and enter this "
      "Room code: 4821 and tap on the Join button.\n\n Thanks,\nAnnabel";
  platform::NativeBridge::Get().Share("Annabel wants to play Varnel with you", "", text);
  host_.RunFor(0.6);
  ShareWindow* window = ShareWindow::Current();
  ASSERT_NE(window, nullptr);
  using engine::ClipRect;
  auto screenRect = [](const char* path) {
    engine::GameObject* o = engine::HeadlessHost::Find(std::string("ShareCanvas/") + path);
    return o ? engine::UIRenderer::ScreenRectOf(engine::RectOf(o)) : ClipRect{};
  };
  // Touching edges count as inside, so a part may fill its container exactly.
  auto inside = [](const ClipRect& in, const ClipRect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
           in.y + in.height <= out.y + out.height;
  };
  // Two rectangles are apart when one ends before the other begins on at least one axis; touching
  // edges are allowed.
  auto apart = [](const ClipRect& a, const ClipRect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
           b.y + b.height <= a.y;
  };
  // Two wide shapes, two tall ones and a square, the border case between landscape and portrait.
  // One window stays open through all five.
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{800, 450}, std::pair{720, 1280},
                               std::pair{540, 960}, std::pair{1000, 1000}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    engine::Screen::SetSize(width, height);
    // The window takes its new layout while frames run, so the rectangles are read only after
    // this.
    host_.RunFor(0.1);
    const ClipRect screen{0, 0, width, height};
    const ClipRect box = screenRect("Screen/Window");
    const ClipRect sheet = screenRect("Screen/Window/Sheet");
    EXPECT_TRUE(inside(box, screen));
    EXPECT_TRUE(inside(screenRect("Screen/Window/CloseButton"), screen));
    for (const char* button : {"Screen/Window/CopyButton", "Screen/Window/EmailButton"}) {
      EXPECT_TRUE(inside(screenRect(button), box)) << button;
      EXPECT_TRUE(apart(screenRect(button), sheet)) << button;
    }
    EXPECT_TRUE(apart(screenRect("Screen/Window/Subject"), sheet));
    // The text at the size it was given needs no more room than its place in the sheet.
    engine::GameObject* textNode =
        engine::HeadlessHost::Find("ShareCanvas/Screen/Window/Sheet/Text");
    ASSERT_NE(textNode, nullptr);
    auto* label = textNode->GetComponent<engine::Label>();
    const engine::RectTransform* place = engine::RectOf(textNode);
    const engine::Vector2 need = label->PreferredSize(place->width());
    EXPECT_LE(need.y, place->height()) << "font " << label->fontSize();
    // The font size is in canvas units; drawn height over own height is the canvas scale. A font
    // of 30 in a place 400 units high drawn 200 pixels high comes to 15 pixels and passes.
    EXPECT_GE(label->fontSize() *
                  static_cast<float>(engine::UIRenderer::ScreenRectOf(place).height) /
                  place->height(),
              10.0f)
        << "the text is too small to read";
  }
  // The screen size is shared state, so the last size of the loop is not left for the next test.
  engine::Screen::SetSize(1920, 1080);
}

}  // namespace
}  // namespace varnel
