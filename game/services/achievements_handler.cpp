/*
 * Loads or creates the achievement record once the backend setup succeeds, counts increments into
 * it and writes it back as one text. An increment sets unsaved_ and restarts a short timer; the
 * save keeps a local copy and then sends the text; the matching confirmation clears the flag and
 * drops the copy. Until a record exists, increments and saves do nothing. The static Report
 * functions reach the live component through instance, so their callers need no reference to it.
 */
#include "game/services/achievements_handler.h"

#include "engine/core/log.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/json_helper.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/services/update_user_data.h"

namespace varnel {

engine::Ref<AchievementsHandler> AchievementsHandler::instance;
engine::Event<const Achievement&> AchievementsHandler::onAchievementComplete;

const Achievement* AchievementsHandler::FindAsset(std::string_view id) const {
  for (const Achievement& asset : _achievementAssets)
    if (asset.achievementID() == id) return &asset;
  return nullptr;
}

void AchievementsHandler::LoadAchievementsData(const std::string& json) {
  const std::optional<AchievementsData> stored =
      JSONHelper::DeSerializeJSON<AchievementsData>(json);
  // Unreadable text and a readable record without entries both lead to a new record; only the
  // first is logged.
  if (!stored || stored->achievements.empty()) {
    if (!stored) VLOG_WARN("the stored achievements do not read; a new record replaces them");
    CreateNewAchievementsData();
    return;
  }
  AchievementsData merged;
  merged.achievements = MergeAchievements(_achievementAssets, stored->achievements);
  _achievementsData = std::move(merged);
  // A record of this player that an earlier run sent but never saw land.
  const std::string pending = AppPreferences::Store().GetString(PendingKey());
  if (pending.empty()) return;
  const std::optional<AchievementsData> unsent =
      JSONHelper::DeSerializeJSON<AchievementsData>(pending);
  if (unsent && _achievementsData->Absorb(*unsent)) {
    // SaveAchievementsData sends nothing while unsaved_ is false, so the flag has to be set first.
    unsaved_ = true;
    SaveAchievementsData();
  } else {
    DropPending();  // the backend has it already
  }
}

void AchievementsHandler::CreateNewAchievementsData() {
  AchievementsData fresh;
  fresh.achievements = MergeAchievements(_achievementAssets, {});
  _achievementsData = std::move(fresh);
  const std::string pending = AppPreferences::Store().GetString(PendingKey());
  // The copy is folded in before the save, because KeepPending then overwrites it with the new
  // text; progress found only there would be lost.
  if (!pending.empty()) {
    if (auto unsent = JSONHelper::DeSerializeJSON<AchievementsData>(pending))
      _achievementsData->Absorb(*unsent);
  }
  unsaved_ = true;
  SaveAchievementsData();
}

void AchievementsHandler::IncrementAchievement(AchievementID achievementName, int count) {
  // Progress made offline, or before the record is loaded, is dropped and not queued.
  if (!Game::isConnectedToInternet() || !_achievementsData) return;
  AchievementData* entry = _achievementsData->Find(AchievementIDName(achievementName));
  if (!entry || entry->completed()) return;
  const int before = entry->completedSteps();
  const bool completedNow = entry->Increment(count);
  // A count of 0 or less changes nothing, and then no save is scheduled.
  if (entry->completedSteps() == before && !completedNow) return;
  unsaved_ = true;
  if (completedNow) {
    if (const Achievement* definition = FindAsset(entry->achievementID())) {
      onAchievementComplete.Raise(*definition);
      PlayerProfile::AddCoins(definition->completionReward());
    }
  }
  // Cancelling by name restarts the delay: increments at 0, 0.2 and 0.4 s lead to one save at 0.9
  // s.
  CancelInvoke("SaveAchievementsData");
  Invoke("SaveAchievementsData", kSaveDelay, [this] { SaveAchievementsData(); });
}

void AchievementsHandler::SaveAchievementsData() {
  if (!_achievementsData || !PlayFabManager::loggedInToCurrentSession()) return;
  const std::string text = JSONHelper::SerializeJSON(*_achievementsData);
  if (text.empty() || !unsaved_) return;  // nothing new since the last confirmed write
  lastSent_ = text;
  // Kept before the send, so a run that ends without an answer still leaves the copy for the next
  // load.
  KeepPending(text);
  PlayFabManager::UpdateUserData(Game::PTD_ACHIEVEMENTS, text, true);
}

void AchievementsHandler::OnWritten(const std::string& key, const std::string& value) {
  // Only the answer to the newest text counts. If A is sent and then B, the confirmation of A must
  // not clear unsaved_ or delete the copy, which by then holds B.
  if (key != Game::PTD_ACHIEVEMENTS || value != lastSent_) return;
  unsaved_ = false;
  DropPending();
}

// The player's id is part of the key, so a copy left by one account is not folded into another
// account's record on the same device.
std::string AchievementsHandler::PendingKey() const {
  return std::string(kPendingKeyPrefix) + PlayerProfile::playFabID();
}

void AchievementsHandler::KeepPending(const std::string& text) {
  engine::PreferenceStore& store = AppPreferences::Store();
  if (store.GetString(PendingKey()) == text) return;
  store.SetString(PendingKey(), text);
  store.Save();
}

void AchievementsHandler::DropPending() {
  engine::PreferenceStore& store = AppPreferences::Store();
  if (!store.HasKey(PendingKey())) return;
  store.DeleteKey(PendingKey());
  store.Save();
}

// Gives one step to each achievement of the group, so a single round played moves the targets of
// 10, 50 and 100 together.
void AchievementsHandler::Report(std::initializer_list<AchievementID> group) {
  AchievementsHandler* handler = instance.get();
  if (!handler) return;
  for (AchievementID id : group) handler->IncrementAchievement(id, 1);
}

void AchievementsHandler::ReportRoundPlayed() {
  Report({AchievementID::play10gamerounds, AchievementID::play50gamerounds,
          AchievementID::play100gamerounds});
}

void AchievementsHandler::ReportRoundWon() {
  Report({AchievementID::win10gameround, AchievementID::win50gameround,
          AchievementID::win100gameround});
}

void AchievementsHandler::ReportGamePlayed() {
  Report({AchievementID::play1game, AchievementID::play25games, AchievementID::play50games});
}

void AchievementsHandler::ReportGameWon() {
  Report({AchievementID::win1game, AchievementID::win5games, AchievementID::win10games,
          AchievementID::win20games});
}

void AchievementsHandler::OnSetupComplete(bool success) {
  if (!success) return;
  if (PlayFabManager::achievementsJSON.empty()) {
    CreateNewAchievementsData();
  } else {
    LoadAchievementsData(PlayFabManager::achievementsJSON);
  }
}

void AchievementsHandler::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(this);
    return;
  }
  instance = this;
}

void AchievementsHandler::OnEnable() {
  // A duplicate that Awake is removing must not subscribe, or setup results and confirmations
  // would be handled twice.
  if (instance.get() != this) return;
  setupToken_ = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe(
      [this](bool success) { OnSetupComplete(success); });
  writtenToken_ = UpdateUserData::onWritten.Subscribe(
      [this](const std::string& key, const std::string& value) { OnWritten(key, value); });
}

void AchievementsHandler::OnDisable() {
  if (setupToken_) PlayFabManager::onPlayfabSetupCompleteEvent.Unsubscribe(setupToken_);
  if (writtenToken_) UpdateUserData::onWritten.Unsubscribe(writtenToken_);
  // Zeroed tokens make a further OnDisable without an OnEnable between them do nothing.
  setupToken_ = writtenToken_ = 0;
}

void AchievementsHandler::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void AchievementsHandler::OnApplicationPause(bool paused) {
  if (!paused) return;
  // The save below takes the place of the delayed one, which would otherwise still be waiting.
  CancelInvoke("SaveAchievementsData");
  SaveAchievementsData();
}

}  // namespace varnel
