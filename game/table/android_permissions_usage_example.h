#pragma once
// The microphone-permission component of the game scene: it checks the permission through the
// platform's bridge, asks the table to put the voice question, requests the permission and
// tells the table the outcome. A refusal for good is remembered in a device preference, so later
// checks skip the question until the permission is granted in the device's settings.
#include <string>

#include "engine/core/object.h"

namespace varnel {

class GamePlayScript;

class AndroidPermissionsUsageExample : public engine::Component {
 public:
  static constexpr const char* AUDIO_PERMISSION = "android.permission.RECORD_AUDIO";
  static constexpr const char* kMicPermissionDeniedKey = "MicPermissionDenied";

  engine::Ref<GamePlayScript> gamePlayScript;

  bool CheckPermissions() const;
  void OnRecordAudioButtonPress();
  void OnGrantButtonPress();
};

}  // namespace varnel
