#pragma once
// The thirteen achievements: their definitions (title and description as localisation keys,
// target, coin reward, icon), the progress of each, and the stored progress record, the JSON
// text of the private user-data key "achievements".
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The member name is the id stored everywhere.
enum class AchievementID {
  play1game = 0,
  play25games = 1,
  play50games = 2,
  play10gamerounds = 3,
  play50gamerounds = 4,
  play100gamerounds = 5,
  win1game = 6,
  win5games = 7,
  win10games = 8,
  win20games = 9,
  win10gameround = 10,
  win50gameround = 11,
  win100gameround = 12,
};

std::string_view AchievementIDName(AchievementID id);

// One achievement's definition. Title and description are keys of the localisation table.
class Achievement {
 public:
  Achievement(std::string id, std::string title, std::string description, int steps, int reward,
              std::string icon)
      : _achievementID(std::move(id)),
        _achievementTitle(std::move(title)),
        _achievementDescription(std::move(description)),
        _stepsToComplete(steps),
        _completionReward(reward),
        _icon(std::move(icon)) {}

  const std::string& achievementID() const { return _achievementID; }
  const std::string& achievementTitle() const { return _achievementTitle; }
  const std::string& achievementDescription() const { return _achievementDescription; }
  int stepsToComplete() const { return _stepsToComplete; }
  int completionReward() const { return _completionReward; }
  const std::string& icon() const { return _icon; }

 private:
  std::string _achievementID;
  std::string _achievementTitle;
  std::string _achievementDescription;
  int _stepsToComplete;
  int _completionReward;
  std::string _icon;
};

// The game's definitions, in the order of the list.
const std::vector<Achievement>& DefaultAchievements();

class AchievementData {
 public:
  AchievementData() = default;
  AchievementData(std::string achievementID, int completedSteps, int stepsToComplete)
      : _achievementID(std::move(achievementID)),
        _completedSteps(completedSteps),
        _stepsToComplete(stepsToComplete) {}

  const std::string& achievementID() const { return _achievementID; }
  int completedSteps() const { return _completedSteps; }
  int stepsToComplete() const { return _stepsToComplete; }
  bool completed() const { return _completed; }

  // Adds steps up to the target; true when this call completed the achievement.
  bool Increment(int count);
  // The progress as the list shows it beside the bar: "3/25".
  std::string StepsText() const;
  // From 0 to 1.
  float Progress() const;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AchievementData, _achievementID, _completedSteps,
                                              _stepsToComplete, _completed)

 private:
  friend std::vector<AchievementData> MergeAchievements(const std::vector<Achievement>&,
                                                        const std::vector<AchievementData>&);
  friend struct AchievementsData;
  std::string _achievementID;
  int _completedSteps = 0;
  int _stepsToComplete = 0;
  bool _completed = false;
};

struct AchievementsData {
  std::vector<AchievementData> achievements;

  // The first entry with the id, or null.
  AchievementData* Find(std::string_view id);
  const AchievementData* Find(std::string_view id) const;
  // Folds another copy of the same player's progress in: per id the larger step count and
  // either completion. True when anything changed.
  bool Absorb(const AchievementsData& other);

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AchievementsData, achievements)
};

// The stored entries paired with the definitions by id, in the definitions' order: a stored
// entry keeps its steps (never above the definition's target, which wins), a definition without
// one starts at 0; stored entries that no definition knows are kept after them, unchanged, so a
// later version that knows them again finds their progress.
std::vector<AchievementData> MergeAchievements(const std::vector<Achievement>& definitions,
                                               const std::vector<AchievementData>& stored);

}  // namespace varnel
