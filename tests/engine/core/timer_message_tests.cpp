/*
 * Checks delayed calls and the message queue by scheduling or posting work, ticking a World and
 * comparing a Journal of what ran. Timer entries carry the frame number in which they ran, which
 * turns due times into exact expectations at 60 fps. Both parts cover ordering, cancellation,
 * destroyed owners and callbacks that throw. Work is queued first and runs inside a later tick, so
 * an empty journal before that tick is part of the contract.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/message.h"
#include "engine/core/timer.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::World;
using testing::ElementsAre;
using testing::IsEmpty;

// Each test gets a new fixture. Member order matters: host needs a constructed world, and j is
// declared before world so that it is destroyed after it.
struct TimerTest : testing::Test {
  Journal j;
  World world;
  Host* host = world.createObject("Root")->createChild("host")->addComponent<Host>();
  // The name is copied into the callback, but the frame number is read when the callback runs. A
  // call made in frame 3 therefore writes "show-early@3".
  std::function<void()> note(std::string s) {
    return [this, s] { j.push_back(s + "@" + std::to_string(world.time().frameCount())); };
  }
};

// At 60 fps, 0.05 s is three frames and 0.1 s is six. A second invoke with the same name adds a
// call and does not replace the first; due time outranks scheduling order.
TEST_F(TimerTest, SeveralPendingCallsOfOneNameAllRunInDueOrder) {
  host->invoke("Show", 0.1f, note("show-late"));
  host->invoke("Show", 0.05f, note("show-early"));
  host->invoke("Other", 0.05f, note("other"));  // same due time: after show-early, scheduled later
  EXPECT_TRUE(host->isInvoking("Show"));
  world.runFrames(10);
  EXPECT_THAT(j, ElementsAre("show-early@3", "other@3", "show-late@6"));
  EXPECT_FALSE(host->isInvoking("Show"));
}

// Cancelling matches the owner as well as the name, so "A" on the other host survives. That call
// and "b" are both due in frame 6 and run in the order they were scheduled.
TEST_F(TimerTest, CancelByNameDropsEveryCallOfThatNameOnly) {
  host->invoke("A", 0.05f, note("a1"));
  host->invoke("A", 0.1f, note("a2"));
  host->invoke("B", 0.1f, note("b"));
  auto* other = world.createObject("other")->addComponent<Host>();
  other->invoke("A", 0.1f, note("otherA"));
  host->cancelInvoke("A");
  EXPECT_FALSE(host->isInvoking("A"));
  EXPECT_TRUE(other->isInvoking("A"));
  world.runFrames(10);
  EXPECT_THAT(j, ElementsAre("b@6", "otherA@6"));
}

// The first run comes after 0.05 s, in frame 3, and the following ones 0.1 s or six frames apart,
// in frames 9 and 15. Cancelling inside the third call must also stop the timer from being queued
// again, which the pending count of 0 confirms.
TEST_F(TimerTest, RepeatingTimerRunsEveryIntervalUntilCancelledFromItsOwnCall) {
  int runs = 0;
  host->invokeRepeating("Blink", 0.05f, 0.1f, [&] {
    // Builds a note and calls it at once, so the entry carries the current frame.
    note("blink")();
    if (++runs == 3) host->cancelInvoke("Blink");
  });
  world.runFrames(40);
  EXPECT_THAT(j, ElementsAre("blink@3", "blink@9", "blink@15"));
  EXPECT_EQ(world.timers().pendingCount(), 0u);
}

// The owner is destroyed before the first tick, so even the repeating call with no initial delay
// gets no chance to run.
TEST_F(TimerTest, CallsOfADestroyedOwnerAreDropped) {
  host->invoke("Later", 0.1f, note("never"));
  host->invokeRepeating("Tick", 0, 0.02f, note("never either"));
  host->gameObject()->destroy();
  world.runFrames(10);
  EXPECT_THAT(j, IsEmpty());
  EXPECT_EQ(world.timers().pendingCount(), 0u);
}

// The call is scheduled on the world's timers directly, and only the token ties it to an object.
// Once the target is gone the id is no longer pending, and cancel returns false because nothing is
// left to remove.
TEST_F(TimerTest, TargetTokenMakesACallANoOpOnceItsObjectIsGone) {
  GameObject* target = world.createObject("target");
  engine::TimerOptions options;
  options.target = target->handle().token();
  engine::TimerId id = world.timers().schedule(0.1f, note("tween callback"), options);
  EXPECT_TRUE(world.timers().isPending(id));
  target->destroy();
  world.runFrames(10);
  EXPECT_THAT(j, IsEmpty());
  EXPECT_FALSE(world.timers().isPending(id));
  EXPECT_FALSE(world.timers().cancel(id));
}

TEST_F(TimerTest, TimeScaleZeroHoldsScaledCallsButNotRealTimeOnes) {
  world.time().setTimeScale(0);
  host->invoke("scaled", 0.05f, note("scaled"));
  // The last argument puts this call on unscaled time, so it comes due in frame 3 although scaled
  // time stands still.
  host->invoke("real", 0.05f, note("real"), true);
  world.runFrames(10);
  EXPECT_THAT(j, ElementsAre("real@3"));
  world.time().setTimeScale(1);
  // The scaled call made no progress during the ten frozen frames and still needs its full 0.05 s:
  // 10 + 3 gives frame 13.
  world.runFrames(3);
  EXPECT_THAT(j, ElementsAre("real@3", "scaled@13"));
}

// A call scheduled while callbacks are running is left for the next tick, so a callback that
// schedules itself again with zero delay cannot keep one tick busy forever.
TEST_F(TimerTest, ZeroDelayFromACallbackWaitsForTheNextTick) {
  host->invoke("first", 0, [&] {
    note("first")();
    host->invoke("second", 0, note("second"));
  });
  world.tick();
  world.tick();
  EXPECT_THAT(j, ElementsAre("first@1", "second@2"));
}

TEST_F(TimerTest, CancelById) {
  engine::TimerId id = world.timers().schedule(0.05f, note("x"));
  EXPECT_TRUE(world.timers().cancel(id));
  // The second cancel returns false because the id no longer names a pending call.
  EXPECT_FALSE(world.timers().cancel(id));
  world.runFrames(5);
  EXPECT_THAT(j, IsEmpty());
}

// Both calls are due in frame 3 and the throwing one goes first. The exception is caught around
// that single call, and the log names the owner by its path.
TEST_F(TimerTest, ThrowingCallIsLoggedAndTheOthersRun) {
  engine::LogCapture log;
  host->invoke("bad", 0.05f, [] { throw std::runtime_error("no row"); });
  host->invoke("good", 0.05f, note("good"));
  world.runFrames(4);
  EXPECT_THAT(j, ElementsAre("good@3"));
  EXPECT_TRUE(log.contains("[Root/host] delayed call failed: no row", engine::LogLevel::Error));
}

// ---- messages ----

struct Receiver : engine::Component {
  Journal* out = nullptr;
  void awake() override {
    // The message name is matched as literal text, so a post has to use exactly this spelling to
    // reach the handler.
    addMessageHandler("recieveMessageFromAndroid", [this](const std::string& text) { out->push_back("got " + text); });
  }
};

TEST(MessageQueue, DeliversToTheNamedObjectsHandlerAtTheStartOfTheNextTick) {
  Journal j;
  World world;
  GameObject* o = world.createObject("OshReceive");
  struct Probe : Receiver {
    void update() override { out->push_back("update"); }
  };
  o->addComponent<Probe>()->out = &j;
  world.tick();
  j.clear();
  world.messages().post("OshReceive", "recieveMessageFromAndroid", R"({"type":1,"msg":"ok"})");
  // post only queues: the handler has not been called by the time post returns.
  EXPECT_THAT(j, IsEmpty());
  // The message entry comes before "update", so delivery happens ahead of component updates.
  world.tick();
  EXPECT_THAT(j, ElementsAre(R"(got {"type":1,"msg":"ok"})", "update"));
}

TEST(MessageQueue, MessagesFromAnotherThreadArriveInOrder) {
  Journal j;
  World world;
  auto* r = world.createObject("Bridge")->addComponent<Receiver>();
  r->out = &j;  // the handler reads it when called
  std::thread sender([&] {
    for (int i = 0; i < 3; ++i) world.messages().post("Bridge", "recieveMessageFromAndroid", std::to_string(i));
  });
  // Joining before the tick guarantees that all three posts are queued. The handlers then run
  // inside tick on this thread, so the journal needs no lock.
  sender.join();
  world.tick();
  EXPECT_THAT(j, ElementsAre("got 0", "got 1", "got 2"));
}

// Three of the four posts fail: no such object, no such handler, and a handler that throws. The
// first two log warnings and the third an error, and the last post still arrives.
TEST(MessageQueue, UnknownTargetsAndThrowingHandlersAreLoggedAndDeliveryGoesOn) {
  Journal j;
  World world;
  engine::LogCapture log;
  GameObject* o = world.createObject("Target");
  struct Handlers : engine::Component {
    Journal* out;
    void awake() override {
      addMessageHandler("bad", [](const std::string&) { throw std::runtime_error("bad json"); });
      addMessageHandler("good", [this](const std::string& t) { out->push_back(t); });
    }
  };
  o->addComponent<Handlers>()->out = &j;
  world.messages().post("Nobody", "good", "x");
  world.messages().post("Target", "missing", "x");
  world.messages().post("Target", "bad", "x");
  world.messages().post("Target", "good", "still delivered");
  world.tick();
  EXPECT_THAT(j, ElementsAre("still delivered"));
  EXPECT_TRUE(log.contains("'Nobody'", engine::LogLevel::Warning));
  EXPECT_TRUE(log.contains("no handler for message 'missing'", engine::LogLevel::Warning));
  EXPECT_TRUE(log.contains("[Target] message bad failed: bad json", engine::LogLevel::Error));
}

TEST(MessageQueue, HandlersOfDestroyedComponentsAndInactiveObjectsGetNothing) {
  Journal j;
  World world;
  engine::LogCapture log;
  auto* r = world.createObject("A")->addComponent<Receiver>();
  r->out = &j;
  r->destroy();
  // Lets the deferred destruction finish before the post. Object "A" itself still exists, but its
  // handler is gone.
  world.tick();
  world.messages().post("A", "recieveMessageFromAndroid", "late");
  auto* hidden = world.createObject("B")->addComponent<Receiver>();
  hidden->out = &j;
  // The receiver was created on an active object and switched off later, so its handler has to
  // stop receiving while the object is inactive.
  hidden->gameObject()->setActive(false);
  world.messages().post("B", "recieveMessageFromAndroid", "hidden");
  world.tick();
  EXPECT_THAT(j, IsEmpty());
  EXPECT_TRUE(log.contains("no handler", engine::LogLevel::Warning));
}

// An action queued during delivery does not join the batch being delivered. The outer one runs in
// tick 1 and the nested one in tick 2, after which the queue is empty.
TEST(MessageQueue, RunOnMainThreadAndPostsDuringDeliveryWaitForTheirTurn) {
  Journal j;
  World world;
  world.messages().runOnMainThread([&] {
    j.push_back("action@" + std::to_string(world.time().frameCount()));
    world.messages().runOnMainThread([&] { j.push_back("nested@" + std::to_string(world.time().frameCount())); });
  });
  world.tick();
  world.tick();
  EXPECT_THAT(j, ElementsAre("action@1", "nested@2"));
  EXPECT_EQ(world.messages().pendingCount(), 0u);
}

// The target may be a slash-separated path that starts at a root object, as well as a plain root
// name.
TEST(MessageQueue, PathAddressesANestedObject) {
  Journal j;
  World world;
  auto* r = world.createObject("Root")->createChild("Inner")->addComponent<Receiver>();
  r->out = &j;
  world.messages().post("Root/Inner", "recieveMessageFromAndroid", "deep");
  world.tick();
  EXPECT_THAT(j, testing::Contains("got deep"));
}

}  // namespace
}  // namespace enginetest
