#pragma once
// A watcher of the modal layer for headless tests and tools: it records everything the layer
// shows and every answer a dialog gives, and answers dialogs the way a player would, by tapping
// their buttons (or pressing the back key when a dialog has no close button).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/render/draw_list.h"
#include "game/ui/dialog_box.h"

namespace varnel {

class DialogProbe {
 public:
  enum class Reply { Confirm, Other, Cancel };

  DialogProbe();
  ~DialogProbe();
  DialogProbe(const DialogProbe&) = delete;
  DialogProbe& operator=(const DialogProbe&) = delete;

  // Everything shown since the probe was made (or cleared), oldest first.
  const std::vector<DialogRecord>& shown() const { return shown_; }
  std::vector<DialogRecord> shown(DialogKind kind) const;
  // The last message or question dialog shown.
  std::optional<DialogRecord> lastDialog() const;
  // Answers given, as (response, didCancel), oldest first.
  const std::vector<std::pair<bool, bool>>& answers() const { return answers_; }
  void Clear();

  // Answers the showing dialog on the next frame, or as soon as its panel is up: Confirm taps
  // OK or Yes, Other taps No, Cancel taps the close button when it shows and presses the back
  // key otherwise. False when no dialog is showing or the button the reply needs is not there.
  bool Answer(Reply reply);
  // Answers every dialog, once its buttons are up, with `reply`; nullopt stops.
  void AutoAnswer(std::optional<Reply> reply) { autoReply_ = reply; }

 private:
  void OnFrame();
  // The button a reply taps; none for a Cancel without a close button (the back key answers).
  static engine::GameObject* Target(Dialog* box, Reply reply);
  // Sends the reply's tap (or back key); false while no finger can land on its button.
  bool Perform(Reply reply);

  std::vector<DialogRecord> shown_;
  std::vector<std::pair<bool, bool>> answers_;
  std::optional<Reply> autoReply_;
  std::uint64_t autoAnsweredSerial_ = 0;
  std::optional<std::pair<Reply, std::uint64_t>> queued_;  // for a dialog still fading in
  // Where the last reply's button was drawn, to tap only once it holds still.
  engine::Ref<engine::GameObject> lastTarget_;
  engine::ClipRect lastRect_;
  engine::Event<const DialogRecord&>::Subscription shownSub_;
  engine::Event<bool, bool>::Subscription answeredSub_;
  std::uint64_t hook_ = 0;
};

}  // namespace varnel
