#pragma once
// The writer of one user-data key. One write per key is in flight at a time, so an older value
// can never land after a newer one: a value given while a write is in flight or waiting to be
// tried again replaces the waiting one, and what is sent next is always the latest value. A
// failed write is tried again after 0.5, 1, 2, 4 and 8 s (at most five retries) while the
// device stays online and logged in; going offline gives it up.
#include <cstdint>
#include <string>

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
  // Keys with a write in flight or waiting for a retry.
  static std::size_t ActiveWriters();
  // The seconds before retry n (1 to 5).
  static double RetryDelay(int retry);
  // Drops every writer; answers and retries still on their way do nothing (tests).
  static void ResetForTests();

 private:
  void Send();
  void OnAnswer(bool ok);

  std::uint64_t id_ = 0;
  bool inFlight_ = false;
  bool newerWaits_ = false;  // a value arrived while the write was in flight
};

}  // namespace varnel
