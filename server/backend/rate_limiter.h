#pragma once
// Token buckets by key: each key may take `capacity` actions at once and regains one every
// `refillMs`. Thread-safe. A limiter with capacity 0 allows everything.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace server::backend {

class RateLimiter {
 public:
  RateLimiter(int capacity, std::int64_t refillMs) : capacity_(capacity), refillMs_(refillMs) {}

  // Takes one action for every key, or none when any key is exhausted.
  bool TryTake(const std::vector<std::string>& keys, std::int64_t nowMs);
  bool TryTake(const std::string& key, std::int64_t nowMs) {
    return TryTake(std::vector<std::string>{key}, nowMs);
  }

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t at = 0;
  };
  double Refilled(const Bucket& bucket, std::int64_t nowMs) const;

  int capacity_;
  std::int64_t refillMs_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server::backend
