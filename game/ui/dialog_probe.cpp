/*
 * Turns each reply into the input a player would give, so an answer runs through the same hit test
 * as a finger. Answer tries at once and otherwise queues the reply with the dialog's serial;
 * OnFrame, hooked to the input phase, retries it until it is sent or that dialog has gone.
 * Automatic replies pass through the same Perform, which remembers where it last saw the button.
 */
#include "game/ui/dialog_probe.h"

#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/ui/ui_button.h"

namespace varnel {

namespace {
engine::GameObject* Shown(engine::GameObject* o) {
  return o && o->activeInHierarchy() ? o : nullptr;
}

// A hidden button counts as missing, because OK, Yes and No exist together in one tree and only
// some are switched on.
engine::GameObject* ButtonObject(const engine::Ref<UIButton>& b) {
  return b ? Shown(b->gameObject()) : nullptr;
}
}  // namespace

DialogProbe::DialogProbe()
    : shownSub_(DialogBox::onShown(), [this](const DialogRecord& r) { shown_.push_back(r); }),
      answeredSub_(DialogBox::onAnswered(), [this](bool response, bool didCancel) {
        answers_.emplace_back(response, didCancel);
      }) {
  hook_ = engine::Frame::AddHook(engine::FramePhase::Input, [this] { OnFrame(); });
}

DialogProbe::~DialogProbe() {
  engine::Frame::RemoveHook(hook_);
}

std::vector<DialogRecord> DialogProbe::shown(DialogKind kind) const {
  std::vector<DialogRecord> out;
  for (const auto& r : shown_)
    if (r.kind == kind) out.push_back(r);
  return out;
}

std::optional<DialogRecord> DialogProbe::lastDialog() const {
  // Walks backwards past overlays and toasts, so a toast raised after a question does not hide
  // that question.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if (it->kind == DialogKind::Message || it->kind == DialogKind::Question) return *it;
  return std::nullopt;
}

void DialogProbe::Clear() {
  shown_.clear();
  answers_.clear();
}

namespace {
Dialog* ShowingBox() {
  Dialog* box = DialogBox::mInst ? DialogBox::mInst->mBox.get() : nullptr;
  return box && box->_showingDialog ? box : nullptr;
}
}  // namespace

bool DialogProbe::Answer(Reply reply) {
  Dialog* box = ShowingBox();
  if (!box) return false;
  // While the panel is hidden there is no button to inspect, so the reply is queued unchecked:
  // true means accepted, not tapped.
  if (Shown(box->dialogPanel.get())) {
    if (Perform(reply)) return true;
    // A missing button is an answer this dialog cannot take; a button still appearing (no height
    // yet) takes the tap once a finger can land on it.
    if (!Target(box, reply) && reply != Reply::Cancel) return false;
  }
  queued_ = std::make_pair(reply, box->dialogSerial());
  return true;
}

engine::GameObject* DialogProbe::Target(Dialog* box, Reply reply) {
  switch (reply) {
    case Reply::Confirm:
      if (engine::GameObject* ok = ButtonObject(box->okButton)) return ok;
      return ButtonObject(box->yesButton);
    case Reply::Other:
      return ButtonObject(box->noButton);
    case Reply::Cancel:
      return Shown(box->cancelButton.get());
  }
  return nullptr;
}

bool DialogProbe::Perform(Reply reply) {
  Dialog* box = ShowingBox();
  if (!box) return false;
  engine::GameObject* target = Target(box, reply);
  if (!target && reply == Reply::Cancel) {
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    return true;
  }
  if (!target) return false;
  // A finger waits for the button to hold still (the panel drops in, the button grows), then
  // the next frame's input step takes the tap through the hit test.
  const engine::ClipRect rect = engine::UIRenderer::ScreenRectOf(engine::RectOf(target));
  // Needs two calls with the same target and rectangle: the first stores them and returns false,
  // the next taps. A different button or a shifted rectangle starts the wait again.
  const bool steady = lastTarget_.get() == target && rect == lastRect_;
  lastTarget_ = target;
  lastRect_ = rect;
  return steady && engine::EventSystem::Tap(target);
}

void DialogProbe::OnFrame() {
  Dialog* box = ShowingBox();
  if (queued_) {
    if (!box || box->dialogSerial() != queued_->second) {
      queued_.reset();  // that dialog is gone
    } else if (Shown(box->dialogPanel.get()) && Perform(queued_->first)) {
      queued_.reset();
    }
  }
  if (!autoReply_ || !box || !Shown(box->dialogPanel.get())) return;
  if (box->closing() || box->answered() || box->dialogSerial() == autoAnsweredSerial_) return;
  // The serial is stored only once the input was sent, so a failed try repeats next frame and a
  // sent one is not repeated for the same dialog.
  if (Perform(*autoReply_)) autoAnsweredSerial_ = box->dialogSerial();
}

}  // namespace varnel
