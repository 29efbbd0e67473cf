/*
 * Checks the order in which Event calls its handlers and what happens when handlers or owners
 * change things in the middle of a raise. Counters captured by reference record which handlers
 * ran.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>

using engine::Event;

TEST(Event, RaisesHandlersInSubscriptionOrderAndEmptyRaiseIsHarmless) {
  Event<int> ev;
  ev.Raise(1);
  std::vector<int> seen;
  ev.Subscribe([&](int v) { seen.push_back(v * 10); });
  ev.Subscribe([&](int v) { seen.push_back(v * 100); });
  ev.Raise(2);
  EXPECT_EQ(seen, (std::vector<int>{20, 200}));
}

// The raise walks a copy of the slot list, so the late handler misses the first round, while the
// removed flag on the shared slot still stops the second handler.
TEST(Event, HandlersMayChangeSubscriptionsDuringRaise) {
  Event<> ev;
  int a = 0, b = 0, late = 0;
  Event<>::Token tb = 0;
  ev.Subscribe([&] {
    ++a;
    ev.Unsubscribe(tb);             // removed before its turn: not called
    ev.Subscribe([&] { ++late; });  // added during the raise: called next time
  });
  tb = ev.Subscribe([&] { ++b; });
  ev.Raise();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(late, 0);
  ev.Raise();
  EXPECT_EQ(late, 1);
}

TEST(Event, HandlerMayDestroyTheEventsOwner) {
  auto owner = std::make_unique<Event<>>();
  int calls = 0;
  owner->Subscribe([&] {
    owner.reset();
    ++calls;
  });
  owner->Subscribe([&] { ++calls; });
  owner->Raise();
  // Both handlers run: the raise holds its own references to the slots, and destroying the event
  // does not mark them removed.
  EXPECT_EQ(calls, 2);
}

TEST(Event, SubscriptionUnsubscribesAndOutlivesItsEvent) {
  int calls = 0;
  Event<>::Subscription sub;
  {
    Event<> ev;
    sub = Event<>::Subscription(ev, [&] { ++calls; });
    ev.Raise();
    sub.Reset();
    ev.Raise();
    sub = Event<>::Subscription(ev, [&] { ++calls; });
  }
  sub.Reset();  // the event is gone: nothing happens
  // Only the first raise counts. The second comes after Reset, and the last subscription is never
  // raised.
  EXPECT_EQ(calls, 1);
}
