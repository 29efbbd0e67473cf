#include "game/ui/share_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/trace.h"
#include "engine/ui/event_system.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_template.h"
#include "platform/native_bridge.h"

namespace varnel {
namespace {

class ShareWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDialogBox();
    auto bridge = std::make_unique<platform::RecordingNativeBridge>();
    bridge_ = bridge.get();
    platform::NativeBridge::Set(std::move(bridge));
    ShareWindow::InstallAsShareSheet();
  }
  void TearDown() override {
    platform::NativeBridge::SetShareSheet(nullptr);
    platform::NativeBridge::Set(std::make_unique<platform::RecordingNativeBridge>());
  }
  const platform::RecordingNativeBridge::Call& LastCall() const { return bridge_->calls().back(); }

  engine::HeadlessHost host_;
  platform::RecordingNativeBridge* bridge_ = nullptr;
};

TEST_F(ShareWindowTest, ASharedTextCanBeCopiedOrWrittenAsAnEmailAndTheBackKeyCloses) {
  engine::Trace::SetEnabled(true);
  testing::internal::CaptureStdout();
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
  EXPECT_EQ(LastCall().text,
            "mailto:?subject=Ann%20wants%20to%20play%20Varnel%20with%20you"
            "&body=Join%20my%20table%3A%20code%204821%20%26%20more");
  EXPECT_TRUE(ShareWindow::IsOpen());

  host_.PressBack();
  host_.RunFor(0.1);
  EXPECT_FALSE(ShareWindow::IsOpen());
}

TEST_F(ShareWindowTest, ASecondShareReplacesTheWindowAndTheCloseButtonCloses) {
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

}  // namespace
}  // namespace varnel
