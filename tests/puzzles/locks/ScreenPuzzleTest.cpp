// The folding-screen tiles: the upright window as a table, then the screen from its sample template,
// opened as the story opens it and played through the pointer: the drawn turns (at creation and at the
// first showing's reset), the taps, the finish at once and its animation, the story function behind
// task 1005, the skip, the reset, a re-solve before the animation and a broken template.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/locks/ScreenPuzzle.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// This window runs across zero: up to 45, or from 315 on. The tiles turn in quarters, so of 0, 90,
// 180 and 270 only 0 passes.
TEST(ScreenRules, ATileIsUprightWithinFortyFiveDegreesOfZeroEndsIncluded) {
  struct Case {
    float degrees;
    bool upright;
  };
  for (const Case& c : {Case{0, true}, Case{45, true}, Case{45.1f, false}, Case{180, false}, Case{270, false},
                        Case{300, false}, Case{314.9f, false}, Case{315, true}, Case{359.9f, true}})
    EXPECT_EQ(ScreenRules::Upright(c.degrees), c.upright) << c.degrees;
}

constexpr int kScreen = 30603;
// Task 1005 does not hold back the finish here: the screen solves without it, and only the story
// function after the animation depends on it.
const char* const kRow =
    R"([{"index":30603,"skip":1,"reset":1,"autoReset":0,"needTask":"1005","finishTask":"3665","finishTip":"","take":"","give":""}])";
constexpr int kTiles = 6;

class Screen : public test::PuzzleTestEnv {
 protected:
  // `quarters`: the turns drawn per tile when the panel object is made; the first showing's reset
  // draws another turn per tile, none here.
  ScreenPuzzle* open(std::vector<int> quarters, const std::string& templateName = "ScreenPuzzle") {
    // story function 1021: a task, so its chain ends on its own
    table("SI-Function", R"([{"index":1021,"function":105,"para1":"3666","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kScreen, templateName}}, kRow);
    // Pads the list to twelve draws. {1} becomes a 1 and eleven zeros: the first six are used when
    // the tiles are made, the last six by the reset of the first showing.
    quarters.resize(2 * kTiles, 0);
    // The draws are made inside enter, so they must be queued before it.
    for (int q : quarters) dice.queueInt(q);
    return enter<ScreenPuzzle>(kScreen);
  }
  // One tap takes 90 degrees off the angle, so a tile at 270 passes 180 and 90 and stands upright
  // after the third. A drawn turn goes the same way: a draw of 1 gives 270, and 3 gives 90.
  void tapTile(ScreenPuzzle* screen, size_t tile, int times = 1) {
    for (int i = 0; i < times; ++i) tapOn(*screen->puzzleList.at(tile).go);
  }
  // Rounding comes before the remainder, so an angle of 359.9999 becomes 360 and then 0 instead of
  // 359.
  static int angle(ScreenPuzzle* screen, size_t tile) {
    return static_cast<int>(std::lround(screen->puzzleList.at(tile).go->worldRotation().eulerZ())) % 360;
  }
  Lines endLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                        CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Finish_Func,
                        CustomType::InActive_Near_Scene});
  }

  test::ScriptedRandom dice;
  // Declared after dice because members are made in order and destroyed in reverse: the script has
  // to exist before this refers to it, and outlive it.
  engine::ScopedLogicRandom useDice{dice};
};

// The finish and the animation are separate steps. The solving tap grants and reports at once, the
// animation starts half a second later, and the mask comes off about 3 s after the tap.
TEST_F(Screen, ThreeTapsStandTheLastTileUprightTheFinishComesAtOnceAndTheStoryFunctionAfterTheMask) {
  SaveManager::currentData.FinishTask(ScreenPuzzle::kStoryTask);
  ScreenPuzzle* screen = open({1});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(dice.requests(), std::vector<test::RandomRequest>(2 * kTiles, test::intRange(0, 4)))
      << "a turn per tile when made, another at the first showing's reset";
  EXPECT_EQ(angle(screen, 0), 270);
  tapTile(screen, 0, 2);
  EXPECT_EQ(angle(screen, 0), 90);
  EXPECT_EQ(endLines(), (Lines{"analytics ndo_startminigame Game_ScreenPuzzle", "Play_EffectSound \"Minigame-Fanzi\"",
                               "Play_EffectSound \"Minigame-Fanzi\""}));
  recorder.clear();
  tapTile(screen, 0);
  EXPECT_EQ(angle(screen, 0), 0);
  // The solve is tested inside the tap, before the tap's own sound, so the same sound stands at
  // both ends of this list.
  EXPECT_EQ(endLines(), (Lines{"Play_EffectSound \"Minigame-Fanzi\"", "Finish_Tasks [3665]", "Finish_MiniGame 30603",
                               "Save_Data true false", "analytics ndo_finishminigame Game_ScreenPuzzle",
                               "Play_EffectSound \"Minigame-Fanzi\""}))
      << "the finish's sound, the grants, the report, then the tap's own sound";
  // isSuccess marks the start of the animation, not the solve. Until it is set the tiles still
  // take taps, though the finish has already gone out.
  EXPECT_FALSE(screen->isSuccess);
  runFor(0.55);
  EXPECT_TRUE(screen->isSuccess);
  EXPECT_EQ(screen->animator->currentState(), "329");
  EXPECT_EQ(endLines().size(), 8u);
  // The first six lines are the solving tap's, checked above, so indexes 6 and 7 are what the
  // animation added.
  EXPECT_EQ((Lines{endLines()[6], endLines()[7]}), (Lines{"Play_EffectSound \"Minigame-Bead_light\"", "ShowAnimationMask true"}));
  runFor(2.4);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 0u);
  runFor(0.2);
  const Lines end = endLines();
  // Task 3666 comes from the function's own row in the table set by open, not from the screen's
  // row, which grants 3665.
  EXPECT_EQ((Lines(end.begin() + 8, end.end())),
            (Lines{"ShowAnimationMask false", "Finish_Tasks [3666]", "Save_Data true false", "Finish_Func 1021"}))
      << "the mask off, then story function 1021 (task 1005 is done); no leave";
  EXPECT_TRUE(screen->gameObject()->activeInHierarchy());
  // Tile 1 stands at 0, so a tap that still worked would leave it at 270.
  tapTile(screen, 1);
  EXPECT_EQ(angle(screen, 1), 0) << "after the animation a tap does nothing";
}

// Tile 5 is drawn at 180 and needs two taps. After the first it lies at 90, which keeps the screen
// unsolved although the other five are upright.
TEST_F(Screen, WithoutTask1005TheEndingStopsAfterTheMaskAndANearMissFinishesNothing) {
  ScreenPuzzle* screen = open({1, 0, 0, 0, 0, 2});
  EXPECT_EQ(angle(screen, 5), 180);
  tapTile(screen, 0, 3);
  tapTile(screen, 5);
  EXPECT_EQ(angle(screen, 5), 90);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "one tile still on its side";
  tapTile(screen, 5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  runFor(3.1);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}).back(), "ShowAnimationMask false");
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// Between the finish and the animation every tile is upright again after the fourth tap, so the
// solve test passes a second time. The finish has to be refused because it was already sent.
TEST_F(Screen, FourQuickTapsOnATileBeforeTheAnimationTurnItRoundButFinishNothingMore) {
  ScreenPuzzle* screen = open({1});
  tapTile(screen, 0, 3);
  ASSERT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  tapTile(screen, 2, 4);  // upright again after the fourth, within the 0.5 s
  runFor(0.4);
  EXPECT_EQ(angle(screen, 2), 0);
  // The solve gave four sounds, three for its taps and one for the finish; the four later taps add
  // one each.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 4u + 4u) << "the tiles still turn";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ScreenPuzzle", "ndo_finishminigame Game_ScreenPuzzle"}));
  runFor(3);
  // One mask on and one off, so the second solve did not start a second animation.
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 2u) << "one animation";
}

TEST_F(Screen, TheSkipStandsEveryTileUprightAtOnceAndEndsAsASolveAsSkippedTheResetTurnsThemFurther) {
  SaveManager::currentData.FinishTask(ScreenPuzzle::kStoryTask);
  ScreenPuzzle* screen = open({1, 2, 3, 0, 1, 2});
  // The tap moves tile 3 from 0 to 270 and starts the attempt, which gives the reset a flag to
  // clear.
  tapTile(screen, 3);
  // The reset adds these to where the tiles stand. Tile 1 goes from 180 by one turn to 90, tile 2
  // from 90 by one to 0, and tile 5 from 180 by two to 0; tiles 0, 3 and 4 draw nothing and stay
  // at 270.
  dice.queueInts({0, 1, 1, 0, 0, 2});
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  EXPECT_EQ((std::vector<int>{angle(screen, 0), angle(screen, 1), angle(screen, 2), angle(screen, 3), angle(screen, 4),
                              angle(screen, 5)}),
            (std::vector<int>{270, 90, 0, 270, 270, 0}))
      << "a further turn from where each stood";
  EXPECT_FALSE(screen->gameIsPlaying);
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  for (size_t t = 0; t < kTiles; ++t) EXPECT_EQ(angle(screen, t), 0) << t;
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ScreenPuzzle", "ndo_finishminigame_skip Game_ScreenPuzzle"}));
  // Sent as events while the ending is under way. A second skip must not finish again, and a reset
  // must not turn the upright tiles away or cancel the story function.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  runFor(3.1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u);
  EXPECT_EQ(dice.remaining(), 0u) << "the reset after the skip drew nothing";
  for (size_t t = 0; t < kTiles; ++t) EXPECT_EQ(angle(screen, t), 0) << t;
}

// The finished state is read from the save when the screen opens: the row's finish task is enough,
// with no tap made.
TEST_F(Screen, AScreenWhoseFinishIsDoneShowsItsFinishedPicture) {
  SaveManager::currentData.FinishTask(3665);
  ScreenPuzzle* screen = open({2});
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->success->activeInHierarchy());
}

TEST_F(Screen, ABrokenTemplateIsNamedAndTheScreenIgnoresEveryTap) {
  nlohmann::json doc = sampleTemplate("ScreenPuzzle", "NoSuccess");
  ASSERT_FALSE(doc.is_null());
  nlohmann::json& children = doc["children"];
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i]["name"] == "success") children.erase(i);
  addTemplate("NoSuccess", doc.dump());
  installTemplates();
  table("SI-Function", "[]");
  openRoom({{kScreen, "NoSuccess"}}, kRow);
  ScreenPuzzle* screen = enter<ScreenPuzzle>(kScreen);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(recorder.logged("NoSuccess template, \"success\": no such object; the puzzle ignores input"));
  // The template is checked before the tiles are turned, so a broken one draws nothing. No draws
  // are queued here for that reason.
  EXPECT_TRUE(dice.requests().empty());
  expectIgnoresInput(*screen->puzzleList[0].go, 1);
}

}  // namespace
