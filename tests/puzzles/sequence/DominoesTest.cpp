// The gems and dominoes: the order verdict as a table, then the board from its sample template, opened
// as the story opens it and played through the pointer: the accepted order and its ending, a wrong
// order, the gems shut before the row's startTask, a press too soon, the clue missing, the reset and
// its flash, the tiles before and after the solution, the skip and the second after an accepted order,
// the panel shown again, missing pictures, the pictures released with the panel, broken templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/sequence/Dominoes.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Verdict = DominoesRules::Verdict;

// Judge() answers Lighting until the seventh gem, then compares place by place: 6, 2, 9, 3, 8, 5,
// 7 has the right gems but is Wrong from its first place. Judging does not empty the list, so
// CanLight() stays false after seven. Emptying it for a new try is left to the board.
TEST(DominoesRules, SevenLitGemsAreJudgedPositionByPosition) {
  struct Case {
    std::vector<int> lit;
    Verdict verdict;
  };
  const Case cases[] = {
      {{}, Verdict::Lighting},
      {{2, 6, 9, 3, 8, 5}, Verdict::Lighting},
      {{2, 6, 9, 3, 8, 5, 7}, Verdict::Right},
      {{6, 2, 9, 3, 8, 5, 7}, Verdict::Wrong},  // two swapped
      {{2, 6, 9, 3, 8, 5, 4}, Verdict::Wrong},  // the last one wrong
      {{2, 2, 2, 2, 2, 2, 2}, Verdict::Wrong},  // a gem lit again counts again
      {{1, 6, 9, 3, 8, 5, 7}, Verdict::Wrong},
  };
  for (const Case& c : cases) {
    DominoesRules rules;
    for (int g : c.lit) {
      // Light() is called only while there is room. ASSERT ends the whole test if a row tries to
      // light an eighth gem.
      ASSERT_TRUE(rules.CanLight());
      rules.Light(g);
    }
    EXPECT_EQ(rules.Judge(), c.verdict) << testing::PrintToString(c.lit);
    EXPECT_EQ(rules.CanLight(), c.lit.size() < 7);
  }
  // One gem is lit first to show that Solve() replaces the list and does not append to it:
  // appending would give 4, 2, 6, 9 and so on, eight entries.
  DominoesRules rules;
  rules.Light(4);
  rules.Solve();
  EXPECT_EQ(rules.nowGem, (std::vector<int>{2, 6, 9, 3, 8, 5, 7})) << "the solution replaces what was lit";
  EXPECT_EQ(rules.Judge(), Verdict::Right);
}

// ---------------------------------------------------------------- the board

constexpr int kDominoes = 31302;
// The gate for lighting gems at all. It is separate from kClue, which is asked for once seven gems
// are in the right order or the skip button is pressed.
constexpr int kStart = 3732;
constexpr int kClue = 3733;
// autoReset is 1 here, unlike the rows of the lock and the doll, yet this board keeps its gems
// when it is shown again.
const char* const kRow =
    R"([{"index":31302,"skip":1,"reset":1,"start":0,"autoReset":1,"startTask":"3732","needTask":"3733","finishTask":"3734","finishTip":"","take":"","give":""}])";
// An index is the gem's number less one: gemList[1] is gem 2. The board's gemList is read by
// index, while rules.nowGem holds the numbers, so pressing {1, 5, 8} leaves {2, 6, 9}.
const std::vector<size_t> kSolution{1, 5, 8, 2, 7, 4, 6};  // gems 2 6 9 3 8 5 7, by index

class DominoesBoard : public test::PuzzleTestEnv {
 protected:
  // Without pictures the board is entered with no tile faces loaded, which the missing picture
  // test uses.
  Dominoes* open(const std::string& templateName = "Dominoes", bool pictures = true) {
    openRoom({{kDominoes, templateName}}, kRow);
    if (pictures) loadSamplePictures(Dominoes::spriteDir);
    return enter<Dominoes>(kDominoes);
  }
  // Grants the start task but not the clue. A test that needs an accepted order has to grant kClue
  // itself.
  Dominoes* openStarted() {
    SaveManager::currentData.FinishTask(kStart);
    return open();
  }
  // Gem presses through the pointer, 0.7 s apart.
  void press(Dominoes* board, const std::vector<size_t>& gems) {
    // 0.7 s is enough for the next press to be taken, while one after 0.5 s is refused. The wait
    // also follows the last gem, so on return 0.7 s have gone since that press. Tests that time
    // what follows the seventh gem tap it themselves.
    for (size_t g : gems) {
      tapOn(*board->gemList[g].gem);
      runFor(0.7);
    }
  }
  // A gem is lit or dark by the alpha of its CanvasGroup, 1 or 0. The first tile is hidden and
  // revealed the same way.
  static float alpha(const Dominoes::Gem& g) { return g.group()->alpha; }
  static bool allGems(Dominoes* board, float a) {
    for (const Dominoes::Gem& g : board->gemList)
      if (alpha(g) != a) return false;
    return true;
  }
  // Reads the picture the tile shows at this moment, to be compared with its front, sprite1, and
  // its back, sprite2.
  static const engine::SpritePtr& face(const Dominoes::Gem& tile) { return tile.gem->getComponent<engine::Image>()->sprite; }
  // A turned tile has both its back picture and a mirrored x scale of -1. The two do not arrive
  // together: the picture is there by 0.1 s and the scale by 0.2 s, so a tile in the middle of its
  // turn counts as neither back nor front.
  static bool allBacks(Dominoes* board) {
    for (const Dominoes::Gem& tile : board->paiList)
      if (face(tile) != tile.sprite2 || tile.gem->transform().localScale.x != -1) return false;
    return true;
  }
  static bool allFronts(Dominoes* board) {
    for (const Dominoes::Gem& tile : board->paiList)
      if (face(tile) != tile.sprite1 || tile.gem->transform().localScale.x != 1) return false;
    return true;
  }
  // The two events of leaving are asked for although this board is not expected to send them:
  // their absence shows that the panel stays open after the finish.
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
};

// Follows one accepted order on a single timeline: the finish 1 s after the seventh gem, the tiles
// on their backs soon after it, and their fronts again 2 s later. The first and the last gem are
// tapped outside press() so that the light of one and the time of the other can be measured.
TEST_F(DominoesBoard, TheSevenInOrderTurnEveryTileASecondLaterThenGrantAndReport) {
  SaveManager::currentData.FinishTask(kClue);
  Dominoes* board = openStarted();
  ASSERT_NE(board, nullptr);
  ASSERT_FALSE(board->inert());
  ASSERT_EQ(board->gemList.size(), 9u);
  ASSERT_EQ(board->paiList.size(), 8u);
  EXPECT_TRUE(allGems(board, 0)) << "the gems start dark";
  EXPECT_TRUE(allFronts(board));
  // The fourth tile, index 3, pairs front 32624 with back 32634.
  EXPECT_EQ(board->paiList[3].sprite1->name(), "32624");
  EXPECT_EQ(board->paiList[3].sprite2->name(), "32634");
  recorder.clear();
  tapOn(*board->gemList[kSolution[0]].gem);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Minigame-Gemstone\"", "analytics ndo_startminigame Game_Dominoes"}))
      << "the sound, then the start report";
  EXPECT_EQ(alpha(board->gemList[1]), 1);
  EXPECT_TRUE(board->gemList[1].tx->activeSelf()) << "lit with its glow";
  // The light and its glow are over 0.55 s after the press. With the 0.15 s below this makes 0.7
  // s, the same gap as press() leaves.
  runFor(0.55);
  EXPECT_EQ(alpha(board->gemList[1]), 0);
  EXPECT_FALSE(board->gemList[1].tx->activeSelf());
  runFor(0.15);
  // The five gems between the first and the last. With those two the sounds come to seven.
  press(board, {kSolution.begin() + 1, kSolution.end() - 1});
  tapOn(*board->gemList[kSolution.back()].gem);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 7u);
  // Taken right after the tap, as the point from which the second is counted.
  const double seventh = now();
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::Finish_MiniGame) > 0; }, 2));
  // Allows one and a half frames at 60 a second, 0.025 s, because the finish can only fall on a
  // frame.
  EXPECT_NEAR(now() - seventh, 1.0, 1.5 / 60);
  runFor(0.1);
  EXPECT_EQ(face(board->paiList[0]), board->paiList[0].sprite2) << "every tile shows its back from 0.1 s";
  // 0.25 s after the finish, when both the picture and the mirrored scale are in place.
  runFor(0.15);
  EXPECT_TRUE(allBacks(board)) << "mirrored by 0.2 s";
  // The finish report comes after the save here, while the lock and the doll send theirs before
  // the tasks. The start report is still in the list because the recorder was cleared before the
  // first gem.
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Dominoes", "Finish_Tasks [3734]", "Finish_MiniGame 31302", "Save_Data true false",
                                  "analytics ndo_finishminigame Game_Dominoes"}))
      << "grants, then the report; no leave";
  runFor(1.6);  // 1.85 s into the turn
  EXPECT_TRUE(allBacks(board));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 8u) << "\"Card1\" with the turn, \"Card2\" not yet";
  // 2.25 s after the finish, past the 2 s that the tiles stay turned.
  runFor(0.4);
  EXPECT_TRUE(allFronts(board)) << "back on their fronts after 2 s";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 9u);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}).back(), "Play_EffectSound \"Card2\"");
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_TRUE(board->isNoTrueGem);
  // After the solution more gems, a reset and a skip do nothing.
  recorder.clear();
  press(board, {0, 1});
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(2);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.notes("toast").empty());
}

TEST_F(DominoesBoard, AWrongOrderToastsAndFlashesEveryGemFromASecondForASecond) {
  Dominoes* board = openStarted();
  // The first six gems of the solution, 2 6 9 3 8 5, so the order fails on its seventh place
  // alone.
  press(board, {1, 5, 8, 2, 7, 4});
  recorder.clear();
  tapOn(*board->gemList[0].gem);  // gem 1 instead of 7
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 点亮顺序错误"}));
  EXPECT_TRUE(board->rules.nowGem.empty());
  // isNoReset is true while a reset may be taken. It goes false with the rejection and comes back
  // when the flash ends, and the two reset taps below fall within that time.
  EXPECT_FALSE(board->isNoReset);
  // a reset from the rejected seventh until the flash ends is ignored, with no toast
  tapGameButton("btnReset");
  // The seventh gem's own light has gone out by now and the flash has not begun. The waits that
  // follow bring the time to about 1.05, 1.95 and 2.05 s, either side of the two edges of the
  // flash.
  runFor(0.9);
  EXPECT_TRUE(allGems(board, 0));
  runFor(0.15);
  EXPECT_TRUE(allGems(board, 1)) << "the flash from 1 s";
  tapGameButton("btnReset");
  runFor(0.9);
  EXPECT_TRUE(allGems(board, 1));
  runFor(0.1);
  EXPECT_TRUE(allGems(board, 0)) << "dark again at 2 s";
  // Still one toast: a reset that had been taken would have added its own.
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 点亮顺序错误"}));
  EXPECT_TRUE(board->isNoReset);
  EXPECT_TRUE(board->isClick);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty()) << "the start went out with the first gem";
  // a new try starts from nothing
  press(board, {3});
  EXPECT_EQ(board->rules.nowGem, (std::vector<int>{4}));
}

// A gem pressed before the start task gives the toast and nothing else: no sound, no entry, no
// start report. The second half shows the pause between presses.
TEST_F(DominoesBoard, GemsAnswerOnlyOnceTheStartTasksAreDoneAndNotTwiceWithinAPause) {
  Dominoes* board = open();
  recorder.clear();
  tapOn(*board->gemList[1].gem);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 骨牌还没齐全"}));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(board->rules.nowGem.empty());
  EXPECT_TRUE(recorder.analytics().empty());

  // Granted while the board is open. The next press is taken without entering again, so the start
  // task is looked up at the press.
  SaveManager::currentData.FinishTask(kStart);
  recorder.clear();
  tapOn(*board->gemList[1].gem);
  runFor(0.5);
  tapOn(*board->gemList[5].gem);  // 0.5 s after the first press (the tap takes a frame)
  EXPECT_EQ(board->rules.nowGem, (std::vector<int>{2}));
  EXPECT_EQ(alpha(board->gemList[5]), 0) << "not lit";
  // About 0.7 s after the first press but just 0.2 s after the refused one. The third press is
  // taken, so a refused press does not start the pause anew.
  runFor(0.2);
  tapOn(*board->gemList[1].gem);  // the same gem again counts again
  EXPECT_EQ(board->rules.nowGem, (std::vector<int>{2, 2}));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 2u);
}

// The start task itself is done, so it is the unreadable cell that keeps the gems shut: "3732;x"
// is refused as a whole and its readable part does not count. The row is set up here in place of
// kRow to carry that cell.
TEST_F(DominoesBoard, AStartTaskCellThatDoesNotParseIsLoggedWithItsRowAndKeepsTheGemsShut) {
  SaveManager::currentData.FinishTask(kStart);
  openRoom({{kDominoes, "Dominoes"}}, R"([{"index":31302,"skip":1,"startTask":"3732;x","needTask":"","finishTask":"3734"}])");
  Dominoes* board = enter<Dominoes>(kDominoes);
  recorder.clear();
  tapOn(*board->gemList[1].gem);
  EXPECT_TRUE(recorder.logged("MiniGame 31302 startTask \"3732;x\" does not parse"));
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 骨牌还没齐全"}));
  EXPECT_TRUE(board->rules.nowGem.empty());
}

// A right order without the clue fails like a wrong one, with another toast: the list is emptied,
// the flash runs and no finish is latched.
TEST_F(DominoesBoard, TheRightOrderWithTheClueMissingToastsTheClueAndFlashes) {
  Dominoes* board = openStarted();
  press(board, kSolution);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_TRUE(board->rules.nowGem.empty());
  EXPECT_FALSE(board->finishLatched());
  runFor(0.5);  // 1.2 s after the seventh
  EXPECT_TRUE(allGems(board, 1));
  // Waits well past the time of a finish and of the turning tiles, so neither can still be on its
  // way.
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(allFronts(board));
  // found now: the next try is accepted
  SaveManager::currentData.FinishTask(kClue);
  press(board, kSolution);
  // With the 0.7 s in press() this is 1.7 s after the seventh gem, past the finish at 1 s.
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// A reset flashes sooner than a rejected order, from 0.1 s instead of 1 s, and for a second as
// well. The checks fall at about 0.05 s (dark), 0.15 s (lit), 1.05 s (a second reset, refused) and
// 1.25 s (dark again, the next reset is taken).
TEST_F(DominoesBoard, AResetEmptiesTheOrderWithAToastAndAFlashAndKeepsTheStartReported) {
  Dominoes* board = openStarted();
  press(board, {1, 5, 8});
  recorder.clear();
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 重置完毕"}));
  EXPECT_TRUE(board->rules.nowGem.empty());
  runFor(0.05);
  EXPECT_TRUE(allGems(board, 0));
  runFor(0.1);
  EXPECT_TRUE(allGems(board, 1)) << "the flash at 0.1 s";
  runFor(0.9);  // a second reset 1.05 s after the first: ignored
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.notes("toast").size(), 1u);
  runFor(0.2);
  EXPECT_TRUE(allGems(board, 0));
  EXPECT_TRUE(board->gameIsPlaying) << "the base's flags stay";
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.notes("toast").size(), 2u) << "taken again once the flash is over";
  // Lets the flash of the last reset run out before the next gem is pressed.
  runFor(1.2);
  press(board, {1});
  // gameIsPlaying stayed set through the resets, so this gem counts as part of the same game.
  EXPECT_TRUE(recorder.analytics().empty()) << "no second start report";
}

// Before the solution the first tap on the hidden tile reveals it, and later taps give the remark.
// After an accepted order the same kind of tap turns the tile instead.
TEST_F(DominoesBoard, TilesShowARemarkBeforeTheSolutionAndTurnAfterIt) {
  Dominoes* board = openStarted();
  const Dominoes::Gem& first = board->paiList[0];
  ASSERT_EQ(alpha(first), 0) << "the template's first tile starts transparent";
  recorder.clear();
  tapOn(*first.gem);
  EXPECT_EQ(alpha(first), 1);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"select_things\""}));
  runFor(0.3);
  EXPECT_TRUE(allFronts(board)) << "revealed, not turned";
  // Two tiles tapped one after the other both answer: the pause between gem presses does not hold
  // for tiles.
  tapOn(*first.gem);
  tapOn(*board->paiList[4].gem);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 正反两面都篆刻着花纹", "toast 正反两面都篆刻着花纹"}));
  runFor(0.3);
  EXPECT_TRUE(allFronts(board));

  // accepted: a tapped tile turns for 2 s
  SaveManager::currentData.FinishTask(kClue);
  press(board, kSolution);
  // The finish comes 1 s after the seventh gem and the turn takes 2 s more. With the 0.7 s in
  // press() this wait ends at 3.7 s, when the tiles are at rest.
  runFor(3);
  ASSERT_TRUE(allFronts(board));
  recorder.clear();
  tapOn(*board->paiList[4].gem);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Card1\""}));
  runFor(0.2);
  EXPECT_EQ(face(board->paiList[4]), board->paiList[4].sprite2);
  EXPECT_EQ(face(board->paiList[3]), board->paiList[3].sprite1) << "only the tapped one";
  // 2.2 s after the tap, so the tile has turned back.
  runFor(2);
  EXPECT_EQ(face(board->paiList[4]), board->paiList[4].sprite1);
  EXPECT_TRUE(recorder.notes("toast").empty());
}

// kFlipTask is looked at before the reveal: the tapped first tile turns and stays transparent,
// with the card's sound and not the reveal's. Neither the start task nor the clue is granted, so
// the turn depends on neither.
TEST_F(DominoesBoard, WithTask3101ATileTurnsBeforeTheSolutionAndTheFirstOneEvenUnrevealed) {
  SaveManager::currentData.FinishTask(Dominoes::kFlipTask);
  Dominoes* board = open();
  recorder.clear();
  tapOn(*board->paiList[0].gem);
  runFor(0.2);
  EXPECT_EQ(face(board->paiList[0]), board->paiList[0].sprite2);
  EXPECT_EQ(alpha(board->paiList[0]), 0);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Card1\""}));
  EXPECT_TRUE(recorder.notes("toast").empty());
}

TEST_F(DominoesBoard, TheSkipTakesTheSolutionLightingNothingAndFinishesASecondLaterAsSkipped) {
  Dominoes* board = openStarted();
  // Leaves gem 1 in the list, a wrong beginning, so that the skip is seen to replace it.
  press(board, {0});
  recorder.clear();
  // The clue is missing, so the button stops at the toast and the board is not marked as won.
  tapGameButton("btnSkip");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(board->isWin);

  SaveManager::currentData.FinishTask(kClue);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(board->rules.nowGem, (std::vector<int>{2, 6, 9, 3, 8, 5, 7}));
  EXPECT_TRUE(board->isWin);
  // The list holds the seven gems at once, but they do not light up, and the finish still waits
  // its second.
  runFor(0.9);
  EXPECT_TRUE(allGems(board, 0)) << "nothing lights";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.15);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3734]", "Finish_MiniGame 31302", "Save_Data true false",
                                  "analytics ndo_finishminigame_skip Game_Dominoes"}));
  // 1.25 s after the skip, 0.25 s into the turn of the tiles, which is the same as after a solved
  // order.
  runFor(0.2);
  EXPECT_TRUE(allBacks(board));
}

// Between the seventh gem and the finish the outcome is already settled. isWin stays false because
// the skip is not taken, and the report then names a solved game, not a skipped one.
TEST_F(DominoesBoard, InTheSecondAfterAnAcceptedOrderSkipResetAndGemsAddNothing) {
  SaveManager::currentData.FinishTask(kClue);
  Dominoes* board = openStarted();
  press(board, {kSolution.begin(), kSolution.end() - 1});
  tapOn(*board->gemList[kSolution.back()].gem);
  recorder.clear();
  runFor(0.3);
  tapGameButton("btnSkip");
  tapGameButton("btnReset");
  // Brings the time past the pause between presses, so the extra gem is refused because the order
  // is complete and not because it comes too soon.
  runFor(0.4);
  tapOn(*board->gemList[0].gem);
  EXPECT_EQ(board->rules.nowGem.size(), 7u);
  EXPECT_FALSE(board->isWin);
  runFor(3);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3734]", "Finish_MiniGame 31302", "Save_Data true false",
                                  "analytics ndo_finishminigame Game_Dominoes"}))
      << "one finish, reported as solved";
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 2u) << "Card1 and Card2 only";
}

// Entering again gives the same board object, with its three gems still in the list. The four
// pressed afterwards complete the order 2 6 9 3 8 5 7, which is accepted as one.
TEST_F(DominoesBoard, ShownAgainTheBoardKeepsTheGemsLitSoFar) {
  SaveManager::currentData.FinishTask(kClue);
  Dominoes* board = openStarted();  // the row resets on opening: this puzzle does not
  press(board, {1, 5, 8});
  leave();
  ASSERT_EQ(enter<Dominoes>(kDominoes), board);
  EXPECT_EQ(board->rules.nowGem, (std::vector<int>{2, 6, 9}));
  press(board, {2, 7, 4, 6});
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// Without pictures a tile keeps a null sprite and draws nothing, and the board is not made inert
// by it. The order, the finish and its timing do not depend on the faces.
TEST_F(DominoesBoard, MissingPicturesLeaveTheFacesEmptyAndThePuzzlePlays) {
  SaveManager::currentData.FinishTask(kClue);
  SaveManager::currentData.FinishTask(kStart);
  Dominoes* board = open("Dominoes", false);
  ASSERT_FALSE(board->inert());
  EXPECT_TRUE(recorder.logged("Chapter1/screens/326"));
  for (const Dominoes::Gem& tile : board->paiList) {
    EXPECT_EQ(face(tile), nullptr);
    EXPECT_EQ(tile.gem->getComponent<engine::Image>()->renderAlpha, 0) << "no flat rectangle";
  }
  press(board, kSolution);
  runFor(1.2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(DominoesBoard, TheTilePicturesGoWithThePanel) {
  open();
  // Picture 32621 stands for the tile folder in the check.
  expectPicturesUnloadedWithPanel(kDominoes, Dominoes::spriteDir, 32621);
}

// Three damaged copies cover a missing gem, a surplus tile and a missing component. Nine gems are
// the least the board takes, since the solution uses gem 9, and ten tiles are the most that have
// pictures. All three boards are placed in one room under their own row indexes, so the log can be
// matched to its template.
TEST_F(DominoesBoard, ABrokenTemplateIsNamedAndTheBoardIgnoresEveryTap) {
  nlohmann::json eightGems = sampleTemplate("Dominoes", "EightGems");
  // Child 2 of the template is "gem", and erasing its entry 8 removes the ninth gem.
  eightGems["children"][2]["children"].erase(8);
  addTemplate("EightGems", eightGems.dump());
  nlohmann::json elevenTiles = sampleTemplate("Dominoes", "ElevenTiles");
  // Child 4 is "pai". It is filled up with copies of its second tile until it holds eleven, one
  // more than the limit.
  nlohmann::json& tiles = elevenTiles["children"][4]["children"];
  while (tiles.size() < 11) tiles.push_back(tiles[1]);
  addTemplate("ElevenTiles", elevenTiles.dump());
  nlohmann::json noGroup = sampleTemplate("Dominoes", "NoGroup");
  // Takes the CanvasGroup from the fourth gem, whose alpha is what lights it. The log gives both
  // its index, 3, and its path.
  noGroup["children"][2]["children"][3]["components"].erase(2);
  addTemplate("NoGroup", noGroup.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(kStart);
  openRoom({{kDominoes, "EightGems"}, {31308, "ElevenTiles"}, {31309, "NoGroup"}},
           R"([{"index":31302,"skip":1,"needTask":"","finishTask":"3734"},
               {"index":31308,"skip":1,"needTask":"","finishTask":"3734"},
               {"index":31309,"skip":1,"needTask":"","finishTask":"3734"}])");
  // Each entry holds the row index, the log line to expect and the button to tap. gem_2 is the
  // first gem of the solution, a press that a sound board would take, and 1.5 s is longer than the
  // second before a finish.
  expectBrokenTemplates({{kDominoes, "EightGems template, \"gem\": at least 9 gems are needed, it has 8", "gem/gem_2"},
                         {31308, "ElevenTiles template, \"pai\": at most 10 tiles have pictures, it has 11", "gem/gem_2"},
                         {31309, "NoGroup template, \"gem\"[3] (NoGroup/gem/gem_4): no CanvasGroup component", "gem/gem_2"}},
                        1.5);
}

}  // namespace
