#pragma once
// Worker tasks. Work posted here runs off the caller's stack: on worker threads in the game
// (ThreadPoolExecutor), at once (InlineExecutor) or when a test pumps it (ManualExecutor), so tests
// decide exactly when background writes happen.
//
// A task that throws is caught and logged; it never ends the worker or the process.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/service.h"

namespace engine {

class Executor {
 public:
  using Task = std::function<void()>;
  virtual ~Executor() = default;
  virtual void post(Task task) = 0;
  // Returns once every task posted before the call, and every task those post, has run.
  // Not from inside a task of the same executor (it would wait for itself).
  virtual void drain() = 0;

 protected:
  static void runGuarded(const Task& task);
};

// Tasks start in posting order; with more than one thread they may finish in any order.
class ThreadPoolExecutor final : public Executor {
 public:
  explicit ThreadPoolExecutor(unsigned threads = 2);
  // Runs what is still queued, then joins the threads.
  ~ThreadPoolExecutor() override;

  void post(Task task) override;
  void drain() override;
  unsigned threadCount() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void work();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Task> queue_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Runs each task inside post(), on the caller's thread.
class InlineExecutor final : public Executor {
 public:
  void post(Task task) override { runGuarded(task); }
  void drain() override {}
};

// Queues tasks until the owner runs them, on the owner's thread.
class ManualExecutor final : public Executor {
 public:
  void post(Task task) override;
  // Runs the oldest task; false when none was queued.
  bool runOne();
  // Runs tasks until the queue is empty, including tasks posted meanwhile. Returns how many ran.
  size_t runAll();
  void drain() override { runAll(); }
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Task> queue_;
};

// The executor in use: the installed replacement, else a shared pool of two worker threads,
// created at first use. app/ drains it before quitting so queued saves reach the disk.
Executor& executor();
using ScopedExecutor = ScopedService<Executor>;

}  // namespace engine
