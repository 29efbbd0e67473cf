/*
 * Offers static operations that reach the current scene object's single Dialog, which is made from
 * a template on first need. A request closes the older dialog first and then shows its own, unless
 * that older dialog's answer has already put another one up. When there is no instance or no
 * usable template, the operations quietly do nothing.
 */
#include "game/ui/dialog_box.h"

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/core/extension_utils.h"
#include "game/ui/ui_sound.h"

namespace varnel {

engine::Ref<DialogBox> DialogBox::mInst;

// A function-local static is built on first use, so listeners can subscribe however early they
// run.
engine::Event<const DialogRecord&>& DialogBox::onShown() {
  static engine::Event<const DialogRecord&> event;
  return event;
}

engine::Event<bool, bool>& DialogBox::onAnswered() {
  static engine::Event<bool, bool> event;
  return event;
}

void DialogBox::Awake() {
  mInst = this;
}

void DialogBox::OnDestroy() {
  // If a newer instance has already taken mInst, the old one's end must not clear it.
  if (mInst.get() == this) mInst.reset();
}

// Returns null when there is no instance, no template, or no Dialog on the new child; that child
// is destroyed so that failed tries don't pile up.
Dialog* DialogBox::Box() {
  DialogBox* inst = mInst.get();
  if (!inst) return nullptr;
  if (Dialog* box = inst->mBox.get()) return box;
  if (!inst->dialogTemplate) return nullptr;
  engine::GameObject* child = engine::Instantiate(inst->dialogTemplate, inst->gameObject());
  if (!child) return nullptr;
  Dialog* box = child->GetComponent<Dialog>();
  if (!box) {
    engine::Destroy(child);
    return nullptr;
  }
  inst->mChild = child;
  inst->mBox = box;
  return box;
}

void DialogBox::Show(const std::string& title, const std::string& body, const std::string& ok,
                     Dialog::Callback callback, bool showNativeAd, bool autoClose,
                     float /*closeDelay*/, bool keepDialog) {
  Dialog* box = Box();
  if (!box) return;
  // Closing the old dialog runs its caller's code, which might destroy the box, so the bare
  // pointer is used again only after this reference is checked.
  engine::Ref<Dialog> boxRef(box);
  if (showNativeAd) ShowNativeAd();
  if (box->_showingDialog) box->CloseDialogWithCancelCallback(true);
  PlayOneShot(AudioClips::Slide);
  PlayOneShot(AudioClips::ButtonTap);
  // The old dialog's answer may have opened a new one, which then stays.
  if (!boxRef || boxRef->_showingDialog) return;
  box->ShowMessage(title, body, ok, std::move(callback), autoClose, keepDialog);
  if (autoClose && mInst) {
    // Aimed at this dialog only: a dialog shown after it is left alone.
    const std::uint64_t serial = box->dialogSerial();
    ExtensionUtils::InvokeDelayed(
        mInst.get(),
        [boxRef, serial] {
          if (boxRef && boxRef->_showingDialog && boxRef->dialogSerial() == serial)
            boxRef->HideDialogWithoutCallback();
        },
        Dialog::kAutoCloseDelay);
  }
}

void DialogBox::Show(const std::string& title, const std::string& body, const std::string& yes,
                     const std::string& no, Dialog::Callback callback, bool showNativeAd,
                     bool showCancelButton, bool skipCallbackDelay, bool keepDialog) {
  Dialog* box = Box();
  if (!box) return;
  engine::Ref<Dialog> boxRef(box);
  // This starts the overlay's fade-out; BeginDialog's HideAll then cuts it short and switches the
  // screen off.
  if (box->_showingLoading) box->HideLoadingScreen();
  if (showNativeAd) ShowNativeAd();
  if (box->_showingDialog) box->CloseDialogWithCancelCallback(true);
  PlayOneShot(AudioClips::Slide);
  PlayOneShot(AudioClips::ButtonTap);
  if (!boxRef || boxRef->_showingDialog) return;
  box->ShowQuestion(title, body, yes, no, std::move(callback), showCancelButton, skipCallbackDelay,
                    keepDialog);
}

void DialogBox::ShowLoadingScreen(const std::string& status, bool canCancel,
                                  std::function<void()> cancelCallback, bool showNativeAd,
                                  bool hideLoadingWheel) {
  Dialog* box = Box();
  if (!box) return;
  if (showNativeAd) ShowNativeAd();
  box->ShowLoadingScreen(status, canCancel, std::move(cancelCallback), hideLoadingWheel);
}

void DialogBox::HideLoadingScreen() {
  if (Dialog* box = Box()) box->HideLoadingScreen();
}

void DialogBox::ShowToastMessage(const std::string& message, float showDuration) {
  if (Dialog* box = Box()) box->ShowToastMessage(message, showDuration);
}

void DialogBox::CloseDialogWithCancelCallback() {
  Dialog* box = Box();
  // A kept dialog is spared here and only here; the forced close below takes it down as well.
  if (box && box->_showingDialog && !box->_keepDialog) box->CloseDialogWithCancelCallback(false);
}

void DialogBox::ForceCloseDialogWithCancelCallback() {
  Dialog* box = Box();
  if (box && box->_showingDialog) box->CloseDialogWithCancelCallback(true);
}

// Queries never make the dialog.
bool DialogBox::showingDialog() {
  Dialog* box = mInst ? mInst->mBox.get() : nullptr;
  return box && box->_showingDialog;
}

bool DialogBox::showingLoadingScreen() {
  Dialog* box = mInst ? mInst->mBox.get() : nullptr;
  return box && box->_showingLoading;
}

std::string DialogBox::currentToast() {
  Dialog* box = mInst ? mInst->mBox.get() : nullptr;
  // The toast's screen stays active until its fade-out ends, so the text is still reported during
  // that last half second.
  if (!box || !box->toastScreen || !box->toastScreen->activeSelf() || !box->toastText) return {};
  return box->toastText->text();
}

}  // namespace varnel
