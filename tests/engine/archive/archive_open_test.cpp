/*
 * Checks that a routine can wait for an archive to be opened on a worker and then read the result.
 * The manual executor holds the task until runAll(), and the routine carries on in a later world
 * tick, so each test decides the order of the two.
 */
#include "engine/archive/archive_open.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/archive/archive_writer.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/platform/executor.h"
#include "engine/platform/file_system.h"
#include "support/common/temp_dir.h"

namespace {

class Opener : public engine::Component {
 public:
  std::string path;
  std::string outcome;
  // Leaves outcome untouched until the await is over, which lets the tests tell a waiting routine
  // from a finished one.
  engine::Routine open() {
    auto op = engine::openArchiveAsync(path);
    co_await *op;
    outcome = op->result() ? "entries " + std::to_string((*op->result())->entries().size()) : op->result().error();
  }
};

TEST(ArchiveOpen, ARoutineAwaitsTheWorkerAndGetsTheArchiveOrTheError) {
  test::TempDir dir;
  engine::ArchiveWriter w;
  w.add("a/x.json", "{}");
  w.add("a/y.json", "[]");
  ASSERT_TRUE(engine::fs().writeAll(dir.file("a"), *w.finish()).ok());

  // Declared before the world so that the world and its routines are destroyed first, while the
  // executor still exists.
  engine::ManualExecutor worker;
  engine::ScopedExecutor scope(worker);
  engine::World world;
  auto* opener = world.createObject("o")->addComponent<Opener>();
  opener->path = dir.file("a");
  opener->startRoutine(opener->open());
  world.runFrames(3);
  EXPECT_EQ(opener->outcome, "");  // the worker has not run yet
  worker.runAll();
  // Running the task only finishes the operation; a tick is needed to resume the routine.
  world.tick();
  EXPECT_EQ(opener->outcome, "entries 2");

  opener->path = dir.file("missing");
  opener->startRoutine(opener->open());
  worker.runAll();
  world.tick();
  EXPECT_THAT(opener->outcome, testing::HasSubstr("missing"));
}

TEST(ArchiveOpen, StoppingTheRoutineBeforeTheWorkerRunsLeavesNothingDangling) {
  test::TempDir dir;
  engine::ManualExecutor worker;
  engine::ScopedExecutor scope(worker);
  engine::World world;
  auto* opener = world.createObject("o")->addComponent<Opener>();
  opener->path = dir.file("missing");
  auto handle = opener->startRoutine(opener->open());
  // The order matters: the task is already queued, but its waiter is gone before it runs.
  opener->stopAllRoutines();
  EXPECT_FALSE(handle.running());
  EXPECT_EQ(worker.runAll(), 1u);  // the task still runs, on an operation it keeps alive
  world.tick();
  EXPECT_EQ(opener->outcome, "");
}

}  // namespace
