// The shrine's bird calls: the order rules as a table, then the shrine from its sample template,
// opened as the story opens it and pressed through the pointer: the calls, the start report, the
// judgement at the seventh press, the clue gate, the win with its snakes and its late leave, the
// reset, the skip, the presses kept across openings and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/sequence/FoKanSnake.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// Presses are fed straight into the rules object, without a scene, so a failure here lies in the
// order logic. Complete and Matches are checked apart: seven presses make a series complete
// whether or not the order is right, and six right ones neither complete nor match.
TEST(FoKanSnakeRules, OnlyTheSevenCallsInTheirOrderMatch) {
  struct Case {
    std::vector<int> presses;
    bool complete, matches;
  };
  const Case cases[] = {
      {{3, 0, 2, 6, 4, 1, 5}, true, true},
      {{3, 0, 2, 6, 4, 5, 1}, true, false},
      {{0, 3, 2, 6, 4, 1, 5}, true, false},  // a wrong first press shows only at the seventh
      {{3, 3, 3, 3, 3, 3, 3}, true, false},  // the same button counts each time
      {{3, 0, 2, 6, 4, 1}, false, false},
  };
  // Presses pile up inside the rules object, so a new one is built for each case; a shared one
  // would begin the second case with seven presses already in it.
  for (const Case& c : cases) {
    FoKanSnakeRules rules;
    for (int b : c.presses) rules.Press(b);
    EXPECT_EQ(rules.Complete(), c.complete);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  // the solution is the calls' own order
  for (size_t k = 0; k < FoKanSnakeRules::kButtons; ++k)
    EXPECT_EQ(FoKanSnakeRules::calls[static_cast<size_t>(FoKanSnakeRules::winList[k])], "Bird" + std::to_string(k + 1));
}

constexpr int kShrine = 31502;
// needTask 3753 is the clue that must be finished before the right order counts, and finishTask
// 3754 is what the win grants. autoReset is 1 here although the presses are expected to survive a
// reopening.
const char* const kRow =
    R"([{"index":31502,"skip":1,"reset":1,"autoReset":1,"needTask":"3753","finishTask":"3754","finishTip":"","take":"","give":""}])";
// These are button indexes, not call numbers: button 3 sounds Bird1, button 0 Bird2, button 2
// Bird3, and so on to button 5, which sounds Bird7.
const std::vector<int> kRightOrder{3, 0, 2, 6, 4, 1, 5};

class Shrine : public test::PuzzleTestEnv {
 protected:
  // A broken template is opened under the same scene number, so it gets the same row and differs
  // from the good shrine in its template alone.
  FoKanSnake* open(const std::string& templateName = "FoKanSnake") {
    openRoom({{kShrine, templateName}}, kRow);
    return enter<FoKanSnake>(kShrine);
  }
  // A frame is run after each tap so that one press is dealt with before the next arrives. The
  // list is read with at(), so a short buttonsList throws instead of reading past its end.
  void press(FoKanSnake* shrine, const std::vector<int>& buttons) {
    for (int b : buttons) {
      tapOn(*shrine->buttonsList.at(static_cast<size_t>(b))->gameObject());
      tick();
    }
  }
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
  // Both snakes go into one string, so a single comparison fails if either of them is in another
  // state.
  static std::string snakes(FoKanSnake* shrine) {
    return shrine->snake1->currentState() + " " + shrine->snake2->currentState();
  }
};

TEST_F(Shrine, TheCallsInOrderWithTheClueFinishMoveTheSnakesAndLeaveLater) {
  FoKanSnake* shrine = open();
  ASSERT_NE(shrine, nullptr);
  SaveManager::currentData.FinishTask(3753);
  press(shrine, kRightOrder);
  // The order matters: the start report follows the first call's sound, and the finish report
  // comes after the seventh, so the last call is still heard when the series wins.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Bird1\"", "analytics ndo_startminigame Game_FoKanSnake", "Play_EffectSound \"Bird2\"",
                   "Play_EffectSound \"Bird3\"", "Play_EffectSound \"Bird4\"", "Play_EffectSound \"Bird5\"",
                   "Play_EffectSound \"Bird6\"", "Play_EffectSound \"Bird7\"", "analytics ndo_finishminigame Game_FoKanSnake"}));
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_FoKanSnake", "analytics ndo_finishminigame Game_FoKanSnake",
                                  "Finish_Tasks [3754]", "Finish_MiniGame 31502", "Save_Data true false"}));
  EXPECT_TRUE(shrine->isWin);
  EXPECT_EQ(snakes(shrine), "4-4-snakeMove 4-4-snakeMove");
  // The two waits bracket the leave: nothing has happened 4.3 s after the win, and by 4.6 s the
  // scene has been left. A change to the delay must keep it between these or move both.
  runFor(4.3);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
  runFor(0.3);
  EXPECT_EQ(finishLines().back(), "Refresh_ReturnButton");
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_FALSE(shrine->gameObject()->activeInHierarchy());
}

// Three series are begun, so three start reports are expected: the wrong order, the right order
// without task 3753, and the single press at the end. Both verdicts must therefore empty the
// presses and let the start be reported again.
TEST_F(Shrine, AWrongOrderOrAMissingClueStartsOverAndTheNextPressReportsTheStartAgain) {
  FoKanSnake* shrine = open();
  // Birds 6 and 7 are swapped here; the first five presses are right, so the toast can come from
  // nothing but the last two.
  press(shrine, {3, 0, 2, 6, 4, 5, 1});
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 点击顺序错误"}));
  EXPECT_TRUE(shrine->rules.nawList.empty());
  press(shrine, kRightOrder);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 点击顺序错误", "toast 还缺少线索"}));
  EXPECT_TRUE(shrine->rules.nawList.empty());
  EXPECT_FALSE(shrine->isWin);
  press(shrine, {3});
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_FoKanSnake", "ndo_startminigame Game_FoKanSnake",
                                         "ndo_startminigame Game_FoKanSnake"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(snakes(shrine), "idle idle");
}

// Before the win a reset empties nawList, drops gameIsPlaying and puts both snakes in their eye
// state. After the win the same event must leave the snakes in their move state, and a further
// press must stay silent.
TEST_F(Shrine, TheResetEmptiesThePressesAndWakesTheSnakesButNotAfterTheWin) {
  FoKanSnake* shrine = open();
  press(shrine, {3, 0, 2});
  tapGameButton("btnReset");
  tick();
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 重置完毕"}));
  EXPECT_TRUE(shrine->rules.nawList.empty());
  EXPECT_FALSE(shrine->gameIsPlaying);
  EXPECT_EQ(snakes(shrine), "4-4-snakeEye 4-4-snakeEye");

  SaveManager::currentData.FinishTask(3753);
  press(shrine, kRightOrder);
  ASSERT_TRUE(shrine->isWin);
  // The first reset's toast and the winning calls are still recorded; without this clear the two
  // checks for silence below would fail on old lines.
  recorder.clear();
  EventCenter::Emit(CustomType::Reset_MiniGame);  // the game view hides its button once the row is done
  tick();
  press(shrine, {3});
  EXPECT_TRUE(recorder.notes("toast").empty()) << "the win stands: the reset does nothing";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(snakes(shrine), "4-4-snakeMove 4-4-snakeMove");
}

// Task 3753 is left unfinished on purpose: the skip must pass the clue gate. The event is sent
// twice, and the expected lines hold one skip report, one grant and one leave.
TEST_F(Shrine, TheSkipOpensTheShrineWithoutTheClueAsSkippedOnce) {
  FoKanSnake* shrine = open();
  press(shrine, {3, 0});
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(4.6);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_FoKanSnake", "analytics ndo_finishminigame_skip Game_FoKanSnake",
                                  "Finish_Tasks [3754]", "Finish_MiniGame 31502", "Save_Data true false",
                                  "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_EQ(snakes(shrine), "4-4-snakeMove 4-4-snakeMove");
}

TEST_F(Shrine, ThePressesStayWhenThePanelIsShownAgainWhateverTheRowsAutoReset) {
  FoKanSnake* shrine = open();
  press(shrine, {3, 0, 2});
  leave();
  // Entering again returns the same object, so the three presses live on in its rules. The four
  // that follow bring the count to seven and win, which proves the kept presses are judged too.
  EXPECT_EQ(enter<FoKanSnake>(kShrine), shrine);
  EXPECT_EQ(shrine->rules.nawList, (std::vector<int>{3, 0, 2}));
  EXPECT_TRUE(recorder.notes("toast").empty());
  SaveManager::currentData.FinishTask(3753);
  press(shrine, {6, 4, 1, 5});
  EXPECT_TRUE(shrine->isWin);
}

// The template lists one button where seven are needed, while both snakes point at a valid
// Animator, so the button count is the one thing that can make the puzzle refuse input.
TEST_F(Shrine, ABrokenTemplateIsNamedAndTheShrineIgnoresEveryPress) {
  addTemplate("BrokenShrine", R"({"name":"BrokenShrine","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"FoKanSnake","fields":{"buttonsList":[{"ref":"b0","component":"Button"}],
      "snake1":{"ref":"s","component":"Animator"},"snake2":{"ref":"s","component":"Animator"}}}],
    "children":[{"name":"b0","components":[{"type":"Image"},{"type":"Button"}]},{"name":"s","components":[{"type":"Animator"}]}]})");
  installTemplates();
  FoKanSnake* shrine = open("BrokenShrine");
  ASSERT_NE(shrine, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenShrine template, buttonsList: seven call buttons are needed; the puzzle ignores input"));
  expectIgnoresInput(*shrine->gameObject()->find("b0"), 0.2);
}

}  // namespace
