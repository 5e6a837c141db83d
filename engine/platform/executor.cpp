/*
 * Runs posted tasks either on a pool of worker threads or when the owner pumps a queue by hand. In
 * both, post appends under a mutex, and a task is taken from the front and run through runGuarded
 * with the mutex released, so a task may itself post more. The pool also counts running tasks,
 * which is how drain knows that work has finished and not merely left the queue.
 */
#include "engine/platform/executor.h"

#include <exception>
#include <string>

#include "engine/platform/log.h"

namespace engine {

void Executor::runGuarded(const Task& task) {
  try {
    if (task) task();
  } catch (const std::exception& e) {
    log::error(std::string("worker task failed: ") + e.what());
  } catch (...) {
    log::error("worker task failed with an unknown exception");
  }
}

ThreadPoolExecutor::ThreadPoolExecutor(unsigned threads) {
  // With no workers, queued tasks would never run and drain would wait forever.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPoolExecutor::~ThreadPoolExecutor() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so a worker can't miss the change between testing its condition and
    // going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void ThreadPoolExecutor::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void ThreadPoolExecutor::drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void ThreadPoolExecutor::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Stopping still empties the queue first: nothing posted is dropped.
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Waking with an empty queue means the pool is stopping.
    if (queue_.empty()) return;
    Task task = std::move(queue_.front());
    queue_.pop_front();
    // Counted under the same lock as the pop, so drain never sees the task as neither queued nor
    // running.
    ++running_;
    lock.unlock();
    runGuarded(task);
    task = nullptr;  // release what the task captured before reporting idle
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) idle_.notify_all();
  }
}

void ManualExecutor::post(Task task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
}

bool ManualExecutor::runOne() {
  Task task;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  runGuarded(task);
  return true;
}

size_t ManualExecutor::runAll() {
  size_t n = 0;
  while (runOne()) ++n;
  return n;
}

size_t ManualExecutor::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

Executor& executor() {
  if (Executor* replacement = ServiceSlot<Executor>::current()) return *replacement;
  // Destroyed at exit, which runs what is still queued and joins the workers.
  static ThreadPoolExecutor pool(2);
  return pool;
}

}  // namespace engine
