#pragma once
// Plays named clips on its object. A clip is a small program of code tweens (a panel that drops
// in, a wheel that spins); playing one stops the one before.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace varnel {

class UIStateAnimator : public engine::Component {
 public:
  using Clip = std::function<engine::TweenHandle(engine::GameObject* target)>;

  void AddClip(std::string name, Clip clip);
  // Stops the playing clip and starts `name`; false (and nothing playing) for an unknown name.
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const { return playing_.IsActive(); }
  // The clip last started, or empty.
  const std::string& currentClip() const { return current_; }

  void OnDestroy() override { Stop(); }

 private:
  std::map<std::string, Clip, std::less<>> clips_;
  engine::TweenHandle playing_;
  std::string current_;
};

}  // namespace varnel
