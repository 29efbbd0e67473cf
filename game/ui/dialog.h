#pragma once
// The one modal layer of a scene: a one-button message dialog, a two-button question dialog,
// a full-screen loading overlay with a status text, and a short-lived toast line. DialogBox
// drives it; callers go through DialogBox's static operations.
//
// Every dialog gets exactly one answer through its callback: a button, a cancel (the close
// button, the back key through the caller's handler, or a newer dialog replacing it), or none
// at all (auto-close, the loading overlay replacing it). Whatever happens after the answer (a
// back press during the fade-out, a replacement, the fade's end) reports nothing more.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Label;
}  // namespace engine

namespace varnel {

class UIButton;
class UIStateAnimator;

class Dialog : public engine::Component {
 public:
  using Callback = std::function<void(bool response, bool didCancel)>;

  static constexpr float TWEENSPEED = 0.5f;
  static constexpr float kAutoCloseDelay = 2.0f;
  static constexpr float kPanelStartY = 1000.0f;
  // The toast's pill: its width in a wide and a portrait window, its least height, and the room
  // above and below its lines.
  static constexpr float kToastWidth = 1400.0f;
  static constexpr float kToastPortraitWidth = 1000.0f;
  static constexpr float kToastHeight = 110.0f;
  static constexpr float kToastPadding = 36.0f;

  // Parts, set by the template.
  engine::Ref<engine::Label> title;
  engine::Ref<engine::Label> body;
  engine::Ref<UIButton> okButton;
  engine::Ref<UIButton> yesButton;
  engine::Ref<UIButton> noButton;
  engine::Ref<engine::Label> okButtonText;
  engine::Ref<engine::Label> yesButtonText;
  engine::Ref<engine::Label> noButtonText;
  engine::Ref<engine::GameObject> dialogPanel;
  engine::Ref<engine::GameObject> cancelButton;
  engine::Ref<engine::CanvasGroup> dialogScreenCanvasGroup;
  engine::Ref<UIStateAnimator> dialogPanelAnimator;
  engine::Ref<engine::GameObject> loadingScreen;
  engine::Ref<engine::CanvasGroup> loadingScreenCanvasGroup;
  engine::Ref<engine::Label> loadingText;
  engine::Ref<engine::GameObject> loadingWheel;
  engine::Ref<UIStateAnimator> loadingWheelAnimator;
  engine::Ref<engine::GameObject> cancelLoadingButton;
  engine::Ref<engine::GameObject> toastScreen;
  engine::Ref<engine::CanvasGroup> toastScreenCanvasGroup;
  engine::Ref<engine::Label> toastText;

  // State.
  Callback callback;
  bool _showingDialog = false;
  bool _showingLoading = false;
  bool _keepDialog = false;
  bool skipCallbackDelay = false;
  bool canCancelLoadingScreen = false;
  std::function<void()> cancelLoadingScreenCallback;

  // The dialog part of the two Show operations, once any older dialog is closed.
  void ShowMessage(const std::string& titleText, const std::string& bodyText, const std::string& ok,
                   Callback cb, bool autoClose, bool keepDialog);
  void ShowQuestion(const std::string& titleText, const std::string& bodyText,
                    const std::string& yes, const std::string& no, Callback cb,
                    bool showCancelButton, bool skipDelay, bool keepDialog);
  void ShowLoadingScreen(const std::string& status, bool canCancel,
                         std::function<void()> cancelCallback, bool hideLoadingWheel);
  void HideLoadingScreen();
  void ShowToastMessage(const std::string& message, float showDuration);
  // The back-key close (forceClose false: fade out) and the replacement close (true: at once).
  // A kept dialog ignores the plain close; both report (false, true) unless it has answered.
  void CloseDialogWithCancelCallback(bool forceClose);
  // Hides the showing dialog at once without an answer (auto-close, the overlay replacing it).
  void HideDialogWithoutCallback();
  // Dialog panel, its buttons and the loading screen off, both showing flags dropped.
  void HideAll();

  // Each dialog shown gets a new number; the auto-close and the fades aim at one number.
  std::uint64_t dialogSerial() const { return serial_; }
  bool answered() const { return answered_; }
  bool closing() const { return closing_; }

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BeginDialog(Callback cb, bool keepDialog, const std::string& titleText,
                   const std::string& bodyText);
  void FadeInDialog();
  void FadeOutDialog(std::function<void()> onFaded);
  void OnConfirm(UIButton* tapped);
  void OnDecline();
  void Answer(bool response, bool didCancel);
  void ReportDecidedOrCancel();
  void HideToast();
  void FitToast();

  std::uint64_t serial_ = 0;
  bool answered_ = false;
  bool closing_ = false;                          // a button or the back key started the fade-out
  std::optional<std::pair<bool, bool>> decided_;  // a button's answer waiting for the fade's end
  engine::TweenHandle dialogFade_;
  engine::TweenHandle loadingFade_;
  engine::TweenHandle toastFade_;
  engine::Event<>::Token okToken_ = 0, yesToken_ = 0, noToken_ = 0;
};

}  // namespace varnel
