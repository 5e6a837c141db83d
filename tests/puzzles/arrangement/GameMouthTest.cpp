// The mouth patterns: the pressed set and its judgement as a table, then the mouth from its sample
// template, opened as the story opens it and pressed through the pointer: the moves and marks, the
// judgement a second after the third press, the finish and its order, the wrong set, the missing
// clue, a reset before the judgement, the reset after the win, the skip and a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/arrangement/GameMouth.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Verdict = MouthRules::Verdict;

// Toggle adds a new button at the end of numList and takes a pressed one out wherever it stands,
// so 3 1 3 2 4 ends as 1 2 4. Judge looks at which buttons are in, not at their order, and fewer
// than three is Incomplete rather than Wrong.
TEST(MouthRules, ThreePressedAreJudgedAndOnlyTwoThreeAndFourInAnyOrderAreRight) {
  struct Case {
    std::vector<int> taps;  // toggles, in order, on six buttons
    std::vector<int> pressed;
    Verdict verdict;
  };
  const Case cases[] = {
      {{}, {}, Verdict::Incomplete},
      {{2, 3}, {2, 3}, Verdict::Incomplete},
      {{2, 3, 4}, {2, 3, 4}, Verdict::Right},
      {{4, 2, 3}, {4, 2, 3}, Verdict::Right},
      {{1, 2, 3}, {1, 2, 3}, Verdict::Wrong},
      {{0, 5, 4}, {0, 5, 4}, Verdict::Wrong},
      {{2, 2}, {}, Verdict::Incomplete},                 // pressed in and pulled out again
      {{2, 5, 5, 3, 4}, {2, 3, 4}, Verdict::Right},      // 5 pulled out before the third
      {{3, 1, 3, 2, 4}, {1, 2, 4}, Verdict::Wrong},
  };
  for (const Case& c : cases) {
    MouthRules rules(6);
    for (int tap : c.taps) rules.Toggle(tap);
    EXPECT_EQ(rules.numList, c.pressed);
    // Full asks only how many are pressed; whether they are the right ones is left to Judge.
    EXPECT_EQ(rules.Full(), c.pressed.size() == 3);
    EXPECT_EQ(rules.Judge(), c.verdict);
    // btnDownList holds the same state as numList, one flag per button. Going over the six buttons
    // also finds a flag left behind by a button that was pulled out again.
    for (int b = 0; b < 6; ++b)
      EXPECT_EQ(rules.btnDownList[static_cast<size_t>(b)], std::find(c.pressed.begin(), c.pressed.end(), b) != c.pressed.end());
  }
  // Reset has to clear the list and the flags together, or the two would disagree about button 2.
  MouthRules rules(6);
  rules.Toggle(2);
  rules.Reset();
  EXPECT_TRUE(rules.numList.empty());
  EXPECT_FALSE(rules.btnDownList[2]);
}

// Must equal the index in kRow. Task 3681 in the tests is that row's needTask and 3682 its
// finishTask.
constexpr int kMouth = 30801;
const char* const kRow =
    R"([{"index":30801,"skip":1,"reset":1,"autoReset":0,"needTask":"3681","finishTask":"3682","finishTip":"","take":"","give":""}])";

class GameMouthPuzzle : public test::PuzzleTestEnv {
 protected:
  GameMouth* open(const std::string& templateName = "GameMouth") {
    openRoom({{kMouth, templateName}}, kRow);
    return enter<GameMouth>(kMouth);
  }
  // The wait follows every press, the last one included. At 0.05 s three presses fit well inside
  // the second before the judgement, which is still pending on return; at 1.05 s each move ends,
  // and so does the judgement after a third press.
  void press(GameMouth* mouth, std::initializer_list<int> patterns, double after = 0.05) {
    for (int i : patterns) {
      tapOn(*mouth->buttonsList.at(static_cast<size_t>(i))->gameObject());
      runFor(after);
    }
  }
  static engine::Vec3 at(GameMouth* mouth, size_t i) { return mouth->buttonsList[i]->gameObject()->worldPosition(); }
  // Depth is left out, and 0.01 allows for rounding at the end of a move.
  static bool near(engine::Vec3 a, engine::Vec3 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }
  // Each pattern as its digit when pulled out, its letter (A for 0) when pressed in, "?" between,
  // with "*" while its mark shows.
  static std::string shown(GameMouth* mouth) {
    // Pattern 4 reads "4" when out, "?" on its way and "E" when in, or "E*" with its mark, which
    // is the button's first child.
    std::string out;
    for (size_t i = 0; i < mouth->buttonsList.size(); ++i) {
      const engine::Vec3 p = at(mouth, i);
      if (near(p, mouth->clickList[i]->worldPosition()))
        out += static_cast<char>('A' + i);
      else if (near(p, mouth->clickFalseList[i]->worldPosition()))
        out += static_cast<char>('0' + i);
      else
        out += '?';
      if (mouth->buttonsList[i]->gameObject()->child(0)->activeSelf()) out += '*';
      out += ' ';
    }
    return out;
  }
  // The mask and leave events are asked for although no expected list holds them, so that their
  // absence is tested.
  Lines finishLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::Save_Data, CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene});
  }
};

TEST_F(GameMouthPuzzle, TheRightThreeInAnyOrderWithTheClueAreJudgedASecondLaterAndFinish) {
  GameMouth* mouth = open();
  ASSERT_NE(mouth, nullptr);
  ASSERT_FALSE(mouth->inert());
  EXPECT_EQ(shown(mouth), "0 1 2 3 4 5 ");
  // Off until the win or the skip turns it on, which is checked at the end of both.
  EXPECT_FALSE(mouth->animator->enabled());
  SaveManager::currentData.FinishTask(3681);
  press(mouth, {4});
  EXPECT_EQ(shown(mouth), "0 1 2 3 ?* 5 ") << "the move takes a second";
  runFor(1);
  EXPECT_EQ(shown(mouth), "0 1 2 3 E* 5 ");
  press(mouth, {2, 3});
  EXPECT_TRUE(recorder.analytics().empty()) << "the start report goes with the judgement";
  // This is 0.95 s after the third press. Pattern 2, pressed 0.05 s earlier, has had its full
  // second and is in; pattern 3 is still moving and the judgement is still to come.
  runFor(0.9);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(shown(mouth), "0 1 C* ?* E* 5 ") << "the third move and the judgement take the same second";
  runFor(0.1);
  EXPECT_TRUE(mouth->isWin);
  // The three sounds belong to the three presses; the win moves the remaining patterns without
  // one. The start and finish reports follow each other because both are sent at the judgement.
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Open_coffin\"", "Play_EffectSound \"Open_coffin\"",
                                  "Play_EffectSound \"Open_coffin\"", "analytics ndo_startminigame Game_Mouth",
                                  "analytics ndo_finishminigame Game_Mouth", "Finish_Tasks [3682]", "Finish_MiniGame 30801",
                                  "Save_Data true false"}))
      << "no mask, no leave";
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_TRUE(mouth->animator->enabled());
  // Halfway through the win's move, patterns 0, 1 and 5 are between their places, while 2, 3 and 4
  // were in already. The first three end without a mark because they were not pressed.
  runFor(1);
  EXPECT_EQ(shown(mouth), "? ? C* D* E* ? ") << "every pattern moves in over 2 s";
  runFor(1.05);
  EXPECT_EQ(shown(mouth), "A B C* D* E* F ");
  EXPECT_TRUE(mouth->gameObject()->activeInHierarchy());
}

TEST_F(GameMouthPuzzle, AWrongSetToastsAndPullsEveryPatternOutAndTheNextJudgementReportsTheStartAgain) {
  GameMouth* mouth = open();
  // With the clue done, the toast below can only be about the wrong set.
  SaveManager::currentData.FinishTask(3681);
  press(mouth, {1, 2, 3});
  // Drops the three press sounds. The start report is not lost, since it is sent later, with the
  // judgement.
  recorder.clear();
  runFor(1);
  // The single sound stands for the whole set being pulled out at once, not one per pattern.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"analytics ndo_startminigame Game_Mouth", "toast 点击图案不正确", "Play_EffectSound \"Open_coffin\""}));
  EXPECT_FALSE(mouth->gameIsPlaying);
  EXPECT_TRUE(mouth->rules.numList.empty());
  runFor(1.05);
  EXPECT_EQ(shown(mouth), "0 1 2 3 4 5 ");
  // Each wait is longer than a second, so the one after the third press also covers its judgement.
  // The flag cleared by the first wrong set is why a second start is reported.
  press(mouth, {0, 4, 5}, 1.05);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Mouth", "ndo_startminigame Game_Mouth"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(GameMouthPuzzle, APatternPressedTwiceComesOutAgainAndNoTapIsTakenUntilTheJudgement) {
  GameMouth* mouth = open();
  // The presses are far enough apart for the first move to end, so the second pulls the pattern
  // out from its place. Each direction has its sound.
  press(mouth, {2, 2}, 1.05);
  EXPECT_EQ(shown(mouth), "0 1 2 3 4 5 ");
  EXPECT_TRUE(mouth->rules.numList.empty());
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 2u);
  press(mouth, {0, 1, 5});
  recorder.clear();
  // The taps come 0.05 and 0.35 s after the third press. If they were taken, 5 would come out
  // again and 3 would go in.
  press(mouth, {5, 3}, 0.3);  // within the second after the third press
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(mouth->rules.numList, (std::vector<int>{0, 1, 5}));
}

TEST_F(GameMouthPuzzle, TheRightSetWithTheClueMissingToastsAndPullsEveryPatternOut) {
  GameMouth* mouth = open();
  press(mouth, {2, 3, 4});
  runFor(1);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(mouth->isWin);
  // The right set without the clue is given up like a wrong one. The patterns come out, so finding
  // the clue later is not enough and the three must be pressed again.
  EXPECT_FALSE(mouth->gameIsPlaying);
  runFor(1.05);
  EXPECT_EQ(shown(mouth), "0 1 2 3 4 5 ");
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // the clue found, the same set again
  SaveManager::currentData.FinishTask(3681);
  press(mouth, {3, 4, 2}, 1.05);
  EXPECT_TRUE(mouth->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(GameMouthPuzzle, AResetBeforeTheJudgementLeavesNothingToJudge) {
  GameMouth* mouth = open();
  SaveManager::currentData.FinishTask(3681);
  press(mouth, {1, 2, 3});
  // The reset comes about 0.45 s after the third press, so the moment of the judgement falls
  // inside the wait that follows.
  runFor(0.4);
  tapGameButton("btnReset");
  runFor(1.5);
  EXPECT_FALSE(mouth->isWin) << "an empty set is no solution";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.notes("toast").empty());
  // No start is reported either: a judgement sends it, and here none took place.
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(shown(mouth), "0 1 2 3 4 5 ");
  // play goes on: the next three are judged
  press(mouth, {2, 3, 4}, 1.05);
  // The reset must also lift the block on taps that holds while a judgement is pending, or these
  // presses would be ignored.
  EXPECT_TRUE(mouth->isWin);
}

TEST_F(GameMouthPuzzle, AResetPlaysNoSoundWithNothingPressedAndAfterTheWinPullsThePatternsOutAndTapsStayIgnored) {
  GameMouth* mouth = open();
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  SaveManager::currentData.FinishTask(3681);
  press(mouth, {2, 3, 4}, 1.05);
  ASSERT_TRUE(mouth->isWin);
  EXPECT_FALSE(gameButtonShown("btnReset")) << "Finish_MiniGame hides it: the row's finishTask is done";
  runFor(0.5);  // the win's move is under way
  recorder.clear();
  // Sent as an event because the button is hidden once the puzzle is finished.
  EventCenter::Emit(CustomType::Reset_MiniGame);
  // The pull-out takes one second. The win's own 2 s move would still be under way at this point,
  // so patterns standing in their outer places show that the reset replaced it.
  runFor(1.05);
  EXPECT_EQ(shown(mouth), "0 1 2 3 4 5 ");
  EXPECT_TRUE(mouth->isWin);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Open_coffin\""}));
  recorder.clear();
  // The reset leaves isWin set, so these presses do nothing. They also take more than three
  // seconds, long enough for the win's move to pull the patterns back in if it had survived.
  press(mouth, {2, 3, 4}, 1.05);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(0.1);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(shown(mouth), "0 1 2 3 4 5 ");
}

TEST_F(GameMouthPuzzle, TheSkipPressesEveryPatternInAndFinishesOnceAsSkippedWhileAJudgementIsPending) {
  GameMouth* mouth = open();
  SaveManager::currentData.FinishTask(3681);
  press(mouth, {2, 3, 4});
  // Drops the three press sounds, so the lines below hold only what the skip causes.
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");  // within the second before the judgement
  // Covers the skip's 2 s move and also the moment at which the pending judgement falls due.
  runFor(2.1);
  EXPECT_TRUE(mouth->isWin);
  EXPECT_EQ(shown(mouth), "A B C* D* E* F ");
  // The skip reports the start itself, because the judgement that would have done so has not run.
  // A second finish, or one without _skip, would mean the judgement had acted after all.
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Mouth", "analytics ndo_finishminigame_skip Game_Mouth",
                                  "Finish_Tasks [3682]", "Finish_MiniGame 30801", "Save_Data true false"}))
      << "the judgement pending at the skip does nothing";
  EXPECT_FALSE(recorder.logged("游戏成功！"));
  EXPECT_TRUE(mouth->animator->enabled());
}

TEST_F(GameMouthPuzzle, ATemplateWithTooFewPatternsOrPlacesIsNamedAndTheMouthStaysInert) {
  nlohmann::json few = sampleTemplate("GameMouth", "FewPatterns");
  // The three lists are cut to the same four entries, so each button keeps its places and only the
  // number of buttons is too small.
  for (const char* list : {"buttonsList", "clickList", "clickFalseList"}) {
    nlohmann::json& entries = few["components"][1]["fields"][list];
    entries.erase(entries.begin() + 4, entries.end());
  }
  addTemplate("FewPatterns", few.dump());
  nlohmann::json unplaced = sampleTemplate("GameMouth", "UnplacedPatterns");
  // Leaves five pressed-in places for six buttons, while the number of buttons is enough.
  unplaced["components"][1]["fields"]["clickList"].erase(5);
  addTemplate("UnplacedPatterns", unplaced.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(3681);
  // The second mouth's row needs no clue and has a task of its own, so the two cases do not depend
  // on each other.
  openRoom({{kMouth, "FewPatterns"}, {30802, "UnplacedPatterns"}},
           R"([{"index":30801,"skip":1,"needTask":"3681","finishTask":"3682"},{"index":30802,"skip":1,"needTask":"","finishTask":"3684"}])");
  GameMouth* mouth = enter<GameMouth>(kMouth);
  ASSERT_NE(mouth, nullptr);
  EXPECT_TRUE(recorder.logged("FewPatterns template, buttonsList: at least five pattern buttons are needed, not 4"));
  EXPECT_TRUE(mouth->inert());
  // The wait is longer than a move and a judgement, so a press that was taken would have shown by
  // then.
  expectIgnoresInput(*mouth->buttonsList[2]->gameObject(), 1.1);
  leave();
  GameMouth* other = enter<GameMouth>(30802);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(recorder.logged("UnplacedPatterns template, clickList, clickFalseList: one pressed-in and one pulled-out place per button are needed"));
  EXPECT_TRUE(other->inert());
}

}  // namespace
