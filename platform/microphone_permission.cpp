/*
 * Holds the one process-wide microphone bridge, the desktop form until Set swaps it, and lets the
 * scripted form answer inside the Request call.
 */
#include "platform/microphone_permission.h"

namespace platform {

namespace {
std::unique_ptr<MicrophonePermission>& Instance() {
  static std::unique_ptr<MicrophonePermission> bridge =
      std::make_unique<DesktopMicrophonePermission>();
  return bridge;
}
}  // namespace

MicrophonePermission& MicrophonePermission::Get() {
  return *Instance();
}

void MicrophonePermission::Set(std::unique_ptr<MicrophonePermission> bridge) {
  // Null restores the desktop form; the bridge set before is destroyed here.
  Instance() = bridge ? std::move(bridge) : std::make_unique<DesktopMicrophonePermission>();
}

void ScriptedMicrophonePermission::Request(const std::string&, std::function<void(Answer)> answer) {
  requests_++;
  if (next_ == Answer::Granted) granted_ = true;
  if (answer) answer(next_);
}

}  // namespace platform
