/*
 * Checks the global logger through LogCapture, which takes its place as the sink while in scope
 * and keeps each line with its level. The sink and the minimum level are shared by the whole
 * process, so a test has to put back what it changes.
 */
#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Log, LevelsAndContextReachTheSink) {
  engine::LogCapture log;
  engine::log::info("started");
  engine::log::warning("slow frame", "Root/Canvas/Panel");
  engine::log::error("missing row 12");
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(lines[0].text, "started");
  EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
  // The optional context goes in front of the message in square brackets and becomes part of the
  // stored text.
  EXPECT_EQ(lines[1].text, "[Root/Canvas/Panel] slow frame");
  EXPECT_EQ(lines[2].level, engine::LogLevel::Error);
  EXPECT_TRUE(log.contains("row 12", engine::LogLevel::Error));
  // The level must match exactly; it is not a lower limit.
  EXPECT_FALSE(log.contains("row 12", engine::LogLevel::Info));
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
  log.clear();
  EXPECT_TRUE(log.lines().empty());
}

TEST(Log, MinimumLevelDropsLowerLines) {
  engine::LogCapture log;
  engine::log::setMinimumLevel(engine::LogLevel::Warning);
  engine::log::info("chatter");
  engine::log::warning("kept");
  // Without this reset, later tests in the same process would lose their info lines.
  engine::log::setMinimumLevel(engine::LogLevel::Info);
  engine::log::info("back");
  EXPECT_FALSE(log.contains("chatter"));
  EXPECT_TRUE(log.contains("kept"));
  EXPECT_TRUE(log.contains("back"));
}

TEST(Log, NestedCapturesRestoreTheOuterOne) {
  engine::LogCapture outer;
  {
    engine::LogCapture inner;
    engine::log::info("inner line");
    EXPECT_TRUE(inner.contains("inner line"));
  }
  engine::log::info("outer line");
  // A nested capture takes lines away from the outer one; they are not passed on.
  EXPECT_FALSE(outer.contains("inner line"));
  EXPECT_TRUE(outer.contains("outer line"));
}

TEST(Log, ConcurrentWritersLoseNoLineAndTearNone) {
  engine::LogCapture log;
  constexpr int kThreads = 8, kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // t is captured by value, because the loop changes it while threads run.
      for (int i = 0; i < kLines; ++i) engine::log::info("t" + std::to_string(t) + " line " + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), size_t{kThreads * kLines});
  std::set<std::string> unique;
  for (auto& l : lines) unique.insert(l.text);
  // 8 x 500 = 4000 different texts. The size check above finds lost lines; this one finds a line
  // stored twice in place of another.
  EXPECT_EQ(unique.size(), size_t{kThreads * kLines});
  EXPECT_TRUE(unique.count("t7 line 499"));
}

}  // namespace
