// The sliding boxes: the neighbour test, the box taps and the solution as tables, then the boxes from
// their sample template, opened as the story opens them and played through the pointer: a slide's
// sound, mask, move and check, the fifteen slides to the finish and the fade, the refused cells, the
// missing clue, a box onto another's cell, the skip, the reset, a puzzle opened done and a broken
// template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "puzzles/arrangement/GameBox4.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using Cell = Box4Rules::Cell;

// Two cells are neighbours when they differ by one step in exactly one coordinate. {3, 2} and {2,
// 2} are one row apart and pass, {1, 1} and {0, 0} differ in both and fail, and a cell is not its
// own neighbour. Each pair is asked in both orders, so the relation has to be symmetric.
TEST(Box4Rules, OnlyTheFourCellsBesideABoxAreItsNeighbours) {
  struct Case {
    Cell a, b;
    bool neighbours;
  };
  const Case cases[] = {
      {{1, 1}, {0, 1}, true},  {{1, 1}, {2, 1}, true},   {{1, 1}, {1, 0}, true},  {{1, 1}, {1, 2}, true},
      {{1, 1}, {0, 0}, false}, {{1, 1}, {2, 2}, false},  {{1, 1}, {3, 1}, false}, {{0, 0}, {0, 2}, false},
      {{1, 1}, {1, 1}, false}, {{3, 2}, {3, 1}, true},   {{3, 2}, {2, 2}, true},  {{0, 2}, {1, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Box4Rules::Neighbours(c.a, c.b), c.neighbours) << c.a.x << c.a.y << " " << c.b.x << c.b.y;
    EXPECT_EQ(Box4Rules::Neighbours(c.b, c.a), c.neighbours);
  }
  // Cells are counted row by row, three to a row, with x as the row and y as the column: 5 is 1 *
  // 3 + 2, so {1, 2}, and 10 is 3 * 3 + 1, so {3, 1}.
  EXPECT_EQ(Box4Rules::CellOf(0), (Cell{0, 0}));
  EXPECT_EQ(Box4Rules::CellOf(5), (Cell{1, 2}));
  EXPECT_EQ(Box4Rules::CellOf(10), (Cell{3, 1}));
}

// One rules object runs through the whole sequence, so each expectation depends on the state the
// earlier lines left. Box 1 starts on {1, 1}, which is what makes {0, 0} diagonal and {3, 1} too
// far.
TEST(Box4Rules, ATapSelectsABoxAnyTapOnABoxAfterClearsItAndOnlyACellBesideItTakesTheSlide) {
  Box4Rules rules;
  EXPECT_FALSE(rules.Slide({0, 1})) << "nothing selected";
  EXPECT_TRUE(rules.TapBox(1));
  EXPECT_EQ(rules.itemData, 1);
  EXPECT_FALSE(rules.Slide({0, 0})) << "diagonal";
  EXPECT_FALSE(rules.Slide({3, 1})) << "two rows away";
  EXPECT_EQ(rules.itemData, 1) << "the selection stays";
  EXPECT_TRUE(rules.Slide({0, 1}));
  EXPECT_EQ(rules.itemPos[1], (Cell{0, 1}));
  // A successful Slide leaves itemData set, so box 1 is still selected here and this tap is spent
  // on clearing it. Whoever calls Slide has to clear the selection afterwards.
  EXPECT_FALSE(rules.TapBox(4)) << "another box clears the selection and is not selected";
  EXPECT_EQ(rules.itemData, -1);
  EXPECT_TRUE(rules.TapBox(2));
  EXPECT_FALSE(rules.TapBox(2));
  // onto the cell of another box
  EXPECT_TRUE(rules.TapBox(0));
  // Box 1 has stood on {0, 1} since its own slide. Slide looks only at the selection and the
  // distance, not at whether the cell is taken.
  EXPECT_TRUE(rules.Slide({0, 1}));
  EXPECT_EQ(rules.itemPos[0], rules.itemPos[1]);
}

// One step of a solution. The cell has to be beside the one the box stands on at that moment, so
// the steps hold only in their listed order.
struct Move {
  int box;
  Cell to;
};
// A solution from the start cells in which no two boxes ever share a cell.
const Move kSolution[] = {{0, {0, 1}}, {1, {1, 0}}, {2, {1, 2}}, {2, {2, 2}}, {4, {1, 1}}, {4, {1, 2}}, {0, {1, 1}}, {0, {2, 1}},
                          {5, {3, 1}}, {5, {3, 0}}, {0, {3, 1}}, {3, {2, 1}}, {3, {1, 1}}, {3, {0, 1}}, {5, {2, 0}}};

// Box 0, for one, goes from {0, 0} through {0, 1}, {1, 1} and {2, 1} to {3, 1} in slides 1, 7, 8
// and 11. Box 5 waits on {3, 0} from slide 10 until the last slide takes it to {2, 0}.
TEST(Box4Rules, TheFifteenSlidesReachTheTargetsOnlyAtTheLastAndNoTwoBoxesShareACell) {
  Box4Rules rules;
  int n = 0;
  for (const Move& m : kSolution) {
    SCOPED_TRACE("slide " + std::to_string(++n));
    rules.TapBox(m.box);
    // A refused slide ends the test here, since every later step counts on this one having moved
    // its box.
    ASSERT_TRUE(rules.Slide(m.to));
    // Without this the next TapBox would clear the old selection instead of selecting its box, and
    // the slide after it would be refused.
    rules.itemData = -1;
    for (size_t a = 0; a < Box4Rules::kBoxes; ++a)
      for (size_t b = a + 1; b < Box4Rules::kBoxes; ++b) EXPECT_FALSE(rules.itemPos[a] == rules.itemPos[b]);
    // Asked after every slide, so a match that comes too early fails as surely as one that never
    // comes.
    EXPECT_EQ(rules.Matches(), n == 15);
  }
}

// The scene index that the room and the data row share, not to be confused with Box4Rules::kBoxes,
// the number of boxes.
constexpr int kBoxes = 30803;
// Task 3685 is the clue the check asks for and 3686 is the task recorded on finishing. Tests
// finish 3685 in the save data to make a win possible, or 3686 before opening to find the puzzle
// already solved.
const char* const kRow =
    R"([{"index":30803,"skip":1,"reset":1,"autoReset":0,"needTask":"3685","finishTask":"3686","finishTip":"","take":"","give":""}])";

class GameBox4Puzzle : public test::PuzzleTestEnv {
 protected:
  // Save data that should affect how the puzzle opens has to be set before this call, because the
  // puzzle is entered here.
  GameBox4* open(const char* row = kRow, const std::string& templateName = "GameBox4") {
    openRoom({{kBoxes, templateName}}, row);
    return enter<GameBox4>(kBoxes);
  }
  static engine::GameObject* box(GameBox4* boxes, int b) { return boxes->boxItemContentl->child(static_cast<size_t>(b)); }
  // Turns a cell back into its child index, the reverse of CellOf: {2, 1} is child 2 * 3 + 1 = 7.
  static engine::GameObject* cell(GameBox4* boxes, Cell c) {
    return boxes->DiContentl->child(static_cast<size_t>(c.x * Box4Rules::kColumns + c.y));
  }
  // A box, then a cell, a frame apart; then the slide's half second and a frame of margin.
  void slide(GameBox4* boxes, int b, Cell to) {
    // Nothing may be selected beforehand, or this tap would only clear the selection and the cell
    // tap would move nothing. The centre of the target cell must be free too, since a box standing
    // there takes the tap.
    tapOn(*box(boxes, b));
    tick();
    tapOn(*cell(boxes, to));
    runFor(boxes->moveSpeed + 2.0 / 60);
  }
  // Which cell each box stands on, "xy" per box ("?" when on none).
  static std::string places(GameBox4* boxes) {
    std::string out;
    for (int b = 0; b < 6; ++b) {
      std::string at = "?";
      for (int n = 0; n < 12; ++n) {
        const engine::Vec3 p = box(boxes, b)->worldPosition(), q = boxes->DiContentl->child(static_cast<size_t>(n))->worldPosition();
        // Positions are compared with a small tolerance because they are floats. A box level with
        // child 7 gives 7 / 3 = 2 and 7 % 3 = 1, so "21"; a box between two cells matches none and
        // keeps its "?".
        if (std::fabs(p.x - q.x) < 0.01f && std::fabs(p.y - q.y) < 0.01f) at = std::to_string(n / 3) + std::to_string(n % 3);
      }
      out += (b ? " " : "") + at;
    }
    return out;
  }
  static bool highlighted(GameBox4* boxes, int b) { return box(boxes, b)->child(1)->activeSelf(); }
  static float alpha(const engine::GameObject* part) { return part->getComponent<engine::CanvasGroup>()->alpha; }
  static bool takesTaps(const engine::GameObject* part) { return part->getComponent<engine::CanvasGroup>()->blocksRaycasts; }
  // The two events of a leave are in the list although no test here expects them: if the puzzle
  // left its scene, they would appear in the result and break the comparison.
  Lines finishLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::Save_Data, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
};

// One pair per box in box order, row before column: the last "32" puts box 5 on row 3, column 2.
const char* const kStart = "00 11 02 20 21 32";
const char* const kTargets = "31 10 22 01 12 20";

TEST_F(GameBox4Puzzle, ASlideTakesHalfASecondUnderTheMaskAndTheCheckAfterItReportsTheStart) {
  GameBox4* boxes = open();
  ASSERT_NE(boxes, nullptr);
  ASSERT_FALSE(boxes->inert());
  EXPECT_EQ(places(boxes), kStart) << "the template stands each box on its start cell";
  tapOn(*box(boxes, 0));
  EXPECT_TRUE(highlighted(boxes, 0));
  tick();
  // Taken before the tap on the cell, so the measured time covers the whole slide.
  const double start = now();
  tapOn(*cell(boxes, {0, 1}));
  EXPECT_TRUE(root->animationMask->activeSelf());
  runFor(0.25);
  EXPECT_EQ(places(boxes), "? 11 02 20 21 32") << "on its way";
  ASSERT_TRUE(runUntil([&] { return !root->animationMask->activeSelf(); }, 2));
  EXPECT_NEAR(now() - start, 0.5, 2.0 / 60);
  tick();
  EXPECT_EQ(places(boxes), "01 11 02 20 21 32");
  EXPECT_FALSE(highlighted(boxes, 0));
  EXPECT_EQ(boxes->rules.itemData, -1);
  // The sound comes before the mask, and the start is reported only after the mask is gone, which
  // shows that the check waits for the slide to end.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask}),
            (Lines{"Play_EffectSound \"Minigame-wood_move\"", "ShowAnimationMask true", "ShowAnimationMask false",
                   "analytics ndo_startminigame Game_Box4"}));
}

TEST_F(GameBox4Puzzle, TheFifteenthSlideFinishesAndTheFloorBoxesAndBackdropFadeAndStopTakingTaps) {
  GameBox4* boxes = open();
  SaveManager::currentData.FinishTask(3685);
  int n = 0;
  for (const Move& m : kSolution) {
    // Clearing just before the last slide leaves only that slide's records for the comparison
    // below. The start was reported by an earlier check, so it is not among them.
    if (++n == 15) {
      EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "the first fourteen alone finish nothing";
      recorder.clear();
    }
    slide(boxes, m.box, m.to);
  }
  EXPECT_EQ(places(boxes), kTargets);
  EXPECT_TRUE(boxes->isWin);
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Minigame-wood_move\"", "analytics ndo_finishminigame Game_Box4",
                                  "Finish_Tasks [3686]", "Finish_MiniGame 30803", "Save_Data true false",
                                  "Play_EffectSound \"Open_woodenbox\""}))
      << "no leave";
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_Box4"})) << "the start went with the first check";
  // Read right after the slide, while the fade is still running: the parts are already dimmer and
  // refuse taps before they have vanished.
  for (const engine::GameObject* part : {boxes->DiContentl.get(), boxes->boxItemContentl.get(), boxes->bg.get()}) {
    EXPECT_LT(alpha(part), 1.f) << part->name();
    EXPECT_FALSE(takesTaps(part)) << part->name();
  }
  runFor(1.05);
  for (const engine::GameObject* part : {boxes->DiContentl.get(), boxes->boxItemContentl.get(), boxes->bg.get()})
    EXPECT_LE(alpha(part), 0.f) << part->name();
  recorder.clear();
  slide(boxes, 0, {2, 1});
  // Emitted directly, so the puzzle itself has to ignore both events once it is won, whatever the
  // buttons would do.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(places(boxes), kTargets);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(GameBox4Puzzle, ADiagonalOrFarCellKeepsTheSelectionAndASecondBoxOnlyClearsIt) {
  GameBox4* boxes = open();
  tapOn(*box(boxes, 1));
  tick();
  tapOn(*cell(boxes, {0, 0}));  // diagonal: box 0 stands there, the box takes the tap
  tick();
  EXPECT_EQ(boxes->rules.itemData, -1) << "a tap on box 0 clears the selection";
  EXPECT_FALSE(highlighted(boxes, 1));
  EXPECT_FALSE(highlighted(boxes, 0)) << "and does not select box 0";
  tapOn(*box(boxes, 1));
  tick();
  tapOn(*cell(boxes, {2, 2}));  // diagonal, free
  tick();
  // Both refused cells are tapped with box 1 still selected from above. The wait then outlasts a
  // slide, so a move wrongly begun would show in the places, and the empty analytics show that a
  // refusal runs no check.
  tapOn(*cell(boxes, {3, 1}));  // two rows away
  runFor(0.6);
  EXPECT_EQ(boxes->rules.itemData, 1);
  EXPECT_TRUE(highlighted(boxes, 1));
  EXPECT_EQ(places(boxes), kStart);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(GameBox4Puzzle, ABoxSlidesOntoTheCellOfAnotherAndBothStandThere) {
  GameBox4* boxes = open();
  tapOn(*box(boxes, 3));
  tick();
  // the rim of cell (2, 1), beside box 4 standing on it: the cell takes the tap
  tapAt(screenCentre(*cell(boxes, {2, 1})) + engine::Vec2{80, 0});
  runFor(0.55);
  EXPECT_EQ(places(boxes), "00 11 02 21 21 32");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
}

TEST_F(GameBox4Puzzle, AllOnTargetWithTheClueMissingToastsAndAnySlideChecksAgain) {
  GameBox4* boxes = open();
  for (const Move& m : kSolution) slide(boxes, m.box, m.to);
  // Exactly one toast after fifteen slides: the checks that find boxes off their targets say
  // nothing about the clue.
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(places(boxes), kTargets);
  EXPECT_FALSE(boxes->isWin);
  EXPECT_FALSE(boxes->gameIsPlaying);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  SaveManager::currentData.FinishTask(3685);
  // Box 5 steps off its target {2, 0} to the free cell {3, 0}, which matches nothing, and its
  // return triggers the check that now finds the clue.
  slide(boxes, 5, {3, 0});
  EXPECT_FALSE(boxes->isWin);
  slide(boxes, 5, {2, 0});
  EXPECT_TRUE(boxes->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(GameBox4Puzzle, TheSkipSetsTheBoxesOnTheirTargetsAtOnceAndChecksThemAsASkip) {
  GameBox4* boxes = open();
  slide(boxes, 0, {0, 1});
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the button asks the clue first; the puzzle checks it too
  EXPECT_EQ(places(boxes), kTargets);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(boxes->gameIsSkip);
  SaveManager::currentData.FinishTask(3685);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(places(boxes), kTargets);
  // The start appears again because the check without the clue cleared the playing flag. There is
  // no move sound, since a skip places the boxes without sliding them.
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Box4", "analytics ndo_finishminigame_skip Game_Box4",
                                  "Finish_Tasks [3686]", "Finish_MiniGame 30803", "Save_Data true false",
                                  "Play_EffectSound \"Open_woodenbox\""}));
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(GameBox4Puzzle, AResetSetsTheBoxesBackAtOnceClearsTheSelectionAndTheFlags) {
  GameBox4* boxes = open();
  slide(boxes, 0, {0, 1});
  slide(boxes, 3, {3, 0});
  tapOn(*box(boxes, 2));
  tick();
  ASSERT_TRUE(boxes->gameIsPlaying);
  tapGameButton("btnReset");
  EXPECT_EQ(places(boxes), kStart);
  EXPECT_EQ(boxes->rules.itemData, -1);
  EXPECT_FALSE(highlighted(boxes, 2));
  EXPECT_FALSE(boxes->gameIsPlaying);
  // A selection that survived the reset would make box 2 slide here from {0, 2}, so the unchanged
  // places prove that it is gone.
  tapOn(*cell(boxes, {1, 2}));  // beside box 2's start: no box selected any more
  runFor(0.6);
  EXPECT_EQ(places(boxes), kStart);
}

TEST_F(GameBox4Puzzle, OpenedWithItsFinishTaskDoneItShowsNothingAndTakesNoTap) {
  // Finished before the puzzle opens, so the parts are expected fully transparent at once, with no
  // fade to wait for.
  SaveManager::currentData.FinishTask(3686);
  GameBox4* boxes = open();
  EXPECT_TRUE(boxes->isWin);
  for (const engine::GameObject* part : {boxes->DiContentl.get(), boxes->boxItemContentl.get(), boxes->bg.get()}) {
    EXPECT_EQ(alpha(part), 0.f) << part->name();
    EXPECT_FALSE(takesTaps(part)) << part->name();
  }
  tapOn(*box(boxes, 0));
  tick();
  EXPECT_EQ(boxes->rules.itemData, -1);
  expectIgnoresInput(*cell(boxes, {0, 1}), 0.6);
}

// A finish task that cannot be read is logged and counts as not done, so the backdrop stays fully
// visible.
TEST_F(GameBox4Puzzle, AMalformedFinishTaskOpensTheBoxesUnsolved) {
  GameBox4* boxes = open(R"([{"index":30803,"skip":1,"reset":1,"needTask":"","finishTask":"36x6"}])");
  EXPECT_TRUE(recorder.logged("MiniGame 30803 finishTask \"36x6\" does not parse"));
  EXPECT_FALSE(boxes->isWin);
  EXPECT_EQ(alpha(boxes->bg.get()), 1.f);
}

TEST_F(GameBox4Puzzle, ATemplateWithTooFewCellsOrABoxWithoutItsHighlightIsNamedAndTheBoxesStayInert) {
  nlohmann::json small = sampleTemplate("GameBox4", "SmallFloor");
  nlohmann::json& cells = small["children"][2]["children"];
  ASSERT_EQ(cells.size(), 12u);
  // Keeps the first nine cells, three short of the twelve needed.
  cells.erase(cells.begin() + 9, cells.end());
  addTemplate("SmallFloor", small.dump());
  nlohmann::json plain = sampleTemplate("GameBox4", "PlainBox");
  // Removes all children of box 4, and with them its highlight, which is looked up as child 1.
  plain["children"][3]["children"][4].erase("children");
  plain["children"][1]["components"].erase(2);  // the backdrop's fade
  addTemplate("PlainBox", plain.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(3685);
  openRoom({{kBoxes, "SmallFloor"}, {30804, "PlainBox"}},
           R"([{"index":30803,"skip":1,"needTask":"","finishTask":"3686"},{"index":30804,"skip":1,"needTask":"","finishTask":"3688"}])");
  GameBox4* boxes = enter<GameBox4>(kBoxes);
  ASSERT_NE(boxes, nullptr);
  EXPECT_TRUE(recorder.logged("SmallFloor template, DiContentl: at least twelve floor cells are needed, not 9"));
  EXPECT_TRUE(boxes->inert());
  tapOn(*box(boxes, 0));
  expectIgnoresInput(*boxes->DiContentl->child(1), 0.6);
  leave();
  GameBox4* plainBoxes = enter<GameBox4>(30804);
  // Both faults of the one template are reported, so the validation goes on after the first
  // problem it meets.
  EXPECT_TRUE(recorder.logged("PlainBox template, bg (PlainBox/bg): no NewTranSparency component"));
  EXPECT_TRUE(recorder.logged("PlainBox template, boxItemContentl/box4: no highlight (child 1)"));
  EXPECT_TRUE(plainBoxes->inert());
}

}  // namespace
