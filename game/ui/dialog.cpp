/*
 * Runs one dialog, one loading overlay and one toast over a shared set of parts, each with its own
 * fade. A dialog passes from BeginDialog through the fade-in to a button or a close, and every
 * reply leaves through Answer, which lets only the first one out. A button's reply normally waits
 * in decided_ until the fade-out ends, so whatever cuts the fade short can still deliver it.
 * HideAll is the common hard stop for dialog and overlay, and leaves the toast alone. Callbacks
 * may open new dialogs, so state is settled before they run.
 */
#include "game/ui/dialog.h"

#include "engine/core/input.h"
#include "engine/core/trace.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/ui/dialog_box.h"
#include "game/ui/text_case.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_sound.h"
#include "game/ui/ui_state_animator.h"

namespace varnel {

namespace {
constexpr const char* kHideToast = "HideToast";

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

template <class T>
engine::GameObject* ObjectOf(const engine::Ref<T>& c) {
  return c ? c->gameObject() : nullptr;
}

void Enable(const engine::Ref<UIButton>& button) {
  if (button) button->ChangeButtonState(UIButton::ButtonState::Enabled);
}
}  // namespace

void Dialog::OnEnable() {
  if (okButton)
    okToken_ = okButton->onButtonPressAction.Subscribe([this] { OnConfirm(okButton.get()); });
  if (yesButton)
    yesToken_ = yesButton->onButtonPressAction.Subscribe([this] { OnConfirm(yesButton.get()); });
  if (noButton) noToken_ = noButton->onButtonPressAction.Subscribe([this] { OnDecline(); });
}

// The handlers capture a bare this, so they must go when the component is disabled. OnEnable
// subscribes afresh, which also keeps a re-enabled dialog from handling one tap twice.
void Dialog::OnDisable() {
  if (okButton) okButton->onButtonPressAction.Unsubscribe(okToken_);
  if (yesButton) yesButton->onButtonPressAction.Unsubscribe(yesToken_);
  if (noButton) noButton->onButtonPressAction.Unsubscribe(noToken_);
  okToken_ = yesToken_ = noToken_ = 0;
}

// Resets everything the last dialog left behind, including the button it disabled when tapped. The
// flags are set after HideAll, which would clear _showingDialog again. The old callback is
// overwritten without being called, so any older dialog must be closed before this.
void Dialog::BeginDialog(Callback cb, bool keepDialog, const std::string& titleText,
                         const std::string& bodyText) {
  Enable(okButton);
  Enable(yesButton);
  Enable(noButton);
  HideAll();
  callback = std::move(cb);
  _keepDialog = keepDialog;
  skipCallbackDelay = false;
  _showingDialog = true;
  ++serial_;
  answered_ = false;
  closing_ = false;
  decided_.reset();
  SetText(title, ToUpperText(titleText));
  SetText(body, bodyText);
}

void Dialog::ShowMessage(const std::string& titleText, const std::string& bodyText,
                         const std::string& ok, Callback cb, bool autoClose, bool keepDialog) {
  BeginDialog(std::move(cb), keepDialog, titleText, bodyText);
  SetText(okButtonText, ok);
  SetActive(cancelButton.get(), false);
  // An auto-close dialog has no button.
  SetActive(ObjectOf(okButton), !autoClose);
  FadeInDialog();
  // The trace and the record take the title as displayed, in upper case, and fall back to the raw
  // text when there is no label.
  engine::Trace::Emit("dialog-shown", "message " + (title ? title->text() : titleText));
  DialogBox::NotifyShown({DialogKind::Message,
                          title ? title->text() : titleText,
                          bodyText,
                          autoClose ? std::string() : ok,
                          {},
                          false});
}

void Dialog::ShowQuestion(const std::string& titleText, const std::string& bodyText,
                          const std::string& yes, const std::string& no, Callback cb,
                          bool showCancelButton, bool skipDelay, bool keepDialog) {
  BeginDialog(std::move(cb), keepDialog, titleText, bodyText);
  // Has to follow BeginDialog, which resets the flag to false.
  skipCallbackDelay = skipDelay;
  SetText(yesButtonText, yes);
  SetText(noButtonText, no);
  SetActive(ObjectOf(yesButton), true);
  SetActive(ObjectOf(noButton), true);
  SetActive(cancelButton.get(), showCancelButton);
  FadeInDialog();
  engine::Trace::Emit("dialog-shown", "question " + (title ? title->text() : titleText));
  DialogBox::NotifyShown({DialogKind::Question, title ? title->text() : titleText, bodyText, yes,
                          no, showCancelButton});
}

// The panel is moved to its start height before it is activated, so it can't appear at its old
// place first. Without a canvas group there is no fade, and the panel is revealed at once.
void Dialog::FadeInDialog() {
  dialogFade_.Kill();
  const std::uint64_t serial = serial_;
  engine::Ref<Dialog> self(this);
  auto reveal = [self, serial] {
    // The number tells this dialog from a later one: a reveal made for dialog 4 does nothing once
    // serial_ is 5.
    if (!self || self->serial_ != serial) return;
    if (self->dialogPanelAnimator) {
      if (auto* rect = engine::RectOf(self->dialogPanelAnimator->gameObject()))
        rect->SetAnchoredPosition({0, kPanelStartY});
    }
    SetActive(self->dialogPanel.get(), true);
    if (self->dialogPanelAnimator) self->dialogPanelAnimator->Play("DialogPanelAnimation");
  };
  if (!dialogScreenCanvasGroup) {
    reveal();
    return;
  }
  dialogFade_ = engine::tween::Alpha(dialogScreenCanvasGroup.get(), 1, TWEENSPEED)
                    .From(0.0f)
                    .SetEase(engine::Ease::OutCirc)
                    .OnStart(reveal);
}

// Without a canvas group, onFaded runs before this returns, so callers must set closing_ and
// decided_ first.
void Dialog::FadeOutDialog(std::function<void()> onFaded) {
  dialogFade_.Kill();
  const std::uint64_t serial = serial_;
  engine::Ref<Dialog> self(this);
  auto done = [self, serial, onFaded = std::move(onFaded)] {
    // Only the dialog that started the fade is hidden by its end.
    if (!self || self->serial_ != serial) return;
    onFaded();
  };
  if (dialogPanelAnimator) dialogPanelAnimator->Play("DialogPanelAnimationExit");
  if (!dialogScreenCanvasGroup) {
    done();
    return;
  }
  dialogFade_ = engine::tween::Alpha(dialogScreenCanvasGroup.get(), 0, TWEENSPEED)
                    .From(1.0f)
                    .SetEase(engine::Ease::InCirc)
                    .OnComplete(done);
}

// There are three ways to answer. A kept dialog replies at once and stays up; with
// skipCallbackDelay the dialog vanishes and then replies; otherwise the reply waits for the
// 0.5-second fade-out.
void Dialog::OnConfirm(UIButton* tapped) {
  if (!_showingDialog || closing_) return;
  if (tapped) tapped->ChangeButtonState(UIButton::ButtonState::Disabled);
  if (_keepDialog) {
    Answer(true, false);
    return;
  }
  if (answered_) return;
  PlayOneShot(AudioClips::Slide);
  if (skipCallbackDelay) {
    HideAll();
    Answer(true, false);
    return;
  }
  closing_ = true;
  // Holds the choice during the fade. If a new dialog forces this one closed 0.2 seconds after the
  // tap, the caller still gets (true, false) and not a cancel.
  decided_ = std::make_pair(true, false);
  FadeOutDialog([this] {
    HideAll();
    ReportDecidedOrCancel();
  });
}

// Mirrors OnConfirm, except that skipCallbackDelay isn't consulted: unless the dialog is kept,
// "no" waits for the fade.
void Dialog::OnDecline() {
  if (!_showingDialog || closing_) return;
  if (noButton) noButton->ChangeButtonState(UIButton::ButtonState::Disabled);
  if (_keepDialog) {
    Answer(false, false);
    return;
  }
  if (answered_) return;
  PlayOneShot(AudioClips::Slide);
  closing_ = true;
  decided_ = std::make_pair(false, false);
  FadeOutDialog([this] {
    HideAll();
    ReportDecidedOrCancel();
  });
}

// _keepDialog isn't looked at here; DialogBox filters kept dialogs out before it asks for the
// plain close.
void Dialog::CloseDialogWithCancelCallback(bool forceClose) {
  if (!_showingDialog) return;
  if (forceClose) {
    // Hiding comes before reporting: the callback may open a new dialog, which a later HideAll
    // would take down.
    HideAll();
    ReportDecidedOrCancel();
    return;
  }
  // Already fading out after a button or an earlier back press: that close stands.
  if (closing_) return;
  closing_ = true;
  FadeOutDialog([this] { HideAll(); });
  // Unlike a button's reply, the cancel goes out while the panel is still fading. If the callback
  // shows a new dialog, this one is force-closed, and answered_ keeps it from reporting twice.
  Answer(false, true);
}

void Dialog::HideDialogWithoutCallback() {
  if (!_showingDialog) return;
  HideAll();
  // A button tapped before the fade-out ended has decided; that answer still goes out.
  if (decided_) {
    ReportDecidedOrCancel();
    return;
  }
  // Marks the dialog as settled without telling anyone, and dropping the callback releases
  // whatever it captured.
  answered_ = true;
  callback = nullptr;
}

// A tapped button's stored choice wins; with none stored, the reply is (false, true), a cancel.
void Dialog::ReportDecidedOrCancel() {
  const auto answer = decided_.value_or(std::make_pair(false, true));
  Answer(answer.first, answer.second);
}

// The callback is moved to a local before anyone is told, because a listener or the callback
// itself may begin a new dialog and overwrite the member. answered_ is set first for the same
// reason: a nested close then finds nothing left to report.
void Dialog::Answer(bool response, bool didCancel) {
  if (answered_) return;
  answered_ = true;
  decided_.reset();
  Callback cb = std::move(callback);
  callback = nullptr;
  engine::Trace::Emit("dialog-answered", std::string(response ? "true" : "false") + " " +
                                             (didCancel ? "true" : "false"));
  DialogBox::NotifyAnswered(response, didCancel);
  if (cb) cb(response, didCancel);
}

// Leaves decided_, answered_ and callback untouched, so callers can hide first and still deliver a
// pending reply.
void Dialog::HideAll() {
  dialogFade_.Kill();
  loadingFade_.Kill();
  _showingDialog = false;
  _showingLoading = false;
  closing_ = false;
  SetActive(dialogPanel.get(), false);
  SetActive(ObjectOf(okButton), false);
  SetActive(ObjectOf(yesButton), false);
  SetActive(ObjectOf(noButton), false);
  SetActive(loadingScreen.get(), false);
  if (dialogPanelAnimator) dialogPanelAnimator->Stop();
  if (loadingWheelAnimator) loadingWheelAnimator->Stop();
  DialogBox::HideNativeAd();
}

void Dialog::ShowLoadingScreen(const std::string& status, bool canCancel,
                               std::function<void()> cancelCallback, bool hideLoadingWheel) {
  // While the overlay is up only its text changes; the first call's cancel settings stay in force.
  if (_showingLoading) {
    SetText(loadingText, status);
    return;
  }
  HideDialogWithoutCallback();
  // A decided answer that went out above may have opened something of its own.
  if (_showingLoading) {
    SetText(loadingText, status);
    return;
  }
  // That answer may have opened a dialog instead, and the overlay replaces it too. Both hides come
  // before _showingLoading is set, since HideAll clears it.
  HideDialogWithoutCallback();
  cancelLoadingScreenCallback = std::move(cancelCallback);
  canCancelLoadingScreen = canCancel;
  _showingLoading = true;
  SetActive(loadingWheel.get(), !hideLoadingWheel);
  // Cancelling is by the back key only.
  SetActive(cancelLoadingButton.get(), false);
  SetText(loadingText, status);
  DialogBox::NotifyShown({DialogKind::Loading, status, {}, {}, {}, canCancel});

  // An earlier overlay may still be fading out. Its end would switch off the screen being shown
  // here, and the hides above return early when no dialog shows.
  loadingFade_.Kill();
  engine::Ref<Dialog> self(this);
  auto reveal = [self] {
    if (!self) return;
    SetActive(self->loadingScreen.get(), true);
    if (self->loadingWheelAnimator) self->loadingWheelAnimator->Play("LoadingWheel");
  };
  if (!loadingScreenCanvasGroup) {
    reveal();
    return;
  }
  loadingFade_ = engine::tween::Alpha(loadingScreenCanvasGroup.get(), 1, TWEENSPEED)
                     .From(0.0f)
                     .SetEase(engine::Ease::OutCirc)
                     .OnStart(reveal);
}

void Dialog::HideLoadingScreen() {
  DialogBox::HideNativeAd();
  // With no overlay up there is nothing to hide; a dialog that shows stays counted as showing.
  if (!_showingLoading) return;
  // Dropped at the start of the fade, so a ShowLoadingScreen during those 0.5 seconds opens the
  // overlay anew and doesn't just change the text of one that is vanishing.
  _showingLoading = false;
  loadingFade_.Kill();
  engine::Ref<Dialog> self(this);
  auto hide = [self] {
    if (!self) return;
    SetActive(self->loadingScreen.get(), false);
    if (self->loadingWheelAnimator) self->loadingWheelAnimator->Stop();
  };
  if (!loadingScreenCanvasGroup) {
    hide();
    return;
  }
  loadingFade_ = engine::tween::Alpha(loadingScreenCanvasGroup.get(), 0, TWEENSPEED)
                     .From(1.0f)
                     .SetEase(engine::Ease::InCirc)
                     .OnComplete(hide);
}

void Dialog::Update() {
  // The back press is consumed only when the overlay can be cancelled; otherwise it is left for
  // others.
  if (!_showingLoading || !canCancelLoadingScreen || !engine::Input::BackPressed()) return;
  if (!engine::Input::ConsumeBack()) return;
  // The action is taken now: a later overlay's action can never run in its place.
  std::function<void()> action = std::move(cancelLoadingScreenCallback);
  cancelLoadingScreenCallback = nullptr;
  HideLoadingScreen();
  // The delay equals the fade's length, so the action runs about when the overlay is gone.
  if (action) ExtensionUtils::InvokeDelayed(this, std::move(action), TWEENSPEED);
}

void Dialog::ShowToastMessage(const std::string& message, float showDuration) {
  PlayOneShot(AudioClips::Slide);
  SetText(toastText, message);
  // Measures the label, so the text has to be set first.
  FitToast();
  engine::Trace::Emit("toast", message);
  DialogBox::NotifyShown({DialogKind::Toast, message, {}, {}, {}, false});
  toastFade_.Kill();
  engine::Ref<Dialog> self(this);
  if (toastScreenCanvasGroup) {
    toastFade_ = engine::tween::Alpha(toastScreenCanvasGroup.get(), 1, TWEENSPEED)
                     .From(0.0f)
                     .SetEase(engine::Ease::OutCirc)
                     .OnStart([self] {
                       if (self) SetActive(self->toastScreen.get(), true);
                     });
  } else {
    SetActive(toastScreen.get(), true);
  }
  // A newer toast restarts the timer.
  CancelInvoke(kHideToast);
  // The time counts from this call and includes the fade-in: with 2 seconds the fade-out starts at
  // 2 and ends at about 2.5.
  Invoke(kHideToast, showDuration, [this] { HideToast(); });
}

void Dialog::FitToast() {
  engine::RectTransform* rect = toastScreen ? engine::RectOf(toastScreen.get()) : nullptr;
  if (!rect || !toastText) return;
  // As wide as the window's shape allows, and as tall as the text's lines need: a long tip
  // ran out of a one-line pill.
  const float width = Game::isPortrait() ? kToastPortraitWidth : kToastWidth;
  rect->SetSizeDelta({width, kToastHeight});
  const float lines = toastText->PreferredSize(width).y;
  // Text 60 high needs 96 with padding and keeps the least height of 110; text 120 high gives 156.
  rect->SetSizeDelta({width, std::max(kToastHeight, lines + kToastPadding)});
}

void Dialog::HideToast() {
  toastFade_.Kill();
  engine::Ref<Dialog> self(this);
  auto hide = [self] {
    if (self) SetActive(self->toastScreen.get(), false);
  };
  if (!toastScreenCanvasGroup) {
    hide();
    return;
  }
  toastFade_ = engine::tween::Alpha(toastScreenCanvasGroup.get(), 0, TWEENSPEED)
                   .From(1.0f)
                   .SetEase(engine::Ease::InCirc)
                   .OnComplete(hide);
}

}  // namespace varnel
