/*
 * Pins down what callers of an executor may rely on: the inline one runs a task within post, the
 * manual one when pumped, the pool on its own threads. ExecutorKinds runs the shared rules on all
 * three through the base interface, building a fresh executor per test from a factory. Tasks
 * capture test locals by reference, so drain, runAll or the pool's destructor has to finish them
 * before those locals go.
 */
#include "engine/platform/executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/platform/log.h"

namespace {

using namespace std::chrono_literals;

TEST(InlineExecutor, RunsEachTaskInsidePostOnTheCallersThread) {
  engine::InlineExecutor ex;
  std::vector<int> order;
  std::thread::id ranOn;
  ex.post([&] {
    order.push_back(1);
    ranOn = std::this_thread::get_id();
  });
  order.push_back(2);
  // A deferred task would leave just {2} here, so {1, 2} shows it ran before post returned.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(ManualExecutor, RunsNothingUntilPumpedThenInPostingOrder) {
  engine::ManualExecutor ex;
  std::vector<int> order;
  ex.post([&] { order.push_back(1); });
  ex.post([&] {
    order.push_back(2);
    ex.post([&] { order.push_back(4); });  // posted while running
  });
  ex.post([&] { order.push_back(3); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(ex.pending(), 3u);

  EXPECT_TRUE(ex.runOne());
  EXPECT_EQ(order, (std::vector<int>{1}));
  // The count takes in work added during the run: 2 and 3 were queued, and 2 posts 4, which lands
  // behind 3.
  EXPECT_EQ(ex.runAll(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(ex.runOne());

  ex.post([&] { order.push_back(5); });
  ex.drain();
  EXPECT_EQ(order.back(), 5);
  EXPECT_EQ(ex.pending(), 0u);
}

// Every executor survives a throwing task, logs it, and runs the next one.
struct Kind {
  const char* name;
  std::function<std::unique_ptr<engine::Executor>()> make;
};

class ExecutorKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(ExecutorKinds, AThrowingTaskIsLoggedAndTheNextOneRuns) {
  engine::LogCapture log;
  auto ex = GetParam().make();
  std::atomic<int> after{0};
  ex->post([] { throw std::runtime_error("disk on fire"); });
  // An int has no what() to quote, so the log gets the fixed text "unknown exception" instead.
  ex->post([] { throw 42; });
  ex->post([&] { after = 1; });
  ex->drain();
  EXPECT_EQ(after.load(), 1);
  EXPECT_TRUE(log.contains("disk on fire", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("unknown exception", engine::LogLevel::Error));
}

TEST_P(ExecutorKinds, DrainWaitsForTasksPostedByTasks) {
  auto ex = GetParam().make();
  std::atomic<int> done{0};
  for (int i = 0; i < 20; ++i) {
    ex->post([&] {
      std::this_thread::sleep_for(1ms);
      ex->post([&] { ++done; });
      ++done;
    });
  }
  ex->drain();
  // 20 outer tasks plus 20 nested ones. A drain that waited just for what was queued at the call
  // could return with fewer.
  EXPECT_EQ(done.load(), 40);
}

INSTANTIATE_TEST_SUITE_P(All, ExecutorKinds,
                         ::testing::Values(Kind{"Inline", [] { return std::make_unique<engine::InlineExecutor>(); }},
                                           Kind{"Manual", [] { return std::make_unique<engine::ManualExecutor>(); }},
                                           Kind{"Pool", [] { return std::make_unique<engine::ThreadPoolExecutor>(3); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadPoolExecutor, RunsTasksOnItsThreadsConcurrently) {
  engine::ThreadPoolExecutor pool(2);
  EXPECT_EQ(pool.threadCount(), 2u);
  // Two tasks that each wait for the other can only both finish on two threads at once.
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  std::atomic<int> met{0};
  std::atomic<bool> offMainThread{true};
  const auto mainThread = std::this_thread::get_id();
  for (int i = 0; i < 2; ++i) {
    pool.post([&] {
      if (std::this_thread::get_id() == mainThread) offMainThread = false;
      std::unique_lock lock(m);
      ++arrived;
      cv.notify_all();
      // The second arrival meets the condition at once and its notify wakes the first. With one
      // thread, the first would wait out its 10 s and only the second would count, giving 1.
      if (cv.wait_for(lock, 10s, [&] { return arrived == 2; })) ++met;
    });
  }
  pool.drain();
  EXPECT_EQ(met.load(), 2);
  EXPECT_TRUE(offMainThread.load());
}

TEST(ThreadPoolExecutor, DestructionRunsWhatIsStillQueued) {
  // Declared outside the block so that it outlives the pool whose destructor still runs tasks.
  std::atomic<int> ran{0};
  {
    engine::ThreadPoolExecutor pool(1);
    // One thread needs at least 5 ms for 50 sleeps of 100 us, so the destructor normally starts
    // with tasks still queued.
    for (int i = 0; i < 50; ++i) pool.post([&] {
        std::this_thread::sleep_for(100us);
        ++ran;
      });
  }
  EXPECT_EQ(ran.load(), 50);
}

TEST(ExecutorService, DefaultIsAPoolAndTestsCanReplaceIt) {
  EXPECT_NE(dynamic_cast<engine::ThreadPoolExecutor*>(&engine::executor()), nullptr);
  engine::ManualExecutor manual;
  int ran = 0;
  {
    engine::ScopedExecutor use(manual);
    engine::executor().post([&] { ++ran; });
  }
  // The task sits in manual's queue, so it outlasts the replacement and waits to be pumped.
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(manual.runAll(), 1u);
  EXPECT_EQ(ran, 1);
}

}  // namespace
