// The one-stroke drawing: its stroke rules, replay and marker turns as tables, then a board laid out
// for the test (six cells 10 world units apart, two rows of three) drawn through the pointer: the
// replay's timing and sounds, the win, the clue missing, a full path in another order, strokes that
// continue, the reset, the skip, the finish that cannot come twice, the sample's random layout and
// broken templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/platform/random.h"
#include "puzzles/common/WorldUnits.h"
#include "puzzles/sequence/YiBiHua.h"
#include "puzzles/sequence/YiBiHuaItem.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Path = std::vector<int>;
using Point = YiBiHuaRules::Point;

// Two rows of three, 10 world units apart, in child order along a snake:
//   0 1 2
//   5 4 3
const std::vector<Point> kSnake = {{0, 10}, {10, 10}, {20, 10}, {20, 0}, {10, 0}, {0, 0}};

// The reach of 11 takes a neighbour 10 units away and refuses a diagonal at about 14.1 or a cell
// two along at 20, so on kSnake a stroke can move only one step sideways or up and down.
YiBiHuaRules board(const std::vector<Point>& places = kSnake) {
  YiBiHuaRules rules;
  rules.Layout(places, 11);
  return rules;
}

// A whole stroke on the rules: the press and the down on its first cell, the others entered.
void draw(YiBiHuaRules& rules, const Path& stroke) {
  // The stroke needs at least one cell, since front() of an empty vector is undefined. The rest is
  // entered even when the rules refuse the start, which is how a case can show that a refused
  // press leaves the whole stroke empty.
  rules.Press(stroke.front());
  rules.Down(stroke.front());
  for (size_t i = 1; i < stroke.size(); ++i) rules.Enter(stroke[i]);
}

// The release and the replay to its commit; the steps it took.
std::vector<YiBiHuaRules::Replayed> replay(YiBiHuaRules& rules) {
  std::vector<YiBiHuaRules::Replayed> steps;
  // A refused release gives an empty list, so a caller that compares the steps sees the refusal as
  // well.
  if (!rules.Release()) return steps;
  // An accepted release has at least one step to take, hence the test at the end of the loop. A
  // stroke of n cells gives n + 1 steps: one for each cell, then the commit. Stopping on Nothing
  // as well keeps a replay that never commits from looping for ever.
  do steps.push_back(rules.ColorPath());
  while (steps.back() != YiBiHuaRules::Replayed::Committed && steps.back() != YiBiHuaRules::Replayed::Nothing);
  return steps;
}

TEST(YiBiHuaRules, AStrokeStartsOnCellZeroTakesNearCellsAndCutsBackToACellEnteredAgain) {
  struct Case {
    const char* what;
    std::vector<Point> places;
    Path pressed;  // the first is pressed and gone down on, the rest entered
    Path stroke;
  };
  // A refused cell does not end the stroke. After 0 and 1, cell 2 is passed over and the end stays
  // on 1, so cell 3 is measured from 1 (21 - 10 = 11, taken, the limit being inclusive) and not
  // from 2, only one unit away.
  const std::vector<Point> reach = {{0, 0}, {10, 0}, {22, 0}, {21, 0}};  // 2 lies 12 from 1, 3 lies 11
  const Case cases[] = {
      {"a first press on cell 1 draws nothing", kSnake, {1, 2}, {}},
      {"neighbours in turn", kSnake, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"a cell two away is out of reach", kSnake, {0, 2}, {0}},
      {"a diagonal one is too", kSnake, {0, 4}, {0}},
      {"12 units from the end: not added; 11: added", reach, {0, 1, 2, 3}, {0, 1, 3}},
      {"back onto a stroke cell: those after it go", kSnake, {0, 1, 2, 3, 1}, {0, 1}},
      {"back onto the first", kSnake, {0, 1, 2, 0}, {0}},
      {"after a cut the stroke goes on from there", kSnake, {0, 1, 2, 1, 4}, {0, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YiBiHuaRules rules = board(c.places);
    draw(rules, c.pressed);
    EXPECT_EQ(rules.temporaryNumList, c.stroke);
    // The flags must agree with the list in both directions: set on the stroke's cells and clear
    // on the others. After {0, 1, 2, 3, 1} cells 0 and 1 are flagged, while 2 and 3, cut off by
    // going back, must have lost their flags.
    for (size_t k = 0; k < rules.cells.size(); ++k)
      EXPECT_EQ(rules.cells[k].isChange, std::count(c.stroke.begin(), c.stroke.end(), static_cast<int>(k)) == 1) << k;
  }
}

TEST(YiBiHuaRules, TheReplayDrawsEachCellThenCommitsAndOnlyTheChildOrderWins) {
  using R = YiBiHuaRules::Replayed;
  YiBiHuaRules rules = board();
  EXPECT_FALSE(rules.Release()) << "a release with an empty stroke";
  EXPECT_FALSE(rules.isPathColor);
  draw(rules, {0, 1, 2});
  // Three cells take four steps. The commit is a step of its own after the last cell, and only
  // then does the stroke move from temporaryNumList to numList.
  EXPECT_EQ(replay(rules), (std::vector<R>{R::First, R::Next, R::Next, R::Committed}));
  EXPECT_EQ(rules.numList, (Path{0, 1, 2}));
  EXPECT_TRUE(rules.temporaryNumList.empty());
  EXPECT_FALSE(rules.isPathColor);
  EXPECT_FALSE(rules.CheakWin());
  // the next stroke starts only on the last committed cell; cells drawn earlier are not taken again
  draw(rules, {0, 5});
  EXPECT_TRUE(rules.temporaryNumList.empty()) << "cell 0 is no longer the start";
  // Cell 1 is near enough to 2 but already drawn, so it is passed over and 3 is measured from 2.
  // That differs from entering a cell of the current stroke again, which cuts the stroke back.
  draw(rules, {2, 1, 3, 4, 5});
  EXPECT_EQ(rules.temporaryNumList, (Path{2, 3, 4, 5}));
  replay(rules);
  // The new stroke begins with 2, the cell the old one ended on, and the commit must not list it
  // twice: {0, 1, 2} and {2, 3, 4, 5} join to six entries, not seven.
  EXPECT_EQ(rules.numList, (Path{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(rules.CheakWin());

  // a full path in another order commits and does not win
  YiBiHuaRules other = board();
  // Each step here is 10 units long (down, right, up, right, down), so the path is drawn in full
  // and nothing but its order can keep it from winning.
  draw(other, {0, 5, 4, 1, 2, 3});
  replay(other);
  EXPECT_EQ(other.numList, (Path{0, 5, 4, 1, 2, 3}));
  EXPECT_FALSE(other.CheakWin());
  // no input during a replay, and the reset waits for its end
  draw(other, {3});
  // With the board full, the last committed cell can still be pressed, and a stroke of that one
  // cell is replayed in two steps. The reset is tried between the first ColorPath, which draws the
  // cell, and the second, which commits, so it is refused once and accepted once.
  ASSERT_TRUE(other.Release());
  other.ColorPath();
  EXPECT_FALSE(other.Reset());
  other.Press(3);
  EXPECT_FALSE(other.Down(3));
  other.ColorPath();
  EXPECT_TRUE(other.Reset());
  EXPECT_TRUE(other.numList.empty());
  EXPECT_EQ(other.pos2, 0);
  for (const YiBiHuaRules::Cell& cell : other.cells) EXPECT_FALSE(cell.isChange || cell.drawn);
}

TEST(YiBiHuaRules, TheMarkerPointsBackAlongEachStepAVerticalStepWinning) {
  struct Case {
    Point from, to;
    float angle;
  };
  // The steps of (5, 8) move on both axes and are about 9.4 long, within the reach of 11. They
  // take the angle of a plain vertical step: -90 going up and 90 going down.
  const Case cases[] = {
      {{0, 0}, {10, 0}, 180}, {{10, 0}, {0, 0}, 0}, {{0, 0}, {0, 10}, -90},
      {{0, 10}, {0, 0}, 90},  {{0, 0}, {5, 8}, -90}, {{5, 8}, {0, 0}, 90},
  };
  for (const Case& c : cases) {
    YiBiHuaRules rules = board({c.from, c.to});
    // No case expects 45, so a replay that never turned the marker would fail in every row.
    rules.markerAngle = 45;
    draw(rules, {0, 1});
    replay(rules);
    EXPECT_EQ(rules.markerAngle, c.angle) << c.to.x << "," << c.to.y;
  }
  // a one-cell stroke on the first cell leaves the angle as it was
  YiBiHuaRules rules = board();
  // With a single cell there is no earlier one to point back to, so the starting angle must
  // survive the whole replay.
  rules.markerAngle = 45;
  draw(rules, {0});
  replay(rules);
  EXPECT_EQ(rules.markerAngle, 45);
}

// These two numbers must agree with the row below: the first is its index, the second its
// needTask, the task that has to be finished before a full path in the right order wins.
constexpr int kDrawing = 31403;
constexpr int kClue = 3745;
const char* const kRow =
    R"([{"index":31403,"skip":1,"reset":1,"autoReset":1,"needTask":"3745","finishTask":"3746","finishTip":"","take":"","give":""}])";

class YiBiHuaBoard : public test::PuzzleTestEnv {
 protected:
  // The sample's template with one layout: the snake above, in canvas units.
  YiBiHua* open() {
    // Edits the template as JSON before it is installed, so the board under test goes through the
    // same loading as the sample's own. The background and the layouts are cut down together,
    // because a template with fewer backgrounds than layouts is rejected as broken.
    nlohmann::json doc = sampleTemplate("YiBiHua", "Snake");
    for (nlohmann::json& child : doc["children"]) {
      if (child["name"] == "BG") child["children"].erase(1);
      if (child["name"] != "gameContent") continue;
      // The layout and its first cell are copied by value before the children are replaced.
      // References into the document would be left dangling by the assignments that follow.
      nlohmann::json layout = child["children"][0];
      nlohmann::json cell = layout["children"][0];
      layout["children"] = nlohmann::json::array();
      for (size_t k = 0; k < kSnake.size(); ++k) {
        cell["name"] = "cell" + std::to_string(k);
        // The same shift is applied to every cell, so the distances between cells remain those of
        // kSnake and only the place on the canvas changes.
        cell["rect"]["pos"] = {RuleWorld(kSnake[k].x) - 240, RuleWorld(kSnake[k].y)};
        layout["children"].push_back(cell);
      }
      child["children"] = nlohmann::json::array({layout});
    }
    addTemplate("Snake", doc.dump());
    installTemplates();
    // Queued before the room opens, so that the answer is waiting when the board draws its layout.
    dice.queueInts({0});
    openRoom({{kDrawing, "Snake"}}, kRow);
    loadSamplePictures("scene/cp2");
    YiBiHua* drawing = enter<YiBiHua>(kDrawing);
    // One layout still costs one draw, over the range 0 to 1, and no other draw may happen while
    // the board opens.
    EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>{test::intRange(0, 1)}));
    return drawing;
  }
  engine::Input& input() { return world().system<engine::Input>(); }
  // The checked at() makes a wrong cell number in a test throw instead of reading beyond the list.
  engine::Vec2 at(YiBiHua* drawing, int s) { return screenCentre(*drawing->itemList.at(static_cast<size_t>(s))->gameObject()); }
  // Down on the first cell, a move onto each next one, a frame each, then up on the last.
  void stroke(YiBiHua* drawing, const Path& cells) {
    input().injectPointerDown(at(drawing, cells.front()));
    tick();
    for (size_t i = 1; i < cells.size(); ++i) {
      input().injectPointerMove(at(drawing, cells[i]));
      tick();
    }
    input().injectPointerUp(at(drawing, cells.back()));
    tick();
  }
  // Each cell: "x" drawn, "m" marked, "." clear.
  static std::string shown(YiBiHua* drawing) {
    std::string out;
    for (const auto& item : drawing->itemList) {
      const bool marked = item->gameObject()->child(0)->activeSelf();
      const float alpha = item->gameObject()->getComponent<engine::CanvasGroup>()->alpha;
      // The alpha is looked at first, so a cell that has vanished counts as drawn even if its mark
      // is still active. The comparison is exact: a cell only partly faded would not count.
      out += alpha == 0 ? 'x' : marked ? 'm' : '.';
    }
    return out;
  }
  static size_t drawn(YiBiHua* drawing) {
    const std::string s = shown(drawing);
    return static_cast<size_t>(std::count(s.begin(), s.end(), 'x'));
  }
  Lines finishLines() {
    // The analytics lines come along although they are not asked for here, so the expected lists
    // can fix their order among the events.
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::Play_EffectSound, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }

  test::ScriptedRandom dice;

 private:
  // Declared after dice on purpose: members are destroyed in reverse order, so this one goes
  // before the object it was built from.
  engine::ScopedLogicRandom useDice_{dice};
};

TEST_F(YiBiHuaBoard, OneStrokeInChildOrderIsReplayedCellByCellThenWinsAndLeavesTwoSecondsLater) {
  YiBiHua* drawing = open();
  ASSERT_NE(drawing, nullptr);
  ASSERT_FALSE(drawing->inert());
  // Without this task the full path would only bring the toast about the missing clue.
  SaveManager::currentData.FinishTask(kClue);
  EXPECT_EQ(shown(drawing), "......");
  stroke(drawing, {0, 1, 2, 3, 4, 5});
  // cell k vanishes at 0.15 k s after the release, the marker on it; the commit comes at 0.9 s
  runFor(0.075);
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(drawn(drawing), k + 1) << "at " << 0.075 + 0.15 * static_cast<double>(k) << " s";
    EXPECT_EQ(drawing->copy->worldPosition(), drawing->itemList[k]->gameObject()->worldPosition()) << k;
    EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), k) << "a sound on every cell but the first";
    EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
    runFor(0.15);
  }
  EXPECT_TRUE(recorder.logged("游戏胜利"));
  // Six cells give five sounds. The start and the finish are reported together, because this one
  // stroke is both the first commit and the winning one.
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Minigame-coin\"", "Play_EffectSound \"Minigame-coin\"",
                                  "Play_EffectSound \"Minigame-coin\"", "Play_EffectSound \"Minigame-coin\"",
                                  "Play_EffectSound \"Minigame-coin\"", "analytics ndo_startminigame Game_YiBiHua",
                                  "analytics ndo_finishminigame Game_YiBiHua", "Finish_Tasks [3746]",
                                  "Finish_MiniGame 31403", "Save_Data true false"}));
  EXPECT_EQ(drawing->copy->transform().localRotation, engine::Quat::fromEulerZ(0)) << "the last step went left";
  // in the 2 s before the leave, a stroke from the last committed cell adds nothing
  recorder.clear();
  stroke(drawing, {5, 0});
  runFor(1.0);
  EXPECT_LT(drawing->copy->getComponent<engine::CanvasGroup>()->alpha, 0.05f) << "the marker faded out";
  EXPECT_TRUE(recorder.lines({CustomType::Finish_MiniGame, CustomType::Play_EffectSound}).empty());
  EXPECT_TRUE(recorder.analytics().empty());
  // The loop above had already used 0.075 s of the two seconds. With the 1.0 s and this 0.95 s
  // that makes 2.025 s, plus the frames of the stroke, so the leave must have come exactly once by
  // now.
  runFor(0.95);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(puzzleLines({CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}),
            (Lines{"InActive_Near_Scene", "Refresh_ReturnButton"}));
}

TEST_F(YiBiHuaBoard, StrokesContinueOnlyFromTheLastCellAndAWrongOrderCommitsWithNothingMore) {
  YiBiHua* drawing = open();
  SaveManager::currentData.FinishTask(kClue);
  stroke(drawing, {1, 2});
  runFor(0.5);
  EXPECT_EQ(shown(drawing), "......") << "a first stroke from cell 1";
  EXPECT_TRUE(recorder.analytics().empty());
  stroke(drawing, {0, 5, 4});
  // Three cells commit 3 x 0.15 = 0.45 s after the release, so half a second covers the whole
  // replay.
  runFor(0.5);
  EXPECT_EQ(shown(drawing), "x...xx");
  EXPECT_EQ(drawing->rules.numList, (Path{0, 5, 4}));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_YiBiHua"})) << "the first commit reports the start";
  // Cell 0 was the right start for the first stroke but is drawn by now, so this one must leave
  // numList as it was.
  stroke(drawing, {0, 1});
  runFor(0.5);
  EXPECT_EQ(drawing->rules.numList, (Path{0, 5, 4})) << "only the last committed cell starts a stroke";
  stroke(drawing, {4, 1, 2, 3});
  runFor(1);
  EXPECT_EQ(shown(drawing), "xxxxxx");
  EXPECT_EQ(drawing->rules.numList, (Path{0, 5, 4, 1, 2, 3}));
  // The clue is found here, so the absence of both the win and the toast comes from the order
  // alone: a wrong full path ends in silence and stays on the board.
  EXPECT_FALSE(recorder.logged("游戏胜利"));
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // only the reset clears it: the template's button, then the board is drawn afresh
  tapOn(*drawing->reset->gameObject());
  EXPECT_EQ(shown(drawing), "......");
  EXPECT_EQ(drawing->copy->worldPosition(), drawing->itemList[0]->gameObject()->worldPosition());
  EXPECT_FALSE(drawing->gameIsPlaying);
  stroke(drawing, {0, 1, 2, 3, 4, 5});
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(YiBiHuaBoard, WithoutTheClueTheFullPathToastsKeepsTheDrawingAndClearsTheFlags) {
  YiBiHua* drawing = open();
  stroke(drawing, {0, 1, 2, 3, 4, 5});
  runFor(1);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(shown(drawing), "xxxxxx");
  EXPECT_FALSE(drawing->gameIsPlaying);
  EXPECT_FALSE(drawing->gameIsSkip);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_FALSE(recorder.logged("游戏胜利"));
  // the clue found, a stroke on the last cell commits again and wins
  SaveManager::currentData.FinishTask(kClue);
  stroke(drawing, {5});
  runFor(0.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(YiBiHuaBoard, AResetOrASkipDuringAReplayOnlyTouchesTheFlags) {
  YiBiHua* drawing = open();
  SaveManager::currentData.FinishTask(kClue);
  stroke(drawing, {0, 1, 2});
  // At 0.2 s the cells due at 0 and 0.15 s are drawn and the third, due at 0.3 s, is not, so both
  // buttons are pressed in the middle of the replay.
  runFor(0.2);
  tapGameButton("btnReset");
  tapGameButton("btnSkip");
  // The skip leaves its flag set although it draws nothing now. The flag lasts through the next
  // stroke and turns the final report into the skipped one.
  EXPECT_TRUE(drawing->gameIsSkip);
  runFor(0.5);
  EXPECT_EQ(shown(drawing), "xxx...") << "the replay went on and committed";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // the drawing finished by hand is then reported as skipped
  stroke(drawing, {2, 3, 4, 5});
  runFor(1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_YiBiHua", "ndo_finishminigame_skip Game_YiBiHua"}));
}

TEST_F(YiBiHuaBoard, TheSkipDrawsEveryCellFadesTheMarkerOnTheLastAndLeavesTwoSecondsLater) {
  YiBiHua* drawing = open();
  SaveManager::currentData.FinishTask(kClue);
  // A committed part of the path comes first, so the skip has to complete a board already begun.
  // Clearing the recorder afterwards drops the start report and leaves only what the skip itself
  // causes.
  stroke(drawing, {0, 1});
  runFor(0.5);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(drawing), "xxxxxx");
  EXPECT_EQ(drawing->copy->worldPosition(), drawing->itemList[5]->gameObject()->worldPosition());
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_finishminigame_skip Game_YiBiHua", "Finish_Tasks [3746]",
                                  "Finish_MiniGame 31403", "Save_Data true false"}));
  // Sent as events, not through the buttons, to reach the board while its ending runs. The single
  // Finish_MiniGame counted at the end shows that the second skip did not finish it again.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(shown(drawing), "xxxxxx") << "no reset during the ending";
  // The two waits stand on either side of the two seconds: 1.9 s is too early to leave, 2.1 s is
  // late enough.
  runFor(1.9);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
  runFor(0.2);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(YiBiHuaBoard, TheSamplesDrawingShowsTheDrawnLayoutAndItsBackgroundOnly) {
  // The sample is used unedited, so the draw of 1 picks its second layout. Only that layout and
  // the background at the same place in BG may be active.
  dice.queueInts({1});
  openRoom({{kDrawing, "YiBiHua"}}, kRow);
  loadSamplePictures("scene/cp2");
  YiBiHua* drawing = enter<YiBiHua>(kDrawing);
  ASSERT_NE(drawing, nullptr);
  ASSERT_FALSE(drawing->inert());
  EXPECT_EQ(drawing->nowGame, 1);
  for (size_t i = 0; i < drawing->gameContent->childCount(); ++i) {
    EXPECT_EQ(drawing->gameContent->child(i)->activeSelf(), i == 1) << i;
    EXPECT_EQ(drawing->bg->child(i)->activeSelf(), i == 1) << i;
  }
  EXPECT_EQ(drawing->itemList.size(), drawing->gameContent->child(1)->childCount());
  EXPECT_EQ(drawing->copy->worldPosition(), drawing->itemList[0]->gameObject()->worldPosition());
  SaveManager::currentData.FinishTask(kClue);
  Path order;
  // The order is built from the layout's own cell count, so the test does not depend on its size
  // as long as the replay fits the wait: at 0.15 s a cell, 2 s is enough for 13 cells.
  for (size_t k = 0; k < drawing->itemList.size(); ++k) order.push_back(static_cast<int>(k));
  stroke(drawing, order);
  runFor(2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u) << "the layout is drawn in its child order";
}

TEST_F(YiBiHuaBoard, ABrokenTemplateIsNamedAndTheDrawingIgnoresEveryStroke) {
  // The return type is spelled out as a reference; a deduced one would return a copy and the edits
  // below would be lost.
  auto cellsOf = [](nlohmann::json& doc) -> nlohmann::json& {
    for (nlohmann::json& child : doc["children"])
      if (child["name"] == "gameContent") return child["children"][0]["children"];
    return doc;
  };
  nlohmann::json order = sampleTemplate("YiBiHua", "ItemFirst");
  // Each document gets a single defect, so each expected message has one cause. Here two
  // components of the third cell trade places.
  std::swap(cellsOf(order)[2]["components"][1], cellsOf(order)[2]["components"][2]);
  addTemplate("ItemFirst", order.dump());
  nlohmann::json far = sampleTemplate("YiBiHua", "FarCell");
  // Moves the fourth cell away from the third. The message counts from zero, so this is
  // gameContent[0][3], and it gives the distance found, 300, beside the limit of 264.
  cellsOf(far)[3]["rect"]["pos"] = {200, 50};
  addTemplate("FarCell", far.dump());
  nlohmann::json noBg = sampleTemplate("YiBiHua", "OneBackground");
  for (nlohmann::json& child : noBg["children"])
    if (child["name"] == "BG") child["children"].erase(1);
  addTemplate("OneBackground", noBg.dump());
  installTemplates();
  openRoom({{kDrawing, "ItemFirst"}, {31405, "FarCell"}, {31406, "OneBackground"}},
           R"([{"index":31403,"skip":1,"reset":1,"needTask":"","finishTask":"3746"},
               {"index":31405,"skip":1,"reset":1,"needTask":"","finishTask":"3746"},
               {"index":31406,"skip":1,"reset":1,"needTask":"","finishTask":"3746"}])");
  // All three drawings stand in one room, so a broken one must not keep the others from being
  // checked and named.
  expectBrokenTemplates(
      {{kDrawing, "ItemFirst template, gameContent[0][2]: the RepeatButton must come before the YiBiHuaItem",
        "gameContent/layout0/cell0"},
       {31405, "FarCell template, gameContent[0][3]: lies 300 from the cell before it, farther than 264: the layout cannot be drawn",
        "gameContent/layout0/cell0"},
       {31406, "OneBackground template, \"BG\": a background per layout is needed, 1 for 2 layouts", "gameContent/layout0/cell0"}},
      1.5);
}

}  // namespace
