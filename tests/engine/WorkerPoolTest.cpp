/*
 * Checks that a WorkerPool runs what it is given exactly once, whether through runAll, which
 * returns when the batch is done, or through post, which needs waitIdle or the pool's destruction
 * before results may be read. Tasks report through atomics or under a mutex, since they may run on
 * several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/WorkerPool.h"

namespace {

// With no threads (the web build) and with some, every task runs exactly once.
TEST(WorkerPoolTest, RunAllRunsEveryTaskOnceWithOrWithoutThreads) {
  for (int threads : {0, 1, 4}) {
    SCOPED_TRACE(threads);
    engine::WorkerPool pool(threads);
    EXPECT_EQ(pool.threadCount(), threads);
    // Atomics can be neither copied nor moved, so the vector gets its full size at once; the tasks
    // keep references into it.
    std::vector<std::atomic<int>> runs(100);
    std::vector<engine::WorkerPool::Task> tasks;
    for (auto& count : runs) tasks.push_back([&count] { ++count; });
    pool.runAll(tasks);
    for (auto& count : runs) EXPECT_EQ(count.load(), 1);
  }
}

TEST(WorkerPoolTest, RunAllSpreadsOverTheWorkersAndTheCaller) {
  // Three workers and the calling thread make the four that the tasks wait for. If the caller did
  // not take part, the loop below would never end.
  engine::WorkerPool pool(3);
  std::mutex mutex;
  std::set<std::thread::id> seen;
  std::atomic<int> waiting{0};
  std::vector<engine::WorkerPool::Task> tasks;
  for (int i = 0; i < 4; ++i) {
    tasks.push_back([&] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
      }
      // Each task waits for the others to start, so four threads must take part.
      ++waiting;
      while (waiting.load() < 4) std::this_thread::yield();
    });
  }
  pool.runAll(tasks);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen.count(std::this_thread::get_id()));
}

TEST(WorkerPoolTest, PostedTasksAllFinishBeforeThePoolIsGone) {
  std::atomic<int> done{0};
  {
    // The block destroys the pool while posts may still be queued; done lives outside it and so
    // outlasts the tasks.
    engine::WorkerPool pool(2);
    for (int i = 0; i < 50; ++i) pool.post([&done] { ++done; });
  }
  EXPECT_EQ(done.load(), 50);

  engine::WorkerPool inline_(0);
  int ran = 0;
  inline_.post([&ran] { ++ran; });
  EXPECT_EQ(ran, 1);  // without threads a post runs at once

  engine::WorkerPool pool(2);
  for (int i = 0; i < 20; ++i) pool.post([&done] { ++done; });
  pool.waitIdle();
  // The first pool added 50 and this one 20.
  EXPECT_EQ(done.load(), 70);
}

TEST(WorkerPoolTest, DefaultSizeLeavesTheMainThreadItsCore) {
  int n = engine::WorkerPool::defaultThreadCount();
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 8);
}

}  // namespace
