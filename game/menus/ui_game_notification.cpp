/*
 * Queues incoming notices and shows them one by one on a sliding banner. A notice starts the
 * ShowMessages coroutine unless a batch is already running, and handlingStack is the flag that
 * keeps two batches from moving the same banner.
 */
#include "game/menus/ui_game_notification.h"

#include "engine/core/routine.h"
#include "engine/core/trace.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/core/sound_manager.h"

namespace varnel {

void UIGameNotification::Awake() {
  if (auto* rect = engine::RectOf(_notificationRoot.get()))
    rect->SetAnchoredPosition({0, _hideYPosition});
}

void UIGameNotification::OnEnable() {
  token_ = Game::onGameNotificationEvent.Subscribe(
      [this](const std::string& message) { OnGameNotification(message); });
}

void UIGameNotification::OnDisable() {
  Game::onGameNotificationEvent.Unsubscribe(token_);
  // A batch cut short by the disable starts again from the waiting notices.
  handlingStack = false;
}

void UIGameNotification::OnGameNotification(const std::string& message) {
  messagesStack.push_back(message);
  if (!handlingStack) StartCoroutine(ShowMessages(), "ShowMessages");
}

engine::Routine UIGameNotification::ShowMessages() {
  handlingStack = true;
  // Iterates over a copy, because notices arriving during the waits are appended to messagesStack
  // and could move its storage.
  const std::vector<std::string> batch = messagesStack;
  auto* rect = engine::RectOf(_notificationRoot.get());
  for (const std::string& message : batch) {
    if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ButtonTap, 1.0f);
    if (_statusLabel) _statusLabel->SetText(message);
    if (engine::Trace::Enabled()) engine::Trace::Emit("notice", message);
    if (rect) {
      engine::tween::MoveAnchored(rect, {0, 0}, kSlideTime)
          .From(engine::Vector2{0, _hideYPosition})
          .SetEase(engine::Ease::OutBack)
          .SetDelay(kSlideDelay);
    }
    // Covers the slide in and the reading time: 0.2 + 0.5 + 3 = 3.7 s by default. With the 1.7 s
    // wait below, a notice takes 5.4 s.
    co_await engine::Seconds(kSlideDelay + kSlideTime + _hideDelay);
    if (rect) {
      engine::tween::MoveAnchored(rect, {0, _hideYPosition}, kSlideTime)
          .From(engine::Vector2{0, 0})
          .SetEase(engine::Ease::OutBack)
          .SetDelay(kSlideDelay);
    }
    co_await engine::Seconds(kSlideDelay + kSlideTime + kNextNoticeDelay);
  }
  handlingStack = false;
  // Removes just the notices shown, which are at the front since new ones go to the back. With two
  // shown and one arrived meanwhile, one remains and starts the next batch.
  messagesStack.erase(messagesStack.begin(),
                      messagesStack.begin() + static_cast<std::ptrdiff_t>(batch.size()));
  if (!messagesStack.empty()) StartCoroutine(ShowMessages(), "ShowMessages");
}

}  // namespace varnel
