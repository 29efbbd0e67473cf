#pragma once
// Keeps the player's achievement progress: counts what the table reports, pays an achievement's
// coins once when it completes, announces the completion, and writes the whole record as the
// private user data "achievements" (0.5 s after the last increment of a burst, at creation and
// when the app goes to the background).
//
// A completion is paid before its record reaches the backend. So that a write that never lands
// cannot let the next run complete and pay the same achievement again, every record sent is
// also kept in the local preferences until the backend confirms it; the next load folds that
// copy in and sends it again.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/services/achievement.h"

namespace varnel {

class AchievementsHandler : public engine::Component {
 public:
  static constexpr double kSaveDelay = 0.5;
  static constexpr const char* kPendingKeyPrefix = "achievementsUnsaved_";

  static engine::Ref<AchievementsHandler> instance;
  // Raised with the definition of an achievement that has just completed.
  static engine::Event<const Achievement&> onAchievementComplete;

  const std::vector<Achievement>& achievementAssets() const { return _achievementAssets; }
  void SetAchievementAssets(std::vector<Achievement> assets) {
    _achievementAssets = std::move(assets);
  }
  // None until loaded at login.
  const std::optional<AchievementsData>& achievementsData() const { return _achievementsData; }
  // The definition with the id, or null.
  const Achievement* FindAsset(std::string_view id) const;

  // At login: the stored text (present and not empty), merged with the definitions by id.
  void LoadAchievementsData(const std::string& json);
  // At login without a stored record: every definition at 0 steps, written at once.
  void CreateNewAchievementsData();
  void IncrementAchievement(AchievementID achievementName, int count);
  void SaveAchievementsData();
  // The record has changes the backend has not confirmed.
  bool unsaved() const { return unsaved_; }

  // The four events the table and the game-over panel report, each to every member of its
  // group. Nothing when the handler does not exist.
  static void ReportRoundPlayed();
  static void ReportRoundWon();
  static void ReportGamePlayed();
  static void ReportGameWon();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  static void Report(std::initializer_list<AchievementID> group);
  void OnSetupComplete(bool success);
  void OnWritten(const std::string& key, const std::string& value);
  std::string PendingKey() const;
  void KeepPending(const std::string& text);
  void DropPending();

  std::vector<Achievement> _achievementAssets = DefaultAchievements();
  std::optional<AchievementsData> _achievementsData;
  bool unsaved_ = false;
  std::string lastSent_;
  engine::Event<bool>::Token setupToken_ = 0;
  engine::Event<std::string, std::string>::Token writtenToken_ = 0;
};

}  // namespace varnel
