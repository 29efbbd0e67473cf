/*
 * Leads the microphone request from button press to answer. A press either reports the grant,
 * reports a remembered refusal or has the table ask its question; the grant button then sends the
 * system request, whose answer comes back through the main thread.
 */
#include "game/table/android_permissions_usage_example.h"

#include "engine/core/main_thread.h"
#include "game/core/app_preferences.h"
#include "game/table/game_play_script.h"
#include "platform/microphone_permission.h"

namespace varnel {

using Answer = platform::MicrophonePermission::Answer;

bool AndroidPermissionsUsageExample::CheckPermissions() const {
  return platform::MicrophonePermission::Get().IsGranted(AUDIO_PERMISSION);
}

void AndroidPermissionsUsageExample::OnRecordAudioButtonPress() {
  GamePlayScript* table = gamePlayScript.get();
  if (!table) return;
  auto& store = AppPreferences::Store();
  // The real permission is looked at before the stored refusal, so a grant made in the device's
  // settings wins and clears the stale key.
  if (CheckPermissions()) {
    store.DeleteKey(kMicPermissionDeniedKey);
    table->OnGrantedPermission();
    return;
  }
  if (store.GetString(kMicPermissionDeniedKey) == "True") {
    table->OnUserDeniedPermissionAndDontAskAgain();
    return;
  }
  table->OnShowVoiceChatPermissionDialog();
}

void AndroidPermissionsUsageExample::OnGrantButtonPress() {
  // The answer may arrive after the component or its table has gone; the posted task checks both
  // through this reference before using them.
  engine::Ref<AndroidPermissionsUsageExample> self(this);
  // The bridge may answer on another thread: the answer reaches the table on the main thread.
  platform::MicrophonePermission::Get().Request(AUDIO_PERMISSION, [self](Answer answer) {
    engine::MainThread::Post([self, answer] {
      if (!self || !self->gamePlayScript) return;
      switch (answer) {
        case Answer::Granted:
          // Goes through the press path again, which rechecks the permission, clears the key and
          // tells the table.
          self->OnRecordAudioButtonPress();
          break;
        case Answer::Denied:
          self->gamePlayScript->OnUserDeniedPermission();
          break;
        case Answer::DeniedForGood:
          AppPreferences::Store().SetString(kMicPermissionDeniedKey, "True");
          self->gamePlayScript->OnUserDeniedPermissionAndDontAskAgain();
          break;
      }
    });
  });
}

}  // namespace varnel
