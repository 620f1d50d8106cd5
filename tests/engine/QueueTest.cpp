/*
 * Posts tasks to a main-thread queue, from four worker threads and from within a running task, and
 * checks that they run only inside runPending, which returns how many it ran.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/services/MainThreadQueue.h"

namespace {

TEST(Queue, TasksFromWorkerThreadsRunOnlyWhenTheMainThreadPumps) {
  engine::MainThreadQueue queue;
  std::vector<int> ran;  // touched by the main thread only
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&queue, &ran, w] {
      for (int i = 0; i < 100; ++i) queue.post([&ran, w, i] { ran.push_back(w * 1000 + i); });
    });
  }
  // Joining first means all 400 posts are in before the counts are checked.
  for (auto& t : workers) t.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(queue.empty());
  EXPECT_EQ(queue.runPending(), 400u);
  EXPECT_EQ(ran.size(), 400u);
  EXPECT_TRUE(queue.empty());
}

TEST(Queue, ATaskPostedWhileRunningWaitsForTheNextFrame) {
  engine::MainThreadQueue queue;
  int second = 0;
  queue.post([&] { queue.post([&] { ++second; }); });
  EXPECT_EQ(queue.runPending(), 1u);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(queue.runPending(), 1u);
  EXPECT_EQ(second, 1);
}

}  // namespace
