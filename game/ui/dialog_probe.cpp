#include "game/ui/dialog_probe.h"

#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/core/pointer.h"
#include "game/ui/ui_button.h"

namespace varnel {

namespace {
engine::GameObject* Shown(engine::GameObject* o) {
  return o && o->activeInHierarchy() ? o : nullptr;
}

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
  if (!Shown(box->dialogPanel.get())) {
    queued_ = std::make_pair(reply, box->dialogSerial());
    return true;
  }
  return Perform(reply);
}

bool DialogProbe::Perform(Reply reply) {
  Dialog* box = ShowingBox();
  if (!box) return false;
  engine::GameObject* target = nullptr;
  switch (reply) {
    case Reply::Confirm:
      target = ButtonObject(box->okButton);
      if (!target) target = ButtonObject(box->yesButton);
      break;
    case Reply::Other:
      target = ButtonObject(box->noButton);
      break;
    case Reply::Cancel:
      target = Shown(box->cancelButton.get());
      if (!target) {
        engine::Input::QueueKey(engine::KeyCode::Escape, true);
        engine::Input::QueueKey(engine::KeyCode::Escape, false);
        return true;
      }
      break;
  }
  if (!target) return false;
  taps_.emplace_back(target);
  return true;
}

void DialogProbe::OnFrame() {
  auto taps = std::move(taps_);
  taps_.clear();
  for (auto& t : taps)
    if (engine::GameObject* o = t.get(); o && o->activeInHierarchy()) engine::DeliverTap(o);

  Dialog* box = ShowingBox();
  if (queued_) {
    if (!box || box->dialogSerial() != queued_->second) {
      queued_.reset();  // that dialog is gone
    } else if (Shown(box->dialogPanel.get())) {
      Perform(queued_->first);
      queued_.reset();
    }
  }
  if (!autoReply_ || !box || !Shown(box->dialogPanel.get())) return;
  if (box->closing() || box->answered() || box->dialogSerial() == autoAnsweredSerial_) return;
  if (Perform(*autoReply_)) autoAnsweredSerial_ = box->dialogSerial();
}

}  // namespace varnel
