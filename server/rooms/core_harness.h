#pragma once
// Test helper: drives a RoomServerCore with numbered clients on a virtual clock and keeps what
// each client received, decoded.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/rooms/room_core.h"

namespace server::rooms::testing {

class CoreHarness {
 public:
  explicit CoreHarness(CoreOptions options = {}) : core(options) {}

  RoomServerCore core;
  double now = 0;
  std::map<ClientId, std::vector<Json>> inbox;
  std::set<ClientId> closed;
  std::set<ClientId> silent;  // clients that send no heartbeat while time passes

  void Pump() {
    for (auto& o : core.TakeOutput()) {
      if (o.close) {
        closed.insert(o.client);
        continue;
      }
      auto m = DecodeFrame(*o.frame);
      if (m) inbox[o.client].push_back(*m);
    }
  }

  ClientId Connect(const std::string& user, const std::string& version = "1",
                   const std::string& address = "") {
    ClientId id = next_++;
    core.Open(id, now, address);
    Send(id, {{"t", "connect"}, {"v", version}, {"u", user}, {"n", user}});
    return id;
  }

  void Send(ClientId id, const Json& m) {
    core.Frame(id, EncodeFrame(m), now);
    Pump();
  }

  void Drop(ClientId id) {
    core.Close(id, now);
    closed.insert(id);
    Pump();
  }

  // Advances the clock in steps of at most 1 s; live clients ping at each step.
  void Advance(double seconds) {
    double end = now + seconds;
    while (now < end) {
      now = std::min(end, now + 1.0);
      for (auto& [id, box] : inbox)
        if (!closed.count(id) && !silent.count(id)) core.Message(id, {{"t", "ping"}}, now);
      core.Tick(now);
      Pump();
    }
  }

  std::vector<Json> Take(ClientId id) {
    std::vector<Json> out;
    out.swap(inbox[id]);
    return out;
  }

  // The last message of a type received by the client, or null.
  Json Last(ClientId id, const std::string& type) const {
    auto it = inbox.find(id);
    if (it == inbox.end()) return nullptr;
    for (auto m = it->second.rbegin(); m != it->second.rend(); ++m)
      if ((*m)["t"] == type) return *m;
    return nullptr;
  }

  static Json RandomOptions(const std::string& mode = "1") {
    return {{"max", 4},          {"p", {{"GameMode", mode}}},
            {"l", {"GameMode"}}, {"pttl", 60000},
            {"ettl", 30000},     {"clean", true}};
  }
  static Json PrivateOptions() {
    return {{"max", 4},
            {"p", {{"GameMode", "3"}}},
            {"l", {"PrivateMode"}},
            {"pttl", 60000},
            {"ettl", 30000},
            {"clean", true}};
  }

  void Create(ClientId id, const std::string& name, const Json& options = RandomOptions()) {
    Send(id, {{"t", "create"}, {"r", name}, {"o", options}});
  }
  void Join(ClientId id, const std::string& name) { Send(id, {{"t", "join"}, {"r", name}}); }
  int Actor(ClientId id) const {
    Json j = Last(id, "joined");
    return j.is_null() ? -1 : j["a"].get<int>();
  }
  std::string Token(ClientId id) const { return Last(id, "joined")["tok"].get<std::string>(); }

 private:
  ClientId next_ = 1;
};

}  // namespace server::rooms::testing
