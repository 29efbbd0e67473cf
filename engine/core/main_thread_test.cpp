/*
 * Checks queue order across a worker thread, and that a Drain leaves nested posts for the next
 * one.
 */
#include "engine/core/main_thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using engine::MainThread;

TEST(MainThread, PostedActionsRunOnDrainInOrderAndLateOnesWait) {
  MainThread::Clear();
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) MainThread::Post([&order, i] { order.push_back(i); });
  });
  worker.join();
  // The inner post lands after the batch was swapped out, so the size stays 100.
  MainThread::Post([&] { MainThread::Post([&] { order.push_back(-1); }); });
  MainThread::Drain();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  MainThread::Drain();
  EXPECT_EQ(order.back(), -1);
}
