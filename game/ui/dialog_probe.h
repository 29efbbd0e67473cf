#pragma once
// A watcher of the modal layer for headless tests and tools: it records everything the layer
// shows and every answer a dialog gives, and answers dialogs the way a player would, by tapping
// their buttons (or pressing the back key when a dialog has no close button).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/event.h"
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
  bool Perform(Reply reply);

  std::vector<DialogRecord> shown_;
  std::vector<std::pair<bool, bool>> answers_;
  std::optional<Reply> autoReply_;
  std::uint64_t autoAnsweredSerial_ = 0;
  std::vector<engine::Ref<engine::GameObject>> taps_;
  std::optional<std::pair<Reply, std::uint64_t>> queued_;  // for a dialog still fading in
  engine::Event<const DialogRecord&>::Subscription shownSub_;
  engine::Event<bool, bool>::Subscription answeredSub_;
  std::uint64_t hook_ = 0;
};

}  // namespace varnel
