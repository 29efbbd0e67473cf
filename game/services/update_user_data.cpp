/*
 * Keeps the live writers in a map by name and takes each from Put through Send and OnAnswer until
 * its write lands or is given up. Erasing the map entry destroys the writer, so being in the map
 * is what it means to be active. Backend answers and retry timers hold a name and an id instead of
 * a pointer, and look the writer up again before touching it.
 */
#include "game/services/update_user_data.h"

#include <map>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "game/services/playfab_manager.h"

namespace varnel {

namespace {

std::map<std::string, std::unique_ptr<UpdateUserData>>& Writers() {
  static std::map<std::string, std::unique_ptr<UpdateUserData>> writers;
  return writers;
}

// Ids are not reused, so a late answer meant for an erased writer does not reach a newer one that
// has taken the same name.
std::uint64_t nextId = 0;

}  // namespace

engine::Event<std::string, std::string> UpdateUserData::onWritten;

double UpdateUserData::RetryDelay(int retry) {
  double delay = 0.5;
  for (int i = 1; i < retry; ++i) delay *= 2;
  return delay;
}

void UpdateUserData::Write(const std::string& key, const std::string& value, bool isPrivate) {
  Put(key, {{key, value}}, isPrivate);
}

void UpdateUserData::WriteTogether(const std::map<std::string, std::string>& values,
                                   bool isPrivate) {
  std::string name;
  for (const auto& [key, value] : values) name += (name.empty() ? "" : ",") + key;
  Put(name, values, isPrivate);
}

void UpdateUserData::Put(const std::string& name, std::map<std::string, std::string> values,
                         bool isPrivate) {
  std::string joined;
  for (const auto& [key, value] : values) joined += (joined.empty() ? "" : "\n") + value;
  auto& writers = Writers();
  auto it = writers.find(name);
  if (it != writers.end()) {
    UpdateUserData& writer = *it->second;
    writer.value = std::move(joined);
    writer.values_ = std::move(values);
    writer.isPrivate = isPrivate;
    writer.updateUserDataRetryCount = kRetries;  // a new value gets retries of its own
    if (writer.inFlight_) writer.newerWaits_ = true;
    return;  // in flight: sent after the answer; waiting for a retry: the retry sends it
  }
  auto writer = std::make_unique<UpdateUserData>();
  writer->id_ = ++nextId;
  writer->key = name;
  writer->value = std::move(joined);
  writer->values_ = std::move(values);
  writer->isPrivate = isPrivate;
  UpdateUserData* raw = writer.get();
  // The writer enters the map before its first Send, because Send may erase it there and the
  // answer finds it there.
  writers.emplace(name, std::move(writer));
  raw->Send();
}

std::size_t UpdateUserData::ActiveWriters() {
  return Writers().size();
}

void UpdateUserData::ResetForTests() {
  Writers().clear();
}

void UpdateUserData::Send() {
  platform::BackendClient* client = PlayFabManager::client();
  if (!client || !PlayFabManager::CanCallBackend()) {
    // The name is copied first, as erasing by the member itself would pass a reference into the
    // object being destroyed.
    const std::string dropped = key;
    Writers().erase(dropped);  // destroys this writer
    return;
  }
  inFlight_ = true;
  newerWaits_ = false;
  const std::string writerKey = key;
  const std::uint64_t writerId = id_;
  client->UpdateUserData(
      values_, isPrivate, [writerKey, writerId](const platform::BackendResult<std::int64_t>& r) {
        auto it = Writers().find(writerKey);
        if (it == Writers().end() || it->second->id_ != writerId) return;
        if (!r.ok) {
          VLOG_WARN("user data \"" << writerKey << "\" not written: " << r.error.errorCode);
        }
        it->second->OnAnswer(r.ok);
      });
}

void UpdateUserData::OnAnswer(bool ok) {
  inFlight_ = false;
  if (ok) {
    if (newerWaits_) {
      Send();
      return;
    }
    // Written: the object clears its value and goes away.
    const std::string written = key;
    const std::string landed = value;
    key.clear();
    value.clear();
    Writers().erase(written);
    // Raised after the erase and from local copies, so a listener that writes the same key again
    // starts a fresh writer.
    onWritten.Raise(written, landed);
    return;
  }
  if (!PlayFabManager::CanCallBackend() || --updateUserDataRetryCount < 0) {
    VLOG_WARN("user data \"" << key << "\" given up");
    const std::string dropped = key;
    Writers().erase(dropped);
    return;
  }
  // The first failure lowers the count from 5 to 4, giving retry 1 after 0.5 s; the fifth lowers
  // it to 0, giving retry 5 after 8 s. A sixth would make it negative and ends the writer above.
  const int retry = kRetries - updateUserDataRetryCount;
  const std::string writerKey = key;
  const std::uint64_t writerId = id_;
  // Unscaled time keeps retries running when game time is slowed or paused.
  engine::DelayedCall(
      RetryDelay(retry),
      [writerKey, writerId] {
        auto it = Writers().find(writerKey);
        if (it != Writers().end() && it->second->id_ == writerId) it->second->Send();
      },
      /*unscaled=*/true);
}

}  // namespace varnel
