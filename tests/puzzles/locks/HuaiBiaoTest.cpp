// The column dial: the release test as a table, then the dial from its sample template, opened as
// the story opens it and played through the pointer: a drag about each pointer's pivot, the timed
// ending and its order, the near misses, the clue gate, the skip (and a skip or a second release
// while a check is pending), the reset, what a press does after the win, and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/locks/HuaiBiao.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;

// The window is a plain difference and does not wrap: 359 against 5 differs by 354 and fails,
// though the two lie 6 degrees apart on a circle. The ends count, so 260 and 280 both pass for 270
// while 259.9 and 280.5 do not.
TEST(HuaiBiaoRules, APointerPassesWithinTenDegreesOfItsTargetWithoutWrapping) {
  struct Case {
    float z, target;
    bool passes;
  };
  const Case cases[] = {
      {270, 270, true},   {279.9f, 270, true}, {280, 270, true},  {280.5f, 270, false}, {260, 270, true},
      {259.9f, 270, false}, {60, 60, true},    {50, 60, true},    {49.5f, 60, false},   {70.5f, 60, false},
      {359, 5, false},    {1, 355, false},     {0, 5, true},      {359.5f, 355, true},  {0, 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(HuaiBiaoRules::Passes(c.z, c.target), c.passes) << c.z << " for " << c.target;
  // AllPass receives only the angles and holds the targets itself, 270 and 60 in that order. 275
  // and 55 are each 5 off and pass; 71 is 11 off 60, which fails the whole set.
  const float both[] = {275, 55}, oneOut[] = {275, 71}, one[] = {270};
  EXPECT_TRUE(HuaiBiaoRules::AllPass(both));
  EXPECT_FALSE(HuaiBiaoRules::AllPass(oneOut)) << "both at the same release";
  EXPECT_FALSE(HuaiBiaoRules::AllPass(one)) << "as many angles as targets";
}

constexpr int kDial = 30201;
// Two cells drive these tests: task 3621 has to be done before a solve counts, and task 3622 is
// what the ending grants. Both buttons are switched on so that the skip and the reset can be
// tapped.
const char* const kRow =
    R"([{"index":30201,"skip":1,"reset":1,"autoReset":0,"needTask":"3621","finishTask":"3622","finishTip":"","take":"","give":""}])";
constexpr float kArm = 90;  // canvas units from a pointer's pivot along its arm

class Dial : public test::PuzzleTestEnv {
 protected:
  // The room has to be built from the row before enter can show the dial. Passing another row or
  // template name changes one input and keeps the rest of the opening the same.
  HuaiBiao* open(const char* row = kRow, const std::string& templateName = "HuaiBiao") {
    openRoom({{kDial, templateName}}, row);
    loadSamplePictures("scene/cp2");
    return enter<HuaiBiao>(kDial);
  }
  // at() throws on a bad index, so a dial with too few pointers fails the test instead of reading
  // past the list. The raw pointer is for looking only and owns nothing.
  engine::GameObject* pointerOf(HuaiBiao* dial, size_t i) { return dial->pointerItemList.at(i).get(); }
  // Drags pointer i from where it stands to the world angle z.
  void dragTo(HuaiBiao* dial, size_t i, float z) { turnTo(*pointerOf(dial, i), kArm, z, 6); }
  // Lists the ending's events in the order they were sent, with the analytics reports interleaved,
  // so a test can check a report's place among the events. It covers everything since the last
  // recorder.clear(), or since the opening if there was none.
  Lines ending() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Play_EffectSound,
                        CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
  // These three are sent in a row by the won ending and by the skip alike. What surrounds them
  // differs, so each test adds its own lines before and after.
  const Lines kFinish{"Finish_Tasks [3622]", "Finish_MiniGame 30201", "Save_Data true false"};
};

// Pointer 1 already stands on its target of 60, so in the tests below turning pointer 0 to about
// 270 is enough to make a release pass.
TEST_F(Dial, TheTemplatesPointersStandAtZeroAndSixtyWithTheirHighlightsHidden) {
  HuaiBiao* dial = open();
  ASSERT_NE(dial, nullptr);
  ASSERT_FALSE(dial->inert());
  ASSERT_EQ(dial->pointerItemList.size(), 2u);
  EXPECT_NEAR(dial->PointerAngles()[0], 0, 1e-3);
  EXPECT_NEAR(dial->PointerAngles()[1], 60, 1e-3);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(pointerOf(dial, i)->child(1)->activeSelf());
    // modelPosList must run parallel to pointerItemList: entry i belongs to pointer i.
    EXPECT_NEAR(dial->modelPosList[i].x, pointerOf(dial, i)->worldPosition().x, 1e-3);
  }
}

// Counted from the release, the check comes at 1 s and raises the mask, the gong sounds by 2 s,
// the finish falls between 4.45 and 4.55 s, and the mask and the dial are gone by 5.05 s. Each
// wait below continues from the one before, so changing one shifts all the later marks.
TEST_F(Dial, APassingReleaseChecksASecondLaterAndPlaysTheEndingToTheLeave) {
  HuaiBiao* dial = open();
  SaveManager::currentData.FinishTask(3621);
  engine::GameObject* p0 = pointerOf(dial, 0);
  pressAndHold(p0->worldPosition(), kArm, 0);
  EXPECT_EQ(dial->target, 0);
  EXPECT_TRUE(p0->child(1)->activeSelf()) << "the held pointer shows its highlight";
  // Drops what the opening and the press sent, so the lists below begin at the release.
  recorder.clear();
  dragTo(dial, 0, 270);  // a quarter turn clockwise
  EXPECT_NEAR(dial->PointerAngles()[0], 270, 0.5);
  // dragTo ends with a release. It deselects the pointer and, with 270 and 60 both in their
  // windows, starts the one-second wait for the check.
  EXPECT_EQ(dial->target, -1);
  EXPECT_FALSE(p0->child(1)->activeSelf());
  // Stopping at 0.95 s and again at 1.05 s brackets the check, so the test does not depend on the
  // exact frame it falls in.
  runFor(0.95);
  EXPECT_TRUE(recorder.analytics().empty());
  runFor(0.1);  // +1 s
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_HuaiBiao"}));
  EXPECT_EQ(ending(), (Lines{"analytics ndo_startminigame Game_HuaiBiao", "ShowAnimationMask true"}));
  EXPECT_TRUE(dial->isWin);
  runFor(0.5);
  // The drag was only held to half a degree; the tighter tolerance here shows that the ending, not
  // the hand, put the pointer on its target.
  EXPECT_NEAR(dial->PointerAngles()[0], 270, 1e-2) << "snapped onto the target over 0.5 s";
  EXPECT_NEAR(dial->PointerAngles()[1], 60, 1e-2);
  runFor(0.5);  // +2 s
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  runFor(2.4);  // +4.45 s
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.1);  // +4.55 s
  // The finish report follows the save and precedes the leave. The start is not sent again,
  // because the check has already reported it.
  Lines expected{"analytics ndo_startminigame Game_HuaiBiao", "ShowAnimationMask true", "Play_EffectSound \"Gong\""};
  expected.insert(expected.end(), kFinish.begin(), kFinish.end());
  expected.insert(expected.end(), {"analytics ndo_finishminigame Game_HuaiBiao", "InActive_Near_Scene", "Refresh_ReturnButton"});
  EXPECT_EQ(ending(), expected);
  // The mask stays up through the half second between the finish and the leave, so no press can
  // reach the dial in that gap.
  EXPECT_TRUE(root->animationMask->activeSelf());
  runFor(0.5);  // +5.05 s
  EXPECT_FALSE(root->animationMask->activeSelf());
  EXPECT_FALSE(dial->gameObject()->activeInHierarchy()) << "the dial left";
}

// A release has to find both pointers in at once. 285 is 15 off 270, so neither pointer 1's move
// to 72 nor its return to 60 can pass.
TEST_F(Dial, AReleaseWithOnePointerOutsideItsWindowOrOneDraggedOutMeanwhileDoesNothing) {
  HuaiBiao* dial = open();
  SaveManager::currentData.FinishTask(3621);
  dragTo(dial, 0, 285);
  dragTo(dial, 1, 72);  // pointer 1 leaves its window; pointer 0 never was in
  dragTo(dial, 1, 60);
  runFor(1.5);
  EXPECT_TRUE(ending().empty());
  // The check reports the start before it tests the angles again. An empty list therefore means
  // that no check was started, not that one ran and failed.
  EXPECT_TRUE(recorder.analytics().empty()) << "no release passed, so no check ran";
  // in the window at the release, then dragged out before the check
  dragTo(dial, 0, 276);
  // 276 is 6 off and starts the wait; 300 is 30 off. The later release does not cancel the waiting
  // check, which reads the angles afresh when it runs.
  dragTo(dial, 0, 300);
  runFor(1.5);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_HuaiBiao"})) << "the check reports the start, then fails";
  EXPECT_EQ(ending(), (Lines{"analytics ndo_startminigame Game_HuaiBiao"}));
  EXPECT_FALSE(dial->isWin);
  EXPECT_TRUE(recorder.notes("toast").empty());
}

// Task 3621 is left undone here, so the angles pass and the clue gate is what stops the win.
TEST_F(Dial, WithTheClueMissingItToastsAndTheNextPassingReleaseReportsTheStartAgain) {
  HuaiBiao* dial = open();
  dragTo(dial, 0, 272);
  runFor(1.1);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  // The gate clears this flag, which is why the next check reports the start a second time. A
  // check that fails on the angles leaves it set, as the reset test shows.
  EXPECT_FALSE(dial->gameIsPlaying);
  EXPECT_FALSE(dial->isWin);
  EXPECT_NEAR(dial->PointerAngles()[0], 272, 0.5) << "the pointers stay";
  // 268 is still inside the window. Another release is needed to start another check, since the
  // toast does not retry by itself.
  dragTo(dial, 0, 268);
  runFor(1.1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_HuaiBiao", "ndo_startminigame Game_HuaiBiao"}));
  EXPECT_EQ(recorder.notes("toast").size(), 2u);
  // the clue found: the next passing release wins
  SaveManager::currentData.FinishTask(3621);
  dragTo(dial, 0, 270);
  // Five seconds reach past the finish at about 4.5 s. A count of one shows that the two refused
  // tries left no finish behind.
  runFor(5);
  EXPECT_TRUE(dial->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// A cell that does not parse counts as a condition that is not met, rather than as no condition or
// as the number 36. The player sees the same toast as for a missing clue, and only the log tells
// the two apart.
TEST_F(Dial, AMalformedClueCellKeepsTheGateShut) {
  HuaiBiao* dial = open(R"([{"index":30201,"skip":1,"reset":1,"needTask":"36z1","finishTask":"3622"}])");
  dragTo(dial, 0, 270);
  runFor(1.1);
  EXPECT_TRUE(recorder.logged("MiniGame 30201 needTask \"36z1\" does not parse"));
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(dial->isWin);
}

// The skip has no release to wait for, so it runs the won ending's gaps from the tap: mask at
// once, gong at 1 s, finish at about 3.5 s.
TEST_F(Dial, TheSkipSetsThePointersAtOnceAndFinishesAsASkipAfterTheEnding) {
  HuaiBiao* dial = open();
  SaveManager::currentData.FinishTask(3621);
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  EXPECT_NEAR(dial->PointerAngles()[0], 270, 1e-2);
  EXPECT_NEAR(dial->PointerAngles()[1], 60, 1e-2);
  EXPECT_TRUE(dial->isWin);
  runFor(0.95);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  runFor(0.1);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  runFor(2.5);  // +3.55 s
  // No check ran, so the start had not been reported; the finish sends it just before its own
  // report, after the save.
  Lines expected{"ShowAnimationMask true", "Play_EffectSound \"Gong\""};
  expected.insert(expected.end(), kFinish.begin(), kFinish.end());
  expected.insert(expected.end(), {"analytics ndo_startminigame Game_HuaiBiao", "analytics ndo_finishminigame_skip Game_HuaiBiao",
                                   "InActive_Near_Scene", "Refresh_ReturnButton"});
  EXPECT_EQ(ending(), expected);
}

// The check is due at 1 s, but the skip at 0.3 s wins first, so the check has to notice that the
// dial is already won and stop.
TEST_F(Dial, ASkipOrASecondPassingReleaseWhileACheckIsPendingFinishesAndLeavesOnce) {
  HuaiBiao* dial = open();
  SaveManager::currentData.FinishTask(3621);
  dragTo(dial, 0, 270);
  runFor(0.3);
  tapGameButton("btnSkip");
  // Long enough for both paths to end: the skip finishes at about 3.8 s, and a check that wrongly
  // went on would finish at about 4.5 s and be counted.
  runFor(6);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u) << "one ending";
  Lines expected{"ShowAnimationMask true", "Play_EffectSound \"Gong\""};
  expected.insert(expected.end(), kFinish.begin(), kFinish.end());
  expected.insert(expected.end(), {"analytics ndo_startminigame Game_HuaiBiao", "analytics ndo_finishminigame_skip Game_HuaiBiao",
                                   "InActive_Near_Scene", "Refresh_ReturnButton", "ShowAnimationMask false"});
  EXPECT_EQ(ending(), expected) << "the stale check reports nothing; the skip's finish sends the start first";
}

// 270 and 275 both pass, so each release starts its own wait and neither cancels the other. The
// first check to run wins, and the second must find the win and do nothing.
TEST_F(Dial, TwoPassingReleasesWithinASecondFinishAndLeaveOnce) {
  HuaiBiao* dial = open();
  SaveManager::currentData.FinishTask(3621);
  dragTo(dial, 0, 270);
  dragTo(dial, 0, 275);
  runFor(6);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_HuaiBiao", "ndo_finishminigame Game_HuaiBiao"}));
}

// Passing at 276 and then moving to 200 is the way to a set gameIsPlaying without a win. The clue
// is missing too, but the angles are tested first, so the gate never gets to clear the flag.
TEST_F(Dial, AResetClearsTheFlagsOnlyAndAfterTheWinAPressSelectsNothing) {
  HuaiBiao* dial = open();
  dragTo(dial, 0, 276);
  dragTo(dial, 0, 200);
  runFor(1.1);  // the check reported the start, then found pointer 0 out of its window
  ASSERT_TRUE(dial->gameIsPlaying);
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  EXPECT_FALSE(dial->gameIsPlaying);
  EXPECT_NEAR(dial->PointerAngles()[0], 200, 0.5) << "the pointers stay";
  // won by the skip: a press deselects, so nothing can be dragged
  SaveManager::currentData.FinishTask(3621);
  tapGameButton("btnSkip");
  runFor(0.2);
  // A direct call goes past the mask raised by the skip, so what is tested is the dial's own
  // refusal once it is won.
  dial->Select(1);
  EXPECT_EQ(dial->target, -1);
  EXPECT_FALSE(dial->pointerItemList[1]->child(1)->activeSelf());
}

// A template with the dial's component over the children given, and the line its check logs.
struct BrokenCase {
  // A piece of JSON text that goes between the brackets of the template's children list, so
  // several children need commas between them.
  std::string children;
  // Only the middle of the log line; the test adds the template's name before it and the ending
  // after it.
  std::string logged;
};

// Builds the "pointer" object with n well-formed pointers, p0 onwards, and puts `last` behind them
// unchanged. `last` must bring its own leading comma: pointers(1, ",{...}") gives two children, of
// which the second can be broken.
std::string pointers(int n, const std::string& last = "") {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += (i ? "," : "") + std::string(R"({"name":"p)") + std::to_string(i) +
           R"(","components":[{"type":"Image"},{"type":"RepeatButton"}],"children":[{"name":"a"},{"name":"b"}]})";
  return R"({"name":"pointer","children":[)" + out + last + "]}";
}
const std::string kRen = R"({"name":"ren","components":[{"type":"CanvasGroup"},{"type":"NewTranSparency"}]})";

class BrokenDial : public test::PuzzleTestEnv, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDial, IsNamedAndTheDialIgnoresEveryPress) {
  addTemplate("BrokenDial", R"({"name":"BrokenDial","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"Image"},{"type":"HuaiBiao"}],"children":[)" + GetParam().children + "]}");
  installTemplates();
  // With the clue done, the gate cannot be the reason that presses are ignored.
  SaveManager::currentData.FinishTask(3621);
  openRoom({{kDial, "BrokenDial"}}, kRow);
  HuaiBiao* dial = enter<HuaiBiao>(kDial);
  ASSERT_NE(dial, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenDial template, " + GetParam().logged + "; the puzzle ignores input"));
  EXPECT_TRUE(dial->inert());
  dial->Select(0);
  EXPECT_EQ(dial->target, -1);
  expectIgnoresInput(*dial->gameObject(), 4);
}

// Each case breaks one part and keeps the others well formed, so the line logged can only come
// from that part. The object's path appears in the message where a component is missing from an
// object that exists.
INSTANTIATE_TEST_SUITE_P(
    Templates, BrokenDial,
    testing::Values(
        BrokenCase{pointers(3) + "," + kRen, "\"pointer\": 2 pointers are needed, not 3"},
        BrokenCase{pointers(1, R"(,{"name":"p1","components":[{"type":"Image"}],"children":[{"name":"a"},{"name":"b"}]})") + "," + kRen,
                   "pointer 1 (BrokenDial/pointer/p1): no RepeatButton component"},
        BrokenCase{pointers(1, R"(,{"name":"p1","components":[{"type":"Image"},{"type":"RepeatButton"}],"children":[{"name":"a"}]})") +
                       "," + kRen,
                   "pointer 1: no highlight (child 1)"},
        BrokenCase{pointers(2) + R"(,{"name":"ren"})", "\"ren\" (BrokenDial/ren): no NewTranSparency component"},
        BrokenCase{kRen, "\"pointer\": no such object"}));

}  // namespace
