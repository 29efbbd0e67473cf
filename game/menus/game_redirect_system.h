#pragma once
// Sends the players of a retired skin to another app in the store. After each successful
// backend setup it reads the redirect title data for the current skin; a suspended skin that
// names a target app gets a download dialog, which a forced entry offers without a way to
// decline. The menu holds back its launch adverts and its rate-us prompt while the flag is up.
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace varnel {

class GameRedirectSystem : public engine::Component {
 public:
  static constexpr double kBackKeyDelay = 0.01;

  // A redirect dialog is up (or its flag has not been cleared yet).
  static bool showingRedirectDilaog;

  void Init();
  void ProcessJson(const std::string& jsonText);
  void DownloadNow();
  void DownloadLater();
  void HandleBackButton();

  bool suspended() const { return _suspended; }
  bool forceupdate() const { return _forceupdate; }
  const std::string& targetAppID() const { return _targetAppID; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool _suspended = false;
  bool _forceupdate = false;
  std::string _targetAppID;
  engine::Event<bool>::Subscription setupCompleteSub_;
};

}  // namespace varnel
