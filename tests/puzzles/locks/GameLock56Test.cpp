// The linked discs: their rules as a table, then the lock from its sample template, opened as the
// story opens it and played through the pointer: the drawn start row, the presses and their mask, the
// check a second later and its start report, the clue gate, the finish and its fade, the reset, the
// skip, the lock that opens solved and a broken template.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "puzzles/locks/GameLock56.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using testing::ElementsAre;

// A button leaves its own disc alone and moves the two others. Discs 0 and 2 step up and disc 1
// steps down, modulo 8, whichever button moves them, so the order of the presses does not change
// where the discs end.
TEST(Lock56Rules, EachButtonStepsTheTwoOtherDiscsEachItsOwnWayAndWraps) {
  struct Case {
    std::array<int, 3> from;
    std::vector<size_t> presses;
    std::array<int, 3> to;
    bool matches;
  };
  // In the second row, button 1 takes 0 0 7 to 1 0 0, then five presses of button 0 take disc 1
  // down from 0 to 3 (0, 7, 6, 5, 4, 3) and disc 2 up from 0 to 5. That gives 1 3 5, the one
  // position in the table that matches.
  const Case cases[] = {
      {{0, 0, 7}, {1}, {1, 0, 0}, false},                 // disc 2 wraps from 7 to 0
      {{0, 0, 7}, {1, 0, 0, 0, 0, 0}, {1, 3, 5}, true},   // the way in from row 0
      {{0, 0, 7}, {1, 0, 0, 0, 0}, {1, 4, 4}, false},     // one press short
      {{1, 3, 5}, {2}, {2, 2, 5}, false},
      {{0, 0, 0}, {0}, {0, 7, 1}, false},                 // disc 1 wraps from 0 to 7
      {{4, 6, 7}, {0, 0, 0, 0, 0, 0, 0, 0}, {4, 6, 7}, false},  // eight presses: round once
  };
  for (const Case& c : cases) {
    Lock56Rules rules;
    rules.location = c.from;
    for (size_t button : c.presses) rules.Press(button);
    EXPECT_EQ(rules.location, c.to);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  EXPECT_EQ(Lock56Rules::Angle(0), 0);
  // A position is an eighth of a turn, 45 degrees, and angles grow in the negative direction, so
  // position 3 is -135.
  EXPECT_EQ(Lock56Rules::Angle(3), -135);
}

constexpr int kDiscs = 30601;
const char* const kRow =
    R"([{"index":30601,"skip":1,"reset":1,"autoReset":1,"needTask":"3661","finishTask":"3662","finishTip":"","take":"","give":""}])";

// The drawn row is chosen by each test, which makes the presses to the solution known in advance.
// Positions are read back from the discs' world angles, so a disc that is turned wrongly on screen
// fails even if the rules are right.
class Discs : public test::PuzzleTestEnv {
 protected:
  GameLock56* open(int drawnRow = 0, const std::string& templateName = "GameLock56") {
    // story function 1106: a task, so its chain ends on its own
    table("SI-Function", R"([{"index":1106,"function":105,"para1":"3664","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kDiscs, templateName}}, kRow);
    // The lock draws its row while it opens, so the number is queued before enter. Row 0 stands
    // for 0 0 7, row 1 for 4 6 7 and row 3 for 4 1 6.
    dice.queueInt(drawnRow);
    return enter<GameLock56>(kDiscs);
  }
  // A press, then long enough for its check (the mask is off again by then).
  void press(GameLock56* lock, size_t button, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*lock->btnsList.at(button)->gameObject());
      // The wait outlasts the turn, the lowering of the mask and the check, which all fall about a
      // second after the press. A shorter one would have the next press meet the mask.
      runFor(GameLock56::kTurnTime + 0.05);
    }
  }
  // The positions the discs stand at, read from their world angles.
  static std::string shown(GameLock56* lock) {
    std::string out;
    for (const GameLock56::GameLockItem& disc : lock->gmaeItemList) {
      const float z = disc.go->worldRotation().eulerZ();
      // Position 1 is turned to -45, read back as 315, and (360 - 315) / 45 gives 1. An angle of 0
      // gives 8, which the remainder turns into 0, and lround takes up small errors in the angle.
      out += std::to_string(static_cast<int>(std::lround((360 - z) / 45)) % 8);
    }
    return out;
  }
  // The leave event is among the types so that a lock that closed its scene after the win would
  // show an extra line.
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Finish_Func,
                        CustomType::InActive_Near_Scene});
  }

  test::ScriptedRandom dice;
  // Declared after dice, so it is destroyed before the source it refers to.
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(Discs, FromTheDrawnRowButtonOneThenFiveTimesButtonZeroOpensItWithTheStoryFunctionTheReportAndTheGrants) {
  GameLock56* lock = open(0);
  ASSERT_NE(lock, nullptr);
  EXPECT_THAT(dice.requests(), ElementsAre(test::intRange(0, 6)));
  EXPECT_EQ(lock->radomNum, 0);
  EXPECT_EQ(shown(lock), "007");
  // The clue has to be finished before the last press, because the check that follows it decides
  // between the finish and the toast.
  SaveManager::currentData.FinishTask(3661);
  tapOn(*lock->btnsList[1]->gameObject());
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask, CustomType::Play_EffectSound}),
            (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-5-Gamelock1\""}));
  runFor(0.5);
  EXPECT_TRUE(recorder.analytics().empty()) << "the check comes a second after the press";
  runFor(0.55);
  EXPECT_EQ(shown(lock), "100") << "disc 2 wraps";
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}),
            (Lines{"ShowAnimationMask true", "ShowAnimationMask false", "analytics ndo_startminigame Game_Lock56"}))
      << "the first check sends the start report";
  // Four more presses of button 0 bring disc 1 from 0 down to 4 and disc 2 from 0 up to 4, one
  // press short of the solution.
  press(lock, 0, 4);
  EXPECT_EQ(shown(lock), "144");
  recorder.clear();
  tapOn(*lock->btnsList[0]->gameObject());
  // Until a second has passed the press has had no check, so even the winning press shows no
  // result at 0.95 s.
  runFor(0.95);
  EXPECT_EQ(finishLines(), Lines{});
  runFor(0.1);
  EXPECT_EQ(shown(lock), "135");
  EXPECT_TRUE(lock->isWin);
  // A little more time lets the story function's chain run to its end, so that Finish_Func is in
  // the list.
  runFor(0.3);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3664]", "analytics ndo_finishminigame Game_Lock56", "Finish_Tasks [3662]",
                                  "Finish_MiniGame 30601", "Save_Data true false", "Save_Data true false", "Finish_Func 1106"}))
      << "the story function (its chain starts at once), the report, the grants; no leave";
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_Lock56"})) << "one start for the attempt";
  engine::CanvasGroup* view = lock->gameItems->getComponent<engine::CanvasGroup>();
  // The finish came about a second after the press, so this is roughly 0.9 s after it. The next
  // wait reaches about 1.5 s, halfway through a one-second fade, which is why alpha is only held
  // between 0.2 and 0.8.
  runFor(0.55);
  EXPECT_FLOAT_EQ(view->alpha, 1) << "the fade starts a second after the finish";
  runFor(0.6);
  EXPECT_GT(view->alpha, 0.2f);
  EXPECT_LT(view->alpha, 0.8f);
  EXPECT_TRUE(lock->gameItems->activeSelf());
  EXPECT_FALSE(lock->gameItemsBtn->activeSelf());
  runFor(1.55);
  EXPECT_FALSE(lock->gameItems->activeSelf()) << "at 3 s the opened lock shows instead";
  EXPECT_TRUE(lock->gameItemsBtn->activeSelf());
  recorder.clear();
  tapOn(*lock->btnsList[2]->gameObject());
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  // The wait outlasts both a press's check at 1 s and a skip's at 2 s, so a late second finish
  // would be caught.
  runFor(2.5);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(shown(lock), "135");
}

TEST_F(Discs, ANearMissFinishesNothingAndWithTheClueMissingTheDiscsStayAndTheNextCheckReportsTheStartAgain) {
  GameLock56* lock = open(0);
  press(lock, 1);
  press(lock, 0, 4);
  EXPECT_EQ(shown(lock), "144");
  // The position is checked after each of the five presses, but only the first check of an attempt
  // sends the start report.
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Lock56"}));
  EXPECT_TRUE(recorder.notes("toast").empty());
  recorder.clear();
  press(lock, 0);  // 1 3 5, the clue not read
  EXPECT_EQ(shown(lock), "135");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(lock->isWin);
  EXPECT_FALSE(lock->gameIsPlaying);
  // The finish must stay unlatched when the clue is missing, or the lock could not be won later
  // once the clue is known.
  EXPECT_FALSE(lock->finishLatched());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  recorder.clear();
  // From 1 3 5 button 2 takes disc 0 up to 2 and disc 1 down to 2. The failed check had cleared
  // gameIsPlaying, so this one opens a new attempt.
  press(lock, 2);
  EXPECT_EQ(shown(lock), "225");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock56"}));
}

TEST_F(Discs, TheSkipTurnsTheDiscsToTheSolutionUnderItsMaskAndItsCheckFinishesAsSkipped) {
  // The comment's row is away from the solution on each disc, so the skip has to turn them all.
  GameLock56* lock = open(3);  // 4 1 6
  EXPECT_EQ(shown(lock), "416");
  SaveManager::currentData.FinishTask(3661);
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask true"}));
  runFor(0.5);
  EXPECT_NE(shown(lock), "135") << "turning over a second";
  runFor(0.6);
  EXPECT_EQ(shown(lock), "135");
  // At 1.1 s the discs already stand on the solution, yet nothing is finished: the skip waits for
  // its own check at 2 s.
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.95);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u) << "the check at 2 s";
  // No button was pressed before the skip, so its check sends the start report as well, just ahead
  // of the skip report.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock56", "ndo_finishminigame_skip Game_Lock56"}));
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}),
            (Lines{"ShowAnimationMask true", "ShowAnimationMask false", "analytics ndo_startminigame Game_Lock56",
                   "analytics ndo_finishminigame_skip Game_Lock56"}))
      << "a 2 s mask, then the check";
  EXPECT_TRUE(lock->isWin);
  // Over three seconds more, so the swap to the opened lock, 3 s after the finish, has happened
  // too.
  runFor(3.1);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u) << "story function 1106";
  EXPECT_TRUE(lock->gameItemsBtn->activeSelf());
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(2.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u);
}

TEST_F(Discs, TheResetPutsTheDiscsBackOnTheDrawnRowWhichIsDrawnOncePerPanelObject) {
  GameLock56* lock = open(1);  // 4 6 7
  // Button 2 takes 4 6 7 to 5 5 7, then button 1 takes it to 6 5 0, with disc 2 wrapping.
  press(lock, 2);
  press(lock, 1);
  EXPECT_EQ(shown(lock), "650");
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  EXPECT_EQ(shown(lock), "467");
  EXPECT_FALSE(lock->gameIsPlaying);
  // The discs are moved off the drawn row before leaving: 4 6 7 becomes 4 5 0. Otherwise a reset
  // on showing the panel again could not be told from discs that stayed.
  press(lock, 0);
  leave();
  ASSERT_FALSE(lock->gameObject()->activeInHierarchy());
  EXPECT_EQ(enter<GameLock56>(kDiscs), lock);
  EXPECT_EQ(shown(lock), "450") << "shown again, even with autoReset 1, the discs stay";
  EXPECT_EQ(dice.requests().size(), 1u) << "one draw for the panel object";
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock56", "ndo_startminigame Game_Lock56"}));
}

TEST_F(Discs, ALockWhoseFinishIsDoneOpensSolvedAndIgnoresItsButtons) {
  // The finish task is done before the panel opens, and that alone makes it open as solved. The
  // test does not use open(), which would queue a row that is not drawn.
  SaveManager::currentData.FinishTask(3662);
  table("SI-Function", "[]");
  openRoom({{kDiscs, "GameLock56"}}, kRow);
  GameLock56* lock = enter<GameLock56>(kDiscs);
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(dice.requests().empty()) << "no row drawn";
  EXPECT_TRUE(lock->isWin);
  EXPECT_EQ(shown(lock), "135");
  EXPECT_FALSE(lock->gameItems->activeSelf());
  EXPECT_TRUE(lock->gameItemsBtn->activeSelf());
  tapOn(*lock->btnsList[0]->gameObject());
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(2.5);
  EXPECT_EQ(shown(lock), "135") << "no row to reset to";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(Discs, AMalformedFinishCellIsLoggedTheLockIsPlayedAndItsWinGrantsNothing) {
  table("SI-Function", "[]");
  // With needTask empty there is no clue to miss, so the malformed finishTask is the only thing
  // between the win and its grants.
  openRoom({{kDiscs, "GameLock56"}}, R"([{"index":30601,"skip":1,"reset":1,"needTask":"","finishTask":"36x2"}])");
  dice.queueInt(0);
  GameLock56* lock = enter<GameLock56>(kDiscs);
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(recorder.logged("MiniGame 30601 finishTask \"36x2\" does not parse"));
  EXPECT_FALSE(lock->isWin) << "not opened solved";
  EXPECT_EQ(shown(lock), "007") << "its row drawn";
  // The same six presses that solve row 0 elsewhere. The win is still recognised and reported;
  // only the grants are left out.
  press(lock, 1);
  press(lock, 0, 5);
  EXPECT_TRUE(lock->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock56", "ndo_finishminigame Game_Lock56"}));
}

TEST_F(Discs, ABrokenTemplateIsNamedAndTheLockIgnoresEveryPress) {
  nlohmann::json twoDiscs = sampleTemplate("GameLock56", "TwoDiscs");
  ASSERT_FALSE(twoDiscs.is_null());
  for (nlohmann::json& child : twoDiscs["children"])
    if (child["name"] == "gameItems") child["children"].erase(2);
  addTemplate("TwoDiscs", twoDiscs.dump());
  nlohmann::json twoButtons = sampleTemplate("GameLock56", "TwoButtons");
  twoButtons["components"][1]["fields"]["btnsList"].erase(2);
  addTemplate("TwoButtons", twoButtons.dump());
  installTemplates();
  // The clue is finished so that a lock that did take input could go all the way to a finish and
  // be noticed.
  SaveManager::currentData.FinishTask(3661);
  openRoom({{kDiscs, "TwoDiscs"}, {kDiscs + 1, "TwoButtons"}},
           R"([{"index":30601,"skip":1,"needTask":"3661","finishTask":"3662"},{"index":30602,"skip":1,"needTask":"3661","finishTask":"3662"}])");
  GameLock56* lock = enter<GameLock56>(kDiscs);
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(recorder.logged("TwoDiscs template, gameItems: three discs are needed, not 2; the puzzle ignores input"));
  EXPECT_TRUE(lock->inert());
  // The 2.5 s cover a check at 1 s as well as the skip's at 2 s. No number is queued for this
  // lock, since it stops at the template check before any row is drawn.
  expectIgnoresInput(*lock->btnsList[1]->gameObject(), 2.5);
  EXPECT_TRUE(dice.requests().empty()) << "an inert lock draws nothing";
  leave();
  GameLock56* other = enter<GameLock56>(kDiscs + 1);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(recorder.logged("TwoButtons template, btnsList: three buttons are needed, not 2; the puzzle ignores input"));
  EXPECT_TRUE(other->inert());
  expectIgnoresInput(*other->btnsList[0]->gameObject(), 2.5);
}

}  // namespace
