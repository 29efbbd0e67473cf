/*
 * Keeps clips by name and runs one at a time. Play stops the current clip first, so an unknown
 * name still ends it and returns false.
 */
#include "game/ui/ui_state_animator.h"

namespace varnel {

void UIStateAnimator::AddClip(std::string name, Clip clip) {
  clips_[std::move(name)] = std::move(clip);
}

bool UIStateAnimator::Play(std::string_view name) {
  Stop();
  auto it = clips_.find(name);
  if (it == clips_.end() || !it->second) return false;
  current_ = it->first;
  playing_ = it->second(gameObject());
  return true;
}

void UIStateAnimator::Stop() {
  playing_.Kill();
  playing_ = {};
  current_.clear();
}

}  // namespace varnel
