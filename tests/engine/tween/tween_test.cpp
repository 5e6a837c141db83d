/*
 * Runs single tweens in a real world at 60 frames a second and checks the values they write and
 * the callbacks they fire. Most tests make a tween, call start() for the tick at progress 0, then
 * step whole frames and compare the object with a worked-out value. Start values are read in that
 * first tick, so what a test sets before start() counts. Later sections cover rotation, loops,
 * killing and completing, lifetime with targets, owners and worlds, and shaking.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "support/common/scripted_random.h"
#include "tween_fixture.h"

namespace tweentest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using namespace engine::tween;
using testing::ElementsAre;

// ---- end values ----

struct EndCase {
  const char* name;
  // Makes the tween without ticking it, so the test can still add its onComplete before the first
  // tick.
  std::function<TweenHandle(GameObject*)> make;
  // Runs twice per case: on the frame the tween ends and again two frames later.
  std::function<void(GameObject*)> expectEnd;
};

TEST_F(TweenTest, EveryKindLandsExactlyOnItsEndValueAtItsEndTime) {
  // Start and end values are chosen so that start + (end - start) * 1 misses the end in single
  // precision (7.1 -> -3.3 gives -3.2999997): an end reached by arithmetic alone would show.
  static Vec2 value2;
  // Static so that the getters and setters below can reach them without capturing anything.
  static float value1;
  static Color colour;
  const Vec3 waypoints[] = {{10, 20, 0}, {40, -5, 3}};
  const std::vector<EndCase> cases = {
      {"localMove", [](GameObject* o) { return localMove(o, {-3.3f, 1.1f, 1.1f}, 1); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition, (Vec3{-3.3f, 1.1f, 1.1f})); }},
      {"localMoveX keeps y and z", [](GameObject* o) { return localMoveX(o, -3.3f, 1); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition, (Vec3{-3.3f, 9.7f, 9.7f})); }},
      {"localMoveY", [](GameObject* o) { return localMoveY(o, 1.1f, 1); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition, (Vec3{7.1f, 1.1f, 9.7f})); }},
      {"localMoveZ", [](GameObject* o) { return localMoveZ(o, 1.1f, 1); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition, (Vec3{7.1f, 9.7f, 1.1f})); }},
      {"move (world, under a moved parent)", [](GameObject* o) { return move(o, {100, 200, 0}, 1); },
       [](GameObject* o) { expectNear(o->worldPosition(), {100, 200, 0}, 1e-4f); }},
      {"moveX (world)", [](GameObject* o) { return moveX(o, 30, 1); },
       [](GameObject* o) { EXPECT_NEAR(o->worldPosition().x, 30, 1e-4f); }},
      {"scale", [](GameObject* o) { return scale(o, {1.1f, -3.3f, 1.1f}, 1); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localScale, (Vec3{1.1f, -3.3f, 1.1f})); }},
      {"uniform scale", [](GameObject* o) { return scale(o, 1.1f, 1); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localScale, (Vec3{1.1f, 1.1f, 1.1f})); }},
      {"scaleX keeps y and z", [](GameObject* o) { return scaleX(o, 1.1f, 1); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localScale, (Vec3{1.1f, 7.1f, 9.7f})); }},
      {"localRotate", [](GameObject* o) { return localRotate(o, {0, 0, 90}, 1); },
       [](GameObject* o) { EXPECT_NEAR(o->transform().localRotation.eulerZ(), 90, 1e-3f); }},
      {"localPath linear", [&](GameObject* o) { return localPath(o, waypoints, 1); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition, (Vec3{40, -5, 3})); }},
      {"localPath Catmull-Rom", [&](GameObject* o) { return localPath(o, waypoints, 1, PathType::CatmullRom, 10); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition, (Vec3{40, -5, 3})); }},
      {"shakePosition ends where it began", [](GameObject* o) { return shakePosition(o, 1, 10.f, 10, 90); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition, (Vec3{7.1f, 9.7f, 9.7f})); }},
      {"float value", [](GameObject*) { return to([] { return value1; }, [](float v) { value1 = v; }, 1.1f, 1); },
       [](GameObject*) { EXPECT_EQ(value1, 1.1f); }},
      {"Vec2 value",
       [](GameObject*) { return to([] { return value2; }, [](Vec2 v) { value2 = v; }, Vec2{-3.3f, 1.1f}, 1); },
       [](GameObject*) { EXPECT_EQ(value2, (Vec2{-3.3f, 1.1f})); }},
      {"colour value",
       [](GameObject*) { return to([] { return colour; }, [](Color c) { colour = c; }, Color{0.68f, 0, 0, 1}, 1); },
       [](GameObject*) { EXPECT_EQ(colour, (Color{0.68f, 0, 0, 1})); }},
  };
  GameObject* parent = world.createObject("parent");
  // The offset makes world and local positions differ: the world target (100, 200, 0) is local
  // (140, 185, 0). A tween that mixed the two up would miss.
  parent->transform().localPosition = {-40, 15, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = parent->createChild("o");
    o->transform().localPosition = {7.1f, 9.7f, 9.7f};
    o->transform().localScale = {9.7f, 7.1f, 9.7f};
    // The values outlive each case, so they are reset here; otherwise a case could begin on the
    // end value it is meant to reach.
    value1 = 9.7f;
    value2 = {7.1f, 9.7f};
    colour = {1, 1, 1, 1};
    TweenHandle t = c.make(o);
    bool done = false;
    t.onComplete([&] { done = true; });
    start();
    seconds(59.f / 60);
    EXPECT_FALSE(done) << "one frame before the end";
    frames(1);
    EXPECT_TRUE(done);
    c.expectEnd(o);
    EXPECT_FALSE(t.isActive()) << "finished tweens are killed";
    // Two more frames show that nothing writes to the value once the tween has finished.
    frames(2);
    c.expectEnd(o);
    o->destroy();
    frames(1);
  }
}

// ---- timing, easing, start values ----

TEST_F(TweenTest, DefaultEaseIsOutQuadAndANamedEaseIsUsed) {
  GameObject* b = world.createObject("b");
  localMoveX(obj, 100, 1);
  localMoveX(b, 100, 1).ease(Ease::InOutSine);
  start();
  seconds(0.25f);
  // OutQuad gives 0.4375 at a quarter of the time, so this object is at 43.75 while the InOutSine
  // one is only at 14.64.
  EXPECT_NEAR(obj->transform().localPosition.x, 100 * evaluate(Ease::OutQuad, 0.25f), 1e-3f);
  EXPECT_NEAR(b->transform().localPosition.x, 14.64466f, 1e-3f);
  seconds(0.25f);
  EXPECT_NEAR(obj->transform().localPosition.x, 75, 1e-3f);
}

TEST_F(TweenTest, StartValueIsReadOnTheFirstTickNotWhenTheTweenIsMade) {
  // A stone's enable hook starts a shrink; the shot then sets its scale to 10 in the same frame.
  obj->transform().localScale = {1, 1, 1};
  scale(obj, 0.6f, 2).ease(Ease::Linear);
  obj->transform().localScale = {10, 10, 10};
  start();
  // The tick at progress 0 writes the start value it has just read, 10, so the object does not
  // jump.
  EXPECT_EQ(obj->transform().localScale.x, 10);
  seconds(1);
  // Half way from 10 to 0.6 is 5.3. A start read when the tween was made, 1, would give 0.8
  // instead.
  EXPECT_NEAR(obj->transform().localScale.x, 5.3f, 1e-3f);
}

TEST_F(TweenTest, DelayHoldsTheStartUntilItHasPassed) {
  obj->transform().localPosition = {0, 0, 0};
  bool started = false;
  localMoveX(obj, 10, 1).delay(0.5f).ease(Ease::Linear).onStart([&] { started = true; });
  start();
  seconds(0.25f);
  obj->transform().localPosition.x = 4;  // moved while waiting: the tween starts from here
  seconds(0.25f);
  EXPECT_TRUE(started);
  // After exactly half a second the delay is over and the tween stands at progress 0, on the
  // position it has just read. From there it covers 6 units, so half a second later x is 7.
  EXPECT_NEAR(obj->transform().localPosition.x, 4, 1e-4f);
  seconds(0.5f);
  EXPECT_NEAR(obj->transform().localPosition.x, 7, 1e-3f);
  seconds(0.5f);
  EXPECT_EQ(obj->transform().localPosition.x, 10);
}

TEST_F(TweenTest, ScaledTimeStopsWithTheTimeScaleButUnscaledTweensGoOn) {
  GameObject* b = world.createObject("b");
  localMoveX(obj, 10, 1).ease(Ease::Linear);
  localMoveX(b, 10, 1).ease(Ease::Linear).unscaled();
  start();
  // Frames go on at a time scale of 0, but they add no scaled time.
  world.time().setTimeScale(0);
  seconds(0.5f);
  EXPECT_EQ(obj->transform().localPosition.x, 0);
  EXPECT_NEAR(b->transform().localPosition.x, 5, 1e-3f);
  world.time().setTimeScale(2);
  // A quarter of a second at double speed is half a second of scaled time, which brings x to 5.
  seconds(0.25f);
  EXPECT_NEAR(obj->transform().localPosition.x, 5, 1e-3f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  obj->transform().localPosition = {3, 4, 0};
  // The offset is added to the start on each axis: 3 + 10 = 13 and 4 - 1 = 3.
  localMove(obj, {10, -1, 0}, 0.5f).relative();
  start();
  seconds(0.5f);
  EXPECT_EQ(obj->transform().localPosition, (Vec3{13, 3, 0}));
}

TEST_F(TweenTest, SnappingRoundsPositions) {
  localMoveX(obj, 10, 1).ease(Ease::Linear).snapping();
  start();
  // 21 frames, so the linear value is 3.5 and the written one must already be whole, not only the
  // end value.
  seconds(0.35f);
  EXPECT_EQ(obj->transform().localPosition.x, 4);  // 3.5 rounds away from zero
}

// ---- rotation ----

TEST_F(TweenTest, RotateTakesTheShortestWayAcrossZero) {
  obj->transform().localRotation = Quat::fromEulerZ(350);
  localRotate(obj, {0, 0, 10}, 1).ease(Ease::Linear);
  start();
  seconds(0.5f);
  float z = obj->transform().localRotation.eulerZ();
  // Angles wrap, so a hair below 360 is as close to 0 as a hair above it, and either is accepted.
  EXPECT_TRUE(z < 0.01f || z > 359.99f) << z;  // through 0, not through 180
  seconds(0.5f);
  EXPECT_NEAR(obj->transform().localRotation.eulerZ(), 10, 1e-3f);
}

TEST_F(TweenTest, RotateBeyond360TurnsTheFullAngleAsked) {
  // A wheel at 10 degrees told to go to its angle - 359: almost a whole turn clockwise.
  obj->transform().localRotation = Quat::fromEulerZ(10);
  rotate(obj, {0, 0, 10 - 359.f}, 1, RotateMode::Beyond360).ease(Ease::Linear);
  start();
  seconds(0.25f);
  // The turn runs from 10 down to -349, and the angle is read back as its positive equivalent. A
  // quarter of the way is 10 - 89.75 = -79.75, read as 280.25; half way is -169.5, read as 190.5;
  // the end reads as 11.
  EXPECT_NEAR(obj->transform().localRotation.eulerZ(), 10 - 359.f / 4 + 360, 1e-2f);
  seconds(0.25f);
  EXPECT_NEAR(obj->transform().localRotation.eulerZ(), 190.5f, 1e-2f);
  seconds(0.5f);
  EXPECT_NEAR(obj->transform().localRotation.eulerZ(), 11, 1e-2f);
  // Shortest would have turned one degree the other way instead.
}

TEST_F(TweenTest, WorldRotationAccountsForTheParent) {
  GameObject* parent = world.createObject("parent");
  parent->transform().localRotation = Quat::fromEulerZ(30);
  GameObject* child = parent->createChild("child");
  rotate(child, {0, 0, 90}, 0.5f);
  start();
  seconds(0.5f);
  EXPECT_NEAR(child->worldRotation().eulerZ(), 90, 1e-3f);
  // The parent already turns by 30, so a world angle of 90 leaves 60 for the child itself.
  EXPECT_NEAR(child->transform().localRotation.eulerZ(), 60, 1e-3f);
}

TEST_F(TweenTest, RotateAboutXForATilt) {
  localRotate(obj, {20, 0, 0}, 0.2f);
  start();
  seconds(0.2f);
  Vec3 e = obj->transform().localRotation.euler();
  EXPECT_NEAR(e.x, 20, 1e-3f);
  // The angle about z may read as 0 or as just under 360. Adding 0.5 before taking the remainder
  // brings both close to 0.5.
  EXPECT_NEAR(std::fmod(e.z + 0.5f, 360.f), 0.5f, 1e-3f);
}

// ---- loops ----

TEST_F(TweenTest, YoyoLoopsReturnToTheStart) {
  obj->transform().localPosition = {0, 10, 0};
  int steps = 0;
  bool done = false;
  localMoveY(obj, -70, 1).loops(2, LoopType::Yoyo).onStepComplete([&] { ++steps; }).onComplete([&] { done = true; });
  start();
  seconds(1);
  EXPECT_EQ(obj->transform().localPosition.y, -70);
  seconds(0.5f);
  // Going back, the curve is read in reverse: 1 - 0.75 leaves a quarter of 80, so y is -50. Easing
  // the return as a new movement would give -10.
  EXPECT_NEAR(obj->transform().localPosition.y, -70 + 80 * (1 - evaluate(Ease::OutQuad, 0.5f)), 1e-3f)
      << "the way back retraces the curve";
  seconds(0.5f);
  EXPECT_TRUE(done);
  // Only the turn between the loops counts as a step; the end of the last loop is reported by
  // onComplete.
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(obj->transform().localPosition, (Vec3{0, 10, 0}));
}

TEST_F(TweenTest, RestartLoopsJumpBackToTheStartEachLoop) {
  localMoveX(obj, 10, 1).loops(3).ease(Ease::Linear);
  start();
  seconds(1.5f);
  EXPECT_NEAR(obj->transform().localPosition.x, 5, 1e-3f);
  seconds(1.5f);
  // The last loop stays on its end value and does not jump back to the start.
  EXPECT_EQ(obj->transform().localPosition.x, 10);
}

TEST_F(TweenTest, EndlessYoyoKeepsGoingAndCompletesToTheEndOfTheRunningLoop) {
  TweenHandle t = localMoveY(obj, -70, 1).loops(-1, LoopType::Yoyo).ease(Ease::InOutSine);
  // An endless tween has no total length, and -1 stands for that.
  EXPECT_EQ(t.totalDuration(), -1);
  start();
  seconds(20);
  EXPECT_TRUE(t.isPlaying());
  EXPECT_NEAR(obj->transform().localPosition.y, 0, 1e-4f) << "an even number of loops is back at the start";
  seconds(1.5f);
  EXPECT_NEAR(obj->transform().localPosition.y, -35, 1e-2f);
  // Without a last loop to jump to, completing uses the end of the loop now running. Counting from
  // 0, loop 20 went down from 20 to 21 s, and loop 21 is on its way back up.
  t.complete();  // loop 21 runs backwards: its end is the start value
  EXPECT_EQ(obj->transform().localPosition.y, 0);
  EXPECT_FALSE(t.isActive());
}

// ---- kill, complete, callbacks ----

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueWhereItWas) {
  bool completed = false, killed = false;
  TweenHandle t = localMoveX(obj, 100, 1).ease(Ease::Linear).onComplete([&] { completed = true; }).onKill([&] {
    killed = true;
  });
  start();
  seconds(0.5f);
  const float x = obj->transform().localPosition.x;
  EXPECT_NEAR(x, 50, 1e-3f);
  t.kill();
  EXPECT_FALSE(t.isActive());
  // Checked before another frame, so onKill has to run inside kill() itself.
  EXPECT_TRUE(killed);
  seconds(1);
  // Compared exactly with the value saved before the kill, so even one late write would show.
  EXPECT_EQ(obj->transform().localPosition.x, x);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndCompletes) {
  bool completed = false;
  TweenHandle t = localMoveX(obj, 100, 1).onComplete([&] { completed = true; });
  start();
  seconds(0.2f);
  // Passing true turns the kill into a completion: the end value is written and onComplete runs
  // before the call returns.
  t.kill(true);
  EXPECT_EQ(obj->transform().localPosition.x, 100);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, AutoKillOffKeepsAFinishedTweenThatCanRestart) {
  TweenHandle t = localMoveX(obj, 10, 0.5f).autoKill(false).ease(Ease::Linear);
  start();
  seconds(1);
  // Finished but kept: the handle is still active and complete, yet no longer playing.
  EXPECT_TRUE(t.isActive());
  EXPECT_TRUE(t.isComplete());
  EXPECT_FALSE(t.isPlaying());
  t.restart();
  EXPECT_EQ(obj->transform().localPosition.x, 0) << "back to the start value it read first";
  start();
  seconds(0.25f);
  EXPECT_NEAR(obj->transform().localPosition.x, 5, 1e-3f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  TweenHandle t = localMoveX(obj, 10, 1).ease(Ease::Linear);
  start();
  seconds(0.25f);
  t.pause();
  EXPECT_FALSE(t.isPlaying());
  seconds(1);
  EXPECT_NEAR(obj->transform().localPosition.x, 2.5f, 1e-3f);
  t.play();
  seconds(0.25f);
  // The second spent paused does not count, so only half a second has been played.
  EXPECT_NEAR(obj->transform().localPosition.x, 5, 1e-3f);
}

TEST_F(TweenTest, OnCompleteCanChainTheNextTweenForAnEndlessPulse) {
  // Two 1 s scale tweens, each started by the other's completion.
  std::vector<float> reached;
  std::function<void()> grow, shrink;
  // Each function refers to the other, so both variables are declared before either is assigned.
  grow = [&] { scale(obj, 1.2f, 1).onComplete([&] { reached.push_back(obj->transform().localScale.x); shrink(); }); };
  shrink = [&] { scale(obj, 1.0f, 1).onComplete([&] { reached.push_back(obj->transform().localScale.x); grow(); }); };
  grow();
  start();
  // Four tweens of 1 s need 240 frames. The extra 0.1 s leaves six frames for any lost between one
  // tween and the next, and is far too short for a fifth completion.
  seconds(4.1f);
  EXPECT_THAT(reached, ElementsAre(1.2f, 1.0f, 1.2f, 1.0f));
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
  engine::LogCapture log;
  bool other = false;
  // The error text has to reach the log, and the other tween, due in the same frame, must still
  // complete.
  localMoveX(obj, 1, 0.1f).onComplete([] { throw std::runtime_error("bad cell"); });
  GameObject* b = world.createObject("b");
  localMoveX(b, 1, 0.1f).onComplete([&] { other = true; });
  start();
  seconds(0.1f);
  EXPECT_TRUE(log.contains("bad cell", engine::LogLevel::Error));
  EXPECT_TRUE(other);
}

// ---- lifetime ----

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedMidwayNeverTouchesItAgain) {
  bool completed = false, killed = false;
  TweenHandle t = localMoveX(obj, 100, 1).onComplete([&] { completed = true; }).onKill([&] { killed = true; });
  GameObject* other = world.createObject("other");
  localMoveX(other, 100, 1).ease(Ease::Linear);
  start();
  seconds(0.5f);
  obj->destroy();
  // Cleared so that the rest of the test can't use the destroyed object by accident.
  obj = nullptr;
  seconds(1);  // under the sanitizer build a write to the freed object would fail here
  EXPECT_FALSE(t.isActive());
  EXPECT_FALSE(completed);
  EXPECT_FALSE(killed) << "dying with the target is silent";
  EXPECT_EQ(other->transform().localPosition.x, 100) << "others are untouched";
}

TEST_F(TweenTest, ALinkedValueTweenDiesWithItsLink) {
  float value = 0;
  auto* owner = obj->addComponent<Owner>();
  // A value tween has no object to watch, so the link is what ties its life to the component.
  TweenHandle t = to([&] { return value; }, [&](float v) { value = v; }, 10, 1).ease(Ease::Linear).link(owner);
  start();
  seconds(0.5f);
  owner->destroy();
  seconds(0.1f);
  // Saved after a few frames, so the test does not depend on the exact frame in which the tween
  // stops.
  const float held = value;
  seconds(1);
  EXPECT_EQ(value, held);
  EXPECT_FALSE(t.isActive());
}

// A puzzle's ending hides its panel and still has timed steps to run: hiding the object stops its
// component's routines, but its delayed calls and owned tweens run on until the component goes.
TEST_F(TweenTest, OnAHiddenObjectRoutinesStopWhileDelayedCallsAndTweensGoOn) {
  std::vector<std::string> journal;
  auto note = [&](std::string what) {
    // Adds the frame number to each entry, which shows when something ran as well as in what
    // order.
    return [this, &journal, what] { journal.push_back(what + "@" + std::to_string(world.time().frameCount())); };
  };
  auto* owner = obj->addComponent<Owner>();
  // Captures nothing and takes its callback as a parameter, which the coroutine keeps as its own
  // copy. Captured values would belong to the lambda object and not to the coroutine.
  auto routine = [](std::function<void()> done) -> engine::Routine {
    co_await engine::wait::seconds(0.5f);
    done();
  };
  engine::RoutineHandle r = owner->startRoutine(routine(note("routine")));
  owner->invoke("step", 0.5f, note("delayed call"));
  owner->invoke("late", 2, note("late call"));
  Sequence ending = sequence(owner);
  // The move ends at 0.5 s with a callback right after it, and the step at 2 s keeps the sequence
  // alive when the owner is destroyed.
  ending.append(localMoveX(obj, 100, 0.5f)).appendCallback(note("sequence end")).insertCallback(2, note("late step"));

  // Hidden only after everything has been set going, so each kind of work is interrupted while
  // under way.
  obj->setActive(false);
  EXPECT_FALSE(r.running());
  seconds(1);
  // The sequence starts on the first tick, so it is one frame behind the delayed call.
  EXPECT_THAT(journal, ElementsAre("delayed call@30", "sequence end@31"));
  EXPECT_EQ(obj->transform().localPosition.x, 100);
  EXPECT_TRUE(owner->isInvoking("late"));

  // They still end with the component.
  owner->destroy();
  seconds(2);
  // The late call and the late step were due at about 2 s, inside this wait, but the component was
  // destroyed at about 1 s.
  EXPECT_THAT(journal, ElementsAre("delayed call@30", "sequence end@31"));
  EXPECT_FALSE(ending.isActive());
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatObjectsTweens) {
  GameObject* b = world.createObject("b");
  localMoveX(obj, 10, 1);
  scale(obj, 2, 1);
  TweenHandle keep = localMoveX(b, 10, 1);
  EXPECT_TRUE(isTweening(obj));
  // Returns how many tweens it stopped. They count even though no tick has started them yet.
  EXPECT_EQ(killTweensOf(obj), 2);
  EXPECT_FALSE(isTweening(obj));
  EXPECT_TRUE(keep.isActive());
  start();
  EXPECT_EQ(activeTweenCount(), 1);
}

TEST_F(TweenTest, AHandleToARecycledTweenStaysInactive) {
  TweenHandle old = localMoveX(obj, 10, 1);
  old.kill();
  start();  // releases the slot
  GameObject* b = world.createObject("b");
  TweenHandle fresh = localMoveX(b, 10, 1).ease(Ease::Linear);
  EXPECT_FALSE(old.isActive());
  EXPECT_FALSE(old == fresh);
  old.kill();
  // Both calls go through the stale handle and must not reach the new tween, even if that took
  // over the old slot. At half time InBack would put x near -0.88, while the untouched linear
  // tween is at 5.
  old.ease(Ease::InBack);
  start();
  seconds(0.5f);
  EXPECT_TRUE(fresh.isActive());
  EXPECT_NEAR(b->transform().localPosition.x, 5, 1e-3f);
}

// Uses no fixture, because the world has to be destroyed while the handle is still in scope.
TEST(TweenLifetime, HandlesOutlivingTheirWorldReadInactive) {
  TweenHandle t;
  {
    engine::World world;
    t = localMoveX(world.createObject("o"), 1, 1);
    EXPECT_TRUE(t.isActive());
  }
  EXPECT_FALSE(t.isActive());
  t.kill();  // harmless
  // Reading through a handle whose world is gone gives 0 and does not touch freed memory.
  EXPECT_EQ(t.duration(), 0);
}

TEST_F(TweenTest, NullTargetsGiveAnInactiveHandleAndAnError) {
  engine::LogCapture log;
  // The calls chained to an inactive handle do nothing, so callers don't have to check the target
  // before setting options.
  TweenHandle t = localMove(nullptr, {1, 1, 0}, 1).ease(Ease::Linear).onComplete([] {});
  EXPECT_FALSE(t.isActive());
  EXPECT_TRUE(log.contains("no target", engine::LogLevel::Error));
}

// ---- shake ----

TEST_F(TweenTest, ShakeUsesTheCosmeticStreamStaysWithinStrengthAndEndsOnTheStart) {
  test::ScriptedRandom rng;
  // Queues 0, 0.7, 0.4, 0.1 and so on: spread out, repeatable and always below 1.
  for (int i = 0; i < 40; ++i) rng.queueFloat(static_cast<float>((i * 7) % 10) / 10.f);
  // In place before the shake is made, so that its angles come from the scripted values.
  engine::ScopedCosmeticRandom use(rng);
  obj->transform().localPosition = {100, 50, 0};
  shakePosition(obj, 2, 10.f, 10, 90, false, true);
  start();
  float largest = 0;
  // Covers all but the last of the 120 frames, since that one lands back on the start.
  for (int f = 0; f < 119; ++f) {
    frames(1);
    Vec3 p = obj->transform().localPosition;
    EXPECT_EQ(p.z, 0);
    largest = std::max(largest, std::hypot(p.x - 100, p.y - 50));
  }
  EXPECT_LE(largest, 10.0001f);
  // Without a lower bound, a shake that never moved the object would pass.
  EXPECT_GT(largest, 5.f);
  frames(1);
  EXPECT_EQ(obj->transform().localPosition, (Vec3{100, 50, 0}));
  ASSERT_FALSE(rng.requests().empty()) << "the angles are drawn from the cosmetic stream";
  for (const auto& r : rng.requests()) EXPECT_EQ(r, test::floatRange(0, 1));
}

TEST_F(TweenTest, ShakeRotationAndScaleReturnToTheirStart) {
  obj->transform().localRotation = Quat::fromEulerZ(30);
  shakeRotation(obj, 0.5f, {0, 0, 15});
  GameObject* b = world.createObject("b");
  b->transform().localScale = {2, 2, 1};
  shakeScale(b, 0.5f, {0.5f, 0.5f, 0});
  start();
  seconds(0.25f);
  // Shows that the scale really moved half way through, so the check at the end means it came
  // back.
  EXPECT_NE(b->transform().localScale, (Vec3{2, 2, 1}));
  seconds(0.25f);
  EXPECT_NEAR(obj->transform().localRotation.eulerZ(), 30, 1e-3f);
  EXPECT_EQ(b->transform().localScale, (Vec3{2, 2, 1}));
}

}  // namespace
}  // namespace tweentest
