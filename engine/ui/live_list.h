#pragma once
// The live components of one kind, in order of creation (canvases, world sprites, layouts).
// Entries of destroyed components read as empty and are swept on removal.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class T>
class LiveList {
 public:
  // Adds c; returns its creation serial, for stable ordering.
  std::uint64_t Add(T* c) {
    entries_.emplace_back(c);
    return ++serial_;
  }
  void Remove(const T* c) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [c](const Ref<T>& r) { return !r || r.get() == c; }),
                   entries_.end());
  }
  const std::vector<Ref<T>>& entries() const { return entries_; }

 private:
  std::vector<Ref<T>> entries_;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
