// The frame-clock fades: exact ramps at a quarter-second frame, the shared timer of the two
// directions, fades started by their flags, and what happens without the faded part or the time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "story/fades/NewTranSparency.h"
#include "story/fades/TranSparency.h"
#include "support/game/StoryTestEnv.h"

namespace {

// Values can be compared with exact equality because a frame is 0.25 s and the ramps used here are
// one second long, so timers and alphas stay multiples of a quarter. The expected lists follow one
// pattern: a tick first adds the frame to the timer, then computes the alpha from it.
class Fades : public test::StoryTestEnv {
 protected:
  Fades() { world().time().setFrameRate(4); }  // 0.25 s a frame, exact in binary

  // An object with the fade and (optionally) a canvas group and an image, started before the
  // first frame so its per-frame step runs from the first tick.
  template <class Fade>
  Fade* make(bool withGroup = true, bool withImage = true) {
    // The parts are added before the fade itself, so they are already on the object when the fade
    // component arrives. A later call overwrites the fixture's pointers, and leaving a part out
    // leaves its pointer as it was.
    engine::GameObject* o = world().createObject("fade");
    if (withGroup) group = o->addComponent<engine::CanvasGroup>();
    if (withImage) image = o->addComponent<engine::Image>();
    return o->addComponent<Fade>();
  }
  // The canvas-group alpha after each of `frames` ticks.
  std::vector<float> groupAlphas(int frames) {
    // Reads through the fixture's pointer, so it follows the object made last and needs a canvas
    // group to have been made.
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      tick();
      out.push_back(group->alpha);
    }
    return out;
  }

  // Borrowed pointers into components of the object made last; null until a call to make adds that
  // part.
  engine::CanvasGroup* group = nullptr;
  engine::Image* image = nullptr;
};

using Values = std::vector<float>;

// The end test is strict: at timer 1.0 the alpha is 1.0 and the fade is still running, and the
// next frame writes 1.25 before the flag drops. The sixth tick shows that a stopped fade leaves
// that overshoot in place.
TEST_F(Fades, FadeInRampsUnclampedAndStopsOnTheFrameAfterItsTime) {
  auto* fade = make<NewTranSparency>();
  group->alpha = 0.7f;
  fade->BeginIn(1, 0);
  EXPECT_EQ(group->alpha, 0);
  std::vector<bool> running;
  Values alphas;
  for (int i = 0; i < 6; ++i) {
    tick();
    alphas.push_back(group->alpha);
    running.push_back(fade->working_status);
  }
  EXPECT_EQ(alphas, (Values{0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.25f}));
  EXPECT_EQ(running, (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_EQ(fade->alpha, 1.25f);
}

// With a wait of 0.5 the alpha is 1 - (timer - 0.5) / 1. The second tick, at timer 0.5, is still
// 1; timer 1.5 gives 0 while running; timer 1.75 gives -0.25 and clears the flag.
TEST_F(Fades, FadeOutHoldsThroughItsWaitThenFallsPastZero) {
  auto* fade = make<NewTranSparency>();
  group->alpha = 0.2f;
  fade->BeginOut(1, 0.5f);
  EXPECT_EQ(group->alpha, 1);
  std::vector<bool> running;
  Values alphas;
  for (int i = 0; i < 8; ++i) {
    tick();
    alphas.push_back(group->alpha);
    running.push_back(fade->working_status_out);
  }
  EXPECT_EQ(alphas, (Values{1, 1, 0.75f, 0.5f, 0.25f, 0, -0.25f, -0.25f}));
  EXPECT_EQ(running, (std::vector<bool>{true, true, true, true, true, true, false, false}));
  EXPECT_TRUE(fade->gameObject()->activeSelf()) << "the canvas-group fade leaves its object active";
}

// Each running direction adds the frame to the same timer, so it moves 0.5 s a tick. The fade-in
// steps first and the fade-out then overwrites its alpha: 1 - 0.5, then 1 - 1.0. In the third tick
// the fade-in ends at timer 1.25 and the fade-out at 1.5, leaving -0.5.
TEST_F(Fades, BothDirectionsShareOneTimerAndTheFadeOutWins) {
  auto* fade = make<NewTranSparency>();
  fade->BeginIn(1, 0);
  fade->BeginOut(1, 0);
  EXPECT_EQ(groupAlphas(4), (Values{0.5f, 0.0f, -0.5f, -0.5f}));
  EXPECT_FALSE(fade->working_status);
  EXPECT_FALSE(fade->working_status_out);
  EXPECT_EQ(fade->timer, 1.5f);
}

// The first tick brings the timer to 0.5, equal to the wait, and writes nothing: the alpha stays
// 0.9 where a ramp value would have been 0. The next ticks give 0.75 - 0.5 = 0.25 and 1.0 - 0.5 =
// 0.5.
TEST_F(Fades, AFlagSetDirectlyRunsFromThePresentTimerWithoutResettingTheAlpha) {
  auto* fade = make<NewTranSparency>();
  group->alpha = 0.9f;
  fade->wait_time = 0.5f;
  fade->time = 1;
  fade->timer = 0.25f;
  fade->working_status = true;
  EXPECT_EQ(groupAlphas(3), (Values{0.9f, 0.25f, 0.5f}));
  EXPECT_TRUE(fade->working_status);
}

TEST_F(Fades, TranSparencyFadesItsImageInFromWhite) {
  auto* fade = make<TranSparency>();
  image->color = engine::Color{0.2f, 0.4f, 0.6f, 1};
  // The values set here differ from what Begin leaves behind, so the checks below can tell which
  // fields it resets (time to 1, timer to 0) and which it keeps.
  fade->wait_time = 0.25f;
  fade->time = 3;
  fade->timer = 2;
  fade->Begin();
  EXPECT_EQ(image->color, (engine::Color{1, 1, 1, 0}));
  EXPECT_EQ(fade->time, 1);
  EXPECT_EQ(fade->timer, 0);
  EXPECT_EQ(fade->wait_time, 0.25f) << "Begin keeps the wait the template set";
  Values alphas;
  for (int i = 0; i < 6; ++i) {
    tick();
    alphas.push_back(image->color.a);
  }
  // The kept wait of 0.25 uses up the first tick; the sixth reaches timer 1.5, writes 1.25 and
  // stops the fade.
  EXPECT_EQ(alphas, (Values{0, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f}));
  EXPECT_FALSE(fade->working_status);
  EXPECT_EQ(image->color.r, 1);
  EXPECT_EQ(group->alpha, 1) << "the fade-in works on the image only";
}

TEST_F(Fades, ALateFadeOutOnAFinishedTimerEndsAtOnceAndDeactivates) {
  auto* fade = make<TranSparency>();
  fade->Begin();
  for (int i = 0; i < 12; ++i) tick();  // the fade-in ended at 1.25 s; the timer rests there
  ASSERT_FALSE(fade->working_status);
  ASSERT_EQ(fade->timer, 1.25f);
  // Setting the flag does not rewind the timer. The next tick takes it from 1.25 to 1.5, already
  // past the end, so the single step writes 1 - 1.5 = -0.5 and ends the fade.
  fade->working_status_out = true;
  tick();
  EXPECT_FALSE(fade->working_status_out);
  EXPECT_FALSE(fade->gameObject()->activeSelf());
  EXPECT_EQ(group->alpha, -0.5f);
}

TEST_F(Fades, AFadeOutOnANeverBegunTranSparencyRunsTheWholeRamp) {
  auto* fade = make<TranSparency>();
  fade->working_status_out = true;
  Values alphas;
  // Stops once the object is inactive, so the number of values collected also shows on which tick
  // the fade-out ended.
  for (int i = 0; i < 5 && fade->gameObject()->activeSelf(); ++i) {
    tick();
    alphas.push_back(group->alpha);
  }
  EXPECT_EQ(alphas, (Values{0.75f, 0.5f, 0.25f, 0, -0.25f}));
  EXPECT_FALSE(fade->gameObject()->activeSelf());
}

// The ramp is kept in the fade's own alpha field, which reaches 1.25 with no canvas group to
// receive it. The line count covers several steps of the ramp, so a message repeated per frame
// would fail it.
TEST_F(Fades, AMissingPartIsLoggedOnceAndTheRampStillEnds) {
  engine::LogCapture log;
  auto* fade = make<NewTranSparency>(/*withGroup=*/false, /*withImage=*/false);
  fade->BeginIn(1, 0);
  for (int i = 0; i < 8; ++i) tick();
  EXPECT_FALSE(fade->working_status);
  EXPECT_EQ(fade->alpha, 1.25f);
  size_t lines = 0;
  for (const auto& line : log.lines())
    if (line.text.find("no canvas group") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1u);

  // Dropping the earlier lines keeps the first object's message from satisfying the checks on the
  // second one.
  log.clear();
  auto* other = make<TranSparency>(/*withGroup=*/false, /*withImage=*/false);
  other->Begin();
  other->working_status_out = true;
  for (int i = 0; i < 8; ++i) tick();
  EXPECT_FALSE(other->gameObject()->activeSelf()) << "the fade-out still ends by deactivating its object";
  EXPECT_TRUE(log.contains("no image to fade in", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("no canvas group to fade out", engine::LogLevel::Error));
}

// A time of zero or less must not be divided by; the alpha goes straight to the end value, 1 or 0.
// The wait is still compared strictly: with a wait of 0.5, ticks at 0.25 and 0.5 hold the start
// value and the one at 0.75 jumps.
TEST_F(Fades, ARampOfNoLengthJumpsToItsEndOnceTheWaitIsOver) {
  struct Case {
    float time;
    float wait;
    bool in;
    Values expected;  // canvas alpha after each tick
  };
  const Case cases[] = {
      {0, 0, true, {1, 1}},
      {0, 0.5f, true, {0, 0, 1}},
      {-1, 0, true, {1, 1}},
      {0, 0, false, {0, 0}},
      {0, 0.25f, false, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    auto* fade = make<NewTranSparency>();
    if (c.in) {
      fade->BeginIn(c.time, c.wait);
    } else {
      fade->BeginOut(c.time, c.wait);
    }
    Values alphas = groupAlphas(static_cast<int>(c.expected.size()));
    EXPECT_EQ(alphas, c.expected) << "time " << c.time << " wait " << c.wait << (c.in ? " in" : " out");
    EXPECT_FALSE(c.in ? fade->working_status : fade->working_status_out);
    // Each case gets a new object; the old one is removed so that its fade does not go on ticking
    // beside the next.
    fade->gameObject()->destroy();
  }
}

}  // namespace
