/*
 * Checks the log gate that Utils puts before the engine log: which lines pass at a given LogType,
 * how values and a context object are written, and that logging from a worker thread needs no
 * world. The gate is one static setting shared by the tests, so the fixture puts it back after
 * each of its tests.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/Utils.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace {

class UtilsLog : public ::testing::Test {
 protected:
  // Without this reset InitialLevelIsLog would depend on the order in which the tests run.
  void TearDown() override { Utils::SetLogType(LogType::Log); }
  engine::LogCapture logs;
};

TEST_F(UtilsLog, GateLetsThroughExactlyTheListedLevels) {
  struct Row {
    LogType type;
    bool log, warning, error;
  };
  const Row rows[] = {
      {LogType::None, false, false, false},         {LogType::All, true, true, true},
      {LogType::Log, true, false, false},           {LogType::Warning, false, true, false},
      {LogType::Error, false, false, true},         {LogType::LogAndError, true, false, true},
      {LogType::LogAndWarning, true, true, false},  {LogType::WarningAndError, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(LogTypeName(r.type));
    logs.clear();
    Utils::SetLogType(r.type);
    Utils::Log("info-line");
    Utils::LogWarning("warning-line");
    Utils::LogError("error-line");
    EXPECT_EQ(logs.contains("info-line", engine::LogLevel::Info), r.log);
    EXPECT_EQ(logs.contains("warning-line", engine::LogLevel::Warning), r.warning);
    EXPECT_EQ(logs.contains("error-line", engine::LogLevel::Error), r.error);
    // Adds the three flags, so LogAndError expects 1 + 0 + 1 = 2 lines; a line written twice would
    // show up here.
    EXPECT_EQ(logs.lines().size(), size_t(r.log) + r.warning + r.error);
  }
}

TEST_F(UtilsLog, InitialLevelIsLog) {
  EXPECT_EQ(Utils::GetLogType(), LogType::Log);
}

TEST_F(UtilsLog, ValuesAreWrittenInTheirTextFormWithTheContextPath) {
  Utils::SetLogType(LogType::All);
  engine::World world;
  engine::GameObject* panel = world.createObject("Panel");
  engine::GameObject* b = panel->createChild("B");
  // The second argument is the context object, and its path from the root is written along with
  // the value.
  Utils::LogError(engine::Vec3{1.5f, -2, 0}, b);
  Utils::Log(42);
  Utils::LogWarning(0.1f);
  EXPECT_TRUE(logs.contains("(1.5, -2, 0)", engine::LogLevel::Error));
  EXPECT_TRUE(logs.contains("Panel/B", engine::LogLevel::Error));
  EXPECT_TRUE(logs.contains("42", engine::LogLevel::Info));
  EXPECT_TRUE(logs.contains("0.1", engine::LogLevel::Warning));
}

TEST_F(UtilsLog, WorksFromAWorkerWithoutAnyScene) {
  // The save writer logs from its worker; the gate must not need (or create) any object.
  Utils::SetLogType(LogType::Error);
  std::thread worker([] { Utils::LogError("from the worker"); });
  // Joined before the capture is read, so the line is there and the worker no longer writes to it.
  worker.join();
  EXPECT_TRUE(logs.contains("from the worker", engine::LogLevel::Error));
  EXPECT_FALSE(engine::World::hasCurrent());
}

TEST(LogTypeNames, RoundTrip) {
  for (int i = 0; i < 8; ++i) {
    LogType back{};
    ASSERT_TRUE(ParseLogType(LogTypeName(static_cast<LogType>(i)), back));
    EXPECT_EQ(static_cast<int>(back), i);
  }
  LogType t{};
  // The text has to match exactly; a lower-case name is turned down.
  EXPECT_FALSE(ParseLogType("log", t));
}

}  // namespace
