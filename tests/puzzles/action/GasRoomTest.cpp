// The gas-room handwheel: the gauges' rules as tables, then the wheel from its sample template,
// dragged round its centre with a scripted pointer: which needle a turn moves, the sounds of a drag,
// the delayed test of a release in range and its bounds, the ending and its story function, the clue
// gate, the skip (once, also within the second after a passing release), what reset and reopening
// keep, the mask the puzzle lowers itself and a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "core/Utils.h"
#include "engine/core/input.h"
#include "puzzles/action/GasRoom.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;

// The targets are 220 and 325 and both bounds are included: 217 and 223 pass, 216.9 and 223.1 do
// not. The swapped pair fails, so each needle has its own target, and the starting position of 0,
// 0 is no solution.
TEST(GasRoomRules, BothNeedlesMustStandWithinThreeDegreesOfTheirTargets) {
  struct Case {
    float n0, n1;
    bool in;
  };
  const Case cases[] = {{220, 325, true},   {217, 322, true},    {223, 328, true},    {216.9f, 325, false},
                        {223.1f, 325, false}, {220, 321.9f, false}, {220, 328.1f, false}, {325, 220, false},
                        {0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(GasRoomRules::InRange(c.n0, c.n1), c.in) << c.n0 << ", " << c.n1;
  EXPECT_EQ(GasRoomRules::NeedleFor(12.5f), 0u) << "counter-clockwise: the first gauge";
  EXPECT_EQ(GasRoomRules::NeedleFor(-0.1f), 1u) << "clockwise: the second";
}

constexpr int kWheel = 31503;
// The row offers no reset button and sets autoReset, yet the needles are expected to survive
// reopening. Clue 3755 gates the win and the skip button; 3756 is granted at the end.
const char* const kRow =
    R"([{"index":31503,"skip":1,"reset":0,"autoReset":1,"needTask":"3755","finishTask":"3756","finishTip":"","take":"","give":""}])";

// Drives the wheel with injected pointer events and reads the needles as rotations. Tests that are
// not about dragging set the needles directly and then cause a release.
class Wheel : public test::PuzzleTestEnv {
 protected:
  // The story row is in place before the puzzle opens. Its para1 makes the function finish task
  // 3759, which keeps it apart from the row's own 3756 in the finish lines.
  GasRoom* open(const std::string& templateName = "GasRoom") {
    // story function 1111: a task, so its chain ends on its own (and lowers no mask)
    table("SI-Function", R"([{"index":1111,"function":105,"para1":"3759","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kWheel, templateName}}, kRow);
    return enter<GasRoom>(kWheel);
  }
  engine::Input& input() { return world().system<engine::Input>(); }
  // A point 80 units from the wheel's centre on screen. The sine is added to y, so growing degrees
  // run counter-clockwise, the direction that moves the first needle.
  engine::Vec2 onCircle(GasRoom* room, float degrees) {
    const engine::Vec2 c = screenCentre(*room->btn->gameObject());
    const float r = degrees * 3.14159265f / 180;
    return {c.x + 80 * std::cos(r), c.y + 80 * std::sin(r)};
  }
  // Down on the wheel at `from` degrees round its centre, held 0.2 s, then round by `by` degrees
  // (counter-clockwise positive) in steps of at most 10 degrees, one a frame, and up.
  void dragWheel(GasRoom* room, float from, float by) {
    input().injectPointerDown(onCircle(room, from));
    runFor(0.2);
    // Small steps keep the direction clear: a single jump to 220 degrees would land on the same
    // point as a turn of -140. A drag of -25 becomes three steps of about -8.3, and one of 220
    // becomes 22 steps of 10.
    const int steps = static_cast<int>(std::ceil(std::fabs(by) / 10));
    for (int i = 1; i <= steps; ++i) {
      input().injectPointerMove(onCircle(room, from + by * static_cast<float>(i) / static_cast<float>(steps)));
      tick();
    }
    // The release repeats the last position, so it adds no turn, and the frame after it lets the
    // puzzle handle it.
    input().injectPointerUp(onCircle(room, from + by));
    tick();
  }
  // A release anywhere on the screen (away from the wheel).
  void releaseElsewhere() {
    input().injectPointerDown({5, 5});
    input().injectPointerUp({5, 5});
    tick();
  }
  // Writes the rotations without any pointer input, so no sound, start report or test comes from
  // it.
  static void setNeedles(GasRoom* room, float n0, float n1) {
    room->pointers[0]->transform().localRotation = engine::Quat::fromEulerZ(n0);
    room->pointers[1]->transform().localRotation = engine::Quat::fromEulerZ(n1);
  }
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::ShowAnimationMask, CustomType::Finish_Func});
  }
};

// Angles read back from 0 to 360, so 25 degrees clockwise from zero shows as 335. That is how the
// second needle reaches its target of 325, by a turn of -35.
TEST_F(Wheel, ACounterClockwiseDragMovesTheFirstNeedleAndAClockwiseOneTheSecond) {
  GasRoom* room = open();
  ASSERT_NE(room, nullptr);
  EXPECT_NEAR(room->NeedleAngle(0), 0, 1e-3);
  dragWheel(room, 0, 60);
  EXPECT_NEAR(room->NeedleAngle(0), 60, 0.1);
  EXPECT_NEAR(room->NeedleAngle(1), 0, 1e-3) << "a counter-clockwise drag leaves the second needle";
  EXPECT_NEAR(room->btn->gameObject()->transform().localRotation.eulerZ(), 60, 0.1) << "the wheel follows the pointer";
  // Starts at 60 because the first drag left the wheel there.
  dragWheel(room, 60, -25);
  EXPECT_NEAR(room->NeedleAngle(0), 60, 0.1) << "a clockwise drag never moves the first needle";
  EXPECT_NEAR(room->NeedleAngle(1), 335, 0.1);
  EXPECT_TRUE(recorder.logged(FloatToText(room->NeedleAngle(0)) + "-----------" + FloatToText(room->NeedleAngle(1))))
      << "each release logs both needles as read back";
  const Lines sounds = recorder.lines({CustomType::Play_EffectSoundLoop, CustomType::Stop_EffectSoundLoop});
  EXPECT_EQ(sounds, (Lines{"analytics ndo_startminigame Game_GasRoom", "Play_EffectSoundLoop \"CangMen\"",
                           "Stop_EffectSoundLoop \"CangMen\"", "Play_EffectSoundLoop \"CangMen\"",
                           "Stop_EffectSoundLoop \"CangMen\""}))
      << "the start report with the first drag, the loop per drag, stopped at each release";
  // The two drags take 6 and 3 moving frames, nine in all, so more than eight means that none was
  // left out.
  EXPECT_GT(recorder.count(CustomType::UnPause_EffectSoundLoop), 8u) << "resumed on every moving frame";
}

TEST_F(Wheel, TwoDragsToTheTargetsWithTheClueSettleTheNeedlesSpinTheWheelAndHandOverToTheStory) {
  GasRoom* room = open();
  SaveManager::currentData.FinishTask(3755);
  // The release after this drag must not start the test, as the second needle still stands at 0.
  // The next drag brings it to 325.
  dragWheel(room, 0, 220);
  EXPECT_NEAR(room->NeedleAngle(0), 220, 0.5);
  dragWheel(room, 220, -35);
  EXPECT_NEAR(room->NeedleAngle(1), 325, 0.5);
  recorder.clear();
  // The test runs one second after the release: nothing has happened at 0.95 s, and at 1.05 s the
  // mask is up.
  runFor(0.95);
  EXPECT_EQ(finishLines(), Lines{});
  runFor(0.1);
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true"}));
  EXPECT_TRUE(room->isSuccessGame);
  const float wheelAt = room->btn->gameObject()->transform().localRotation.eulerZ();
  runFor(1.0);
  // The drags were checked to half a degree, but here the values must match the targets, which
  // shows that the win settles the needles exactly.
  EXPECT_FLOAT_EQ(room->NeedleAngle(0), 220);
  EXPECT_FLOAT_EQ(room->NeedleAngle(1), 325);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"CangMen\""}));
  runFor(0.5);
  // Adding 720 before the remainder keeps the difference positive. The wheel ends one degree from
  // where it began, so the shortest way would stay close to 0 at this moment, while a turn of -359
  // is far out in the middle of the range.
  const float halfWay = std::fmod(room->btn->gameObject()->transform().localRotation.eulerZ() - wheelAt + 720, 360.0f);
  EXPECT_TRUE(halfWay > 30 && halfWay < 330) << halfWay << ": the long way round, not the shortest";
  runFor(0.6);
  // A turn of -359 ends where +1 would: from about 185, where the drags of 220 and -35 left the
  // wheel, to about 186.
  EXPECT_NEAR(room->btn->gameObject()->transform().localRotation.eulerZ(), std::fmod(wheelAt + 1, 360.0f), 0.2)
      << "-359 degrees in all";
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_TRUE(room->animator->enabled());
  runFor(0.2);
  // The order is the point here: the story function's task 3759 comes before the report and the
  // row's 3756, and the mask is lowered last, once Finish_Func has been sent.
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "Finish_Tasks [3759]", "analytics ndo_finishminigame Game_GasRoom",
                                  "Finish_Tasks [3756]", "Finish_MiniGame 31503", "Save_Data true false",
                                  "Save_Data true false", "Finish_Func 1111", "ShowAnimationMask false"}))
      << "story function 1111 first; its end lowers the puzzle's mask";
  // a press on the wheel after the win starts nothing
  recorder.clear();
  dragWheel(room, 0, 30);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSoundLoop), 0u);
  EXPECT_FLOAT_EQ(room->NeedleAngle(0), 220);
}

// Clue 3755 is left unfinished, so a test that runs shows itself as a toast and does not win. That
// lets all the cases share one room.
TEST_F(Wheel, AReleaseSchedulesTheTestOnlyWithBothNeedlesInRangeAndTheTestLooksAgain) {
  struct Case {
    float n0, n1;
    bool tested;
  };
  const Case cases[] = {{216.9f, 325, false}, {217, 322, true}, {223, 328, true}, {200, 325, false}};
  GasRoom* room = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n0) + ", " + std::to_string(c.n1));
    setNeedles(room, c.n0, c.n1);
    recorder.clear();
    releaseElsewhere();
    // Longer than the one-second delay, so a scheduled test has run before the next case moves the
    // needles.
    runFor(1.1);
    EXPECT_EQ(recorder.notes("toast"), c.tested ? Lines{"toast 还缺少线索"} : Lines{}) << "the clue is missing";
  }
  EXPECT_FALSE(room->isSuccessGame);
  EXPECT_NEAR(room->NeedleAngle(0), 200, 1e-3) << "the needles stay after the clue toast";

  // in range at the release, out of it again within the second: nothing
  setNeedles(room, 220, 325);
  // With the clue finished, a test that relied on the angles at the release would now win. The
  // needle moved to 230 within the second must prevent that.
  SaveManager::currentData.FinishTask(3755);
  recorder.clear();
  releaseElsewhere();
  setNeedles(room, 230, 325);
  runFor(1.1);
  EXPECT_FALSE(room->isSuccessGame);
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
}

// At 0.2 s the sound still plays; after 0.65 s without movement it has been paused, once and not
// on every frame. The press itself goes on, so isClick stays true until the release.
TEST_F(Wheel, HoldingTheWheelStillPausesItsSoundAfterHalfASecond) {
  GasRoom* room = open();
  input().injectPointerDown(onCircle(room, 0));
  runFor(0.2);
  EXPECT_EQ(recorder.count(CustomType::Pause_EffectSoundLoop), 0u);
  runFor(0.45);
  EXPECT_EQ(recorder.count(CustomType::Pause_EffectSoundLoop), 1u);
  EXPECT_TRUE(room->isClick);
  input().injectPointerUp(onCircle(room, 0));
  tick();
  EXPECT_FALSE(room->isClick);
}

TEST_F(Wheel, TheSkipHandsOverOnceAsSkippedEvenWithinTheSecondAfterAPassingRelease) {
  GasRoom* room = open();
  SaveManager::currentData.FinishTask(3755);
  setNeedles(room, 220, 325);
  releaseElsewhere();
  // Clears the record but leaves the scheduled test pending, which is the case under test here.
  recorder.clear();
  tapGameButton("btnSkip");
  // Runs well past the second after the release, so a pending test that still acted would add a
  // second set of lines.
  runFor(3);
  // The wheel was not dragged, so the start report comes with the skip, just before the skip
  // report. No mask line appears, as the skip plays no ending.
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3759]", "analytics ndo_startminigame Game_GasRoom",
                                  "analytics ndo_finishminigame_skip Game_GasRoom", "Finish_Tasks [3756]",
                                  "Finish_MiniGame 31503", "Save_Data true false", "Save_Data true false",
                                  "Finish_Func 1111"}))
      << "the pending test does nothing: one story function, one report, one grant, no ending";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u) << "nothing moves";
  EXPECT_FALSE(room->animator->enabled());
}

TEST_F(Wheel, ResetAndReopeningKeepTheNeedlesAndTheMaskGoesWithThePanel) {
  GasRoom* room = open();
  dragWheel(room, 0, 40);
  EventCenter::Emit(CustomType::Reset_MiniGame);  // the sample row offers no reset button
  EXPECT_FALSE(room->gameIsPlaying);
  EXPECT_NEAR(room->NeedleAngle(0), 40, 0.1);
  leave();
  // Entering again must return the same object, so the needle check that follows looks at kept
  // state and not at a fresh copy.
  EXPECT_EQ(enter<GasRoom>(kWheel), room);
  EXPECT_NEAR(room->NeedleAngle(0), 40, 0.1) << "whatever the row's autoReset";

  // the win's mask: the panel hidden before the story function lowered it
  table("SI-Function", "[]");
  SaveManager::currentData.FinishTask(3755);
  setNeedles(room, 220, 325);
  releaseElsewhere();
  // Just past the one-second delay: the win has begun and its mask is up when the panel is left.
  runFor(1.1);
  ASSERT_TRUE(root->animationMask.get()->activeSelf());
  recorder.clear();
  leave();
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask false"}));
  EXPECT_FALSE(root->animationMask.get()->activeSelf());
}

// One needle is listed where two are needed, while the button and the animator are valid, so the
// log names just the pointers.
TEST_F(Wheel, ABrokenTemplateIsNamedAndTheWheelIgnoresEveryDrag) {
  addTemplate("BrokenWheel", R"({"name":"BrokenWheel","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"GasRoom","fields":{"pointers":[{"ref":"n"}],"btn":{"ref":"w","component":"RepeatButton"},
      "animator":{"ref":"w","component":"Animator"}}}],
    "children":[{"name":"n"},{"name":"w","components":[{"type":"Image"},{"type":"RepeatButton"},{"type":"Animator"}]}]})");
  installTemplates();
  GasRoom* room = open("BrokenWheel");
  ASSERT_NE(room, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenWheel template, pointers: the two needles are needed; the puzzle ignores input"));
  input().injectPointerDown(screenCentre(*room->btn->gameObject()));
  // Held longer than the 0.2 s that dragWheel uses, so a working wheel would have had time to
  // react to the press.
  runFor(0.3);
  input().injectPointerUp(screenCentre(*room->btn->gameObject()));
  tick();
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSoundLoop), 0u);
  expectIgnoresInput(*room->btn->gameObject(), 3);
}

}  // namespace
