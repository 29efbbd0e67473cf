// The backend manager's social calls: friends and the friend-id cache, statistics, the
// leaderboard, title news, display name, avatar and profile pictures.
#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"

namespace varnel {

std::vector<std::string> PlayFabManager::mFriendPlayfabIds;
// Turns true once a friends answer has succeeded. Until then the lookup answers false and the two
// cache edits do nothing.
bool PlayFabManager::mDidLoadFriendList = false;
// True while a load is on its way, so a second call before the answer sends no second request.
bool PlayFabManager::loadingFriendList_ = false;
std::string PlayFabManager::_titleNewsTitle;
std::string PlayFabManager::_titleNewsBody;

namespace {

template <class T>
using Result = platform::BackendResult<T>;

// A negative index, as ParseAvatarIndex returns for text it rejects, gives a null sprite without
// asking the profile.
engine::SpritePtr GuestAvatar(int index) {
  return index < 0 ? nullptr : PlayerProfile::GetProfileSprite(index, false);
}

}  // namespace

// An avatar is kept as a decimal index in the avatar URL text. The whole text has to be the
// number: "6" gives 6, while "", "abc", "6x" and "-3" give -1.
int PlayFabManager::ParseAvatarIndex(const std::string& avatarUrl) {
  int value = -1;
  const char* first = avatarUrl.data();
  const char* last = first + avatarUrl.size();
  auto [end, ec] = std::from_chars(first, last, value);
  // The end check refuses trailing characters, which from_chars would leave unread without an
  // error; a number too large for an int shows up in ec.
  if (avatarUrl.empty() || ec != std::errc() || end != last || value < 0) return -1;
  return value;
}

// When CanCallBackend refuses, the callback never runs, so a caller must not wait for it. A failed
// request does answer, with false and an empty list.
void PlayFabManager::GetFriendsList(GetFriends callback) {
  if (!CanCallBackend()) return;
  client_->GetFriendsList(
      [callback = std::move(callback)](const Result<std::vector<platform::BackendFriend>>& r) {
        if (!callback) return;
        if (r.ok) {
          callback(true, r.value);
        } else {
          callback(false, {});
        }
      });
}

void PlayFabManager::LoadPlayFabFriendsToCachedList() {
  // A refused call never answers, so only a call that is sent marks the load as running.
  if (mDidLoadFriendList || loadingFriendList_ || !CanCallBackend()) return;
  // Set before the request: set afterwards, it would stay true for good if the answer came within
  // the call itself.
  loadingFriendList_ = true;
  GetFriendsList([](bool success, const std::vector<platform::BackendFriend>& friends) {
    loadingFriendList_ = false;
    // The loaded flag stays false here, so the next call asks again.
    if (!success) {
      VLOG_WARN("friends list not loaded; tried again at the next main menu");
      return;
    }
    mFriendPlayfabIds.clear();
    for (const auto& f : friends) mFriendPlayfabIds.push_back(f.friendPlayerId);
    mDidLoadFriendList = true;
  });
}

// False can also mean that the list is not loaded yet, not just that the player is no friend.
bool PlayFabManager::isPlayerAlreadyFriend(const std::string& playFabID) {
  return mDidLoadFriendList && std::find(mFriendPlayfabIds.begin(), mFriendPlayfabIds.end(),
                                         playFabID) != mFriendPlayfabIds.end();
}

// Changes the local copy alone; AddFriend sends the request and does not touch this list. An id
// already in the list is not added twice.
void PlayFabManager::AddPlayFabfriendToCachedList(const std::string& playFabID) {
  if (!mDidLoadFriendList || isPlayerAlreadyFriend(playFabID)) return;
  mFriendPlayfabIds.push_back(playFabID);
}

void PlayFabManager::RemovePlayFabfriendFromCachedList(const std::string& playFabID) {
  if (!mDidLoadFriendList || mFriendPlayfabIds.empty()) return;
  std::erase(mFriendPlayfabIds, playFabID);
}

void PlayFabManager::AddFriend(const std::string& friendPlayfabID) {
  AddFriend(friendPlayfabID, nullptr);
}

// The text handed on is the backend's value on success and its error message on failure. A refused
// call gives no answer.
void PlayFabManager::AddFriend(const std::string& friendPlayfabID, TextCallback callback) {
  if (!CanCallBackend()) return;
  client_->AddFriend(friendPlayfabID,
                     [callback = std::move(callback)](const Result<std::string>& r) {
                       if (!callback) return;
                       callback(r.ok, r.ok ? r.value : r.error.errorMessage);
                     });
}

void PlayFabManager::RemoveFriend(const std::string& friendPlayfabID, TextCallback callback) {
  if (!CanCallBackend()) return;
  client_->RemoveFriend(friendPlayfabID,
                        [callback = std::move(callback)](const Result<platform::BackendDone>& r) {
                          if (!callback) return;
                          callback(r.ok, r.ok ? std::string("success") : r.error.errorMessage);
                        });
}

// The answer is dropped, so a caller cannot learn whether the value arrived.
void PlayFabManager::SubmitStatistic(const std::string& statisticName, int statisticValue) {
  if (!CanCallBackend()) return;
  client_->UpdateStatistic(statisticName, statisticValue, [](const auto&) {});
}

void PlayFabManager::GetTopPlayersLeaderboard(const std::string& leaderboardName,
                                              int maxResultsCount, GetLeaderboard callback) {
  if (!CanCallBackend()) return;
  client_->GetLeaderboard(
      leaderboardName, 0, maxResultsCount,
      [callback = std::move(callback)](const Result<platform::BackendLeaderboard>& r) {
        if (!callback) return;
        if (r.ok) {
          callback(true, r.value.entries);
        } else {
          callback(false, {});
        }
      });
}

// Needs a client but no login, unlike the calls guarded by CanCallBackend. Without a client it
// answers false at once, before returning.
void PlayFabManager::FetchTitleNews(GetTitleNews callback) {
  if (!client_) {
    if (callback) callback(false, "", "");
    return;
  }
  client_->GetTitleNews(
      titleId_, 1,
      [callback = std::move(callback)](const Result<std::vector<platform::BackendNewsItem>>& r) {
        if (!callback) return;
        // An empty list counts as a failure, which also keeps front() from being called on an
        // empty vector.
        if (!r.ok || r.value.empty()) {
          callback(false, "", "");
        } else {
          callback(true, r.value.front().title, r.value.front().body);
        }
      });
}

void PlayFabManager::FetchAndCacheTitleNews() {
  FetchTitleNews([](bool success, const std::string& title, const std::string& body) {
    if (!success) return;  // an empty answer or a failure leaves the cached item
    _titleNewsTitle = title;
    _titleNewsBody = body;
  });
}

// The local name changes after the backend accepts it, not before. The lambda holds its own copy
// because the caller's string may be gone by then.
void PlayFabManager::UpdateUserTitleDisplayName(const std::string& name) {
  if (!CanCallBackend()) return;
  client_->UpdateDisplayName(name, [name](const Result<std::string>& r) {
    if (r.ok) PlayerProfile::playerName(name);
  });
}

void PlayFabManager::UpdateUserAvatarURL(const std::string& url) {
  if (!CanCallBackend()) return;
  client_->UpdateAvatarUrl(url, [](const auto&) {});
}

// Without account info this gives an empty text, which ParseAvatarIndex turns into -1.
std::string PlayFabManager::GetLocalUserAvatarURL() {
  return userAccountInfo ? userAccountInfo->avatarUrl : std::string();
}

void PlayFabManager::GetPlayerAccountInfo(const std::string& playfabId, AccountCallback callback) {
  if (!CanCallBackend()) return;
  client_->GetAccountInfo(
      playfabId, [callback = std::move(callback)](const Result<platform::BackendAccountInfo>& r) {
        if (!callback) return;
        if (r.ok) {
          callback(true, r.value);
        } else {
          callback(false, std::nullopt);
        }
      });
}

// A URL that reads as an index is answered at once without a request. Otherwise the account is
// fetched and its avatar URL parsed instead; if that call is refused, the callback never runs.
void PlayFabManager::GetProfileImage(const std::string& playfabID, const std::string& avatarUrl,
                                     PictureCallback callback) {
  if (!callback) return;
  const int index = ParseAvatarIndex(avatarUrl);
  if (index >= 0) {
    callback(GuestAvatar(index));
    return;
  }
  GetPlayerAccountInfo(
      playfabID, [callback](bool success, const std::optional<platform::BackendAccountInfo>& a) {
        callback(success && a ? GuestAvatar(ParseAvatarIndex(a->avatarUrl)) : nullptr);
      });
}

void PlayFabManager::GetLocalPlayerProfileImage(PictureCallback callback) {
  if (!callback || PlayerPreference::loginType() != LoginType::Guest) return;
  // With no avatar chosen locally, the account's index is adopted and set as the local one, so a
  // later call can skip this branch.
  if (PlayerProfile::guestAvatarIndex() < 0 && loggedInToCurrentSession_) {
    const int index = ParseAvatarIndex(GetLocalUserAvatarURL());
    if (index < 0) {
      callback(nullptr);
      return;
    }
    PlayerProfile::guestAvatarIndex(index);
    callback(GuestAvatar(index));
    return;
  }
  // Also reached with a negative index when not logged in, which gives a null picture.
  callback(GuestAvatar(PlayerProfile::guestAvatarIndex()));
}

}  // namespace varnel
