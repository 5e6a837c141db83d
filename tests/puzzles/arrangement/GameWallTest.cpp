// The sliding wall: the slide as a table (each shape and direction: a free run, a block in the way,
// the edge, several cells), the swipe's direction, the solution from the start grid; then the wall
// from its sample template, opened as the story opens it and played through the pointer: the slide's
// sound, mask and tween, the toasts of the bars, the target test with and without the clue, the
// skip, the reset, a wall already done, and a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/tween/tween.h"
#include "puzzles/arrangement/GameWall.h"
#include "puzzles/arrangement/GameWallItem.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using Grid = WallRules::Grid;
using D = WallRules::Direction;

// An empty grid with the listed blocks on it.
Grid gridOf(std::initializer_list<std::pair<int, WallRules::Cell>> cells) {
  // Zero marks an empty cell, so the value-initialised grid is a bare board. A block of several
  // cells is listed once per cell under the same id.
  Grid g{};
  for (const auto& [id, cell] : cells) g[cell.row][cell.col] = id;
  return g;
}

// Checks the slide on hand-made grids of six by six. Rows count from the top, so Up lowers the
// row: block 1 at row 3 goes up three cells to row 0. A block goes as far as it can in one slide,
// not one cell at a time.
TEST(WallRules, EachShapeSlidesAlongItsWayUntilABlockOrTheEdge) {
  struct Case {
    const char* what;
    Grid grid;
    int id, direction;
    // How far the block is expected to go, as returned by Slide; 0 stands for a blocked slide as
    // well as for a bar pushed across its axis.
    int cells;
    // Compared as a whole vector with CellsOf, so the order counts: row by row, and by column
    // within a row.
    std::vector<WallRules::Cell> after;
  };
  const Case cases[] = {
      {"one cell up to the edge", gridOf({{1, {3, 2}}}), 1, D::Up, 3, {{0, 2}}},
      {"one cell down to a block", gridOf({{1, {1, 2}}, {2, {4, 2}}}), 1, D::Down, 2, {{3, 2}}},
      {"one cell left, blocked at once", gridOf({{1, {2, 2}}, {2, {2, 1}}}), 1, D::Left, 0, {{2, 2}}},
      {"one cell right to the edge", gridOf({{1, {0, 0}}}), 1, D::Right, 5, {{0, 5}}},
      {"a bar across, left to the edge", gridOf({{3, {4, 3}}, {3, {4, 4}}}), 3, D::Left, 3, {{4, 0}, {4, 1}}},
      {"a bar across, right to a block", gridOf({{3, {4, 0}}, {3, {4, 1}}, {1, {4, 5}}}), 3, D::Right, 3, {{4, 3}, {4, 4}}},
      {"a bar across does not move up", gridOf({{3, {4, 0}}, {3, {4, 1}}}), 3, D::Up, 0, {{4, 0}, {4, 1}}},
      {"a bar up, down to the edge", gridOf({{7, {0, 1}}, {7, {1, 1}}}), 7, D::Down, 4, {{4, 1}, {5, 1}}},
      {"a bar up, up to a block", gridOf({{7, {4, 1}}, {7, {5, 1}}, {1, {1, 1}}}), 7, D::Up, 2, {{2, 1}, {3, 1}}},
      {"a bar up does not move left", gridOf({{7, {4, 1}}, {7, {5, 1}}}), 7, D::Left, 0, {{4, 1}, {5, 1}}},
      {"the long bar up", gridOf({{11, {3, 0}}, {11, {4, 0}}, {11, {5, 0}}}), 11, D::Up, 3, {{0, 0}, {1, 0}, {2, 0}}},
      {"the long bar across", gridOf({{12, {0, 3}}, {12, {0, 4}}, {12, {0, 5}}}), 12, D::Left, 3, {{0, 0}, {0, 1}, {0, 2}}},
      {"the square right while both cells ahead are free",
       gridOf({{13, {1, 1}}, {13, {1, 2}}, {13, {2, 1}}, {13, {2, 2}}, {5, {1, 5}}}), 13, D::Right, 2,
       {{1, 3}, {1, 4}, {2, 3}, {2, 4}}},
      {"the square right, one of the two cells ahead taken",
       gridOf({{13, {1, 1}}, {13, {1, 2}}, {13, {2, 1}}, {13, {2, 2}}, {5, {1, 3}}}), 13, D::Right, 0,
       {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {"the square up", gridOf({{13, {4, 2}}, {13, {4, 3}}, {13, {5, 2}}, {13, {5, 3}}}), 13, D::Up, 4,
       {{0, 2}, {0, 3}, {1, 2}, {1, 3}}},
      {"the square down", gridOf({{13, {0, 2}}, {13, {0, 3}}, {13, {1, 2}}, {13, {1, 3}}, {1, {4, 3}}}), 13, D::Down, 2,
       {{2, 2}, {2, 3}, {3, 2}, {3, 3}}},
      {"the square left", gridOf({{13, {2, 4}}, {13, {2, 5}}, {13, {3, 4}}, {13, {3, 5}}}), 13, D::Left, 4,
       {{2, 0}, {2, 1}, {3, 0}, {3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WallRules rules;
    // New rules begin with the puzzle's start grid, so it is replaced by the case's own.
    rules.numList = c.grid;
    EXPECT_EQ(rules.Slide(c.id, c.direction, WallRules::TypeOf(c.id)), c.cells);
    // Looks at the grid as well as the count, so that a slide which returns the right number but
    // leaves old cells behind or loses one is noticed.
    EXPECT_EQ(rules.CellsOf(c.id), c.after);
  }
}

// The component with the larger absolute value decides: (30, -29) is Right because 30 beats 29.
// Equal sizes, including no movement at all, give None. Positive dy means Up.
TEST(WallRules, TheSwipeTakesItsLargerComponentAndBarsKeepTheirAxis) {
  struct Case {
    float dx, dy;
    int direction;
  };
  const Case cases[] = {{-30, 5, D::Left}, {30, -29, D::Right}, {2, -40, D::Down}, {-2, 40, D::Up},
                        {20, 20, D::None}, {-20, 20, D::None}, {0, 0, D::None}};
  for (const Case& c : cases) EXPECT_EQ(WallRules::SwipeDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
  // The leading 0 is a filler so the table can be read by id, which starts at 1. Ids 1 and 2 are
  // single cells, 3 to 6 bars across, 7 to 10 bars up, 11 the long bar up, 12 the long bar across
  // and 13 the square.
  const int types[] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 5, 6};
  for (int id = 1; id <= 13; ++id) EXPECT_EQ(WallRules::TypeOf(id), types[id]) << id;
  // Types 2 and 5 lie across and keep Left and Right; types 3 and 4 stand up and keep Up and Down.
  // A direction off the axis becomes None, while a single cell keeps what it is given.
  EXPECT_EQ(WallRules::AllowedDirection(2, D::Up), D::None);
  EXPECT_EQ(WallRules::AllowedDirection(5, D::Left), D::Left);
  EXPECT_EQ(WallRules::AllowedDirection(3, D::Right), D::None);
  EXPECT_EQ(WallRules::AllowedDirection(4, D::Down), D::Down);
  EXPECT_EQ(WallRules::AllowedDirection(6, D::Left), D::Left);
  EXPECT_EQ(WallRules::AllowedDirection(1, D::Up), D::Up);
}

struct Swipe {
  int id, direction, cells;
};
// The solution from the start grid, with the cells each swipe advances.
const Swipe kSolution[] = {{8, D::Up, 2},   {1, D::Left, 2},  {1, D::Up, 1},    {4, D::Right, 3}, {1, D::Down, 1},
                           {1, D::Left, 3}, {1, D::Up, 1},    {7, D::Down, 1},  {8, D::Down, 2},  {3, D::Right, 3},
                           {2, D::Up, 1},   {1, D::Right, 1}, {11, D::Down, 3}, {13, D::Left, 1}, {7, D::Up, 3}};

// Plays the solution on the rules alone. The target test must stay false for fourteen swipes and
// turn true at the fifteenth, so the puzzle cannot end early on the way.
TEST(WallRules, TheFifteenSwipesEmptyTheTargetCellsOnlyAtTheLast) {
  WallRules rules;
  int n = 0;
  for (const Swipe& s : kSolution) {
    ++n;
    SCOPED_TRACE("swipe " + std::to_string(n));
    EXPECT_EQ(rules.Slide(s.id, s.direction, WallRules::TypeOf(s.id)), s.cells);
    EXPECT_EQ(rules.TargetCellsEmpty(), n == 15);
  }
  // From the start: block 4 moves one cell left; block 7 neither up nor down; block 13 not right.
  WallRules start;
  // The three blocked slides leave the grid as it was, so the slide of block 4 after them still
  // begins from the start grid.
  EXPECT_EQ(start.Slide(7, D::Up, 3), 0);
  EXPECT_EQ(start.Slide(7, D::Down, 3), 0);
  EXPECT_EQ(start.Slide(13, D::Right, 6), 0);
  EXPECT_EQ(start.Slide(4, D::Left, 2), 1);
  EXPECT_EQ(start.CellsOf(4), (std::vector<WallRules::Cell>{{5, 0}, {5, 1}}));
}

constexpr int kWall = 30102;
// needTask is the clue asked for when the target cells are empty, and finishTask is what the
// ending completes; a save that already holds it opens the wall as won.
const char* const kRow =
    R"([{"index":30102,"skip":1,"reset":1,"autoReset":0,"needTask":"3614","finishTask":"3615","finishTip":"","take":"","give":""}])";
// A swipe on screen: 60 pixels (the 1080 x 1920 screen of the tests) in its direction.
engine::Vec2 deltaOf(int direction) {
  // Screen y grows upwards while grid rows count downwards, so Up is a positive y here and a
  // falling row in the rules.
  switch (direction) {
    case D::Up: return {0, 60};
    case D::Down: return {0, -60};
    case D::Left: return {-60, 0};
    case D::Right: return {60, 0};
    default: return {0, 0};
  }
}

class Wall : public test::PuzzleTestEnv {
 protected:
  // Opens a room with this one puzzle and enters it. Tasks that should count at opening must be
  // finished in the save beforehand.
  GameWall* open(const char* row = kRow, const std::string& templateName = "GameWall") {
    openRoom({{kWall, templateName}}, row);
    return enter<GameWall>(kWall);
  }
  // Block ids start at 1 and the list at 0. An id without a block throws.
  engine::GameObject* block(GameWall* wall, int id) { return wall->games.at(static_cast<size_t>(id - 1))->gameObject(); }
  void swipeBlock(GameWall* wall, int id, int direction) {
    swipe(*block(wall, id), deltaOf(direction));
    // The mask of a slide lasts about 0.6 s and would stop the next swipe, so this wait is what
    // lets swipes follow one another.
    runFor(0.7);  // the slide's mask
  }
  Lines finishLines() {
    Lines out;
    // The near-scene and return-button events are asked for although no ending expects them: if
    // the wall were to leave on finishing, they would show up as extra lines.
    for (const std::string& line : recorder.lines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                                                   CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}))
      if (line != "Save_Data false false") out.push_back(line);  // the hint view's free-time timer
    return out;
  }
  // Where every block is, in cells from its start place.
  static bool atStart(GameWall* wall) {
    for (const auto& b : wall->games) {
      // firstPos is a world position, so it is compared with the world position and not the local
      // one. The z value is left out.
      const engine::Vec3 p = b->gameObject()->worldPosition(), s = b->firstPos;
      if (std::fabs(p.x - s.x) > 0.01f || std::fabs(p.y - s.y) > 0.01f) return false;
    }
    return true;
  }
};

// Ties the template to the rules: if a block in the template is moved or the start grid is changed
// without the other, what the player sees and what the rules test would part.
TEST_F(Wall, TheTemplatesBlocksSitOnTheStartGridOneCellApartEach) {
  GameWall* wall = open();
  ASSERT_NE(wall, nullptr);
  ASSERT_FALSE(wall->inert());
  // each block's centre is the centre of its cells, 116 local units a cell, about the board's centre
  for (int id = 1; id <= 13; ++id) {
    const std::vector<WallRules::Cell> cells = wall->rules.CellsOf(id);
    float row = 0, col = 0;
    for (const auto& c : cells) {
      // Adding each cell's share gives the mean row and column, the centre of the block. The
      // square's four cells thus give a point between them.
      row += static_cast<float>(c.row) / static_cast<float>(cells.size());
      col += static_cast<float>(c.col) / static_cast<float>(cells.size());
    }
    const engine::Vec3 local = block(wall, id)->transform().localPosition;
    // 2.5 is the middle of the indices 0 to 5. Block 4 covers columns 1 and 2 of row 5, so its
    // centre is column 1.5: x is (1.5 - 2.5) * 116 = -116 and y is (2.5 - 5) * 116 = -290.
    EXPECT_NEAR(local.x, (col - 2.5f) * GameWall::kCellUnits, 0.01) << "block " << id;
    EXPECT_NEAR(local.y, (2.5f - row) * GameWall::kCellUnits, 0.01) << "block " << id;
    EXPECT_EQ(wall->games[static_cast<size_t>(id - 1)]->type, WallRules::TypeOf(id));
  }
  EXPECT_FALSE(wall->win->activeSelf());
}

// Block 4 has one free cell to its left at the start, so this is the shortest slide there is: 116
// local units, with y unchanged.
TEST_F(Wall, ASwipeSlidesTheBlockWithOneSoundOneTweenAndTheMask) {
  GameWall* wall = open();
  const engine::Vec3 before = block(wall, 4)->transform().localPosition;
  const double start = now();
  swipe(*block(wall, 4), deltaOf(D::Left));
  EXPECT_TRUE(root->animationMask->activeSelf());
  ASSERT_TRUE(runUntil([&] { return !root->animationMask->activeSelf(); }, 2));
  // The clock was read before the swipe, so the tolerance of four sixtieths also has to cover the
  // time the swipe itself takes.
  EXPECT_NEAR(now() - start, 0.6, 4.0 / 60);
  // Exact lines, so a second sound or a second mask for the same slide would fail here.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask}),
            (Lines{"Play_EffectSound \"Minigame-MoveStone\"", "ShowAnimationMask true", "ShowAnimationMask false"}));
  EXPECT_NEAR(block(wall, 4)->transform().localPosition.x, before.x - 116, 0.01);
  EXPECT_NEAR(block(wall, 4)->transform().localPosition.y, before.y, 0.01);
  EXPECT_TRUE(recorder.analytics().empty()) << "the wall reports no start of its own";
}

// These are the same three slides that return 0 in the rules test. With no cell to move, the wall
// must stay silent and raise no mask, and its grid must still equal the start grid.
TEST_F(Wall, BlockedSwipesMoveNothingAndPlayNothing) {
  GameWall* wall = open();
  swipeBlock(wall, 7, D::Up);
  swipeBlock(wall, 7, D::Down);
  swipeBlock(wall, 13, D::Right);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  EXPECT_TRUE(atStart(wall));
  EXPECT_EQ(wall->rules.numList, WallRules::kStartGrid);
}

TEST_F(Wall, BarsAcrossTheirAxisToastAndADiagonalDoesNothing) {
  GameWall* wall = open();
  swipeBlock(wall, 12, D::Up);
  swipeBlock(wall, 7, D::Left);
  // A tap has no direction, yet on a bar it brings up the same toast as a swipe across the axis.
  tapOn(*block(wall, 3));  // a tap on a bar
  runFor(0.2);
  // Block 2 is a single cell without an axis, so a swipe with no clear direction gives neither a
  // slide nor a toast.
  swipe(*block(wall, 2), {40, 40});  // exactly 45 degrees
  runFor(0.7);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 只能横向移动", "toast 只能竖向移动", "toast 只能横向移动"}));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(atStart(wall));
}

// The clue is in the save from the beginning, so the swipe that empties the target cells finishes
// the wall right away.
TEST_F(Wall, TheFifteenthSwipeFinishesTheWallOnceWithoutLeaving) {
  GameWall* wall = open();
  SaveManager::currentData.FinishTask(3614);
  int n = 0;
  float before = 0;
  for (const Swipe& s : kSolution) {
    if (++n == 15) {
      EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "the first fourteen alone finish nothing";
      // Cleared before the last swipe, so the lines and the sound count below belong to that swipe
      // alone. The start report is among them: the wall sends it together with the ending.
      recorder.clear();
      before = block(wall, 7)->transform().localPosition.y;
    }
    swipeBlock(wall, s.id, s.direction);
  }
  EXPECT_TRUE(wall->isWin);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u) << "the three cells of block 7 are one slide";
  // Three cells of 116 units each make 348.
  EXPECT_NEAR(block(wall, 7)->transform().localPosition.y - before, 348, 0.01);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Wall", "analytics ndo_finishminigame Game_Wall",
                                  "Finish_Tasks [3615]", "Finish_MiniGame 30102", "Save_Data true false"}));
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_FALSE(wall->win->activeSelf()) << "a played win shows nothing more";
  // after the win presses are ignored, and a reset (the ending is done) stays refused
  swipeBlock(wall, 1, D::Left);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// Without the clue an emptied target does not count as won, but the grid is kept. Showing the wall
// again repeats the test, so the player need not move the blocks a second time.
TEST_F(Wall, EmptiedWithTheClueMissingItToastsAndFinishesOnceShownAgainWithTheClue) {
  GameWall* wall = open();
  for (const Swipe& s : kSolution) swipeBlock(wall, s.id, s.direction);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(wall->isWin);
  EXPECT_FALSE(wall->gameIsPlaying);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(wall->rules.TargetCellsEmpty()) << "the blocks stay";
  leave();
  SaveManager::currentData.FinishTask(3614);
  recorder.clear();
  // Entering again gives back the same object, which is why the solved grid is still there. No
  // swipe is made: the finish comes from being shown.
  EXPECT_EQ(enter<GameWall>(kWall), wall);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Wall", "analytics ndo_finishminigame Game_Wall",
                                  "Finish_Tasks [3615]", "Finish_MiniGame 30102", "Save_Data true false"}));
}

// A skip shows the win picture and leaves the blocks where they are, unlike a played win, which
// keeps the picture hidden.
TEST_F(Wall, TheSkipShowsTheWinAndFinishesWithoutMovingABlock) {
  GameWall* wall = open();
  SaveManager::currentData.FinishTask(3614);
  tapGameButton("btnSkip");
  runFor(0.5);
  EXPECT_TRUE(wall->win->activeSelf());
  EXPECT_TRUE(atStart(wall));
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Wall", "analytics ndo_finishminigame_skip Game_Wall",
                                  "Finish_Tasks [3615]", "Finish_MiniGame 30102", "Save_Data true false"}));
  // The ending is already done, so a further skip must not report or finish it again; the count
  // stays at one.
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip
  runFor(0.2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  swipeBlock(wall, 4, D::Left);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

// A reset has three things to bring back together: the grid, the blocks' places and the tween
// under way. Missing one would leave the picture and the rules apart.
TEST_F(Wall, AResetPutsTheBlocksBackAtOnceEvenMidSlide) {
  GameWall* wall = open();
  swipeBlock(wall, 4, D::Left);
  swipe(*block(wall, 12), deltaOf(D::Right));  // block 12 slides one cell right; reset while it moves
  // Well inside the slide of about 0.6 s, so block 12 is between two cells when the reset arrives.
  runFor(0.1);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  // Checked with no time passed since the event: the blocks jump back and do not slide.
  EXPECT_TRUE(atStart(wall));
  // Longer than the slide would have taken. A tween left running would carry block 12 off its
  // start place by now.
  runFor(0.7);
  EXPECT_TRUE(atStart(wall)) << "the slide under way stopped";
  EXPECT_EQ(wall->rules.numList, WallRules::kStartGrid);
  // Block 4 slides the same single cell as before the reset, which shows that the wall accepts
  // swipes again and that its cell was really given back.
  swipeBlock(wall, 4, D::Left);
  EXPECT_EQ(wall->rules.CellsOf(4), (std::vector<WallRules::Cell>{{5, 0}, {5, 1}}));
}

// The state is read on opening, so the task is finished first. The blocks stay on the start grid
// although the wall counts as won.
TEST_F(Wall, OpenedWithItsFinishTaskDoneItShowsTheWinAndIgnoresPresses) {
  SaveManager::currentData.FinishTask(3615);
  GameWall* wall = open();
  EXPECT_TRUE(wall->isWin);
  EXPECT_TRUE(wall->win->activeSelf());
  swipeBlock(wall, 4, D::Left);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(atStart(wall));
}

// An empty finishTask is taken as already done, so a row without one opens won and cannot be
// played. The log line is what tells the author of the row.
TEST_F(Wall, AnEmptyFinishTaskCountsAsDoneAndIsLogged) {
  GameWall* wall = open(R"([{"index":30102,"skip":1,"reset":1,"needTask":"","finishTask":""}])");
  EXPECT_TRUE(wall->isWin);
  EXPECT_TRUE(recorder.logged("the wall's row has no finishTask: it counts as done and opens won"));
}

TEST_F(Wall, ATemplateWithoutItsThirteenBlocksIsNamedAndTheWallStaysInert) {
  // A valid template apart from its list, which holds one block instead of thirteen, so the count
  // is what the check trips over.
  addTemplate("SmallWall", R"({"name":"SmallWall","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"GameWall","fields":{"games":[{"ref":"b1","component":"GameWallItem"}],"win":{"ref":"win"}}}],
    "children":[{"name":"win","active":false},
      {"name":"b1","components":[{"type":"Image"},{"type":"RepeatButton"},
        {"type":"GameWallItem","fields":{"parent":{"ref":"","component":"GameWall"}}}],"children":[{"name":"mark"}]}]})");
  installTemplates();
  // With the clue in the save, a missing clue cannot be the reason why nothing is finished below.
  SaveManager::currentData.FinishTask(3614);
  GameWall* wall = open(kRow, "SmallWall");
  ASSERT_NE(wall, nullptr);
  EXPECT_TRUE(recorder.logged("SmallWall template, games: thirteen blocks in id order are needed, not 1"));
  EXPECT_TRUE(wall->inert());
  // Block 1 is the one block this template has; a higher id would throw in block().
  swipeBlock(wall, 1, D::Left);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

}  // namespace
