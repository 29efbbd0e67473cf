#pragma once
// The phone's runtime-permission bridge for the microphone. A desktop grants the microphone to
// every program, so its form always reports the permission as granted; the scripted form gives
// the answers a test chooses. A request's answer may come on another thread: callers queue it
// to the main thread before touching the game.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class MicrophonePermission {
 public:
  enum class Answer { Granted, Denied, DeniedForGood };
  virtual ~MicrophonePermission() = default;
  virtual bool IsGranted(const std::string& permission) const = 0;
  virtual void Request(const std::string& permission, std::function<void(Answer)> answer) = 0;

  static MicrophonePermission& Get();
  static void Set(std::unique_ptr<MicrophonePermission> bridge);
};

class DesktopMicrophonePermission : public MicrophonePermission {
 public:
  bool IsGranted(const std::string&) const override { return true; }
  void Request(const std::string&, std::function<void(Answer)> answer) override {
    if (answer) answer(Answer::Granted);
  }
};

// Not granted until a request is answered Granted; each request takes the next scripted answer.
class ScriptedMicrophonePermission : public MicrophonePermission {
 public:
  explicit ScriptedMicrophonePermission(Answer next) : next_(next) {}
  bool IsGranted(const std::string&) const override { return granted_; }
  void Request(const std::string&, std::function<void(Answer)> answer) override;
  void SetNextAnswer(Answer next) { next_ = next; }
  int requests() const { return requests_; }

 private:
  Answer next_;
  bool granted_ = false;
  int requests_ = 0;
};

}  // namespace platform
