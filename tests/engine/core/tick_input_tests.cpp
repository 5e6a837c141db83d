/*
 * Advances a World tick by tick and checks the order of the phases inside one tick and how input
 * reaches components. Components and systems append strings to a shared Journal, so a whole frame
 * can be compared as one sequence. The time tests count callbacks under different time scales. The
 * input tests inject events between ticks and then read the state that the next tick publishes, so
 * each injection needs a following tick before its effect can be checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/core/timer.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Input;
using engine::Key;
using engine::Routine;
using engine::Vec2;
using engine::World;
namespace wait = engine::wait;
using testing::ElementsAre;

// Turns each system hook into a journal entry. The hooks use out without a null check, so it has
// to be set before the first tick.
class PhaseSystem : public engine::WorldSystem {
 public:
  explicit PhaseSystem(World&) {}
  Journal* out = nullptr;
  void preFrame() override { out->push_back("system.preFrame"); }
  void input() override { out->push_back("system.input"); }
  // The exact float comparison holds only if the step arrives as the unmodified 0.02f. Any other
  // value writes "bad dt", which makes the sequence check fail.
  void fixedStep(float dt) override { out->push_back(dt == 0.02f ? "system.fixedStep" : "bad dt"); }
  void afterRoutines() override { out->push_back("system.afterRoutines"); }
  void endOfFrame() override { out->push_back("system.endOfFrame"); }
  void objectDestroyed(GameObject& o) override { out->push_back("system.destroyed " + o.name()); }
};

// At 60 fps a frame adds about 0.0167 s. Frame 1 stays below the 0.02 s step and runs no fixed
// step; frame 2 reaches about 0.0333 s, runs one and carries about 0.0133 s over.
TEST(TickOrder, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
  Journal j;
  World world;
  world.system<PhaseSystem>().out = &j;
  GameObject* o = world.createObject("o");
  struct Phases : engine::Component {
    Journal* out = nullptr;
    void awake() override {
      // The lambda reads out when the message arrives, not when it is registered. That matters
      // because out is assigned only after addComponent has returned.
      addMessageHandler("m", [this](const std::string&) { out->push_back("message"); });
    }
    void start() override {
      out->push_back("start");
      startRoutine(body());
    }
    void fixedUpdate() override { out->push_back("fixedUpdate"); }
    void update() override {
      out->push_back("update");
      // Scheduled in this tick with no delay: runs in this tick's delayed-call phase.
      invoke("late", 0, [this] { out->push_back("delayed call"); });
    }
    void lateUpdate() override { out->push_back("lateUpdate"); }
    void onDestroy() override { out->push_back("onDestroy"); }
    // Suspends twice so that it leaves one entry in the routine phase and one at the end of the
    // same frame.
    Routine body() {
      co_await wait::frame();
      out->push_back("routine");
      co_await wait::endOfFrame();
      out->push_back("endOfFrame routine");
      // Destruction is deferred: onDestroy is journalled after system.endOfFrame, although
      // destroy() is called before that hook runs.
      gameObject()->destroy();
    }
  };
  o->addComponent<Phases>()->out = &j;
  world.tick();  // frame 1: start; the routine waits for frame 2
  // Drops the entries of frame 1, so the expected list describes frame 2 alone.
  j.clear();
  world.messages().post("o", "m", "");
  world.tick();  // frame 2 has one fixed step at 60 fps with 0.02 s steps
  EXPECT_THAT(j, ElementsAre("message", "system.preFrame", "system.input", "fixedUpdate", "system.fixedStep",
                             "update", "routine", "delayed call", "system.afterRoutines", "lateUpdate",
                             "endOfFrame routine", "system.endOfFrame", "onDestroy", "system.destroyed o"));
}

// Sixty frames make 1 s, or 50 steps of 0.02 s. Scale 0 adds none, and scale 2 turns the next
// second into 2 s and 100 more steps, giving 150. Scaled time is 1 + 0 + 2 and real time 1 + 1 +
// 1, so both end at 3.
TEST(TickOrder, FixedStepsFollowScaledTimeFromAnAccumulator) {
  World world;
  struct Counter : engine::Component {
    int fixed = 0, frames = 0;
    void fixedUpdate() override { ++fixed; }
    void update() override { ++frames; }
  };
  auto* c = world.createObject("o")->addComponent<Counter>();
  world.runFrames(60);  // one second
  EXPECT_EQ(c->frames, 60);
  EXPECT_EQ(c->fixed, 50);
  world.time().setTimeScale(0);
  world.runFrames(60);
  EXPECT_EQ(c->fixed, 50);
  world.time().setTimeScale(2);
  world.runFrames(60);
  EXPECT_EQ(c->fixed, 150);
  EXPECT_EQ(world.time().frameCount(), 180);
  EXPECT_NEAR(world.time().realTime(), 3.0, 1e-4);
  EXPECT_NEAR(world.time().time(), 3.0, 1e-4);
}

// lateUpdate comes after afterRoutines, so its entry proves that the exception ended neither the
// tick nor the later phases.
TEST(TickOrder, SystemThatThrowsIsLoggedAndTheFrameGoesOn) {
  Journal j;
  World world;
  engine::LogCapture log;
  struct Bad : engine::WorldSystem {
    explicit Bad(World&) {}
    void afterRoutines() override { throw std::runtime_error("tween exploded"); }
  };
  world.system<Bad>();
  world.createObject("o")->addComponent<Recorder>(j, "r");
  world.tick();
  EXPECT_THAT(j, testing::Contains("r.lateUpdate"));
  EXPECT_TRUE(log.contains("afterRoutines failed: tween exploded", engine::LogLevel::Error));
}

TEST(TickOrder, QuitRequestStopsRunFrames) {
  World world;
  struct Quitter : engine::Component {
    void update() override {
      // frameCount is already 3 during the third update. The loop ends after that frame, leaving
      // the count at 3 instead of 10.
      if (world().time().frameCount() == 3) world().requestQuit();
    }
  };
  world.createObject("q")->addComponent<Quitter>();
  world.runFrames(10);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(world.time().frameCount(), 3);
}

// ---- input ----

struct PointerLog : engine::Component {
  Journal out;
  // Writes one line per frame, with flags in a fixed order and the position cut to whole numbers.
  // A frame without flags starts with the position, as in "120,220 touches=0".
  void update() override {
    auto& in = world().system<Input>();
    std::string s;
    if (in.pointerWentDown()) s += "down ";
    if (in.pointerHeld()) s += "held ";
    if (in.pointerWentUp()) s += "up ";
    if (in.keyPressed(Key::Back)) s += "back ";
    if (in.keyPressed(Key::Home)) s += "home ";
    Vec2 p = in.pointerPosition();
    s += std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    s += " touches=" + std::to_string(in.touchCount());
    out.push_back(s);
  }
};

// The down and up flags and key presses last one tick, while the held state and the position
// persist until another event changes them.
TEST(Input, InjectedEventsAreSeenByTheNextTickOnly) {
  World world;
  auto& in = world.system<Input>();
  auto* log = world.createObject("o")->addComponent<PointerLog>();
  in.injectPointerDown({100, 200});
  EXPECT_FALSE(in.pointerWentDown());  // not before the next tick
  world.tick();
  in.injectPointerMove({110, 210});
  world.tick();
  // Nothing was injected for this tick, yet the pointer is still held at 110,210.
  world.tick();
  in.injectPointerUp({120, 220});
  in.injectKey(Key::Back);
  world.tick();
  world.tick();
  EXPECT_THAT(log->out, ElementsAre("down held 100,200 touches=1", "held 110,210 touches=1", "held 110,210 touches=1",
                                    "up back 120,220 touches=0", "120,220 touches=0"));
}

// Five injections share one tick. The two ignored ones leave no event, so the list holds the down
// at 5,6 and the up at 9,10. The flags alone could not show which came first.
TEST(Input, DownAndUpInOneFrameAreBothSeenAndKeptInOrder) {
  World world;
  auto& in = world.system<Input>();
  in.injectPointerUp({1, 1});  // stray up: ignored
  in.injectPointerDown({5, 6});
  in.injectPointerDown({7, 8});  // down while held: ignored
  in.injectPointerUp({9, 10});
  in.injectKey(Key::Home);
  world.tick();
  EXPECT_TRUE(in.pointerWentDown());
  EXPECT_TRUE(in.pointerWentUp());
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_TRUE(in.keyPressed(Key::Home));
  EXPECT_FALSE(in.keyPressed(Key::Back));
  using T = engine::PointerEvent::Type;
  EXPECT_THAT(in.pointerEvents(),
              ElementsAre(engine::PointerEvent{T::Down, {5, 6}}, engine::PointerEvent{T::Up, {9, 10}}));
  // A tick without new injections empties the event list and clears the key press.
  world.tick();
  EXPECT_TRUE(in.pointerEvents().empty());
  EXPECT_FALSE(in.keyPressed(Key::Home));
}

TEST(Input, ScreenRectsComeFromTheInstalledResolver) {
  World world;
  auto& in = world.system<Input>();
  GameObject* o = world.createObject("button");
  EXPECT_FALSE(in.screenRect(*o).has_value());
  in.setScreenRectResolver([](const GameObject& g) -> std::optional<engine::Rect> {
    if (g.name() == "button") return engine::Rect{10, 20, 100, 50};
    return std::nullopt;
  });
  // ASSERT ends the test here if there is no rectangle, because the next line dereferences the
  // optional.
  ASSERT_TRUE(in.screenRect(*o).has_value());
  EXPECT_EQ(*in.screenRect(*o), (engine::Rect{10, 20, 100, 50}));
}

}  // namespace
}  // namespace enginetest
