#pragma once
// The process-wide manager. The first one made becomes the instance, survives scene loads,
// counts the launch, silences the engine's log and keeps the screen awake; a later copy
// destroys its own object.
#include "engine/core/object.h"

namespace varnel {

class GameSceneUIController;
class IntroScreenUIController;

class GameManager : public engine::Component {
 public:
  static engine::Ref<GameManager> instance;

  engine::Ref<GameSceneUIController> gameSceneUIController;
  engine::Ref<IntroScreenUIController> introScreenUIController;

  void Awake() override;
  void Start() override {}
  void Init() {}

  static constexpr const char* kLaunchCountKey = "launchCount";
};

}  // namespace varnel
