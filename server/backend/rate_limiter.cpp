/*
 * Keeps a token bucket per key and works out the refill from the time passed whenever a bucket is
 * looked at, so no timer is needed. One mutex covers the check and the taking together.
 */
#include "server/backend/rate_limiter.h"

#include <algorithm>

namespace server::backend {

namespace {
constexpr std::size_t kPruneAbove = 100'000;
}

double RateLimiter::Refilled(const Bucket& bucket, std::int64_t nowMs) const {
  // Time running backwards gains nothing, and a refill time of zero or less fills the bucket at
  // once.
  double gained = refillMs_ > 0
                      ? double(std::max<std::int64_t>(0, nowMs - bucket.at)) / double(refillMs_)
                      : double(capacity_);
  return std::min(double(capacity_), bucket.tokens + gained);
}

bool RateLimiter::TryTake(const std::vector<std::string>& keys, std::int64_t nowMs) {
  if (capacity_ <= 0) return true;
  std::lock_guard lock(mutex_);
  // Full buckets carry no information, so a large map is pruned of them.
  if (buckets_.size() > kPruneAbove) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
      it = Refilled(it->second, nowMs) >= capacity_ ? buckets_.erase(it) : std::next(it);
  }
  // All keys are checked before any is charged, so a refusal costs nothing. An unknown key counts
  // as full.
  for (const std::string& key : keys) {
    auto it = buckets_.find(key);
    if (it != buckets_.end() && Refilled(it->second, nowMs) < 1.0) return false;
  }
  for (const std::string& key : keys) {
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{double(capacity_), nowMs});
    it->second.tokens = (fresh ? double(capacity_) : Refilled(it->second, nowMs)) - 1.0;
    it->second.at = nowMs;
  }
  return true;
}

}  // namespace server::backend
