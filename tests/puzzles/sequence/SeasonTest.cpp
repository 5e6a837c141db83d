// The season board: its rules as tables (the move between two locations, the layouts, the curve
// waypoints, the saved list's repeats); then the board from its sample template, opened as the story
// opens it and played through the pointer: the saved list at creation, the moves, the switch and its
// leave, the blocked edge, the clue gate, the season buttons, the stale selection of a reset, the
// skip's lights and the repeated finish, and a board built without its world objects.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "puzzles/sequence/Season.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using R = SeasonRules;

TEST(SeasonRules, TheMoveBetweenTwoLocationsFollowsTheRingTheCentreAndTheBlockedEdge) {
  struct Case {
    int selected, tapped, season, kind;
  };
  const Case cases[] = {
      {1, 2, 1, R::Curve},     {2, 3, 1, R::Curve},    // to and from the season cell beside
      {1, 3, 1, R::None},      {3, 1, 1, R::None},     // spring's blocked edge
      {1, 3, 4, R::Curve},     {3, 5, 1, R::Curve},    // two steps along the ring
      {7, 1, 4, R::None},      {1, 7, 4, R::None},     // winter's blocked edge
      {7, 1, 1, R::Curve},     {1, 8, 4, R::Curve},    // across the ring's ends
      {7, 8, 4, R::Curve},     {3, 5, 2, R::None},     // summer's blocked edge
      {5, 7, 3, R::None},      {5, 7, 4, R::Curve},    // autumn's blocked edge
      {1, 9, 4, R::Straight},  {9, 5, 4, R::Straight},  // an odd cell and the centre
      {7, 9, 2, R::Straight},  {9, 3, 3, R::Straight},
      {8, 9, 4, R::None},      {9, 8, 4, R::None},     // the season cell and the centre
      {2, 9, 1, R::None},      {9, 2, 1, R::None},
      {3, 7, 4, R::None},      {1, 5, 2, R::None},     // across the board
      {1, 6, 4, R::None},      {2, 4, 1, R::Curve},    // two even cells: never both shown
  };
  for (const Case& c : cases)
    EXPECT_EQ(R::MoveKind(c.selected, c.tapped, c.season), c.kind)
        << c.selected << " -> " << c.tapped << " in season " << c.season;
}

TEST(SeasonRules, EachLayoutNamesItsSeasonAndEachCurveItsFirstWaypoint) {
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(R::LayoutSeason(R::ji_jie[static_cast<size_t>(s - 1)]), s);
  EXPECT_EQ(R::LayoutSeason({5, 1, 7, 9, 1}), 0);
  EXPECT_EQ(R::LayoutSeason({1, 5, 7, 9, 3}), 0) << "the same places, two pieces swapped";

  struct Case {
    int a, c;
    R::Via via;
    int number;
  };
  const Case cases[] = {
      {1, 8, R::Via::LastMarker, 8}, {8, 1, R::Via::LastMarker, 8}, {7, 8, R::Via::Marker, 7}, {2, 3, R::Via::Marker, 2},
      {3, 2, R::Via::Marker, 2},     {1, 7, R::Via::Cell, 8},       {7, 5, R::Via::Cell, 6},   {1, 3, R::Via::Cell, 2},
      {3, 7, R::Via::None, 0},       {1, 9, R::Via::None, 0},
  };
  for (const Case& c : cases) {
    const R::CurveVia via = R::CurvePath(c.a, c.c);
    EXPECT_EQ(via.via, c.via) << c.a << " -> " << c.c;
    EXPECT_EQ(via.number, c.number) << c.a << " -> " << c.c;
  }
}

TEST(SeasonRules, RepeatsLeaveInPlaceAndOnlySeasonsOneToFourCount) {
  struct Case {
    std::vector<int> saved, kept;
    std::vector<size_t> removed;
    int count;
  };
  const Case cases[] = {
      {{4, 1, 4, 2, 1}, {4, 1, 2}, {2, 4}, 3},
      {{4}, {4}, {}, 1},
      {{}, {}, {}, 0},
      {{3, 3, 3, 3}, {3}, {1, 2, 3}, 1},
      {{4, 7, 1, 0, 7, 2}, {4, 7, 1, 0, 2}, {4}, 3},  // 7 and 0 stay, uncounted
      {{2, 4, 1, 3}, {2, 4, 1, 3}, {}, 4},
  };
  for (const Case& c : cases) {
    std::vector<int> list = c.saved;
    EXPECT_EQ(R::RemoveRepeats(list), c.removed);
    EXPECT_EQ(list, c.kept);
    EXPECT_EQ(R::UnlockedCount(list), c.count);
  }
  EXPECT_FALSE(R::Unlocked({4, 7}, 7));
  EXPECT_TRUE(R::Unlocked({4, 7}, 4));
}

constexpr int kBoard = 31101;
const char* const kRow =
    R"([{"index":31101,"skip":1,"reset":1,"autoReset":0,"needTask":"3711","finishTask":"3100","finishTip":"","take":"","give":""}])";
// A row whose finish does not close the repeat: task 3100 stays open.
const char* const kOpenRow =
    R"([{"index":31101,"skip":1,"reset":1,"autoReset":0,"needTask":"3711","finishTask":"3712","finishTip":"","take":"","give":""}])";

// Check 2's moves from winter's layout to spring's, and to autumn's.
const std::vector<std::pair<int, int>> kToSpring = {{1, 8}, {3, 1}, {9, 3}, {5, 9}, {7, 5}, {8, 7}};
const std::vector<std::pair<int, int>> kToAutumn = {{7, 8}, {5, 7}, {9, 5}, {3, 9}, {1, 3}, {8, 1}};

class SeasonBoard : public test::PuzzleTestEnv {
 protected:
  Season* open(std::vector<int> saved = {4}, const char* row = kRow, bool worldObjects = true) {
    SaveManager::currentData.seaons_list = std::move(saved);
    openRoom({{kBoard, "Season"}}, row);
    if (worldObjects)
      for (const char* name : {"s1", "s2", "s3", "s4"}) world_[name] = room->createChild(name);
    return enter<Season>(kBoard);
  }
  // A move as the player makes it: the piece, the cell, then the 0.5 s of the move and a frame.
  void move(Season* board, int from, int to) {
    Season::QiZi* piece = board->PieceAt(from);
    ASSERT_NE(piece, nullptr) << "no piece on " << from;
    tapOn(*piece->qizi);
    tapCell(board, to);
    runFor(0.6);
  }
  void tapCell(Season* board, int location) {
    tapOn(*board->qi_pan_class_list.at(static_cast<size_t>(location - 1)).qipan->findChild("gezi"));
  }
  void play(Season* board, const std::vector<std::pair<int, int>>& moves) {
    for (const auto& [from, to] : moves) move(board, from, to);
  }
  static std::array<int, 5> locations(Season* board) {
    std::array<int, 5> at{};
    for (size_t n = 0; n < 5; ++n) at[n] = board->qi_zi_class_list[n].location;
    return at;
  }
  // The world objects shown, "s1" ... in order.
  std::string worldShown() {
    std::string shown;
    for (const char* name : {"s1", "s2", "s3", "s4"})
      if (world_[name]->activeSelf()) shown += name;
    return shown;
  }
  // The season cells that are shown and take taps.
  static std::string seasonCellsShown(Season* board) {
    std::string shown;
    for (int loc : {2, 4, 6, 8}) {
      const engine::CanvasGroup* group = board->qi_pan_class_list[static_cast<size_t>(loc - 1)].cg.get();
      if (group->alpha == 1 && group->blocksRaycasts) shown += std::to_string(loc);
    }
    return shown;
  }
  // Per button: "D" pressed, "U" raised, with "*" when its zi shows.
  static std::string buttons(Season* board) {
    std::string out;
    for (const Season::Seaons& b : board->season_list)
      out += std::string(b.down->activeSelf() && !b.up->activeSelf() ? "D" : "U") + (b.zi->activeSelf() ? "*" : "") + " ";
    return out;
  }
  Lines switchLines() {
    return recorder.lines({CustomType::Play_EffectSound, CustomType::Cancel_Tasks, CustomType::Finish_Task, CustomType::Finish_Tips,
                           CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton, CustomType::Finish_MiniGame});
  }
  std::map<std::string, engine::GameObject*> world_;
};

TEST_F(SeasonBoard, TheSavedListLosesItsRepeatsInTheSaveAndAFreshBoardShowsWinter) {
  engine::LogCapture log;
  Season* board = open({4, 1, 4, 2, 1});
  ASSERT_NE(board, nullptr);
  ASSERT_FALSE(board->inert());
  EXPECT_EQ(SaveManager::currentData.seaons_list, (std::vector<int>{4, 1, 2}));
  Lines boardErrors;
  const std::string context = "[" + board->gameObject()->path() + "] ";
  for (const engine::LogLine& line : log.lines())
    if (line.level == engine::LogLevel::Error && line.text.rfind(context, 0) == 0) boardErrors.push_back(line.text.substr(context.size()));
  EXPECT_EQ(boardErrors, (Lines{"2", "4", "已解锁季节", "4", "1", "2"}));
  EXPECT_EQ(board->season, 4);
  EXPECT_EQ(seasonCellsShown(board), "8");
  EXPECT_EQ(buttons(board), "U U U D* ");
  EXPECT_EQ(locations(board), R::ji_jie[3]) << "the template's pieces stand in winter's layout";
}

TEST_F(SeasonBoard, SpringsLayoutSwitchesTheWorldUploadsAndLeavesHalfASecondLater) {
  SaveManager::currentData.FinishTask(3711);
  Season* board = open();
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "a new game's list [4] finishes nothing";
  play(board, {kToSpring.begin(), kToSpring.end() - 1});
  recorder.clear();
  move(board, 8, 7);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u) << "the check runs 0.5 s after the move began";
  runFor(0.45);
  EXPECT_EQ(switchLines(), (Lines{"Play_EffectSound \"Minigame-Move_chess\"", "analytics ndo_finishminigame Game_Season1",
                                  "Play_EffectSound \"Minigame-Change_season\"", "Cancel_Tasks [1001,1002,1003,1004]",
                                  "Finish_Task 1001", "Finish_Tips [114]", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_EQ(worldShown(), "s1");
  EXPECT_EQ(SaveManager::currentData.seaons_list, (std::vector<int>{4, 1}));
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(1001));
  EXPECT_FALSE(board->gameObject()->activeInHierarchy()) << "closed 0.5 s after the check";
  // shown again it is as it was left: spring, its cell and button
  EXPECT_EQ(enter<Season>(kBoard), board);
  EXPECT_EQ(board->season, 1);
  EXPECT_EQ(locations(board), R::ji_jie[0]);
  EXPECT_EQ(seasonCellsShown(board), "2");
  EXPECT_EQ(buttons(board), "D* U U U ");
}

TEST_F(SeasonBoard, AutumnsLayoutFinishesItsOwnTaskAndHint) {
  SaveManager::currentData.FinishTask(3711);
  Season* board = open();
  play(board, kToAutumn);
  EXPECT_EQ(recorder.lines({CustomType::Finish_Task, CustomType::Finish_Tips}),
            (Lines{"analytics ndo_finishminigame Game_Season3", "Finish_Task 1003", "Finish_Tips [123]"}));
  EXPECT_EQ(worldShown(), "s3");
  EXPECT_EQ(SaveManager::currentData.seaons_list, (std::vector<int>{4, 3}));
}

TEST_F(SeasonBoard, TheBlockedEdgeAndTheCentreBesideTheSeasonCellMoveNothing) {
  Season* board = open();
  // centre -> season cell
  tapOn(*board->PieceAt(9)->qizi);
  tapCell(board, 8);
  runFor(0.6);
  EXPECT_EQ(board->num_array[0], 9) << "a refused tap keeps the selection";
  move(board, 1, 8);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  move(board, 7, 1);  // winter's blocked edge
  move(board, 9, 1);  // the centre is free now
  move(board, 8, 9);  // season cell -> centre
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Minigame-Move_chess\"", "Play_EffectSound \"Minigame-Move_chess\""}));
  EXPECT_EQ(locations(board), (std::array<int, 5>{7, 3, 8, 5, 1}));
  // the resting place: the cell's position less half a world unit on x and y
  const engine::Vec3 cell = board->qi_pan_class_list[7].qipan->worldPosition();
  const engine::Vec3 piece = board->PieceAt(8)->qizi->worldPosition();
  EXPECT_NEAR(piece.x, cell.x - 12, 0.01);
  EXPECT_NEAR(piece.y, cell.y - 12, 0.01);
  // a tap on the selected piece deselects it; another piece takes the selection and the mark
  tapOn(*board->PieceAt(3)->qizi);
  EXPECT_TRUE(board->PieceAt(3)->qizi->child(1)->activeSelf());
  tapOn(*board->PieceAt(5)->qizi);
  EXPECT_FALSE(board->PieceAt(3)->qizi->child(1)->activeSelf());
  EXPECT_EQ(board->num_array[0], 5);
  tapOn(*board->PieceAt(5)->qizi);
  EXPECT_EQ(board->num_array[0], 0);
  EXPECT_FALSE(board->PieceAt(5)->qizi->child(1)->activeSelf());
}

TEST_F(SeasonBoard, WithTheClueMissingTheLayoutAndTheButtonsToastAndThePiecesStay) {
  Season* board = open({4, 1});
  play(board, kToSpring);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 未获得前置线索"}));
  EXPECT_EQ(locations(board), R::ji_jie[0]);
  EXPECT_EQ(board->season, 4);
  EXPECT_EQ(recorder.count(CustomType::Cancel_Tasks), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
  tapOn(*board->season_list[0].go);
  EXPECT_EQ(recorder.notes("toast").size(), 2u);
  EXPECT_EQ(board->season, 4);
  // with the clue: a locked season's button only refreshes; an unlocked one switches without moves
  SaveManager::currentData.FinishTask(3711);
  recorder.clear();
  tapOn(*board->season_list[1].go);
  EXPECT_EQ(board->season, 4);
  EXPECT_EQ(buttons(board), "U U U D* ");
  EXPECT_EQ(recorder.count(CustomType::Cancel_Tasks), 0u);
  EventCenter::Emit(CustomType::Reset_MiniGame);  // back to winter's layout first
  ASSERT_EQ(locations(board), R::ji_jie[3]);
  tapOn(*board->season_list[0].go);
  runFor(0.6);
  EXPECT_EQ(locations(board), R::ji_jie[0]);
  EXPECT_EQ(switchLines(), (Lines{"Play_EffectSound \"Minigame-Change_season\"", "Cancel_Tasks [1001,1002,1003,1004]",
                                  "Finish_Task 1001", "Finish_Tips [114]", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_TRUE(recorder.analytics().empty()) << "a button switch sends no analytics";
  EXPECT_EQ(worldShown(), "s1");
}

TEST_F(SeasonBoard, AResetOrASwitchLeavesNoSelectionBehindForTheNextOpening) {
  SaveManager::currentData.FinishTask(3711);
  Season* board = open({4, 3});
  move(board, 7, 8);
  tapOn(*board->PieceAt(8)->qizi);  // selected: the piece on 8
  ASSERT_EQ(board->num_array[0], 8);
  tapOn(*board->season_list[2].go);  // autumn: the board reset into its layout, then the switch
  runFor(0.6);
  ASSERT_FALSE(board->gameObject()->activeInHierarchy());
  EXPECT_EQ(enter<Season>(kBoard), board);
  recorder.clear();
  tapCell(board, 6);  // two ring steps from 8, where no piece stands any more
  runFor(0.6);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(locations(board), R::ji_jie[2]);
  EXPECT_EQ(board->num_array[0], 0);
}

TEST_F(SeasonBoard, TheSkipLightsTheLockedSeasonsOneASecondThenFinishesOnceWithoutLeaving) {
  SaveManager::currentData.FinishTask(3711);
  Season* board = open({4, 2});
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame_skip Game_Season1", "ndo_finishminigame_skip Game_Season2",
                                         "ndo_finishminigame_skip Game_Season3"}));
  auto lit = [&](size_t button) { return board->season_list[button].zi->activeSelf(); };
  runFor(0.4);
  EXPECT_FALSE(lit(0));
  runFor(0.15);
  EXPECT_TRUE(lit(0)) << "button 1 at 0.5 s";
  EXPECT_FALSE(lit(2));
  runFor(1.0);
  EXPECT_TRUE(lit(2)) << "button 3 at 1.5 s";
  runFor(0.9);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.1);
  EXPECT_EQ(recorder.lines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::InActive_Near_Scene}),
            (Lines{"analytics ndo_finishminigame_skip Game_Season1", "analytics ndo_finishminigame_skip Game_Season2",
                   "analytics ndo_finishminigame_skip Game_Season3", "Finish_Tasks [3100]", "Finish_MiniGame 31101"}));
  EXPECT_EQ(SaveManager::currentData.seaons_list, (std::vector<int>{4, 1, 2, 3}));
  EXPECT_EQ(buttons(board), "U U U D* ");
  EXPECT_EQ(board->season, 4) << "the world's season stays";
  EXPECT_TRUE(board->gameObject()->activeInHierarchy());
  // all four unlocked: a later skip sends nothing
  recorder.clear();
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(3);
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // the board stays playable: an unlocked season's button switches
  tapOn(*board->season_list[1].go);
  runFor(0.6);
  EXPECT_EQ(worldShown(), "s2");
}

TEST_F(SeasonBoard, WhileTask3100IsOpenEveryRefreshWithTheFinishCheckFinishesAgain) {
  SaveManager::currentData.FinishTask(3711);
  Season* board = open({4, 1}, kOpenRow);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip while the first one's lights run
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.analytics().size(), 3u);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 2u);
  EXPECT_EQ(locations(board), R::ji_jie[3]);
  tapOn(*board->season_list[0].go);  // a button's refresh has no finish check
  runFor(0.6);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 2u);
}

struct FirstFrame {
  const char* what;
  std::vector<int> saved;
  bool done3100;
  size_t finishes;
};
class BoardAtItsFirstFrame : public SeasonBoard, public testing::WithParamInterface<FirstFrame> {};

TEST_P(BoardAtItsFirstFrame, FinishesOnlyWithFourSeasonsUnlockedWhileTask3100IsOpen) {
  const FirstFrame& c = GetParam();
  SaveManager::currentData.FinishTask(3711);
  if (c.done3100) SaveManager::currentData.FinishTask(3100);
  open(c.saved);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), c.finishes);
}

INSTANTIATE_TEST_SUITE_P(Saves, BoardAtItsFirstFrame,
                         testing::Values(FirstFrame{"FourOpen", {4, 1, 2, 3}, false, 1}, FirstFrame{"FourDone", {4, 1, 2, 3}, true, 0},
                                         FirstFrame{"ThreeAndOutOfRange", {4, 7, 1, 2}, false, 0},
                                         FirstFrame{"FourAndOutOfRange", {3, 9, 2, 1, 4}, false, 1}),
                         [](const testing::TestParamInfo<FirstFrame>& info) { return std::string(info.param.what); });

TEST_F(SeasonBoard, BuiltWithoutTheWorldsSeasonObjectsItIsNamedAndIgnoresEveryTap) {
  SaveManager::currentData.FinishTask(3711);
  Season* board = open({4}, kRow, false);
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(recorder.logged("Season template, \"s1\" beside the board: no such object; the puzzle ignores input"));
  EXPECT_TRUE(board->inert());
  tapOn(*board->PieceAt(1)->qizi);
  tapCell(board, 8);
  tapOn(*board->season_list[0].go);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

}  // namespace
