// The spring-pin lock: its rules as tables (the target windows' bounds, the spring picture by
// scale), then the lock from its sample template, pressed through the pointer: each pin's window on
// target measured frame by frame, the staggered presses that open it, the start report a frame after
// the first press, the failure of a pin back out, ignored presses, the skip, the reset and a broken
// template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/action/GameSpringLock.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Rules = SpringLockRules;

// Rows sit on both sides of each bound. Pin 0 counts from -42 to -12, so its target is -27 and
// both ends are included, while -11.9 and -42.1 already fail. The last two rows hold pin 3 well
// inside its range but in another state, which proves that position alone is not enough.
TEST(SpringLockRules, APinCountsOnlyWhileItSpringsBackWithinFifteenOfItsTarget) {
  struct Case {
    size_t pin;
    float x;
    int state;
    bool on;
  };
  const Case cases[] = {
      {0, -27, Rules::SpringingBack, true},   {0, -42, Rules::SpringingBack, true},
      {0, -12, Rules::SpringingBack, true},   {0, -11.9f, Rules::SpringingBack, false},
      {0, -42.1f, Rules::SpringingBack, false}, {1, -125, Rules::SpringingBack, true},
      {1, -95, Rules::SpringingBack, true},   {2, 44, Rules::SpringingBack, true},
      {2, 14, Rules::SpringingBack, true},    {3, -57, Rules::SpringingBack, true},
      {3, -42, Rules::DrivenIn, false},       {3, -42, Rules::Out, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Rules::IsOnTarget(c.pin, c.x, c.state), c.on) << c.pin << " at " << c.x;
}

// Each pair of rows brackets one threshold: 0.21 still gives 51369 and 0.22 gives 51368. A change
// to the picture steps has to move these pairs with it.
TEST(SpringLockRules, TheSpringPictureFollowsItsScale) {
  const std::pair<float, int> cases[] = {{0.1f, 51369}, {0.21f, 51369}, {0.22f, 51368}, {0.43f, 51368}, {0.44f, 51367},
                                         {0.72f, 51367}, {0.73f, 51366}, {1.05f, 51366}};
  for (const auto& [scale, picture] : cases) EXPECT_EQ(Rules::SpringPicture(scale), picture) << scale;
}

constexpr int kLock = 31504;
// The index must equal kLock. needTask 3755 is the clue the skip button asks for, and finishTask
// 3757 comes back as Finish_Tasks [3757] in the expected finish lines.
const char* const kRow =
    R"([{"index":31504,"skip":1,"reset":1,"autoReset":1,"needTask":"3755","finishTask":"3757","finishTip":"","take":"","give":""}])";
// One simulated frame. Tolerances below are given in frames because a state change can be seen no
// finer than that.
constexpr double kFrame = 1.0 / 60;

// Opens a room that holds just this lock and reads the component's own members next to the
// recorded events, so the tests can compare internal state with what the game was told.
class SpringLock : public test::PuzzleTestEnv {
 protected:
  // The pictures are loaded before the puzzle is entered. pictures() reads sprite names, so the
  // picture checks depend on this step.
  GameSpringLock* open(const std::string& templateName = "GameSpringLock") {
    openRoom({{kLock, templateName}}, kRow);
    loadSamplePictures(GameSpringLock::spriteDir);
    return enter<GameSpringLock>(kLock);
  }
  void press(GameSpringLock* lock, size_t pin) { tapOn(*lock->btnCylinders.at(pin)->gameObject()); }
  // Presses the pin in the frame `at` seconds after `from`.
  void pressAt(GameSpringLock* lock, size_t pin, double from, double at) {
    // The wait ends between 1.5 and 0.5 frames before the wanted time. The tap then uses up a
    // frame of its own, so the press lands within half a frame of it, which the last line checks.
    // ASSERT_TRUE needs a function returning void.
    ASSERT_TRUE(runUntil([&] { return now() - from >= at - 1.5 * kFrame; }, at + 1));
    press(lock, pin);
    EXPECT_NEAR(now() - from, at, kFrame / 2);
  }
  static float pinX(GameSpringLock* lock, size_t pin) { return lock->cylinders[pin]->transform().localPosition.x; }
  // Names are joined in pin order, each followed by a space, so expected strings end in a space
  // too. A spring image without a sprite shows as a dash.
  static std::string pictures(GameSpringLock* lock) {
    std::string out;
    for (const auto& image : lock->springImgs) out += (image->sprite ? image->sprite->name() : "-") + " ";
    return out;
  }
  // Keeps the order in which the events arrived, so the tests pin the sequence as well as the
  // content. Analytics lines show up in the result without being listed here.
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
};

// Pins are pressed one at a time, so every attempt must fail, and the failure puts the lock back
// for the next pin. A window's time is the push plus the share of the way back already covered:
// for pin 0, 0.5 + 62/198 * 5.143 = 2.11 s to enter it and 0.5 + 92/198 * 5.143 = 2.89 s to leave
// it.
TEST_F(SpringLock, EachPinIsOnTargetDuringItsOwnWindowAfterItsPress) {
  struct Window {
    double from, to;
  };
  const Window windows[] = {{2.11, 2.89}, {7.75, 9.25}, {0.79, 2.21}, {3.85, 5.15}};
  GameSpringLock* lock = open();
  for (size_t pin = 0; pin < Rules::kPins; ++pin) {
    SCOPED_TRACE("pin " + std::to_string(pin));
    press(lock, pin);
    const double pressed = now();
    double first = -1, last = -1;
    // The 12 s limit ends the loop if a pin never comes back out. The latest window closes at 9.25
    // s, so a working pin is not cut short.
    while (lock->springsState[pin] != Rules::Out && now() - pressed < 12) {
      if (lock->IsCylinderInCorrectPos(static_cast<int>(pin))) {
        // The first hit is stored once and the last is overwritten on every further hit. If the
        // pin is never on target both stay at -1, and the checks below fail.
        if (first < 0) first = now() - pressed;
        last = now() - pressed;
      }
      tick();
    }
    // The tolerance covers the table's rounding to hundredths plus one frame of sampling.
    EXPECT_NEAR(first, windows[pin].from, 0.01 + kFrame);
    EXPECT_NEAR(last, windows[pin].to, 0.01 + kFrame);
    EXPECT_NEAR(now() - pressed, Rules::kPushTime + Rules::springBackTimes[pin], 2 * kFrame) << "back out: the failure";
  }
  // The parentheses matter: they build four copies of the toast, one failure per pin.
  EXPECT_EQ(recorder.notes("toast"), Lines(4, "toast 弹簧没到正确位置"));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

// Counted from the first press, the windows become 7.75 to 9.25 for pin 1, 7.85 to 9.15 for pin 3
// (4 s later), 8.11 to 8.89 for pin 0 (6 s later) and 7.79 to 9.21 for pin 2 (7 s later). Pin 0
// enters last, so the lock must open at about 8.11 s.
TEST_F(SpringLock, StaggeredPressesOpenTheLockInTheFirstFrameAllFourWindowsOverlap) {
  GameSpringLock* lock = open();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(pictures(lock), "51366 51366 51366 51366 ");
  press(lock, 1);
  const double t0 = now();
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Minigame-spring\""}))
      << "no start report at the press itself";
  EXPECT_TRUE(lock->crowBar->activeSelf());
  tick();
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_SpringLock"})) << "the frame after it";
  runFor(0.25);
  EXPECT_FALSE(lock->crowBar->activeSelf()) << "the crowbar shows for 0.2 s";
  EXPECT_EQ(pictures(lock), "51366 51368 51366 51366 ") << "pin 1's spring, half pressed";
  pressAt(lock, 3, t0, 4);
  pressAt(lock, 0, t0, 6);
  pressAt(lock, 2, t0, 7);
  // Drops the sounds of the four presses, so that the sound check after the opening sees just the
  // door.
  recorder.clear();
  ASSERT_TRUE(runUntil([&] { return lock->imgUnlock->activeSelf(); }, 3));
  // Pin 0's press time, its 0.5 s push and the 62 of 198 units it travels back before it enters
  // its window.
  EXPECT_NEAR(now() - t0, 6 + 0.5 + 62.0 / 198 * 5.143, 1.5 * kFrame);
  EXPECT_EQ(lock->gameState, 2);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Open_wooden_door\""}));
  // The mask goes up with the frame after the opening, and the finish events follow within the
  // next 0.8 s, after the mask is lowered again.
  tick();
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true"}));
  runFor(0.8);
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "ShowAnimationMask false",
                                  "analytics ndo_finishminigame Game_SpringLock", "Finish_Tasks [3757]",
                                  "Finish_MiniGame 31504", "Save_Data true false", "InActive_Near_Scene"}));
  EXPECT_EQ(pinX(lock, 0), Rules::kInX) << "all pins driven in for the opening";
  EXPECT_EQ(pictures(lock), "51369 51369 51369 51369 ");
}

// Of the four presses at the start two make a sound, pin 0's first and pin 2's. The other two hit
// pin 0 while it is driven in and, after 0.6 s, while it springs back.
TEST_F(SpringLock, APinBackOutFirstResetsTheWholeLockAndAPinInMotionTakesNoPress) {
  GameSpringLock* lock = open();
  press(lock, 0);
  press(lock, 0);  // being driven in
  runFor(0.6);
  press(lock, 0);  // springing back
  press(lock, 2);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 2u);
  // Pin 0 is back out 0.5 + 5.143 = 5.64 s after its press, inside the limit. Pin 2 was pressed
  // about 0.6 s later and is still on its way.
  ASSERT_TRUE(runUntil([&] { return !recorder.notes("toast").empty(); }, 6));
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 弹簧没到正确位置"}));
  for (size_t pin = 0; pin < Rules::kPins; ++pin) {
    EXPECT_EQ(lock->springsState[pin], Rules::Out);
    EXPECT_EQ(pinX(lock, pin), Rules::kOutX) << "pin 2 was still within reach of its window";
    EXPECT_EQ(lock->springs[pin]->transform().localScale.x, Rules::kOutScale);
  }
  EXPECT_EQ(lock->gameState, 0);
  EXPECT_FALSE(lock->gameIsPlaying);
  // A sequence left running would move pin 2 off its resting place during this second.
  runFor(1);
  EXPECT_EQ(pinX(lock, 2), Rules::kOutX) << "its sequence was stopped";
  press(lock, 3);
  EXPECT_EQ(lock->springsState[3], Rules::DrivenIn) << "a new attempt";
}

TEST_F(SpringLock, TheSkipDrivesThePinsToTheirTargetsAndOpensTheLockAsSkipped) {
  GameSpringLock* lock = open();
  // Leaves a pin in motion, so the skip has to take over from a running sequence.
  press(lock, 1);
  recorder.clear();
  tapGameButton("btnSkip");  // the row's clue is missing: the button asks it first
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  SaveManager::currentData.FinishTask(3755);
  recorder.clear();
  tapGameButton("btnSkip");
  // After 1.1 s the pins rest on their targets and the lock is still shut; the opening starts
  // shortly after that and drives them in.
  runFor(1.1);
  for (size_t pin = 0; pin < Rules::kPins; ++pin) EXPECT_FLOAT_EQ(pinX(lock, pin), Rules::correctPos[pin]);
  EXPECT_FALSE(lock->imgUnlock->activeSelf());
  runFor(1.0);
  // An opening by presses raises the mask once. Here it is raised twice, as the skip does so
  // before the pins move, and lowered once.
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "ShowAnimationMask true", "ShowAnimationMask false",
                                  "analytics ndo_finishminigame_skip Game_SpringLock", "Finish_Tasks [3757]",
                                  "Finish_MiniGame 31504", "Save_Data true false", "InActive_Near_Scene"}));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
}

TEST_F(SpringLock, TheResetPutsEverythingOutAtOnceAndAfterTheOpeningNothingMoves) {
  GameSpringLock* lock = open();
  press(lock, 2);
  runFor(1);
  tapGameButton("btnReset");
  EXPECT_EQ(lock->gameState, 0);
  EXPECT_EQ(pinX(lock, 2), Rules::kOutX);
  // State and position are reset within the call, but the pictures are compared after a frame has
  // run.
  tick();
  EXPECT_EQ(pictures(lock), "51366 51366 51366 51366 ");

  recorder.clear();
  // Sent directly instead of through the button, which would first ask for clue 3755, not finished
  // in this test.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1.3);
  ASSERT_TRUE(lock->imgUnlock->activeSelf());
  // while the opening plays: no reset, no second skip, no press
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  press(lock, 0);
  runFor(1);
  EXPECT_EQ(lock->gameState, 2);
  EXPECT_TRUE(lock->imgUnlock->activeSelf());
  EXPECT_EQ(pinX(lock, 0), Rules::kInX);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u) << "the opening's sound only";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// The springs list has three entries where four are needed, and the other lists are complete, so
// the message must come from that one gap. All four button entries refer to the same object, so
// one input check covers every pin.
TEST_F(SpringLock, ABrokenTemplateIsNamedAndTheLockIgnoresEveryPress) {
  addTemplate("BrokenSpringLock", R"({"name":"BrokenSpringLock","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"GameSpringLock","fields":{"cylinders":[{"ref":"p"},{"ref":"p"},{"ref":"p"},{"ref":"p"}],
      "springs":[{"ref":"p"},{"ref":"p"},{"ref":"p"}],
      "springImgs":[{"ref":"p","component":"Image"},{"ref":"p","component":"Image"},{"ref":"p","component":"Image"},{"ref":"p","component":"Image"}],
      "btnCylinders":[{"ref":"b","component":"Button"},{"ref":"b","component":"Button"},{"ref":"b","component":"Button"},{"ref":"b","component":"Button"}],
      "imgUnlock":{"ref":"p"},"crowBar":{"ref":"p"}}}],
    "children":[{"name":"p","components":[{"type":"Image"}]},{"name":"b","components":[{"type":"Image"},{"type":"Button"}]}]})");
  installTemplates();
  GameSpringLock* lock = open("BrokenSpringLock");
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenSpringLock template, cylinders, springs, springImgs, btnCylinders: four of each, in pin "
                              "order, are needed; the puzzle ignores input"));
  expectIgnoresInput(*lock->gameObject()->find("b"), 1.5);
}

}  // namespace
