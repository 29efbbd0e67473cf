#pragma once
// The notice banner: the hub's game notices slide down from the top one at a time, each shown
// for a while and slid away again. Notices that arrive while a batch is showing wait and form
// the next batch.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Label;
}

namespace varnel {

class UIGameNotification : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _notificationRoot;
  engine::Ref<engine::Label> _statusLabel;
  float _hideDelay = 3.0f;
  float _hideYPosition = 200.0f;
  std::vector<std::string> messagesStack;
  bool handlingStack = false;

  // The slides: 0.5 s, ease-out-back, each after 0.2 s; the next notice 1 s after a slide out.
  static constexpr double kSlideTime = 0.5;
  static constexpr double kSlideDelay = 0.2;
  static constexpr double kNextNoticeDelay = 1.0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnGameNotification(const std::string& message);

 private:
  engine::Routine ShowMessages();
  std::uint64_t token_ = 0;
};

}  // namespace varnel
