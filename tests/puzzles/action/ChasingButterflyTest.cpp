// The butterfly chase: its rules as a table (where a flight may go), then the board from its sample
// template with scripted draws, the butterfly tapped through the pointer: the flights, the 16 s
// ending with its two tasks, its mask and its late close, what is ignored (taps during a flight or
// the ending or outside the story's puzzle, the start, a reset mid-flight or mid-ending), the skip,
// the panel shown again mid-flight and a broken template.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles/action/ChasingButterfly.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using Rules = ButterflyChaseRules;
using testing::ElementsAre;

// Flowers are numbered from 1. The draw is an index into the targets of the current flower, so
// from 6 a draw of 0 leads to 1 and a draw of 1 leads to 4.
TEST(ButterflyChaseRules, AFlightGoesToOneOfTheFlowersItsFlowerLeadsToAndOnlySixLeadsToFour) {
  struct Case {
    int current;
    std::vector<int> next;  // by draw
  };
  // The red flower 4 has no targets, because landing there starts the ending.
  const Case cases[] = {{7, {1}}, {2, {1}}, {1, {3, 5}}, {3, {5, 6}}, {5, {2, 6}}, {6, {1, 4}}, {4, {}}};
  for (const Case& c : cases) {
    // Must be an ASSERT: the loop below indexes `next` up to Choices, so a larger count would read
    // past its end.
    ASSERT_EQ(Rules::Choices(c.current), static_cast<int>(c.next.size())) << c.current;
    for (int pick = 0; pick < Rules::Choices(c.current); ++pick)
      EXPECT_EQ(Rules::Next(c.current, pick), c.next[static_cast<size_t>(pick)]) << c.current << " draw " << pick;
  }
}

// The same number stands in the row below and in para1 of the story command; the three have to
// agree for the panel to open.
constexpr int kChase = 31506;
const char* const kRow =
    R"([{"index":31506,"skip":1,"reset":1,"start":0,"autoReset":1,"needTask":"3759","finishTask":"3028","finishTip":"","take":"","give":""}])";
constexpr double kFrame = 1.0 / 60;

class Chase : public test::PuzzleTestEnv {
 protected:
  // Opened by the story's puzzle command (133), which marks the story as in a puzzle.
  ChasingButterfly* open(const std::string& templateName = "ChasingButterfly") {
    // The room with its puzzle row is opened before the command runs, because the command refers
    // to the puzzle by its index.
    table("SI-Function", R"([{"index":5560,"function":133,"para1":"31506","para2":"0","para3":"","para4":"0.1","next":0}])");
    openRoom({{kChase, templateName}}, kRow);
    AvgManager::Instance()->ExcuteFunction(5560, std::nullopt, std::nullopt);
    runFor(0.2);
    // Null when the panel did not open or carries no such component, so a test should check the
    // result before using it.
    return puzzlePanel(kChase) ? puzzlePanel(kChase)->getComponent<ChasingButterfly>() : nullptr;
  }
  void tapButterfly(ChasingButterfly* chase) { tapOn(*chase->butterFly->gameObject()); }
  // The filter also lets through events that the ending must not raise, such as Finish_MiniGame.
  // Comparing the whole list therefore proves their absence as well as the order.
  Lines endingLines() {
    return puzzleLines({CustomType::Finish_Task, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
  test::ScriptedRandom dice;
};

TEST_F(Chase, TapsFlyTheButterflyAtRandomUntilItLandsOnTheRedFlowerAndTheEndingGrantsTwoTasksThenCloses) {
  // The four draws give the route 7 to 1, 1 to 5, 5 to 6 and 6 to 4.
  dice.queueInts({0, 1, 1, 1});
  engine::ScopedLogicRandom use(dice);
  ChasingButterfly* chase = open();
  ASSERT_NE(chase, nullptr);
  // The butterfly starts on flower 7, which is element 6 of the array: curPosIndex counts from 1,
  // the array from 0.
  EXPECT_EQ(chase->butterFly->gameObject()->parent(), chase->flowers[6].get());
  std::vector<int> landed;
  for (int i = 0; i < 3; ++i) {
    tapButterfly(chase);
    EXPECT_TRUE(chase->bFly);
    // Longer than the 2.5 s that a flight takes, so the butterfly has landed and accepts the next
    // tap.
    runFor(2.85);
    EXPECT_FALSE(chase->bFly);
    landed.push_back(chase->curPosIndex);
    EXPECT_EQ(chase->butterFly->gameObject()->parent(), chase->flowers[static_cast<size_t>(chase->curPosIndex - 1)].get());
  }
  EXPECT_EQ(landed, (std::vector<int>{1, 5, 6}));
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u) << "no mask over the flights";
  tapButterfly(chase);
  const double tapped = now();
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::ShowAnimationMask) > 0; }, 3));
  // The event can be seen no sooner than the frame that raises it, hence the tolerance of one and
  // a half frames.
  EXPECT_NEAR(now() - tapped, 2.5, 1.5 * kFrame) << "it lands on 4 after 2.5 s and the ending starts";
  // The upper bound is exclusive. Flower 7 has one target and still draws, so a script needs a
  // value for that flight too.
  EXPECT_THAT(dice.requests(), ElementsAre(test::intRange(0, 1), test::intRange(0, 2), test::intRange(0, 2), test::intRange(0, 2)));
  // The times below count from the landing: the first task after 9.5 s, the second after 11 s, the
  // close after 16 s.
  const double landing = now();
  EXPECT_TRUE(chase->crow->activeSelf());
  EXPECT_TRUE(chase->lightTrans->activeSelf());

  tapButterfly(chase);  // during the ending
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::Finish_Task) == 1; }, 10));
  EXPECT_NEAR(now() - landing, 9.5, 1.5 * kFrame);
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::Finish_Task) == 2; }, 3));
  EXPECT_NEAR(now() - landing, 11, 1.5 * kFrame);
  EXPECT_FALSE(chase->butterFly->gameObject()->activeSelf()) << "the butterfly is gone";
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::InActive_Near_Scene) == 1; }, 6));
  EXPECT_NEAR(now() - landing, 16, 1.5 * kFrame);
  // One more second, so that an event raised late would still show up in the list.
  runFor(1);
  // Task 3028 is the finishTask of the row; 3029 is not in the row and is granted first.
  EXPECT_EQ(endingLines(), (Lines{"ShowAnimationMask true", "Finish_Task 3029", "Finish_Task 3028", "ShowAnimationMask false",
                                  "InActive_Near_Scene"}))
      << "no base finish, no report, no return-button refresh; the reset and skip raised mid-ending did nothing";
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(dice.remaining(), 0u) << "the tap during the ending drew nothing";
  EXPECT_FALSE(chase->gameObject()->activeInHierarchy());
}

TEST_F(Chase, ATapDuringAFlightOrOutsideTheStorysPuzzleDoesNothingAndResetPutsItBackOnSeven) {
  // The first tap uses one value. The other is left over on purpose: as long as one remains, the
  // later taps have drawn nothing.
  dice.queueInts({0, 0});
  engine::ScopedLogicRandom use(dice);
  ChasingButterfly* chase = open();
  tapGameButton("btnReset");  // nothing to reset
  EXPECT_EQ(chase->curPosIndex, 7);
  // The start event must change nothing; the tap that follows takes off as usual.
  EventCenter::Emit(CustomType::Start_MiniGame);
  tapButterfly(chase);
  runFor(1);
  tapButterfly(chase);  // mid-flight
  EXPECT_EQ(dice.remaining(), 1u);
  tapGameButton("btnReset");  // mid-flight: ignored, the flight lands where it was going
  EXPECT_TRUE(chase->bFly);
  // Together with the first second this makes 3 s, past the end of the flight.
  runFor(2);
  EXPECT_EQ(chase->curPosIndex, 1);
  EXPECT_EQ(chase->butterFly->gameObject()->parent(), chase->flowers[0].get());
  tapGameButton("btnReset");
  EXPECT_EQ(chase->curPosIndex, 7);
  EXPECT_EQ(chase->butterFly->gameObject()->parent(), chase->flowers[6].get());
  const engine::Vec3 at = chase->butterFly->gameObject()->worldPosition();
  // The tilt of the flower shifts the butterfly a little, hence the tolerance of 3 units.
  EXPECT_NEAR(at.x, chase->gameObject()->localToWorld({-250, 226, 0}).x, 3) << "on flower 7, which then tilts by -2 degrees";
  // Euler angles are read back between 0 and 360, so a tilt of -2 degrees appears as 358.
  EXPECT_NEAR(chase->flowers[6]->transform().localRotation.eulerZ(), 358, 1e-3);

  // shown without the story's puzzle command: the taps do nothing
  leave();
  // The panel is shown again and not rebuilt, so the earlier pointer stays valid.
  EXPECT_EQ(enter<ChasingButterfly>(kChase), chase);
  // Makes sure that the tap below is ignored because the story is not in a puzzle, and not for
  // some other reason.
  ASSERT_FALSE(AvgManager::Instance()->inMiniGame);
  tapButterfly(chase);
  EXPECT_FALSE(chase->bFly);
  EXPECT_EQ(dice.remaining(), 1u);
}

TEST_F(Chase, TheSkipFliesStraightToTheRedFlowerButNotDuringAFlight) {
  // One value, for the tap: the skip goes to a fixed flower and draws nothing.
  dice.queueInt(0);
  engine::ScopedLogicRandom use(dice);
  ChasingButterfly* chase = open();
  tapButterfly(chase);
  runFor(0.5);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  // 2.9 s after the tap, so the flight has ended, and on the flower that was drawn.
  runFor(2.4);
  EXPECT_EQ(chase->curPosIndex, 1) << "the skip during the flight did nothing";
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  // The button checks the needTask of the row and stops at a toast. The event raised below goes
  // past that check straight to the board.
  tapGameButton("btnSkip");  // the row's clue is missing: the button asks it
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  recorder.clear();
  EventCenter::Emit(CustomType::Skip_MiniGame);
  // The index holds the target already at take-off, while the mask follows at the landing 2.5 s
  // later. A changed index is thus no sign that the butterfly has arrived.
  EXPECT_EQ(chase->curPosIndex, 4);
  runFor(2.55);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask true"}));
  // The ending takes 16 s from the landing, which was about 0.05 s before this wait, so the close
  // just fits in.
  runFor(16);
  EXPECT_EQ(endingLines(), (Lines{"ShowAnimationMask true", "Finish_Task 3029", "Finish_Task 3028", "ShowAnimationMask false",
                                  "InActive_Near_Scene"}));
}

TEST_F(Chase, ShownAgainMidFlightTheFlightStopsAndTheButterflyIsBackOnSeven) {
  dice.queueInt(0);
  engine::ScopedLogicRandom use(dice);
  ChasingButterfly* chase = open();
  tapButterfly(chase);
  // Leaves the panel 1 s into a flight of 2.5 s.
  runFor(1);
  leave();
  enter<ChasingButterfly>(kChase);
  EXPECT_FALSE(chase->bFly);
  EXPECT_EQ(chase->curPosIndex, 7);
  // Twice the 1.5 s that were left of the flight: a landing still pending would have happened by
  // now.
  runFor(3);
  EXPECT_EQ(chase->curPosIndex, 7);
  EXPECT_EQ(chase->butterFly->gameObject()->parent(), chase->flowers[6].get()) << "the old flight never lands";
  // A flight that is cut short must not leave the butterfly at a changed scale.
  EXPECT_NEAR(chase->butterFly->gameObject()->transform().localScale.y, 1, 1e-3);
}

TEST_F(Chase, ABrokenTemplateIsNamedAndTheBoardIgnoresEveryTap) {
  // The references all point to one child that has an Image, a Button and an Animator, so they
  // resolve. Just crowEyeAni is left out, which makes it the one field to be reported.
  addTemplate("BrokenChase", R"({"name":"BrokenChase","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"ChasingButterfly","fields":{"crow":{"ref":"b"},"lightTrans":{"ref":"b"},
      "butterFly":{"ref":"b","component":"Button"},"butterflyAni":{"ref":"b","component":"Animator"},
      "redFlowerAni":{"ref":"b","component":"Animator"},"woodAni":{"ref":"b","component":"Animator"},
      "flowers":[{"ref":"b"},{"ref":"b"},{"ref":"b"},{"ref":"b"},{"ref":"b"},{"ref":"b"},{"ref":"b"}]}}],
    "children":[{"name":"b","components":[{"type":"Image"},{"type":"Button"},{"type":"Animator"}]}]})");
  installTemplates();
  ChasingButterfly* chase = open("BrokenChase");
  // The component exists even with a broken template; it stays on the panel and refuses input.
  ASSERT_NE(chase, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenChase template, crowEyeAni: no Animator; the puzzle ignores input"));
  tapButterfly(chase);
  // The skip would fly without a draw, so it needs its own check besides the tap.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(3);
  EXPECT_FALSE(chase->bFly);
  EXPECT_EQ(dice.requests().size(), 0u);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
}

}  // namespace
