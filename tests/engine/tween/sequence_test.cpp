/*
 * Plays sequences frame by frame in a small world and checks when their tweens and callbacks run.
 * Each test builds a timeline, calls start() for the tick at progress 0, then advances by seconds
 * or frames and looks at positions and at the order of recorded calls. Building has to come before
 * start(), since a sequence refuses changes once it runs. The tests go from placing items on the
 * timeline through loops, killing and completing to nesting and ownership.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "tween_fixture.h"

namespace tweentest {
namespace {

using engine::GameObject;
using engine::Vec3;
using namespace engine::tween;
using testing::ElementsAre;
using testing::IsEmpty;

class SequenceTest : public TweenTest {
 protected:
  // Journal of the callbacks that ran, in order. Tests compare the whole list, so an extra or
  // repeated call fails as surely as a missing one.
  std::vector<std::string> calls;
  // Returns a callback that holds its own copy of the text. Nothing is recorded until the sequence
  // runs it.
  auto note(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
  float x() const { return obj->transform().localPosition.x; }
};

TEST_F(SequenceTest, CallbacksAtZeroAndAtTheEndFireOnceEachInOrder) {
  Sequence s = sequence();
  s.insertCallback(0, note("at 0"))
      .insert(0, localMoveX(obj, 10, 1))
      .insertCallback(1, note("at T"))
      .onComplete(note("complete"));
  EXPECT_THAT(calls, IsEmpty()) << "nothing fires at creation";
  start();
  EXPECT_THAT(calls, ElementsAre("at 0"));
  // 59 frames after the tick at progress 0, so the timeline is one frame short of its end at 1 s.
  seconds(59.f / 60);
  EXPECT_THAT(calls, ElementsAre("at 0"));
  frames(1);
  EXPECT_THAT(calls, ElementsAre("at 0", "at T", "complete"));
  seconds(1);
  // Another second adds nothing: a finished sequence neither repeats its callbacks nor stays
  // active.
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, CallbacksAtFixedSecondsFireInTheFrameThatReachesThem) {
  // At 50 frames a second the delta is 0.0199999996 in single precision: five of them fall a hair
  // short of 0.1 s, and the callback must not slip to the sixth frame.
  world.time().setFrameRate(50);
  std::vector<int> frameOf;
  int frame = 0;
  Sequence s = sequence();
  // The time 0.5 is there twice to show that callbacks sharing a moment all run.
  for (float at : {0.1f, 0.5f, 0.5f, 2.0f}) s.insertCallback(at, [&] { frameOf.push_back(frame); });
  start();
  // The callbacks read this loop variable by reference, so each one records the frame being run.
  // At 50 frames a second, 0.1 s is frame 5, 0.5 s is frame 25 and 2 s is frame 100.
  for (frame = 1; frame <= 110; ++frame) frames(1);
  EXPECT_THAT(frameOf, ElementsAre(5, 25, 25, 100));
}

TEST_F(SequenceTest, AppendJoinAndIntervalsPlaceTweensOnTheTimeline) {
  GameObject* b = world.createObject("b");
  float seenAtCallback = -1;
  Sequence s = sequence();
  // The move and the joined scale take 0 to 1 s, the interval 1 to 1.5 s, the callback sits at 1.5
  // s, and the second move fills 1.5 to 2.5 s.
  s.append(localMoveX(obj, 10, 1).ease(Ease::Linear))
      .join(scale(b, 2, 1).ease(Ease::Linear))
      .appendInterval(0.5f)
      .appendCallback([&] { seenAtCallback = x(); })
      .append(localMoveX(obj, 0, 1).ease(Ease::Linear));
  EXPECT_FLOAT_EQ(s.duration(), 2.5f);
  start();
  seconds(0.5f);
  EXPECT_NEAR(x(), 5, 1e-3f);
  EXPECT_NEAR(b->transform().localScale.x, 1.5f, 1e-3f) << "joined: runs alongside";
  seconds(0.9f);
  EXPECT_EQ(x(), 10) << "the interval holds";
  // Still the initial -1: at 1.4 s the callback is not yet due.
  EXPECT_EQ(seenAtCallback, -1);
  seconds(0.1f);
  EXPECT_EQ(seenAtCallback, 10);
  seconds(0.5f);
  EXPECT_NEAR(x(), 5, 1e-3f) << "the second move starts from where the first ended";
  seconds(0.5f);
  EXPECT_EQ(x(), 0);
}

TEST_F(SequenceTest, InsertAtTimeAndPrepend) {
  Sequence s = sequence();
  // Prepending shifts what is already there: the insert at 1 s moves to 1.5 s, and the callback
  // then goes in at 0. At 2 s the move is therefore half done.
  s.insert(1, localMoveX(obj, 10, 1).ease(Ease::Linear)).prependInterval(0.5f).prependCallback(note("first"));
  start();
  EXPECT_THAT(calls, ElementsAre("first"));
  seconds(1.4f);
  EXPECT_EQ(x(), 0) << "inserted at 1 s, pushed back by half a second";
  seconds(0.6f);
  EXPECT_NEAR(x(), 5, 1e-3f);
}

TEST_F(SequenceTest, ALongFrameRunsCallbacksAndTweensInTimeOrder) {
  // The fixture's seconds() counts 60 frames a second, so this test has to use frames(). The first
  // frame covers both 0.25 s and 0.4 s.
  world.time().setFrameRate(2);  // half a second a frame
  std::vector<float> seen;
  Sequence s = sequence();
  s.append(localMoveX(obj, 10, 1).ease(Ease::Linear))
      .insertCallback(0.25f, [&] { seen.push_back(x()); })
      .insertCallback(0.4f, [&] { seen.push_back(x()); })
      .append(localMoveX(obj, 20, 1).ease(Ease::Linear))
      .insertCallback(1.1f, [&] { seen.push_back(x()); });
  start();
  frames(3);
  // Each callback sees the tweens as they stand at its own time, not at the frame's end.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 2.5f, 1e-3f);
  EXPECT_NEAR(seen[1], 4.f, 1e-3f);
  EXPECT_NEAR(seen[2], 11.f, 1e-3f);
  EXPECT_NEAR(x(), 15, 1e-3f);
}

TEST_F(SequenceTest, EndlessYoyoSequenceBobsBetweenStartAndEnd) {
  obj->transform().localPosition = {0, 20, 0};
  Sequence s = sequence();
  s.append(localMoveY(obj, -70, 1)).loops(-1, LoopType::Yoyo);
  start();
  seconds(1);
  EXPECT_EQ(obj->transform().localPosition.y, -70);
  seconds(1);
  EXPECT_NEAR(obj->transform().localPosition.y, 20, 1e-3f);
  seconds(0.5f);
  // At 2.5 s the third loop is half way forward again. OutQuad gives 0.75 there, so y is 20 - 67.5
  // = -47.5.
  EXPECT_NEAR(obj->transform().localPosition.y, 20 - 90 * evaluate(Ease::OutQuad, 0.5f), 1e-3f);
  seconds(60);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(SequenceTest, RestartLoopsReplayTweensAndCallbacksEachLoop) {
  Sequence s = sequence();
  s.insertCallback(0, note("0")).append(localMoveX(obj, 10, 1).ease(Ease::Linear)).appendCallback(note("T"));
  s.loops(3).onStepComplete(note("step")).onComplete(note("done"));
  start();
  seconds(1.5f);
  EXPECT_NEAR(x(), 5, 1e-3f) << "the second loop starts again from the first start value";
  seconds(1.5f);
  // Three loops give only two "step" entries, because the last loop reports completion instead.
  EXPECT_THAT(calls, ElementsAre("0", "T", "step", "0", "T", "step", "0", "T", "done"));
  EXPECT_EQ(x(), 10);
}

TEST_F(SequenceTest, KillWithoutCompletingStopsTweensWhereTheyAreAndSkipsLaterCallbacks) {
  Sequence s = sequence();
  s.insert(0, localMoveX(obj, 10, 1).ease(Ease::Linear)).insertCallback(0.8f, note("late")).onComplete(note("done"));
  start();
  seconds(0.5f);
  s.kill();
  seconds(1);
  EXPECT_NEAR(x(), 5, 1e-3f);
  // Neither the callback at 0.8 s nor onComplete runs after the kill.
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(SequenceTest, KillWithCompletingRunsWhatIsLeftInOrder) {
  Sequence s = sequence();
  s.insertCallback(0.8f, note("0.8"))
      .insertCallback(0.2f, note("0.2"))
      .insert(0, localMoveX(obj, 10, 1))
      .appendCallback(note("end"))
      .onComplete(note("done"));
  start();
  seconds(0.5f);
  EXPECT_THAT(calls, ElementsAre("0.2"));
  // Runs what remains at once, without another frame. The callbacks go in time order, not in the
  // order they were inserted, and the one at 0.2 s is not repeated.
  s.complete();
  EXPECT_THAT(calls, ElementsAre("0.2", "0.8", "end", "done"));
  EXPECT_EQ(x(), 10);
}

TEST_F(SequenceTest, ATypingLikeTweenKilledMidwayLeavesTheRestOfTheSequenceRunning) {
  TweenHandle typing = localMoveX(obj, 10, 1).ease(Ease::Linear);
  Sequence s = sequence();
  // The handle stays usable after the insert, so one tween can be stopped from outside while the
  // timeline still reaches its callback at 2 s.
  s.insert(0, typing).insertCallback(2, note("fade"));
  start();
  seconds(0.5f);
  typing.kill();
  EXPECT_FALSE(typing.isActive());
  seconds(2);
  EXPECT_NEAR(x(), 5, 1e-3f);
  EXPECT_THAT(calls, ElementsAre("fade"));
}

TEST_F(SequenceTest, ATweenWhoseTargetIsDestroyedStopsButTheSequenceGoesOn) {
  GameObject* doomed = world.createObject("doomed");
  Sequence s = sequence();
  // The appended callback sits at 1 s, the end of both moves, and is still reached although one of
  // them lost its target.
  s.insert(0, localMoveX(doomed, 10, 1)).insert(0, localMoveX(obj, 10, 1).ease(Ease::Linear)).appendCallback(note("end"));
  start();
  seconds(0.5f);
  doomed->destroy();
  seconds(1);
  EXPECT_EQ(x(), 10);
  EXPECT_THAT(calls, ElementsAre("end"));
}

TEST_F(SequenceTest, ALinkedSequenceDiesSilentlyWithItsOwner) {
  GameObject* panel = world.createObject("panel");
  auto* owner = panel->addComponent<Owner>();
  Sequence s = sequence(owner);
  s.insertCallback(0.5f, note("0.5")).insertCallback(1, note("1")).onKill(note("killed"));
  start();
  seconds(0.6f);
  panel->destroy();
  seconds(1);
  // Unlike an explicit kill, death through the link skips onKill too, so no callback runs for an
  // owner that is gone.
  EXPECT_THAT(calls, ElementsAre("0.5"));
  EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
  Sequence s = sequence();
  s.insertCallback(0.5f, [&] {
     calls.push_back("first");
     // The second callback is due at the same moment and must still be skipped, so the sequence
     // has to notice the kill between two callbacks.
     s.kill();
   })
      .insertCallback(0.5f, note("second"))
      .insertCallback(1, note("later"));
  start();
  seconds(2);
  EXPECT_THAT(calls, ElementsAre("first"));
}

TEST_F(SequenceTest, ACallbackMayCompleteItsOwnSequence) {
  Sequence s = sequence();
  s.insertCallback(0.5f, [&] {
     calls.push_back("first");
     // Completing from inside a callback must not run that callback again; it carries on with the
     // later ones and then onComplete.
     s.complete();
   })
      .insertCallback(1, note("later"))
      .onComplete(note("done"));
  start();
  seconds(0.5f);
  EXPECT_THAT(calls, ElementsAre("first", "later", "done"));
  EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, NestedSequencesPlayOnTheirParentsTimeline) {
  Sequence inner = sequence();
  inner.insertCallback(0, note("inner 0")).append(localMoveX(obj, 10, 1).ease(Ease::Linear)).appendCallback(note("inner end"));
  Sequence outer = sequence();
  // The inner sequence fills 1 to 2 s of the outer one, so its own time 0 falls at 1 s. At 2 s its
  // end callback runs before the outer one.
  outer.appendInterval(1).append(inner).appendCallback(note("outer end"));
  EXPECT_FLOAT_EQ(outer.duration(), 2);
  start();
  seconds(0.5f);
  EXPECT_THAT(calls, IsEmpty());
  seconds(1);
  EXPECT_THAT(calls, ElementsAre("inner 0"));
  EXPECT_NEAR(x(), 5, 1e-3f);
  seconds(0.5f);
  EXPECT_THAT(calls, ElementsAre("inner 0", "inner end", "outer end"));
}

TEST_F(SequenceTest, YoyoOfAParentPlaysANestedSequenceBackwards) {
  Sequence inner = sequence();
  inner.append(localMoveX(obj, 10, 1).ease(Ease::Linear)).append(localMoveX(obj, 30, 1).ease(Ease::Linear));
  Sequence outer = sequence();
  // The first pass takes 2 s. At 2.25 s the inner sequence is back at 1.75 s, three quarters
  // through the move from 10 to 30, so x is 25. At 3.5 s it is at 0.5 s and x is 5.
  outer.append(inner).loops(2, LoopType::Yoyo);
  start();
  seconds(1.5f);
  EXPECT_NEAR(x(), 20, 1e-3f);
  seconds(0.75f);
  EXPECT_NEAR(x(), 25, 1e-3f) << "on the way back through the second move";
  seconds(1.25f);
  EXPECT_NEAR(x(), 5, 1e-3f) << "and back through the first";
  seconds(0.5f);
  EXPECT_EQ(x(), 0);
}

TEST_F(SequenceTest, RestartingAKeptSequenceReplaysItFromTheStart) {
  Sequence s = sequence();
  // Without autoKill(false) the finished sequence would be gone and there would be nothing to
  // restart.
  s.insertCallback(0, note("0")).append(localMoveX(obj, 10, 1).ease(Ease::Linear)).appendCallback(note("T")).autoKill(false);
  start();
  seconds(1.5f);
  EXPECT_TRUE(s.isComplete());
  s.restart();
  // The value goes back during restart() itself, before any tick.
  EXPECT_EQ(x(), 0);
  start();
  seconds(0.5f);
  EXPECT_NEAR(x(), 5, 1e-3f);
  EXPECT_THAT(calls, ElementsAre("0", "T", "0"));
}

TEST_F(SequenceTest, AnEmptySequenceCompletesOnItsFirstTick) {
  Sequence s = sequence();
  s.onComplete(note("done"));
  start();
  // With no length to play, it still completes once, and does so in the tick, not at creation.
  EXPECT_THAT(calls, ElementsAre("done"));
}

TEST_F(SequenceTest, AStartedSequenceRefusesChangesAndATweenJoinsOnlyOneSequence) {
  engine::LogCapture log;
  TweenHandle t = localMoveX(obj, 10, 1);
  Sequence a = sequence();
  a.append(t);
  Sequence b = sequence();
  // The tween stays with the first sequence, and the second remains empty with a duration of 0.
  b.append(t);
  EXPECT_TRUE(log.contains("already belongs to a sequence", engine::LogLevel::Error));
  EXPECT_FLOAT_EQ(b.duration(), 0);
  start();
  a.appendCallback(note("late"));
  EXPECT_TRUE(log.contains("already started", engine::LogLevel::Error));
  EXPECT_FLOAT_EQ(a.duration(), 1);

  TweenHandle running = localMoveX(world.createObject("c"), 1, 1);
  start();
  Sequence c = sequence();
  c.append(running);
  EXPECT_FLOAT_EQ(c.duration(), 0) << "a tween that already runs on its own stays on its own";
}

TEST_F(SequenceTest, TweensInsideASequenceAreNotTickedOnTheirOwn) {
  TweenHandle t = localMoveX(obj, 10, 1).ease(Ease::Linear);
  Sequence s = sequence();
  s.appendInterval(1).append(t);
  start();
  seconds(0.5f);
  EXPECT_EQ(x(), 0);
  // A nested tween isn't counted by itself; if it were ticked on its own as well, it would move
  // before its place at 1 s.
  EXPECT_EQ(activeTweenCount(), 1) << "only the sequence";
  s.pause();
  EXPECT_FALSE(t.isPlaying());
}

}  // namespace
}  // namespace tweentest
