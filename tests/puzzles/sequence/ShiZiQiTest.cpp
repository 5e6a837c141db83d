// Peg solitaire: its rules as tables (the landings a selected peg is offered, the taps, the win and
// the loss), then the board from its sample template, relaid for each case, opened as the story
// opens it and tapped through the pointer: the landings shown, the jump and its sound, the win's
// order and its late leave, the loss, the reset, the skip, the sample's own board and broken
// templates.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/sequence/ShiZiQi.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Cells = std::set<int>;

// A board: every cell active and a hole, but the pegs, and the cells off the board (after a reset).
ShiZiQiRules pegBoard(const Cells& pegs, const Cells& off = {}) {
  // Cells are numbered row by row, seven to a row from 0, so 8 is the second cell of the second
  // row and 24 the centre. A cell may be in both sets: opaque and inactive are recorded
  // separately.
  std::array<bool, ShiZiQiRules::kCells> active{}, opaque{};
  for (int k = 0; k < ShiZiQiRules::kCells; ++k) {
    active[static_cast<size_t>(k)] = !off.count(k);
    opaque[static_cast<size_t>(k)] = pegs.count(k) != 0;
  }
  // The order matters: ReadLayout takes in the template's state, and Reset then lays the cells out
  // from it. Only after Reset is an inactive cell OffBoard instead of a hole, which the off-board
  // cases below rely on.
  ShiZiQiRules rules;
  rules.ReadLayout(active, opaque);
  rules.Reset();
  return rules;
}

// The scan runs upwards, so expected lists must be in ascending cell order. Each pair holds the
// landing cell and its direction as seen from the selected peg: 1 down, 2 up, 3 left, 4 right.
std::vector<std::pair<int, int>> landings(const ShiZiQiRules& rules) {
  std::vector<std::pair<int, int>> out;
  for (int k = 0; k < ShiZiQiRules::kCells; ++k)
    if (rules.cells[static_cast<size_t>(k)].isMove == 1) out.emplace_back(k, rules.cells[static_cast<size_t>(k)].direction);
  return out;
}

TEST(ShiZiQiRules, ASelectedPegIsOfferedEveryHoleTwoCellsAwayOverAPegAndNoOther) {
  struct Case {
    const char* what;
    Cells pegs, off;
    int selected;
    std::vector<std::pair<int, int>> landings;  // cell, direction
  };
  // The edge cases guard the index arithmetic. From 8 leftwards over 7 the sum gives 6, a valid
  // index but the far end of the row above, so a range check alone would wrongly offer it. From 10
  // upwards over 3 it gives -4, outside the array.
  const Case cases[] = {
      {"over the peg to its right", {8, 9}, {}, 8, {{10, 4}}},
      {"into a cell off the board: none", {8, 9}, {10}, 8, {}},
      {"over a hole: none", {8, 10}, {}, 8, {}},
      {"onto a peg: none", {8, 9, 10}, {}, 8, {}},
      {"over the left edge: none", {7, 8}, {}, 8, {}},
      {"over the top edge: none", {3, 10}, {}, 10, {}},
      {"up from the bottom row", {42, 35}, {}, 42, {{28, 2}}},
      {"all four ways", {24, 17, 23, 25, 31}, {}, 24, {{10, 2}, {22, 3}, {26, 4}, {38, 1}}},
      {"from the right edge leftwards", {13, 12}, {}, 13, {{11, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShiZiQiRules rules = pegBoard(c.pegs, c.off);
    // The landings exist only once the peg is selected. A failed ASSERT leaves the whole test, so
    // the cases after it do not run; SCOPED_TRACE names the one that failed.
    ASSERT_EQ(rules.Tap(c.selected), ShiZiQiRules::Tapped::Selected);
    EXPECT_EQ(landings(rules), c.landings);
  }
}

TEST(ShiZiQiRules, TapsSelectMoveTheSelectionDeselectAndJump) {
  // 8 and 9 can each jump over the other, to 10 and to 7, while 30 stands alone with nothing to
  // jump. One board thus covers a peg with a landing and a peg without.
  ShiZiQiRules rules = pegBoard({8, 9, 30});
  EXPECT_EQ(rules.Tap(20), ShiZiQiRules::Tapped::Nothing) << "a hole with nothing selected";
  EXPECT_EQ(rules.Tap(8), ShiZiQiRules::Tapped::Selected);
  EXPECT_EQ(rules.Tap(20), ShiZiQiRules::Tapped::Nothing) << "a hole that is no landing";
  EXPECT_EQ(rules.targetItem, 8);
  EXPECT_EQ(rules.Tap(30), ShiZiQiRules::Tapped::Selected) << "another peg takes the selection";
  // Selecting 8 had offered 10. An empty list here shows that moving the selection to 30 withdrew
  // that landing, so a later tap on 10 could not jump with the wrong peg.
  EXPECT_TRUE(landings(rules).empty());
  EXPECT_EQ(rules.Tap(30), ShiZiQiRules::Tapped::Deselected);
  EXPECT_EQ(rules.targetItem, -1);
  EXPECT_EQ(rules.Tap(9), ShiZiQiRules::Tapped::Selected);
  EXPECT_EQ(landings(rules), (std::vector<std::pair<int, int>>{{7, 3}}));
  EXPECT_EQ(rules.Tap(7), ShiZiQiRules::Tapped::Jumped);
  EXPECT_EQ(rules.targetItem, -1);
  EXPECT_TRUE(landings(rules).empty());
  // After 9 jumps left over 8, the start cell and the jumped cell are both holes, 7 holds the peg
  // and 30 is untouched.
  for (int k : {7, 8, 9, 30})
    EXPECT_EQ(rules.cells[static_cast<size_t>(k)].isBlackWhite, k == 7 || k == 30 ? ShiZiQiRules::Peg : ShiZiQiRules::Hole) << k;
}

TEST(ShiZiQiRules, OnlyAPegAloneOnTheCentreWinsAndOnlyPegsWithoutNeighboursLose) {
  struct Case {
    Cells pegs, off;
    bool win, lose;
  };
  // The two results are independent checks and may both be false: an empty board neither wins nor
  // loses, and pegs standing side by side hold off the loss. A lone peg has no neighbours either,
  // so the loss has to exempt the one on the centre.
  const Case cases[] = {
      {{24}, {}, true, false},
      {{10}, {}, false, true},          // alone off the centre: lost, not won
      {{24, 10}, {}, false, true},      // the centre and one more: not won
      {{24, 23}, {}, false, false},     // the centre counts as a neighbour
      {{22, 23}, {}, false, false},     // side by side, neither can jump: not reported
      {{8, 10, 40}, {}, false, true},
      {{}, {}, false, false},
      {{24}, {0, 48}, true, false},     // off the board counts as empty
  };
  for (const Case& c : cases) {
    const ShiZiQiRules rules = pegBoard(c.pegs, c.off);
    EXPECT_EQ(rules.ChacketWin(), c.win) << testing::PrintToString(c.pegs);
    EXPECT_EQ(rules.ChacketLose(), c.lose) << testing::PrintToString(c.pegs);
  }
  // before the first reset an inactive cell is a hole; a peg on one still passes the win
  ShiZiQiRules rules = pegBoard({24, 3}, {3});
  // The opaque but inactive cell 3 does not count as a second peg, so 24 still passes as the only
  // one.
  EXPECT_TRUE(rules.ChacketWin());
}

// kRow repeats these two numbers as text, so a change to either must be made there as well.
constexpr int kBoard = 31402;
constexpr int kClue = 3743;
const char* const kRow =
    R"([{"index":31402,"skip":1,"reset":1,"autoReset":0,"needTask":"3743","finishTask":"3744","finishTip":"","take":"","give":""}])";

// Layouts are written into the template's JSON before the board is built, so a test goes through
// the board's own reading of its objects instead of setting the rules' cells directly.
class ShiZiQiBoard : public test::PuzzleTestEnv {
 protected:
  // The sample's board relaid: the pegs opaque, the listed cells inactive, every other cell an
  // active hole; "sample" keeps the sample's own layout.
  ShiZiQi* open(const Cells& pegs, const Cells& inactive, const char* row = kRow) {
    nlohmann::json doc = sampleTemplate("ShiZiQi", "PegLayout");
    for (nlohmann::json& child : doc["children"]) {
      if (child["name"] != "gameContent") continue;
      for (int k = 0; k < ShiZiQiRules::kCells; ++k) {
        // The position among gameContent's children is the cell number; the object's name is not
        // consulted.
        nlohmann::json& cell = child["children"][static_cast<size_t>(k)];
        cell["active"] = !inactive.count(k);
        for (nlohmann::json& component : cell["components"])
          if (component["type"] == "CanvasGroup") component["fields"]["alpha"] = pegs.count(k) ? 1 : 0;
      }
    }
    // dump() takes the text as it is now, so every edit to doc has to come before this call, and
    // the template must be installed before the room opens with it.
    addTemplate("PegLayout", doc.dump());
    installTemplates();
    return openWith("PegLayout", row);
  }
  ShiZiQi* openWith(const std::string& templateName, const char* row = kRow) {
    openRoom({{kBoard, templateName}}, row);
    loadSamplePictures("scene/cp2");
    return enter<ShiZiQi>(kBoard);
  }
  // Gives the inactive set for a small board: with {22, 23, 24} kept, the other 46 cells are
  // switched off and shown() lists just three.
  static Cells allBut(const Cells& kept) {
    Cells out;
    for (int k = 0; k < ShiZiQiRules::kCells; ++k)
      if (!kept.count(k)) out.insert(k);
    return out;
  }
  void tap(ShiZiQi* board, std::initializer_list<int> cells) {
    for (int k : cells) {
      // The frame after each tap lets the board act on it before the next tap or check. A bad cell
      // number throws from at() instead of tapping something else.
      tapOn(*board->itemDataList.at(static_cast<size_t>(k)).go);
      tick();
    }
  }
  // Each active cell's opacity: "1" a peg, "." a hole, "h" half (a landing), "?" anything else;
  // "*" marks the selected cell.
  static std::string shown(ShiZiQi* board) {
    std::string out;
    for (const ShiZiQi::ItemData& item : board->itemDataList) {
      // Cell number and state are written together: "221* 231 24h " means a selected peg on 22, a
      // peg on 23 and a landing on 24. Inactive cells are left out.
      if (!item.go->activeSelf()) continue;
      // Exact comparison works because 0, 0.5 and 1 have exact float values; an opacity caught
      // between them would show as "?".
      const float a = item.group->alpha;
      out += std::to_string(item.location) + (a == 1 ? "1" : a == 0 ? "." : a == 0.5f ? "h" : "?");
      if (item.go->child(0)->activeSelf()) out += "*";
      out += ' ';
    }
    return out;
  }
  // Analytics lines come back among the listed events, in the order sent, so the expected lists
  // check the order across both kinds.
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::Play_EffectSound, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
};

TEST_F(ShiZiQiBoard, TheLastJumpOntoTheCentreGrantsPlaysTheApplauseReportsAndLeavesASecondLater) {
  // The smallest winning board: 22 jumps over 23 onto the centre, and that first jump is also the
  // last.
  ShiZiQi* board = open({22, 23}, allBut({22, 23, 24}));
  ASSERT_NE(board, nullptr);
  ASSERT_FALSE(board->inert());
  EXPECT_EQ(shown(board), "221 231 24. ");
  tap(board, {22});
  EXPECT_EQ(shown(board), "221* 231 24h ");
  EXPECT_TRUE(recorder.analytics().empty()) << "a selection is no jump";
  tap(board, {24});
  EXPECT_EQ(shown(board), "22. 23. 241 ");
  EXPECT_TRUE(board->isWin);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_ShiZiQi", "Play_EffectSound \"Minigame-Chess\"",
                                  "Finish_Tasks [3744]", "Finish_MiniGame 31402", "Save_Data true false",
                                  "Play_EffectSound \"Applause\"", "analytics ndo_finishminigame Game_ShiZiQi"}));
  // The two waits bracket the one-second leave: nothing at 0.9 s, done by 1.1 s. The finish itself
  // was already complete before the wait.
  runFor(0.9);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
  runFor(0.2);
  EXPECT_EQ(puzzleLines({CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}),
            (Lines{"analytics ndo_startminigame Game_ShiZiQi", "analytics ndo_finishminigame Game_ShiZiQi",
                   "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(recorder.logged("游戏失败"));
}

TEST_F(ShiZiQiBoard, AJumpLeavingNoPegsSideBySideIsALossThatOnlyNotesItself) {
  // 8 jumps over 9 to 10, leaving 10 and 40 with no neighbours, which is a loss at once.
  ShiZiQi* board = open({8, 9, 40}, {});
  tap(board, {8, 10});
  EXPECT_TRUE(recorder.logged("游戏失败！！！"));
  EXPECT_FALSE(board->gameIsPlaying);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ShiZiQi"}));
  // Longer than the one-second leave after a win, so a finish started by mistake would have shown
  // up by now.
  runFor(1.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_FALSE(board->isWin);
  // the reset brings the pegs back, and the next jump reports a new start
  tapGameButton("btnReset");
  tap(board, {8, 10});
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ShiZiQi", "ndo_startminigame Game_ShiZiQi"}));
}

TEST_F(ShiZiQiBoard, AnInactiveCellIsNeverALandingAndTapsOffTheLandingsChangeNothing) {
  ShiZiQi* board = open({8, 9}, {10});
  EXPECT_EQ(board->rules.cells[10].isBlackWhite, ShiZiQiRules::OffBoard) << "the first showing's reset";
  // The only peg beside 8 is 9, and the cell beyond it is the inactive 10, so 8 is selected with
  // no landing at all.
  tap(board, {8});
  const std::string selected = shown(board);
  EXPECT_EQ(selected.find('h'), std::string::npos) << selected;
  EXPECT_NE(selected.find("81* "), std::string::npos);
  tap(board, {16, 11});
  EXPECT_EQ(shown(board), selected) << "holes that are no landings";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  tap(board, {8});
  EXPECT_EQ(shown(board).find('*'), std::string::npos) << "the selected peg tapped again";
  tap(board, {9});
  EXPECT_NE(shown(board).find("7h "), std::string::npos) << "9 may jump left over 8";
}

TEST_F(ShiZiQiBoard, TheSamplesBoardIsSolvedInThreeJumpsAndAWrongFirstJumpIsStuck) {
  ShiZiQi* board = openWith("ShiZiQi");
  SaveManager::currentData.FinishTask(kClue);
  const std::string start = shown(board);
  tap(board, {17, 3});  // 17 over 10: nothing left side by side
  EXPECT_TRUE(recorder.logged("游戏失败！！！"));
  tapGameButton("btnReset");
  EXPECT_EQ(shown(board), start);
  // The taps pair up as jumps: 10 over 17 to 24, 23 over 24 to 25, then 26 over 25 back to 24. The
  // centre is filled, emptied and filled again, so only the last jump wins.
  tap(board, {10, 24, 23, 25, 26, 24});
  EXPECT_TRUE(board->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  // The recorder is not cleared at the reset, so the wrong first jump counts along with the three
  // of the solution.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 5u) << "four jumps and the applause";
}

TEST_F(ShiZiQiBoard, AResetRestoresTheTemplatesLayoutExactlyAndKeepsAWin) {
  ShiZiQi* board = open({8, 9, 22, 23}, allBut({8, 9, 10, 22, 23, 24}),
                        R"([{"index":31402,"skip":1,"reset":1,"autoReset":1,"needTask":"","finishTask":"3744"}])");
  const std::string start = shown(board);
  // 8 jumps to 10, then 22 is only selected. The reset therefore meets a removed peg, a moved peg
  // and a live selection; 22 and 23 side by side keep the jump from being a loss.
  tap(board, {8, 10, 22});
  EXPECT_NE(shown(board), start);
  tapGameButton("btnReset");
  EXPECT_EQ(shown(board), start);
  EXPECT_EQ(board->rules.targetItem, -1);
  EXPECT_FALSE(board->gameIsPlaying);
  // won, then shown again: the row's autoReset lays the board out again, and taps stay ignored
  tap(board, {8, 10});
  // The skip leaves a lone centre peg showing, so finding the start layout after reopening proves
  // the board was laid out again while isWin stayed set.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  ASSERT_TRUE(board->isWin);
  runFor(1.2);
  ASSERT_EQ(enter<ShiZiQi>(kBoard), board);
  EXPECT_EQ(shown(board), start);
  recorder.clear();
  tap(board, {8, 10});
  EXPECT_EQ(shown(board), start);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

TEST_F(ShiZiQiBoard, TheSkipShowsOnlyTheCentrePegFinishesAsSkippedAndLaterTapsAreIgnored) {
  ShiZiQi* board = openWith("ShiZiQi");
  // Selecting 10 offers the centre at half opacity, so the check below also proves that the skip
  // overwrites a landing still on show.
  tap(board, {10});
  SaveManager::currentData.FinishTask(kClue);
  recorder.clear();
  tapGameButton("btnSkip");
  for (const ShiZiQi::ItemData& item : board->itemDataList) {
    if (!item.go->activeSelf()) continue;
    EXPECT_EQ(item.group->alpha, item.location == 24 ? 1.0f : 0.0f) << item.location;
  }
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3744]", "Finish_MiniGame 31402", "Save_Data true false",
                                  "Play_EffectSound \"Applause\"", "analytics ndo_startminigame Game_ShiZiQi",
                                  "analytics ndo_finishminigame_skip Game_ShiZiQi"}))
      << "no jump before the skip: the finish report sends the start first";
  // The win is already set, so neither this tap nor the second skip may act: no selection mark,
  // and one finish and one leave in total.
  tap(board, {24});
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1.1);
  EXPECT_EQ(board->itemDataList[24].go->child(0)->activeSelf(), false);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
}

TEST_F(ShiZiQiBoard, ABrokenTemplateIsNamedAndTheBoardIgnoresEveryTap) {
  // The explicit reference return type is needed: without it the lambda would return a copy, and
  // the edits below would be lost before dump().
  auto cellsOf = [](nlohmann::json& doc) -> nlohmann::json& {
    for (nlohmann::json& child : doc["children"])
      if (child["name"] == "gameContent") return child["children"];
    return doc;
  };
  nlohmann::json short48 = sampleTemplate("ShiZiQi", "ShortBoard");
  cellsOf(short48).erase(48);
  addTemplate("ShortBoard", short48.dump());
  nlohmann::json noGroup = sampleTemplate("ShiZiQi", "NoGroup");
  // Index 2 is the CanvasGroup's place in the sample's component list; if that order changes, this
  // removes another component and the expected message no longer fits.
  cellsOf(noGroup)[5]["components"].erase(2);
  addTemplate("NoGroup", noGroup.dump());
  nlohmann::json noCentre = sampleTemplate("ShiZiQi", "NoCentre");
  cellsOf(noCentre)[24]["active"] = false;
  addTemplate("NoCentre", noCentre.dump());
  installTemplates();
  openRoom({{kBoard, "ShortBoard"}, {31405, "NoGroup"}, {31406, "NoCentre"}},
           R"([{"index":31402,"skip":1,"reset":1,"needTask":"","finishTask":"3744"},
               {"index":31405,"skip":1,"reset":1,"needTask":"","finishTask":"3744"},
               {"index":31406,"skip":1,"reset":1,"needTask":"","finishTask":"3744"}])");
  // Each message names the template and the exact object at fault. cell10 is present in all three
  // templates, since the damage is to cells 48, 5 and 24.
  expectBrokenTemplates({{kBoard, "ShortBoard template, \"gameContent\": 49 cells are needed, 48 found", "gameContent/cell10"},
                         {31405, "NoGroup template, gameContent[5] (NoGroup/gameContent/cell5): no CanvasGroup component",
                          "gameContent/cell10"},
                         {31406, "NoCentre template, gameContent[24]: the centre cell must be on the board", "gameContent/cell10"}},
                        1.5);
}

}  // namespace
