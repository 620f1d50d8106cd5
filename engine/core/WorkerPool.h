#pragma once
// The engine's own worker threads, for work that touches no game state (decoding images,
// compressing captures). With no threads (the web build, where a page may have none) every
// task runs on the calling thread, so callers need no second code path.
//
//   WorkerPool pool(WorkerPool::defaultThreadCount());
//   pool.post([] { ... });              // runs later, on a worker
//   pool.runAll(tasks);                 // runs them all, the caller helping; returns when done
// The destructor finishes every posted task, then joins the threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
 public:
  using Task = std::function<void()>;

  explicit WorkerPool(int threads);  // 0: no threads; tasks run inline
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The cores less the main thread, at least one, at most eight; none in a web build
  // without threads.
  static int defaultThreadCount();
  int threadCount() const { return int(threads_.size()); }

  void post(Task task);  // without threads: runs now
  // Runs every task, on the workers and on the calling thread; returns when all are done.
  void runAll(std::vector<Task>& tasks);
  void waitIdle();  // until every posted task has finished

 private:
  void workerLoop();
  bool runOne(std::unique_lock<std::mutex>& lock);  // false when the queue is empty

  std::mutex mutex_;
  std::condition_variable wake_;  // a task was queued, or stopping
  std::condition_variable idle_;  // a task finished
  std::deque<Task> queue_;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace engine
