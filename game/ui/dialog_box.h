#pragma once
// The static access point to the modal layer. Each scene keeps one DialogBox; the last one
// created is the instance, and it makes its Dialog from the template on first use. Every
// operation does nothing (and every query is false) without an instance or a dialog.
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/ui/dialog.h"

namespace varnel {

enum class DialogKind { Message, Question, Loading, Toast };

// What the modal layer showed, for tests and tools.
struct DialogRecord {
  DialogKind kind = DialogKind::Message;
  std::string title;  // as shown (upper-cased); the status of an overlay, the toast's text
  std::string body;
  std::string confirmLabel;  // OK or Yes; empty when there is no button
  std::string otherLabel;    // No
  bool cancellable = false;  // a close button, or an overlay the back key cancels
};

class DialogBox : public engine::Component {
 public:
  using Template = std::function<engine::GameObject*(engine::GameObject* parent)>;

  static engine::Ref<DialogBox> mInst;

  Template dialogTemplate;
  engine::Ref<engine::GameObject> mChild;
  engine::Ref<Dialog> mBox;

  static void Show(const std::string& title, const std::string& body, const std::string& ok,
                   Dialog::Callback callback, bool showNativeAd = false, bool autoClose = false,
                   float closeDelay = Dialog::kAutoCloseDelay, bool keepDialog = false);
  static void Show(const std::string& title, const std::string& body, const std::string& yes,
                   const std::string& no, Dialog::Callback callback, bool showNativeAd = false,
                   bool showCancelButton = false, bool skipCallbackDelay = false,
                   bool keepDialog = false);
  static void ShowLoadingScreen(const std::string& status, bool canCancel = false,
                                std::function<void()> cancelCallback = nullptr,
                                bool showNativeAd = false, bool hideLoadingWheel = false);
  static void HideLoadingScreen();
  static void ShowToastMessage(const std::string& message, float showDuration = 2.0f);
  static void CloseDialogWithCancelCallback();
  static void ForceCloseDialogWithCancelCallback();
  static bool showingDialog();
  static bool showingLoadingScreen();
  // The toast's text while it shows; empty otherwise.
  static std::string currentToast();

  // The dialog of the instance, made from the template when needed; null when there is none.
  static Dialog* Box();

  // The native advertisement shown with a dialog: nothing is drawn for it in this app.
  static void ShowNativeAd() {}
  static void HideNativeAd() {}

  // Raised for everything the layer shows, and for each answer a dialog gives.
  static engine::Event<const DialogRecord&>& onShown();
  static engine::Event<bool, bool>& onAnswered();
  static void NotifyShown(const DialogRecord& record) { onShown().Raise(record); }
  static void NotifyAnswered(bool response, bool didCancel) {
    onAnswered().Raise(response, didCancel);
  }

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace varnel
