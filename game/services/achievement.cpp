/*
 * Builds the fixed list of achievement definitions and does the arithmetic of progress: counting
 * steps towards a target, folding two copies of a record together, and fitting a stored record to
 * the current definitions. The enumeration's number picks a name from a table, and that name is
 * the id by which definitions, stored entries and lookups are matched. Nothing here pays, saves or
 * raises events; a caller learns from the bool of Increment or Absorb that there is something to
 * do.
 */
#include "game/services/achievement.h"

#include <algorithm>
#include <array>

namespace varnel {

namespace {

// Indexed by the numeric value of AchievementID, so the order must follow the enumeration. A name
// moved on its own would attach stored progress to another achievement.
constexpr std::array<std::string_view, 13> kIdNames = {
    "play1game",         "play25games",    "play50games",    "play10gamerounds", "play50gamerounds",
    "play100gamerounds", "win1game",       "win5games",      "win10games",       "win20games",
    "win10gameround",    "win50gameround", "win100gameround"};

Achievement Define(AchievementID id, int steps, int reward, const char* icon) {
  std::string name(AchievementIDName(id));
  // The upper-cased name gives both localisation keys: play25games becomes ACH_PLAY25GAMES for the
  // title and ACH_PLAY25GAMES_DESC for the description.
  std::string key = "ACH_" + name;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return Achievement(name, key, key + "_DESC", steps, reward, icon);
}

}  // namespace

std::string_view AchievementIDName(AchievementID id) {
  const auto index = static_cast<std::size_t>(id);
  // A value outside the table gives an empty view instead of a read past the end. A negative one
  // turns into a huge index in the cast and fails the same test.
  return index < kIdNames.size() ? kIdNames[index] : std::string_view();
}

const std::vector<Achievement>& DefaultAchievements() {
  static const std::vector<Achievement> definitions = {
      Define(AchievementID::play1game, 1, 100, "ui/achievement_games"),
      Define(AchievementID::play25games, 25, 500, "ui/achievement_games"),
      Define(AchievementID::play50games, 50, 1000, "ui/achievement_games"),
      Define(AchievementID::play10gamerounds, 10, 150, "ui/achievement_rounds"),
      Define(AchievementID::play50gamerounds, 50, 400, "ui/achievement_rounds"),
      Define(AchievementID::play100gamerounds, 100, 800, "ui/achievement_rounds"),
      Define(AchievementID::win1game, 1, 200, "ui/achievement_wins"),
      Define(AchievementID::win5games, 5, 500, "ui/achievement_wins"),
      Define(AchievementID::win10games, 10, 1000, "ui/achievement_wins"),
      Define(AchievementID::win20games, 20, 2000, "ui/achievement_wins"),
      Define(AchievementID::win10gameround, 10, 300, "ui/achievement_wins"),
      Define(AchievementID::win50gameround, 50, 800, "ui/achievement_wins"),
      Define(AchievementID::win100gameround, 100, 1500, "ui/achievement_wins"),
  };
  return definitions;
}

bool AchievementData::Increment(int count) {
  // A completed entry is left alone, so one entry returns true at most once here. The handler
  // relies on that to pay a reward once.
  if (_completed || count <= 0) return false;
  // With 3 of 5 steps done, a count of 7 gives min(10, 5) = 5.
  _completedSteps = std::min(_completedSteps + count, _stepsToComplete);
  if (_completedSteps < _stepsToComplete) return false;
  _completed = true;
  return true;
}

std::string AchievementData::StepsText() const {
  return std::to_string(_completedSteps) + "/" + std::to_string(_stepsToComplete);
}

float AchievementData::Progress() const {
  // A default-constructed entry has a target of 0; the flag decides then, which avoids a division
  // by zero.
  if (_stepsToComplete <= 0) return _completed ? 1.0f : 0.0f;
  return std::clamp(static_cast<float>(_completedSteps) / static_cast<float>(_stepsToComplete),
                    0.0f, 1.0f);
}

AchievementData* AchievementsData::Find(std::string_view id) {
  for (AchievementData& entry : achievements)
    if (entry.achievementID() == id) return &entry;
  return nullptr;
}

const AchievementData* AchievementsData::Find(std::string_view id) const {
  return const_cast<AchievementsData*>(this)->Find(id);
}

bool AchievementsData::Absorb(const AchievementsData& other) {
  bool changed = false;
  for (const AchievementData& theirs : other.achievements) {
    AchievementData* ours = Find(theirs.achievementID());
    // Ids this record lacks are skipped, so folding adds no entries.
    if (!ours) continue;
    if (theirs._completedSteps > ours->_completedSteps) {
      ours->_completedSteps = std::min(theirs._completedSteps, ours->_stepsToComplete);
      changed = true;
    }
    // The flag is only set here, not cleared: an achievement completed in either copy stays
    // completed, and Increment will not report it again.
    if (theirs._completed && !ours->_completed) {
      ours->_completed = true;
      changed = true;
    }
  }
  return changed;
}

std::vector<AchievementData> MergeAchievements(const std::vector<Achievement>& definitions,
                                               const std::vector<AchievementData>& stored) {
  std::vector<AchievementData> merged;
  merged.reserve(std::max(definitions.size(), stored.size()));
  for (const Achievement& definition : definitions) {
    auto it = std::find_if(stored.begin(), stored.end(), [&](const AchievementData& entry) {
      return entry.achievementID() == definition.achievementID();
    });
    AchievementData entry(definition.achievementID(), 0, definition.stepsToComplete());
    if (it != stored.end()) {
      // A stored 30 of 50 against a definition with target 25 becomes 25 of 25; a negative stored
      // count becomes 0.
      entry._completedSteps = std::clamp(it->_completedSteps, 0, entry._stepsToComplete);
      // A target raised by a later version reopens nothing the player already earned; one that
      // was lowered completes (and pays) at the next increment.
      entry._completed = it->_completed;
    }
    merged.push_back(std::move(entry));
  }
  for (const AchievementData& entry : stored) {
    const bool known = std::any_of(
        definitions.begin(), definitions.end(),
        [&](const Achievement& d) { return d.achievementID() == entry.achievementID(); });
    // merged already holds the unknown entries added by earlier turns of this loop, so of several
    // unknown entries with one id only the first is kept.
    const bool repeated = std::count_if(merged.begin(), merged.end(), [&](const auto& m) {
                            return m.achievementID() == entry.achievementID();
                          }) > 0;
    if (!known && !repeated) merged.push_back(entry);
  }
  return merged;
}

}  // namespace varnel
