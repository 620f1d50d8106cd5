#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace engine {

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { workerLoop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int WorkerPool::defaultThreadCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;  // a page without threads: everything runs on the main thread
#endif
  int cores = int(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 8);
}

bool WorkerPool::runOne(std::unique_lock<std::mutex>& lock) {
  if (queue_.empty()) return false;
  Task task = std::move(queue_.front());
  queue_.pop_front();
  ++running_;
  lock.unlock();
  task();
  task = nullptr;  // its captures are released outside the lock too
  lock.lock();
  --running_;
  idle_.notify_all();
  return true;
}

void WorkerPool::workerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (runOne(lock)) continue;
    if (stopping_) return;  // the queue is empty: every posted task has run
    wake_.wait(lock);
  }
}

void WorkerPool::post(Task task) {
  if (threads_.empty()) {
    task();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::runAll(std::vector<Task>& tasks) {
  if (threads_.empty() || tasks.size() < 2) {
    for (Task& task : tasks) task();
    return;
  }
  // Workers and the caller take tasks by index; the caller waits for the last to finish.
  struct Batch {
    std::vector<Task>* tasks;
    std::size_t count = 0;  // kept here: a late helper must not read the caller's vector
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
  };
  auto batch = std::make_shared<Batch>();
  batch->tasks = &tasks;
  batch->count = tasks.size();
  auto drain = [batch] {
    const std::size_t count = batch->count;
    for (std::size_t i; (i = batch->next.fetch_add(1)) < count;) {
      (*batch->tasks)[i]();
      if (batch->done.fetch_add(1) + 1 == count) {
        std::lock_guard<std::mutex> lock(batch->mutex);
        batch->finished.notify_all();
      }
    }
  };
  std::size_t helpers = std::min(threads_.size(), tasks.size() - 1);
  for (std::size_t i = 0; i < helpers; ++i) post(drain);
  drain();
  std::unique_lock<std::mutex> lock(batch->mutex);
  batch->finished.wait(lock, [&] { return batch->done.load() == tasks.size(); });
}

void WorkerPool::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

}  // namespace engine
