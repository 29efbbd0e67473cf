#pragma once
// The writer of one user-data key. One write per key is in flight at a time, so an older value
// can never land after a newer one: a value given while a write is in flight or waiting to be
// tried again replaces the waiting one, and what is sent next is always the latest value. A
// failed write is tried again after 0.5, 1, 2, 4 and 8 s (at most five retries) while the
// device stays online and logged in; going offline gives it up.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/event.h"

namespace varnel {

class UpdateUserData {
 public:
  static constexpr int kRetries = 5;

  int updateUserDataRetryCount = kRetries;
  std::string key;
  std::string value;
  bool isPrivate = true;

  // Sends the value, or makes it the one the key's writer sends next.
  static void Write(const std::string& key, const std::string& value, bool isPrivate);
  // Several keys that must land together, in one request: they share one writer, named by the
  // keys joined with ",", so either all of the latest values land or none.
  static void WriteTogether(const std::map<std::string, std::string>& values, bool isPrivate);
  // Raised with the writer's name and the value (for a joint write, the values joined in key
  // order with "\n") each time a write has landed on the backend.
  static engine::Event<std::string, std::string> onWritten;
  // Keys with a write in flight or waiting for a retry.
  static std::size_t ActiveWriters();
  // The seconds before retry n (1 to 5).
  static double RetryDelay(int retry);
  // Drops every writer; answers and retries still on their way do nothing (tests).
  static void ResetForTests();

 private:
  static void Put(const std::string& name, std::map<std::string, std::string> values,
                  bool isPrivate);
  void Send();
  void OnAnswer(bool ok);

  std::map<std::string, std::string> values_;  // what the request carries

  std::uint64_t id_ = 0;
  bool inFlight_ = false;
  bool newerWaits_ = false;  // a value arrived while the write was in flight
};

}  // namespace varnel
