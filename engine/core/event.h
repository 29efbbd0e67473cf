#pragma once
// Multicast event. Handlers may subscribe, unsubscribe or destroy objects while the event is
// being raised: a raise works on a snapshot, and a handler removed during it is not called.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Event() : impl_(std::make_shared<Impl>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Token Subscribe(Handler handler) {
    auto slot = std::make_shared<Slot>();
    slot->id = ++impl_->nextId;
    slot->fn = std::move(handler);
    impl_->slots.push_back(slot);
    return slot->id;
  }

  void Unsubscribe(Token token) {
    auto& slots = impl_->slots;
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      if ((*it)->id == token) {
        (*it)->removed = true;
        slots.erase(it);
        return;
      }
    }
  }

  void Clear() {
    for (auto& s : impl_->slots) s->removed = true;
    impl_->slots.clear();
  }

  bool empty() const { return impl_->slots.empty(); }
  std::size_t size() const { return impl_->slots.size(); }

  void Raise(Args... args) const {
    if (impl_->slots.empty()) return;
    auto keep = impl_;  // a handler may destroy the owner of this event
    auto snapshot = keep->slots;
    for (auto& slot : snapshot) {
      if (!slot->removed && slot->fn) slot->fn(args...);
    }
  }

  // Unsubscribes on destruction; safe when the event itself is gone first.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Event& event, Handler handler)
        : impl_(event.impl_), token_(event.Subscribe(std::move(handler))) {}
    Subscription(Subscription&& o) noexcept : impl_(std::move(o.impl_)), token_(o.token_) {
      o.token_ = 0;
    }
    Subscription& operator=(Subscription&& o) noexcept {
      if (this != &o) {
        Reset();
        impl_ = std::move(o.impl_);
        token_ = o.token_;
        o.token_ = 0;
      }
      return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
      if (auto impl = impl_.lock(); impl && token_) {
        auto& slots = impl->slots;
        for (auto it = slots.begin(); it != slots.end(); ++it) {
          if ((*it)->id == token_) {
            (*it)->removed = true;
            slots.erase(it);
            break;
          }
        }
      }
      impl_.reset();
      token_ = 0;
    }

   private:
    std::weak_ptr<typename Event::Impl> impl_;
    Token token_ = 0;
  };

 private:
  struct Slot {
    Token id = 0;
    Handler fn;
    bool removed = false;
  };
  struct Impl {
    std::vector<std::shared_ptr<Slot>> slots;
    Token nextId = 0;
  };
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
