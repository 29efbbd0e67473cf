#pragma once
// Players for the friends and leaderboard windows, made through the backend's own calls: over
// HTTP to a varnel-server process, or straight into the in-process backend's service.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace varnel::testing {

class SocialSeed {
 public:
  // Sends one backend call with the session ticket and answers the envelope.
  using Post = std::function<nlohmann::json(const std::string& call, const nlohmann::json& body,
                                            const std::string& ticket)>;
  struct Player {
    std::string ticket;
    std::string id;
  };

  SocialSeed(Post post, std::string titleId) : post_(std::move(post)), title_(std::move(titleId)) {}

  // Logs in (creating the account) under the custom id, with a display name and an avatar text
  // when they are given.
  Player Login(const std::string& customId, const std::string& name = "",
               const std::string& avatar = "") {
    nlohmann::json a = Call("LoginWithCustomId",
                            {{"titleId", title_}, {"customId", customId}, {"createAccount", true}});
    Player p{a["data"].value("sessionTicket", ""), a["data"].value("playerId", "")};
    if (!name.empty()) Call("UpdateDisplayName", {{"displayName", name}}, p.ticket);
    if (!avatar.empty()) Call("UpdateAvatarUrl", {{"imageUrl", avatar}}, p.ticket);
    return p;
  }
  // Games won, as the table reports them: one submission of 1 each.
  void Wins(const Player& p, const char* statistic, int games) {
    for (int i = 0; i < games; ++i)
      Call("UpdateStatistics", {{"statistics", {{{"statisticName", statistic}, {"value", 1}}}}},
           p.ticket);
  }
  void PushId(const Player& p, const std::string& pushId) {
    Call("UpdateUserData", {{"data", {{"pushid", pushId}}}, {"permission", "Public"}}, p.ticket);
  }
  void Follow(const Player& who, const std::string& friendId) {
    Call("AddFriend", {{"friendPlayerId", friendId}}, who.ticket);
  }
  // Friends of `who` under these names, each with the push id "push-" + name.
  void FriendsWithPushIds(const Player& who, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      Player f = Login(std::string("friend-") + name, name);
      PushId(f, std::string("push-") + name);
      Follow(who, f.id);
    }
  }

 private:
  nlohmann::json Call(const std::string& call, const nlohmann::json& body,
                      const std::string& ticket = "") {
    nlohmann::json answer = post_(call, body, ticket);
    EXPECT_EQ(answer.value("code", 0), 200) << call << ": " << answer.dump();
    return answer;
  }

  Post post_;
  std::string title_;
};

}  // namespace varnel::testing
