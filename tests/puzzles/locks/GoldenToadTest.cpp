// The toad turntable: its rules as a table, then the toad from its sample template, opened as the
// story opens it and played through the pointer: the drawn start turns, the taps, the solve and its
// ending, the clue gate, the skip with its own clue test, the reset and a broken template.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/locks/GoldenToad.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ToadRules, StepAnglesAreWholeDegreesAndCountsWrapAfterTheLastFlower) {
  struct Angle {
    int flowers, degrees;
  };
  // Seven flowers give 360 / 7 = 51.4 degrees, cut to 51, so seven steps add up to 357 and not to
  // a full circle. Six, four and one divide evenly.
  for (const Angle& a : {Angle{6, -60}, Angle{7, -51}, Angle{4, -90}, Angle{1, -360}})
    EXPECT_EQ(ToadRules::StepAngle(a.flowers), a.degrees) << a.flowers;
  struct Step {
    int num, steps, flowers, to;
  };
  // The sum is taken modulo the flower count: 0 + 9 leaves 3 with six flowers, and 3 + 12 = 15
  // leaves 3 again after two full turns.
  for (const Step& s : {Step{5, 1, 6, 0}, Step{0, 9, 6, 3}, Step{2, 0, 6, 2}, Step{3, 12, 6, 3}})
    EXPECT_EQ(ToadRules::Advanced(s.num, s.steps, s.flowers), s.to);
  // From 4 the count goes 5, 0 and stops at its target. The next line goes on through 0 and 1 to
  // reach 2.
  EXPECT_EQ(ToadRules::SteppedTo(4, 0, 6), 0);
  EXPECT_EQ(ToadRules::SteppedTo(4, 2, 6), 2);
  EXPECT_EQ(ToadRules::SteppedTo(4, 9, 6), 4) << "a count it never reaches: one full turn, back where it was";
  EXPECT_TRUE(ToadRules::Solved({0, 0, 0, 0}));
  // A count of 6 is a full turn of six flowers and still does not pass as home, so counts must be
  // wrapped before they are tested.
  EXPECT_FALSE(ToadRules::Solved({0, 0, 6, 0}));
}

constexpr int kToad = 30602;
// autoReset is 1 in this row, which lets the reset test show that reopening the panel still leaves
// the turntables as they were. needTask 3663 gates both the solve and the skip.
const char* const kRow =
    R"([{"index":30602,"skip":1,"reset":1,"autoReset":1,"needTask":"3663","finishTask":"3664","finishTip":"","take":"","give":""}])";

class Toad : public test::PuzzleTestEnv {
 protected:
  GoldenToad* open(std::initializer_list<int> draws, const std::string& templateName = "GoldenToad") {
    openRoom({{kToad, templateName}}, kRow);
    // One number per turntable has to be queued before enter, which draws them. A broken template
    // is opened with an empty list, as it draws nothing.
    dice.queueInts(draws);
    return enter<GoldenToad>(kToad);
  }
  void tapTable(GoldenToad* toad, size_t table, int times = 1) {
    // No frame runs between the taps, so several can arrive while a turntable is still turning and
    // each must count. Callers run 0.6 s before they read the angles.
    for (int i = 0; i < times; ++i) tapOn(*toad->turntableList.at(table).go);
  }
  // Each turntable's shown step, from its world angle (six flowers: 60 degrees a step).
  static std::string shown(GoldenToad* toad) {
    std::string out;
    for (const GoldenToad::Turntable& t : toad->turntableList)
      out += std::to_string(static_cast<int>(std::lround((360 - t.go->worldRotation().eulerZ()) / 60)) % 6);
    return out;
  }
  Lines endLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                        CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::InActive_Near_Scene,
                        CustomType::Refresh_ReturnButton});
  }

  // The dice must stay declared ahead of useDice, so that they exist before they are put in place
  // and are still there when the scope ends.
  test::ScriptedRandom dice;
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(Toad, FiveTapsBringTheDrawnTurntableHomeAndTheToadsEndingFinishesAndLeavesNineSecondsLater) {
  GoldenToad* toad = open({1, 0, 0, 0});
  ASSERT_NE(toad, nullptr);
  EXPECT_EQ(dice.requests(), std::vector<test::RandomRequest>(4, test::intRange(0, 10)));
  EXPECT_EQ(shown(toad), "1000");
  EXPECT_FALSE(toad->finish->enabled());
  SaveManager::currentData.FinishTask(3663);
  // Four taps take the drawn 1 to 5, one step short of home, so the fifth tap below is the one
  // that solves it.
  tapTable(toad, 0, 4);
  runFor(0.6);
  EXPECT_EQ(shown(toad), "5000");
  // The start report comes before the first tap's sound, and no mask is among the lines: ordinary
  // turns leave the input open.
  EXPECT_EQ(endLines(), (Lines{"analytics ndo_startminigame Game_GoldenToad", "Play_EffectSound \"Minigame-Revolve_Bagua2\"",
                               "Play_EffectSound \"Minigame-Revolve_Bagua2\"", "Play_EffectSound \"Minigame-Revolve_Bagua2\"",
                               "Play_EffectSound \"Minigame-Revolve_Bagua2\""}))
      << "only turns; the first tap reports the start";
  recorder.clear();
  tapTable(toad, 0);
  EXPECT_EQ(endLines(), (Lines{"Play_EffectSound \"Minigame-Rovolve_Bagua\"", "ShowAnimationMask true",
                               "Play_EffectSound \"Minigame-Revolve_Bagua2\""}))
      << "the success sound and the mask come before the tap's own sound";
  runFor(0.6);
  EXPECT_EQ(shown(toad), "0000") << "the shortest way home";
  EXPECT_FALSE(toad->finish->enabled());
  // This makes 1.05 s since the solving tap, just past the moment when the finish image appears.
  runFor(0.45);
  EXPECT_TRUE(toad->finish->enabled()) << "the ending at 1 s";
  EXPECT_TRUE(toad->isSuccess);
  // The total is now 8.95 s, just short of the leave at nine seconds; the next 0.1 s crosses it.
  // Both waits depend on the earlier ones, so changing one shifts the rest.
  runFor(7.9);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.1);
  // The recorder was last cleared before the solving tap, so the list opens with that tap's three
  // lines and goes on with the ending.
  EXPECT_EQ(endLines(), (Lines{"Play_EffectSound \"Minigame-Rovolve_Bagua\"", "ShowAnimationMask true",
                               "Play_EffectSound \"Minigame-Revolve_Bagua2\"", "Finish_Tasks [3664]", "Finish_MiniGame 30602",
                               "Save_Data true false", "analytics ndo_finishminigame Game_GoldenToad",
                               "ShowAnimationMask false", "InActive_Near_Scene", "Refresh_ReturnButton"}))
      << "the grants, the report, the mask off, the leave";
  EXPECT_FALSE(toad->gameObject()->activeInHierarchy());
}

TEST_F(Toad, WithTheClueMissingASolveShowsTheToastOnlyAndTheSkipItsOwnToastToo) {
  GoldenToad* toad = open({1, 0, 0, 0});
  tapTable(toad, 0, 5);
  runFor(0.6);
  EXPECT_EQ(shown(toad), "0000");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  EXPECT_TRUE(toad->gameIsPlaying) << "the flags stay";
  EXPECT_FALSE(toad->finishLatched());
  // Emitting the event goes past the button, so the toad has to test the clue itself.
  EventCenter::Emit(CustomType::Skip_MiniGame);  // as if the game view had not asked
  // Long enough for an ending to have shown itself at one second, so isSuccess staying false means
  // that none was started.
  runFor(1.5);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索", "toast 还缺少线索"}));
  EXPECT_FALSE(toad->isSuccess);
  EXPECT_FALSE(toad->gameIsSkip);
  tapTable(toad, 2);
  runFor(0.6);
  EXPECT_EQ(shown(toad), "0010") << "play goes on";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(Toad, TheSkipTurnsEveryTurntableHomeThenEndsAsASolveDoesAsSkipped) {
  GoldenToad* toad = open({3, 0, 5, 8});
  // A draw of 8 on six flowers is one full turn and two more steps, so the last turntable shows 2.
  EXPECT_EQ(shown(toad), "3052");
  SaveManager::currentData.FinishTask(3663);
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  // No start report is among these lines, as no turntable was tapped; it comes later in the
  // ending, ahead of the skip's finish report.
  EXPECT_EQ(endLines(), (Lines{"Play_EffectSound \"Minigame-Rovolve_Bagua\"", "ShowAnimationMask true"}));
  runFor(0.6);
  EXPECT_EQ(shown(toad), "0000");
  // A second skip during the ending must not start another one, hence the single finish and the
  // single leave checked below.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);  // refused while the ending is pending: no draw
  runFor(9);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_GoldenToad", "ndo_finishminigame_skip Game_GoldenToad"}));
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(dice.remaining(), 0u);
  // Four draws are those of the opening; an accepted reset would have asked for four more.
  EXPECT_EQ(dice.requests().size(), 4u);
}

TEST_F(Toad, TheResetTurnsEachTurntableAFurtherDrawnStepsAndClearsBothFlags) {
  GoldenToad* toad = open({1, 2, 0, 0});
  // The tap moves the last turntable to 1 and sets the playing flag, so the reset has a flag to
  // clear and a position that was not drawn.
  tapTable(toad, 3);
  runFor(0.6);
  ASSERT_TRUE(toad->gameIsPlaying);
  dice.queueInts({0, 9, 4, 5});
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  // The draws add to where each turntable stands: 1 + 0 = 1, 2 + 9 = 11 leaves 5, 0 + 4 = 4, and 1
  // + 5 = 6 leaves 0.
  EXPECT_EQ(shown(toad), "1540") << "from 1 2 0 1, at once";
  EXPECT_FALSE(toad->gameIsPlaying);
  EXPECT_EQ(dice.requests().size(), 8u);
  leave();
  enter<GoldenToad>(kToad);
  EXPECT_EQ(shown(toad), "1540") << "shown again, even with autoReset 1, nothing moves";
  EXPECT_FALSE(toad->finish->enabled());
}

TEST_F(Toad, ABrokenTemplateIsNamedAndTheToadIgnoresEveryTap) {
  nlohmann::json bare = sampleTemplate("GoldenToad", "BareTurntable");
  ASSERT_FALSE(bare.is_null());
  // The loops empty the flower list of the second turntable only. Without flowers it has no step
  // angle to turn by, and that one fault must stop the whole toad.
  for (nlohmann::json& child : bare["children"])
    if (child["name"] == "zhuanpan")
      for (nlohmann::json& part : child["children"][1]["children"])
        if (part["name"] == "hua") part["children"] = nlohmann::json::array();
  addTemplate("BareTurntable", bare.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(3663);
  GoldenToad* toad = open({}, "BareTurntable");
  ASSERT_NE(toad, nullptr);
  EXPECT_TRUE(recorder.logged("BareTurntable template, \"zhuanpan/t1\": no flowers under \"hua\"; the puzzle ignores input"));
  EXPECT_TRUE(toad->inert());
  // The template is checked before the start is drawn, so a refused toad asks for no numbers.
  EXPECT_TRUE(dice.requests().empty());
  expectIgnoresInput(*toad->turntableList[0].go, 10);
}

}  // namespace
