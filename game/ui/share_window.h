#pragma once
// The share window: what a phone's share sheet does, on a desktop. It shows the text to share,
// copies it to the clipboard, or writes it as an e-mail in the desktop's mail program. Installed
// as the native bridge's share sheet, so every share of the app (the table's room code, the
// menu's share buttons) opens it through platform::NativeBridge::Share.
#include <string>

#include "engine/core/object.h"

namespace varnel {

class ShareWindow : public engine::Component {
 public:
  // Opens the window over the scene shown now (a window already open gives way) and traces
  // `share <subject>`.
  static void Open(const std::string& subject, const std::string& text);
  static void Close();
  static bool IsOpen();
  // The open window, or null.
  static ShareWindow* Current();
  // Makes Open the native bridge's share sheet.
  static void InstallAsShareSheet();

  // The names of this window's texts in the localisation table.
  static constexpr const char* kCopyKey = "SHARE_COPY";
  static constexpr const char* kEmailKey = "SHARE_EMAIL";
  static constexpr const char* kCopiedKey = "SHARE_COPIED";
  static constexpr const char* kNoMailKey = "SHARE_NO_MAIL";

  // The buttons' actions.
  void OnCopyButtonClick();
  void OnEmailButtonClick();

  const std::string& subject() const { return subject_; }
  const std::string& text() const { return text_; }
  engine::GameObject* copyButton() const { return copyButton_.get(); }
  engine::GameObject* emailButton() const { return emailButton_.get(); }
  engine::GameObject* closeButton() const { return closeButton_.get(); }

  void Update() override;

 private:
  static engine::Ref<ShareWindow>& Instance();
  // Sizes and places the window's parts for the window's orientation.
  void LayOut(bool portrait);

  std::string subject_, text_;
  bool portrait_ = false;
  engine::Ref<engine::GameObject> box_, title_, subjectLine_, sheet_;
  engine::Ref<engine::GameObject> copyButton_, emailButton_, closeButton_;
};

}  // namespace varnel
