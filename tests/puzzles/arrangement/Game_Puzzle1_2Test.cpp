// The two-stage picture board: its rules as tables (the shuffle from scripted draws, the exchange,
// the stage-2 judge in any order), then the board from its sample template, opened as the story
// opens it and played through the pointer and the game view: the stage-1 solve and its preview, the
// stage-2 start report once the turns are bound, the right four under row 245 whether or not the skip
// button read that row first, wrong and clue-missing attempts turning back, resets and skips per
// stage, the cells straightened at once at the finish so a later opening plays with its own cells,
// a panel made in stage 2, and what a broken template or a missing stage-2 row do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/platform/random.h"
#include "puzzles/arrangement/Game_Puzzle1_2.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using Cells = std::vector<size_t>;

// ---------------------------------------------------------------- rules

std::vector<int> identityWith(std::initializer_list<std::pair<int, int>> exchanged) {
  // The order starts as the identity, piece k on cell k, and the exchanges are then applied in
  // list order to positions. identityWith({{0, 1}}) gives 1, 0, 2, 3 and so on to 19; an empty
  // list leaves the solved order.
  std::vector<int> order(Puzzle12Rules::kCells);
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  for (auto [a, b] : exchanged) std::swap(order[static_cast<size_t>(a)], order[static_cast<size_t>(b)]);
  return order;
}

// Draws that leave the shuffle's order the identity but for cells 0 and 1.
const std::initializer_list<int> kCellsZeroAndOneExchanged = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0};

// Each case scripts all twenty draws, so the expected order can be worked out by hand. The
// requested ranges are checked as well as the result, because a shuffle drawing from a fixed range
// could still give the right order for some scripts.
TEST(Puzzle12Rules, TheShuffleTakesEachDrawFromThePiecesLeft) {
  struct Case {
    std::vector<int> draws;
    std::vector<int> order;
  };
  // Drawing 0 every time takes piece 0 first. The last piece left, 19, then moves into place 0 and
  // is taken next, then 18, and so on down to 1, which gives 0, 19, 18, ..., 1.
  std::vector<int> reversedTail{0};
  for (int piece = 19; piece >= 1; --piece) reversedTail.push_back(piece);
  // In the first case draws 0 to 9 take pieces 0 to 9, while 19, 18, ..., 10 move into the emptied
  // places; draws 9 down to 0 then take 10 to 19. In the second, draw 1 puts 19 into place 1 and
  // draw 0 puts 18 into place 0, so those two end up the other way round and the script has to
  // close with 0, 0 instead of 1, 0.
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, identityWith({})},
      {kCellsZeroAndOneExchanged, identityWith({{0, 1}})},
      {std::vector<int>(20, 0), reversedTail},  // the last piece left moves into the drawn place
  };
  for (const Case& c : cases) {
    test::ScriptedRandom dice;
    for (int d : c.draws) dice.queueInt(d);
    const auto order = Puzzle12Rules::ShuffleOrder(dice);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), c.order) << ::testing::PrintToString(c.draws);
    ASSERT_EQ(dice.requests().size(), 20u);
    // The upper bound is the number of pieces left: 20 for the first draw, 1 for the last. The
    // last piece is still drawn although there is no choice, so a script needs twenty numbers, not
    // nineteen.
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(dice.requests()[i], test::intRange(0, static_cast<int>(20 - i)));
  }
  // Fresh rules hold the solved order. An exchange does not depend on the order of its arguments,
  // so (7, 3) undoes (3, 7).
  Puzzle12Rules rules;
  EXPECT_TRUE(rules.Solved());
  rules.Exchange(3, 7);
  EXPECT_FALSE(rules.Solved());
  EXPECT_EQ(rules.shown[3], 7);
  rules.Exchange(7, 3);
  EXPECT_TRUE(rules.Solved());
}

// The characters stand on cells 4, 10, 17 and 19. The judge counts how many of the turned cells
// are among them and accepts an attempt only at four, so {4, 10, 17} finds three and is not right
// yet, and {4, 10, 17, 18} finds three and is wrong.
TEST(Puzzle12Rules, FourTurnedCellsWinWhenTheyAreTheCharactersInAnyOrder) {
  struct Case {
    Cells turns;
    size_t found;
    bool right;
  };
  const Case cases[] = {
      {{4, 10, 17, 19}, 4, true},  {{19, 4, 17, 10}, 4, true},  {{10, 19, 4, 17}, 4, true},
      {{4, 10, 17, 18}, 3, false}, {{0, 1, 2, 3}, 0, false},    {{4, 10, 17}, 3, false},  // three: not yet judged
  };
  for (const Case& c : cases) {
    Puzzle12Rules rules;
    for (size_t cell : c.turns) {
      // ASSERT leaves the test at the first refused cell, so the counts below are compared only
      // after the whole list has really been turned.
      ASSERT_TRUE(rules.CanTurn(cell));
      rules.Turn(cell);
    }
    EXPECT_EQ(rules.CharactersFound(), c.found) << ::testing::PrintToString(c.turns);
    EXPECT_EQ(rules.AttemptRight(), c.right) << ::testing::PrintToString(c.turns);
  }
  Puzzle12Rules rules;
  rules.Turn(4);
  EXPECT_FALSE(rules.CanTurn(4)) << "a cell turns once per attempt";
  // Cell 0 has not been turned, so its refusal can come only from the count of four, not from the
  // rule against turning a cell twice.
  for (size_t cell : {10, 17, 19}) rules.Turn(cell);
  EXPECT_FALSE(rules.CanTurn(0)) << "four turns make an attempt";
}

// ---------------------------------------------------------------- the board

constexpr int kBoard = 30302;
// Both rows finish task 3637, so that task alone does not tell which row was granted; the index
// sent with Finish_MiniGame does. They need different tasks, 3632 for stage 1 and 2032 for stage
// 2, which lets a test open one gate and keep the other shut.
const char* const kRows = R"([
  {"index":30302,"skip":1,"reset":1,"autoReset":0,"needTask":"3632","finishTask":"3637","finishTip":"","take":"","give":""},
  {"index":245,"skip":1,"reset":1,"autoReset":0,"needTask":"2032","finishTask":"3637","finishTip":"","take":"","give":""}])";
// This has to stay equal to needTask of row 30302 above, since finishing it is what opens the
// stage-1 gate in these tests.
constexpr int kClue = 3632;

// Fixture for the board tests. A test first queues its draws and sets the save data, then calls
// open(), because the panel picks its stage and shuffles while it is being opened. After that it
// plays through taps and reads the outcome from the recorder, the cells and the save data.
class PictureBoard : public test::PuzzleTestEnv {
 protected:
  // From here on the game's logic draws come out of `dice`, so the shuffle and the preview follow
  // the numbers a test has queued.
  PictureBoard() : useDice_(dice) {}

  // The room with its rows comes first, then the pictures, then the panel. showing() reads the
  // sprites' names, so it depends on the pictures being loaded. Anything the opening reads, such
  // as the stage in the save data or queued draws, must be set before this call.
  Game_Puzzle1_2* open(const char* rows = kRows, const std::string& templateName = "Game_Puzzle1_2") {
    openRoom({{kBoard, templateName}}, rows);
    loadSamplePictures(Game_Puzzle1_2::spriteDir);
    return enter<Game_Puzzle1_2>(kBoard);
  }
  // Call it before the panel is made. A panel opened with this value starts in stage 2 without a
  // shuffle or a preview and therefore needs no queued draws.
  static void saveInStageTwo() { SaveManager::currentData.puzzleGameType = PuzzleGameType::gmaeTwo; }
  void queuePreview() {
    // One delay per cell, taken from the range 0.1 to 1.0. The lowest value lets the whole board
    // turn early, so a test can expect every face after one second. Queue these after the
    // shuffle's integers.
    for (int k = 0; k < 20; ++k) dice.queueFloat(0.1f);
  }
  void tapCell(Game_Puzzle1_2* board, size_t k) {
    // The extra frame lets the tap take effect before the test looks at the board. No further time
    // passes, so whatever is recorded right after this call happened within that frame.
    tapOn(*board->cell(k));
    tick();
  }
  // Turns the cells one after another, 0.3 s apart (the turn masks input for 0.2 s).
  void turn(Game_Puzzle1_2* board, const Cells& cells) {
    // The wait follows the last cell too. After turning four cells, 0.3 s of the pause before the
    // judge is already used up; tests that measure that pause tap the fourth cell with tapCell
    // instead.
    for (size_t k : cells) {
      tapCell(board, k);
      runFor(0.3);
    }
  }
  // What each cell shows: its own piece 'p', another piece 'x', its face 'f' (mirrored 'F', as a
  // turned cell is), nothing '-'.
  static std::string showing(Game_Puzzle1_2* board) {
    // The result has one character per cell, in cell order. An own piece reads 'p' whether or not
    // the cell is mirrored, so a half-finished turn back can look right here; upright() is the
    // check for that. 'x' covers any other picture, including another cell's face.
    std::string out;
    for (size_t k = 0; k < Puzzle12Rules::kCells; ++k) {
      const engine::Image* image = board->cell(k)->getComponent<engine::Image>();
      const bool mirrored = board->cell(k)->transform().localScale.x < 0;
      if (!image->sprite) {
        out += '-';
        continue;
      }
      // Sprite names are numbers: cell k owns the piece kFirstPiece + k and the face kFirstFace +
      // k. A name that does not start with a number would make stoi throw and fail the test.
      const int number = std::stoi(image->sprite->name());
      if (number == Game_Puzzle1_2::kFirstPiece + static_cast<int>(k)) out += 'p';
      else if (number == Game_Puzzle1_2::kFirstFace + static_cast<int>(k)) out += mirrored ? 'F' : 'f';
      else out += 'x';
    }
    return out;
  }
  // Checks the cell's pose apart from its picture: the turn about y must be within 0.5 of zero,
  // and the x scale exactly 1, not the negative scale of a turned cell.
  static bool upright(Game_Puzzle1_2* board, size_t k) {
    const engine::Vec3 euler = board->cell(k)->transform().localRotation.euler();
    const engine::Vec3 scale = board->cell(k)->transform().localScale;
    return std::abs(euler.y) < 0.5f && scale.x == 1;
  }
  // `all` with these cells showing their faces.
  static std::string with(const std::string& all, const Cells& faces, char face = 'F') {
    // With twenty 'p' and the cells {2, 4} this gives "ppFpF" followed by fifteen 'p'. The cells
    // are indices into the string, so they must be below its length.
    std::string out = all;
    for (size_t k : faces) out[k] = face;
    return out;
  }
  // The recorder puts analytics reports among the requested events in the order they happened, so
  // an expected list can fix where a report falls although no event type for it is named here.
  Lines played() {
    Lines out;
    for (const std::string& line :
         recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Task,
                         CustomType::Finish_Tip, CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                         CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}))
      if (line != "Save_Data false false") out.push_back(line);  // the hint view's free-time timer
    return out;
  }
  // The switch to stage 2 up to its save (the reset button is shown every frame after it).
  Lines untilTheSave() {
    // The list includes the save that ends it. If that save never comes, everything recorded is
    // returned, and a failed comparison shows how far the switch got.
    Lines out;
    for (const std::string& line : recorder.lines({CustomType::Play_EffectSound, CustomType::Finish_Tip, CustomType::Finish_Task,
                                                   CustomType::Active_Reset, CustomType::ShowAnimationMask,
                                                   CustomType::Save_Data})) {
      out.push_back(line);
      if (line == "Save_Data true false") break;
    }
    return out;
  }
  size_t resetShown() { return recorder.count(CustomType::Active_Reset); }

  test::ScriptedRandom dice;
  const std::string allOwn = std::string(20, 'p');

 private:
  // Declared after `dice` so that it is built later and destroyed earlier; the installed source
  // then never outlives the generator it refers to.
  engine::ScopedLogicRandom useDice_;
};

TEST_F(PictureBoard, SolvingStageOneSwitchesToTheCharactersUnderRow245AfterAPreview) {
  // The queue is used in order: twenty integers for the shuffle at the opening, then twenty delays
  // for the preview at the switch. The count of 40 requests further down confirms that nothing
  // else draws in between.
  dice.queueInts(kCellsZeroAndOneExchanged);
  queuePreview();
  // The solve looks at this task at the moment of the last exchange. Without it the board would
  // only show a toast and stay in stage 1.
  SaveManager::currentData.FinishTask(kClue);
  Game_Puzzle1_2* board = open();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(showing(board), "xx" + std::string(18, 'p'));
  tapCell(board, 0);
  EXPECT_TRUE(board->cell(0)->child(0)->activeSelf()) << "the selection mark";
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Puzzle1_21"})) << "the first tap, even one that selects";
  recorder.clear();
  tapCell(board, 1);
  EXPECT_FALSE(board->cell(0)->child(0)->activeSelf());
  // No time is run after the second tap, so the whole switch up to its save belongs to that one
  // frame. The stage is therefore saved before the preview has played, and leaving during the
  // preview does not lose it.
  EXPECT_EQ(untilTheSave(), (Lines{"Play_EffectSound \"Minigame-Puzzle\"", "analytics ndo_finishminigame Game_Puzzle1_21",
                                   "Finish_Tip 15", "Finish_Task 2015", "Active_Reset true", "ShowAnimationMask true",
                                   "Play_EffectSound \"Minigame-Table_over\"", "Save_Data true false"}))
      << "the report, hint, task, the reset button, the preview, the save";
  EXPECT_TRUE(recorder.logged("恭喜第一个游戏通关"));
  EXPECT_EQ(SaveManager::currentData.puzzleGameType, PuzzleGameType::gmaeTwo);
  ASSERT_TRUE(board->miniGameData);
  EXPECT_EQ(board->miniGameData->index, Game_Puzzle1_2::kStageTwoRow);
  EXPECT_EQ(dice.requests().size(), 40u);
  EXPECT_EQ(dice.requests().back(), test::floatRange(0.1f, 1.0f));
  // the preview: every cell shows its face, then its piece again
  runFor(1.0);
  EXPECT_EQ(showing(board), std::string(20, 'F'));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_Puzzle1_21"}));
  // This reaches 4 s after the switch. The faces are gone again, but taps do not turn cells yet.
  runFor(3.0);
  EXPECT_EQ(showing(board), allOwn);
  recorder.clear();
  // The total is now 5.05 s, just past the moment the turns are bound. The recorder was cleared at
  // 4 s and its list was checked at 1 s, so the start of stage 2 is seen to belong to the binding
  // and not to the switch.
  runFor(1.05);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Puzzle1_22"})) << "the turns are bound at 5 s";
  for (size_t k = 0; k < 20; ++k) EXPECT_TRUE(upright(board, k)) << k;
  // the four characters in this panel's stage 2 finish under row 245
  SaveManager::currentData.FinishTask(Game_Puzzle1_2::kCharacterClue);
  recorder.clear();
  // The cells are turned in an order other than 4, 10, 17, 19, on the same panel that was solved
  // in stage 1, so the binding after the preview is played as well as the judge.
  turn(board, {10, 17, 4, 19});
  runFor(1);
  Lines expected(4, "Play_EffectSound \"Minigame-Fanzi\"");
  expected.insert(expected.end(), {"Finish_MiniGame 245", "analytics ndo_finishminigame Game_Puzzle1_22"});
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::Finish_MiniGame}), expected);
}

TEST_F(PictureBoard, ATapOnTheSelectedCellDeselectsItAndAMissingClueLeavesTheBoardSolved) {
  // Only the shuffle is queued. The first solve lacks its clue, so no preview starts and no delay
  // is drawn.
  dice.queueInts(kCellsZeroAndOneExchanged);
  Game_Puzzle1_2* board = open();
  tapCell(board, 5);
  tapCell(board, 5);
  EXPECT_FALSE(board->selected());
  EXPECT_FALSE(board->cell(5)->child(0)->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u) << "no sound, no check";
  tapCell(board, 1);
  tapCell(board, 0);
  EXPECT_EQ(showing(board), allOwn);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(SaveManager::currentData.puzzleGameType, PuzzleGameType::gmaeOne);
  EXPECT_EQ(recorder.count(CustomType::Finish_Task), 0u);
  // with the clue, an exchange away and back checks again
  SaveManager::currentData.FinishTask(kClue);
  // The delays are queued now because the next solve does start the preview.
  queuePreview();
  // Four taps make two exchanges: 2 with 3, then 3 with 2. The first leaves the board unsolved and
  // the second restores it, which is what triggers another check; finishing the task does not do
  // so by itself.
  tapCell(board, 2);
  tapCell(board, 3);
  tapCell(board, 3);
  tapCell(board, 2);
  EXPECT_EQ(SaveManager::currentData.puzzleGameType, PuzzleGameType::gmaeTwo);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Puzzle1_21", "ndo_finishminigame Game_Puzzle1_21"}));
}

// The right four grant row 245 whether or not a refused press of the skip button (task 2032 still
// missing) had the base read that row first.
class BoardStageTwo : public PictureBoard, public testing::WithParamInterface<bool> {};

// Time is measured from the fourth tap. The board shows the four faces at 0.25 s, has not judged
// them at 0.85 s, and has finished at 0.95 s. The same events are expected with and without the
// earlier press of the skip button.
TEST_P(BoardStageTwo, TheFourCharactersInAnyOrderFinishWithRow245AndLeave) {
  saveInStageTwo();
  Game_Puzzle1_2* board = open();
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Puzzle1_22"})) << "reported when the panel is made";
  EXPECT_TRUE(dice.requests().empty()) << "no shuffle, no preview";
  EXPECT_EQ(showing(board), allOwn);
  // The press comes before the clue task is finished, so the game view refuses it. It still reads
  // row 245 on the way, and that read must not change what the win grants later.
  if (GetParam()) {
    tapGameButton("btnSkip");
    EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  }
  SaveManager::currentData.FinishTask(Game_Puzzle1_2::kCharacterClue);
  recorder.clear();
  turn(board, {19, 4, 17});
  // tapCell replaces turn() for the last cell, so that no 0.3 s wait is hidden in front of the
  // steps measured below.
  tapCell(board, 10);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), Lines(4, "Play_EffectSound \"Minigame-Fanzi\""));
  recorder.clear();
  runFor(0.25);
  EXPECT_EQ(showing(board), with(allOwn, {4, 10, 17, 19}));
  runFor(0.6);
  EXPECT_EQ(recorder.count(CustomType::Finish_Tip), 0u);
  runFor(0.1);
  EXPECT_EQ(played(), (Lines{"ShowAnimationMask true", "ShowAnimationMask false", "Finish_Tip 16", "Finish_Tasks [3637]", "Finish_MiniGame 245",
                             "Save_Data true false", "InActive_Near_Scene", "Refresh_ReturnButton",
                             "analytics ndo_finishminigame Game_Puzzle1_22"}))
      << "the 1.2 s mask of the fourth turn, hint 16, row 245's grants (not the stage-1 row's), the leave, the report";
  EXPECT_TRUE(recorder.logged("恭喜你通关"));
  EXPECT_FALSE(board->gameObject()->activeInHierarchy());
  // The save keeps the value for stage 2 after the win, so a later opening starts that stage again
  // instead of showing a finished board.
  EXPECT_EQ(SaveManager::currentData.puzzleGameType, PuzzleGameType::gmaeTwo) << "no value for a finished stage 2";
}

// Bool() runs the test with false and with true; the lambda turns the value into the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(F5, BoardStageTwo, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "AfterARefusedSkip" : "Directly"; });

// A failed attempt has two overlapping masks, one from the fourth turn and one from the turn back.
// Both lift on their own, so two "false" events are expected, and the cells are checked only after
// the second.
TEST_F(PictureBoard, AWrongOrClueLessAttemptTurnsItsFourBackAndATurnedCellIgnoresTaps) {
  saveInStageTwo();
  Game_Puzzle1_2* board = open();
  turn(board, {4, 10});
  recorder.clear();
  tapCell(board, 10);  // turned already
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  runFor(0.3);
  turn(board, {17});
  // Cell 18 is not one of the characters, so the attempt has three right cells out of four. At 0.9
  // s after this tap the toast is already there.
  tapCell(board, 18);
  runFor(0.9);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 所按的文字和顺序错误"}));
  EXPECT_TRUE(recorder.logged("请再试一次"));
  recorder.clear();
  runFor(0.5);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask false"}))
      << "the fourth turn's 1.2 s mask ends 0.5 s after the toast";
  EXPECT_EQ(showing(board), allOwn);
  // About 1.95 s have passed since the fourth tap, and the toast came at roughly 0.9 s, so the
  // mask of one second that started with the turn back has ended too.
  runFor(0.55);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask false", "ShowAnimationMask false"}))
      << "and the turn-back's 1 s mask at 1 s";
  for (size_t k : {4, 10, 17, 18}) EXPECT_TRUE(upright(board, k)) << k;

  // the right four without task 2032: the clue toast, back again; a new attempt each time
  recorder.clear();
  turn(board, {4, 10, 17, 19});
  runFor(2);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(showing(board), allOwn);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // An empty list is what allows another attempt: with four entries left, CanTurn would refuse
  // every cell.
  EXPECT_TRUE(board->rules.turned.empty());
}

TEST_F(PictureBoard, TheSkipOfStageOneSolvesPreviewsAndSwitches) {
  dice.queueInts(kCellsZeroAndOneExchanged);
  queuePreview();
  SaveManager::currentData.FinishTask(kClue);  // the skip button's gate
  Game_Puzzle1_2* board = open();
  tapCell(board, 6);  // selected
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(showing(board), allOwn);
  EXPECT_FALSE(board->cell(6)->child(0)->activeSelf());
  // A skip reaches the same state as a solve but in another order: the mask and the sound of the
  // preview come first, then the reset button, the task and the hint. The save is last in both,
  // once the new stage is set.
  EXPECT_EQ(untilTheSave(), (Lines{"analytics ndo_finishminigame_skip Game_Puzzle1_21", "ShowAnimationMask true",
                                   "Play_EffectSound \"Minigame-Table_over\"", "Active_Reset true", "Finish_Task 2015",
                                   "Finish_Tip 15", "Save_Data true false"}));
  EXPECT_EQ(SaveManager::currentData.puzzleGameType, PuzzleGameType::gmaeTwo);
  // The skip goes through the same preview, so the turns are bound, and the start of stage 2
  // reported, only after its 5 s.
  runFor(5.1);
  EXPECT_EQ(recorder.analytics().back(), "ndo_startminigame Game_Puzzle1_22");
}

// Leaving hides the panel without destroying it, so `board` stays valid and the second opening
// reuses the same cells. Anything left over from the skipped attempt, a turned cell or an entry in
// the list, would show up in that second game.
TEST_F(PictureBoard, TheSkipOfStageTwoFinishesAtOnceAndALaterOpeningPlaysWithItsOwnCells) {
  saveInStageTwo();
  Game_Puzzle1_2* board = open();
  turn(board, {2, 4});
  ASSERT_EQ(showing(board), with(allOwn, {2, 4}));
  SaveManager::currentData.FinishTask(Game_Puzzle1_2::kCharacterClue);  // the skip button's gate (row 245)
  recorder.clear();
  tapGameButton("btnSkip");
  // There is no mask and no wait in this list: the skip finishes within its own frame, unlike the
  // four turned cells, which are judged after a pause.
  EXPECT_EQ(played(), (Lines{"Finish_Tip 16", "Finish_Tasks [3637]", "Finish_MiniGame 245", "Save_Data true false",
                             "InActive_Near_Scene", "Refresh_ReturnButton", "analytics ndo_finishminigame_skip Game_Puzzle1_22"}));
  EXPECT_EQ(showing(board), allOwn) << "the two cells back at once, not by routines the leave stops";
  EXPECT_TRUE(upright(board, 2));
  EXPECT_TRUE(upright(board, 4));
  EXPECT_TRUE(board->rules.turned.empty());
  runFor(1);
  EXPECT_EQ(showing(board), allOwn);

  // opened again: a new attempt; a failed one turns its own cells back to their own pictures
  enter<Game_Puzzle1_2>(kBoard);
  recorder.clear();
  turn(board, {0, 1, 3});
  tapCell(board, 5);
  // Long enough for the pause before the judge, about 0.9 s, and the second of the turn back that
  // follows it.
  runFor(2.5);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 所按的文字和顺序错误"}));
  EXPECT_EQ(showing(board), allOwn);
  // Cells 2 and 4 belong to the skipped attempt and the others to this one; the failed attempt
  // must straighten its own and leave the earlier two as they are.
  for (size_t k : {0, 1, 2, 3, 4, 5}) EXPECT_TRUE(upright(board, k)) << k;
  // and the stage has no finished state: the right four finish (and grant) again
  recorder.clear();
  turn(board, {4, 10, 17, 19});
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(PictureBoard, AResetTurnsAnAttemptBackInStageTwoAndOnlyMasksInStageOne) {
  dice.queueInts(kCellsZeroAndOneExchanged);
  Game_Puzzle1_2* board = open();
  tapCell(board, 9);  // selected
  recorder.clear();
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask true"}));
  // Stage 1 does not shuffle again on a reset. The only visible effects are the mask of about a
  // second and the cleared playing flag.
  EXPECT_EQ(board->selected(), std::optional<size_t>(9)) << "the board and the selection stay";
  EXPECT_EQ(showing(board), "xx" + std::string(18, 'p'));
  EXPECT_FALSE(board->gameIsPlaying);
  runFor(1.05);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}).back(), "ShowAnimationMask false");

  // a panel of stage 2: two turned, the reset turns them back and a new attempt takes four more
  leave();
  // The panel is kept after a leave, so it has to be destroyed before enter() can make a new one
  // that reads stage 2 from the save. The frame afterwards lets the destruction take effect.
  board->gameObject()->destroy();
  tick();
  loadSamplePictures(Game_Puzzle1_2::spriteDir);  // its pictures went with the panel
  saveInStageTwo();
  board = enter<Game_Puzzle1_2>(kBoard);
  turn(board, {0, 1});
  tapGameButton("btnReset");
  runFor(1.1);
  EXPECT_EQ(showing(board), allOwn);
  EXPECT_TRUE(board->rules.turned.empty());
  turn(board, {0, 1, 2, 3});
  // The size is read 0.3 s after the fourth tap, before the judge would turn this wrong set back
  // and empty the list.
  EXPECT_EQ(board->rules.turned.size(), 4u);
}

TEST_F(PictureBoard, APanelInStageTwoKeepsTheResetButtonShownEveryFrame) {
  saveInStageTwo();
  open();
  const size_t before = resetShown();
  EXPECT_GE(before, 1u) << "shown when the panel is enabled";
  runFor(0.5);
  // Half a second must bring at least 25 more events. A lower bound is used because the exact
  // number of frames is not what matters, only that the button is shown again and again.
  EXPECT_GE(resetShown(), before + 25) << "and every frame after";
  EXPECT_TRUE(gameButtonShown("btnReset"));
}

TEST_F(PictureBoard, WithoutRow245TheStageIsReachedAndSavedButCannotFinish) {
  dice.queueInts(kCellsZeroAndOneExchanged);
  queuePreview();
  SaveManager::currentData.FinishTask(kClue);
  // Both clues are finished beforehand, so the absent row 245 is the only thing that can keep
  // stage 2 from ending.
  SaveManager::currentData.FinishTask(Game_Puzzle1_2::kCharacterClue);
  Game_Puzzle1_2* board = open(R"([{"index":30302,"skip":1,"reset":1,"needTask":"3632","finishTask":"3637"}])");
  tapCell(board, 0);
  tapCell(board, 1);
  EXPECT_TRUE(recorder.logged("MiniGameTable未正确配置index245: this stage cannot finish"));
  EXPECT_EQ(SaveManager::currentData.puzzleGameType, PuzzleGameType::gmaeTwo);
  const Lines saves = recorder.lines({CustomType::Save_Data});
  // The save is searched for in the whole list because other Save_Data events can be recorded
  // alongside it.
  EXPECT_NE(std::find(saves.begin(), saves.end(), "Save_Data true false"), saves.end());
  runFor(5.1);
  recorder.clear();
  turn(board, {4, 10, 17, 19});
  runFor(2);
  // The event is raised directly, so the board itself has to refuse the skip; the gate of the game
  // view's button is not involved.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_TRUE(recorder.logged("MiniGame 245 is missing; this stage cannot finish"));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
  EXPECT_EQ(showing(board), allOwn) << "the four turn back";
}

TEST_F(PictureBoard, ACellOutOfItsOrderIsATemplateErrorAndTheBoardIgnoresEveryTap) {
  nlohmann::json doc = sampleTemplate("Game_Puzzle1_2", "BrokenBoard");
  ASSERT_FALSE(doc.is_null());
  // Follows the children from "game" through the viewport to the content and renames the fourth
  // cell, index 3, to img_40. The number of cells stays right, so only the check of the names can
  // object.
  for (auto& child : doc["children"])
    if (child["name"] == "game") child["children"][0]["children"][0]["children"][3]["name"] = "img_40";
  addTemplate("BrokenBoard", doc.dump());
  installTemplates();
  Game_Puzzle1_2* board = open(kRows, "BrokenBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenBoard template, \"game/Viewport/Content\"[3]: is img_40, not img_4: the cells stand in "
                              "their order; the puzzle ignores input"));
  EXPECT_TRUE(board->inert());
  // The cell is looked up by its path in the template, because a board that stopped at the error
  // need not have its own list of cells.
  tapOn(*board->gameObject()->find("game/Viewport/Content/img_1"));
  tick();
  tapGameButton("btnReset");
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1);
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  // No draws at all means the faulty template was noticed before the shuffle. None were queued
  // here either.
  EXPECT_TRUE(dice.requests().empty());
}

}  // namespace
