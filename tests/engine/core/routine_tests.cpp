/*
 * Checks when coroutine-based routines start, resume, stop and fail, by running a World tick by
 * tick. Calling a body only creates a Routine; startRoutine() runs it at once up to its first
 * suspension, and later steps happen inside world.tick(), in the routine phase or at the end of
 * the frame. Routines report through a shared Trace as label@frame, so one comparison covers both
 * order and timing; frame 0 is the time before the first tick. What stopping does to a routine's
 * locals is seen through a Sentinel kept in its frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;
using engine::World;
namespace wait = engine::wait;
using testing::ElementsAre;
using testing::IsEmpty;

// Notes "<label>@<frame>" so tests can assert on ordering and timing together.
struct Trace {
  explicit Trace(World& w) : world(w) {}
  World& world;
  Journal lines;
  void operator()(const std::string& label) {
    lines.push_back(label + "@" + std::to_string(world.time().frameCount()));
  }
};

// Sets a flag when the routine frame holding it is destroyed (stop must run destructors).
struct Sentinel {
  bool* destroyed;
  ~Sentinel() { *destroyed = true; }
};

// Members are built in this order and destroyed in reverse: trace and host need the world, and the
// world needs the journal until its shutdown is over. host sits below Root so that tests can
// switch off its parent and see a path in the logs.
struct RoutineTest : testing::Test {
  Journal j;  // outlives the world
  World world;
  Trace trace{world};
  Host* host = world.createObject("Root")->createChild("host")->addComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsSynchronouslyAndZeroSecondWaitYields) {
  // Parameters are copied into the coroutine frame, while captures stay in the lambda object, so a
  // lambda with captures has to live as long as its routine. A reference parameter like this one
  // keeps only the reference; the Trace itself must still be there at each resume.
  auto body = [](Trace& t) -> Routine {
    t("begin");
    co_await wait::seconds(0);
    t("after0");
    co_await wait::frame();
    t("afterFrame");
  };
  RoutineHandle h = host->startRoutine(body(trace));
  EXPECT_THAT(trace.lines, ElementsAre("begin@0"));  // before startRoutine returned
  EXPECT_TRUE(h.running());
  world.tick();
  world.tick();
  EXPECT_THAT(trace.lines, ElementsAre("begin@0", "after0@1", "afterFrame@2"));
  EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, ZeroSecondWaitStillYieldsWhenStartedMidFrameAndWhenTimeIsFrozen) {
  // With time scale 0 scaled time stands still, so a wait of 0 s is met from the start. It still
  // gives up its step: started with the count at 1, it resumes in frame 2.
  world.time().setTimeScale(0);
  world.tick();
  auto body = [](Trace& t) -> Routine {
    co_await wait::seconds(0);
    t("resumed");
  };
  host->startRoutine(body(trace));
  EXPECT_THAT(trace.lines, IsEmpty());
  world.tick();
  EXPECT_THAT(trace.lines, ElementsAre("resumed@2"));
}

TEST_F(RoutineTest, SecondsWaitResumesOnTheFirstFrameThatReachesTheDuration) {
  auto body = [](Trace& t, float s) -> Routine {
    co_await wait::seconds(s);
    t("done");
  };
  struct Case {
    float seconds;
    int frame;
  };
  // 60 fps: 0.1 s is 6 frames, 0.5 s 30 frames, a duration between frames rounds up.
  for (Case c : {Case{0.1f, 6}, Case{0.5f, 30}, Case{0.11f, 7}, Case{1.0f, 60}}) {
    World w;
    Trace t{w};
    auto* h = w.createObject("h")->addComponent<Host>();
    h->startRoutine(body(t, c.seconds));
    w.runFrames(c.frame + 2);
    EXPECT_THAT(t.lines, ElementsAre("done@" + std::to_string(c.frame))) << c.seconds;
  }
}

TEST_F(RoutineTest, ChildStartsAtOnceAndParentResumesInTheTickTheChildEnds) {
  auto child = [](Trace& t) -> Routine {
    t("child.begin");
    co_await wait::frame();
    t("child.end");
  };
  auto parent = [&](Trace& t) -> Routine {
    t("parent.begin");
    co_await child(t);
    t("parent.resumed");
    co_await child(t);
    t("parent.end");
  };
  host->startRoutine(parent(trace));
  EXPECT_THAT(trace.lines, ElementsAre("parent.begin@0", "child.begin@0"));
  // In tick 1 the first child ends, the parent goes on and starts the second child, all without
  // giving up the tick, so that child's own wait ends in tick 2. Two children of one frame each
  // take two frames in all.
  world.runFrames(3);
  EXPECT_THAT(trace.lines, ElementsAre("parent.begin@0", "child.begin@0", "child.end@1", "parent.resumed@1",
                                       "child.begin@1", "child.end@2", "parent.end@2"));
}

TEST_F(RoutineTest, ChildThatNeverSuspendsDoesNotCostAFrame) {
  auto instant = [](Trace& t) -> Routine {
    t("instant");
    co_return;
  };
  auto parent = [&](Trace& t) -> Routine {
    co_await instant(t);
    co_await instant(t);
    t("parent.end");
  };
  RoutineHandle h = host->startRoutine(parent(trace));
  EXPECT_THAT(trace.lines, ElementsAre("instant@0", "instant@0", "parent.end@0"));
  EXPECT_FALSE(h.running());
}

Routine nested(int depth, int& leaves) {
  if (depth == 0) {
    ++leaves;
    co_return;
  }
  co_await nested(depth - 1, leaves);
}

TEST_F(RoutineTest, DeepChainOfSynchronousChildrenDoesNotGrowTheStack) {
  int leaves = 0;
  // 20000 levels and the leaf begin and end inside this one call. If starting a child or resuming
  // its parent nested native calls, each level would add to the stack and a chain this long could
  // overflow it.
  RoutineHandle h = host->startRoutine(nested(20000, leaves));
  EXPECT_EQ(leaves, 1);
  EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesAndRunsDestructors) {
  bool destroyed = false;
  auto body = [](Trace& t, bool* flag) -> Routine {
    Sentinel s{flag};
    for (;;) {
      co_await wait::frame();
      t("tick");
    }
  };
  RoutineHandle h = host->startRoutine(body(trace, &destroyed));
  world.tick();
  // Switching off the parent is enough, since what counts is whether the object is active in its
  // hierarchy. The stop happens inside the call: handle and sentinel are checked without a tick.
  host->gameObject()->parent()->setActive(false);
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(destroyed);
  host->gameObject()->parent()->setActive(true);
  world.runFrames(2);
  EXPECT_THAT(trace.lines, ElementsAre("tick@1"));  // not resumed by reactivation
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsRoutinesRunning) {
  auto body = [](Trace& t) -> Routine {
    co_await wait::frame();
    t("ran");
  };
  RoutineHandle h = host->startRoutine(body(trace));
  host->setEnabled(false);
  world.tick();
  EXPECT_THAT(trace.lines, ElementsAre("ran@1"));
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsRoutinesAtTheEndOfTheFrame) {
  bool destroyed = false;
  auto body = [](Trace& t, bool* flag) -> Routine {
    Sentinel s{flag};
    for (;;) {
      co_await wait::frame();
      t("step");
    }
  };
  RoutineHandle h = host->startRoutine(body(trace, &destroyed));
  world.tick();
  host->gameObject()->destroy();
  EXPECT_TRUE(h.running());
  world.tick();  // the dying owner's routine is not resumed any more
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(destroyed);
  EXPECT_THAT(trace.lines, ElementsAre("step@1"));
}

TEST_F(RoutineTest, StoppedHandlesStaySafeToCompareAndStopAgain) {
  auto forever = []() -> Routine {
    for (;;) co_await wait::frame();
  };
  RoutineHandle a = host->startRoutine(forever());
  RoutineHandle b = host->startRoutine(forever());
  RoutineHandle copy = a;
  EXPECT_TRUE(copy == a);
  EXPECT_FALSE(a == b);
  host->stopRoutine(a);
  EXPECT_FALSE(copy.running());
  EXPECT_TRUE(b.running());
  copy.stop();  // a second stop is a no-op
  // Equality is about which routine was started, not about its state, so it survives the stop.
  EXPECT_TRUE(copy == a);
  host->stopAllRoutines();
  EXPECT_FALSE(b.running());
  EXPECT_EQ(world.routines().running(), 0u);
  RoutineHandle empty;
  EXPECT_FALSE(empty.running());
  empty.stop();
}

TEST_F(RoutineTest, StoppingAParentDestroysTheChildItAwaits) {
  bool childGone = false;
  auto child = [](bool* flag) -> Routine {
    Sentinel s{flag};
    co_await wait::seconds(5);
  };
  auto parent = [&]() -> Routine { co_await child(&childGone); };
  RoutineHandle h = host->startRoutine(parent());
  world.tick();
  h.stop();
  EXPECT_TRUE(childGone);
}

TEST_F(RoutineTest, RoutineThatStopsItselfRunsToItsNextSuspension) {
  bool destroyed = false;
  auto body = [](Host* self, Trace& t, bool* flag) -> Routine {
    Sentinel s{flag};
    co_await wait::frame();
    // A coroutine may be destroyed only while it is suspended, so the stop has to wait for the
    // next co_await. That is why the line after this one still runs, while the wait after it never
    // returns.
    self->stopAllRoutines();
    t("still running");
    co_await wait::frame();
    t("never");
  };
  RoutineHandle h = host->startRoutine(body(host, trace, &destroyed));
  world.runFrames(3);
  EXPECT_THAT(trace.lines, ElementsAre("still running@1"));
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(destroyed);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
  auto scaled = [](Trace& t) -> Routine {
    co_await wait::seconds(0.1f);
    t("scaled");
  };
  auto real = [](Trace& t) -> Routine {
    co_await wait::realSeconds(0.1f);
    t("real");
  };
  world.time().setTimeScale(0);
  host->startRoutine(scaled(trace));
  host->startRoutine(real(trace));
  // Real time here is the unscaled time of the ticks, so 0.1 s is again 6 frames. The scaled wait
  // gains nothing in the 30 frozen frames and needs its full 6 afterwards, which gives 36.
  world.runFrames(30);
  EXPECT_THAT(trace.lines, ElementsAre("real@6"));
  world.time().setTimeScale(1);
  world.runFrames(6);
  EXPECT_THAT(trace.lines, ElementsAre("real@6", "scaled@36"));
}

TEST_F(RoutineTest, ExceptionInChildReachesTheAwaitingParent) {
  engine::LogCapture log;
  auto child = []() -> Routine {
    co_await wait::frame();
    throw std::runtime_error("bad cell");
  };
  auto parent = [&](Trace& t) -> Routine {
    try {
      co_await child();
      t("not here");
    } catch (const std::runtime_error& e) {
      t(std::string("caught ") + e.what());
    }
    // Placed after the handler because C++ does not allow co_await inside a catch block. It also
    // shows that the parent can still suspend and resume after a child has failed.
    co_await wait::frame();
    t("parent goes on");
  };
  host->startRoutine(parent(trace));
  world.runFrames(3);
  EXPECT_THAT(trace.lines, ElementsAre("caught bad cell@1", "parent goes on@2"));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST_F(RoutineTest, TopLevelExceptionIsLoggedWithTheOwnerPathAndEndsOnlyThatRoutine) {
  engine::LogCapture log;
  auto thrower = []() -> Routine {
    co_await wait::frame();
    throw std::runtime_error("row 12 missing");
  };
  auto steady = [](Trace& t) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await wait::frame();
      t("steady");
    }
  };
  auto inner = []() -> Routine {
    co_await wait::frame();
    throw std::logic_error("deep");
  };
  // Does not catch what its child throws, so the error passes through the await and is logged when
  // it leaves the outermost routine.
  auto uncaught = [&]() -> Routine { co_await inner(); };
  RoutineHandle bad = host->startRoutine(thrower());
  host->startRoutine(steady(trace));
  host->startRoutine(uncaught());
  world.runFrames(3);
  EXPECT_FALSE(bad.running());
  EXPECT_THAT(trace.lines, ElementsAre("steady@1", "steady@2", "steady@3"));
  EXPECT_TRUE(log.contains("[Root/host] routine failed: row 12 missing", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("[Root/host] routine failed: deep", engine::LogLevel::Error));
}

TEST_F(RoutineTest, ExceptionInTheFirstStepIsLoggedBeforeStartReturns) {
  engine::LogCapture log;
  auto body = []() -> Routine {
    throw std::runtime_error("at once");
    // Never reached, but it makes the lambda a coroutine. Without it the exception would come out
    // of the call body() itself, before startRoutine() could take part.
    co_return;
  };
  RoutineHandle h = host->startRoutine(body());
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(log.contains("routine failed: at once", engine::LogLevel::Error));
}

TEST_F(RoutineTest, UntilIsCheckedOncePerTickFromTheNextTick) {
  int checks = 0;
  bool ready = true;  // already true: still waits for the next tick
  auto body = [](Trace& t, int& n, bool& r) -> Routine {
    // The predicate captures the parameters n and r, which live in the coroutine frame and so stay
    // in place while it is suspended.
    co_await wait::until([&] {
      ++n;
      return r;
    });
    t("through");
  };
  host->startRoutine(body(trace, checks, ready));
  EXPECT_EQ(checks, 0);
  world.tick();
  EXPECT_EQ(checks, 1);
  EXPECT_THAT(trace.lines, ElementsAre("through@1"));

  ready = false;
  checks = 0;
  host->startRoutine(body(trace, checks, ready));
  // Frames 2 to 5 check once each and find false; the fifth check, in frame 6, lets the routine
  // through.
  world.runFrames(4);
  EXPECT_EQ(checks, 4);
  ready = true;
  world.tick();
  EXPECT_THAT(trace.lines, ElementsAre("through@1", "through@6"));
}

TEST_F(RoutineTest, ThrowingPredicateIsDeliveredAtTheAwait) {
  auto body = [](Trace& t) -> Routine {
    try {
      // The return type has to be written out: a body that only throws would be deduced as void,
      // not bool.
      co_await wait::until([]() -> bool { throw std::runtime_error("pred"); });
    } catch (const std::exception& e) {
      t(e.what());
    }
  };
  host->startRoutine(body(trace));
  world.tick();
  EXPECT_THAT(trace.lines, ElementsAre("pred@1"));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameTick) {
  auto* rec = host->gameObject()->addComponent<Recorder>(j, "r");
  auto body = [](Journal& out) -> Routine {
    co_await wait::endOfFrame();
    out.push_back("eof");
    co_await wait::endOfFrame();  // awaited during the end-of-frame phase: the next tick's end
    out.push_back("eof2");
  };
  world.tick();
  j.clear();
  bool started = false;
  // Starting from update puts the first wait before this tick's end-of-frame phase, so it is met
  // in the same tick, after lateUpdate. Hooks and routine write to the same journal to make that
  // order visible.
  rec->onHook = [&](const std::string& hook) {
    if (hook == "update" && !started) {
      started = true;
      host->startRoutine(body(j));
    }
  };
  world.tick();
  world.tick();
  EXPECT_THAT(j, ElementsAre("r.fixedUpdate", "r.update", "r.lateUpdate", "eof",  //
                             "r.fixedUpdate", "r.update", "r.lateUpdate", "eof2"));
}

TEST_F(RoutineTest, AsyncOperationResumesOnTheTickAfterItIsDone) {
  auto op = std::make_shared<engine::AsyncSignal>();
  auto body = [](Trace& t, std::shared_ptr<engine::AsyncSignal> o) -> Routine {
    co_await o;
    t("loaded");
    engine::AsyncSignal done;
    done.finish();
    co_await done;  // already done: no suspension
    t("no wait");
  };
  host->startRoutine(body(trace, op));
  world.runFrames(3);
  EXPECT_THAT(trace.lines, IsEmpty());
  op->setProgress(0.5f);
  EXPECT_FLOAT_EQ(op->progress(), 0.5f);
  // Marks the operation as done and sets progress to 1, but the routine is resumed only by the
  // next tick.
  op->finish();
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  world.tick();
  EXPECT_THAT(trace.lines, ElementsAre("loaded@4", "no wait@4"));
}

TEST_F(RoutineTest, AwaitingAStartedRoutineWaitsForItsEnd) {
  auto worker = [](Trace& t) -> Routine {
    co_await wait::seconds(0.05f);  // 3 frames
    t("worker done");
  };
  // The handle comes by pointer because the early waiter starts before late is assigned; a copy
  // would be an empty handle. The leading frame wait puts off reading it until tick 1, when it is
  // filled. The name is taken by value, since a reference to a temporary would dangle after the
  // first suspension.
  auto waiter = [](Trace& t, std::string name, const RoutineHandle* other) -> Routine {
    co_await wait::frame();
    co_await *other;
    t(name);
  };
  // A waiter polled after the worker in the same phase resumes in that tick; one polled before
  // it sees the end on the next tick.
  RoutineHandle late;
  host->startRoutine(waiter(trace, "early waiter", &late));
  late = host->startRoutine(worker(trace));
  host->startRoutine(waiter(trace, "late waiter", &late));
  world.runFrames(5);
  EXPECT_THAT(trace.lines, ElementsAre("worker done@3", "late waiter@3", "early waiter@4"));
}

TEST_F(RoutineTest, RoutinesDueInOneTickResumeInStartOrderWhateverTheyWaitFor) {
  auto timed = [](Trace& t, std::string name, float seconds) -> Routine {
    co_await wait::seconds(seconds);
    t(name);
  };
  auto twoWaits = [](Trace& t) -> Routine {
    co_await wait::seconds(0.05f);
    co_await wait::seconds(0.05f);
    t("two waits");
  };
  auto real = [](Trace& t) -> Routine {
    co_await wait::realSeconds(0.1f);
    t("real");
  };
  auto frames = [](Trace& t) -> Routine {
    for (int i = 0; i < 6; ++i) co_await wait::frame();
    t("frames");
  };
  auto polled = [](Trace& t, World& w) -> Routine {
    co_await wait::until([&w] { return w.time().frameCount() >= 6; });
    t("until");
  };
  // Every one of them is due in frame 6 (0.1 s); later-started ones fall due from nearer waits or
  // wait in smaller steps, so only the start order puts them in this order.
  host->startRoutine(timed(trace, "one wait", 0.1f));
  host->startRoutine(polled(trace, world));
  RoutineHandle gone = host->startRoutine(timed(trace, "never", 0.1f));
  host->startRoutine(real(trace));
  host->startRoutine(frames(trace));
  // Two waits of 3 frames each: the second is set only in frame 3, long after the single 0.1 s
  // wait.
  host->startRoutine(twoWaits(trace));
  world.runFrames(2);
  gone.stop();
  // Started with the count at 2, plus 4 frames: due in frame 6 like the rest.
  host->startRoutine(timed(trace, "started later", 4.0f / 60));  // may take the stopped one's place
  world.runFrames(6);
  EXPECT_THAT(trace.lines,
              ElementsAre("one wait@6", "until@6", "real@6", "frames@6", "two waits@6", "started later@6"));
}

// Stopped routines leave their time waits behind; whatever the scheduler does with them, the
// routines still waiting (and those started in their places) resume on time, once, in start order.
TEST_F(RoutineTest, ManyRoutinesStoppedDuringTimeWaitsLeaveTheOthersOnTime) {
  auto timed = [](Trace& t, std::string name, float seconds) -> Routine {
    co_await wait::seconds(seconds);
    t(name);
  };
  std::vector<RoutineHandle> handles;
  for (int i = 0; i < 200; ++i) handles.push_back(host->startRoutine(timed(trace, "kept" + std::to_string(i), 0.1f)));
  world.tick();
  for (int i = 0; i < 200; ++i)
    if (i % 4 != 0) handles[static_cast<size_t>(i)].stop();  // 150 of them
  // Started at frame 1 with 4 frames to wait, so due in frame 5, one before the kept ones.
  for (int i = 0; i < 3; ++i) host->startRoutine(timed(trace, "new" + std::to_string(i), 4.0f / 60));
  world.runFrames(10);
  Journal expected;
  for (int i = 0; i < 200; i += 4) expected.push_back("kept" + std::to_string(i) + "@6");
  for (int i = 0; i < 3; ++i) expected.push_back("new" + std::to_string(i) + "@5");
  std::rotate(expected.begin(), expected.end() - 3, expected.end());  // frame 5 comes first
  EXPECT_EQ(trace.lines, expected);
  EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(RoutineTest, EndOfFrameWaitersResumeInStartOrder) {
  auto atEnds = [](Trace& t, std::string name, int times) -> Routine {
    for (int i = 0; i < times; ++i) {
      co_await wait::endOfFrame();
      t(name);
    }
  };
  // `first` starts `third` from inside the end-of-frame phase, before it waits again itself.
  auto first = [&](Trace& t) -> Routine {
    co_await wait::endOfFrame();
    t("first");
    // third waits for the end of the frame during that very phase, so it gets the one of frame 2.
    // It also begins waiting before first does again, yet first still precedes it there: the order
    // goes by start, not by when the wait was made.
    host->startRoutine(atEnds(t, "third", 1));
    co_await wait::endOfFrame();
    t("first");
  };
  auto second = [&](Trace& t) -> Routine {
    co_await wait::frame();
    co_await atEnds(t, "second", 2);
  };
  host->startRoutine(first(trace));
  host->startRoutine(second(trace));
  world.runFrames(3);
  EXPECT_THAT(trace.lines, ElementsAre("first@1", "second@1", "first@2", "second@2", "third@2"));
}

TEST_F(RoutineTest, LazyRoutineDoesNothingUntilStarted) {
  auto body = [](Trace& t) -> Routine {
    t("ran");
    co_return;
  };
  {
    // Dropping a Routine that was never started destroys it without running any of its body.
    Routine r = body(trace);
    EXPECT_TRUE(r.valid());
    world.tick();
  }
  EXPECT_THAT(trace.lines, IsEmpty());
  EXPECT_FALSE(host->startRoutine(Routine{}).running());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedAndLogged) {
  engine::LogCapture log;
  host->gameObject()->setActive(false);
  auto body = [](Trace& t) -> Routine {
    t("ran");
    co_return;
  };
  // Not even the first step runs, which otherwise would happen inside this call.
  RoutineHandle h = host->startRoutine(body(trace));
  EXPECT_FALSE(h.running());
  EXPECT_THAT(trace.lines, IsEmpty());
  EXPECT_TRUE(log.contains("routine not started", engine::LogLevel::Error));
}

TEST_F(RoutineTest, RoutinesStartedDuringTheRoutinePhaseWaitForTheNextTick) {
  auto second = [](Trace& t) -> Routine {
    t("second.begin");
    co_await wait::frame();
    t("second.end");
  };
  auto first = [&](Trace& t) -> Routine {
    co_await wait::frame();
    // The first step of second runs here, inside the call, so its line precedes first.end. Its
    // frame wait is not met in the phase now under way but in tick 2.
    host->startRoutine(second(t));
    t("first.end");
  };
  host->startRoutine(first(trace));
  world.runFrames(3);
  EXPECT_THAT(trace.lines, ElementsAre("second.begin@1", "first.end@1", "second.end@2"));
}

}  // namespace
}  // namespace enginetest
