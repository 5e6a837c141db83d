// The flowerpot's pattern: its rules as a table (the tap and its wrap, the pattern, the random
// start), then the pot from its sample template with a scripted start drawn at the first frame,
// opened as the story opens it and played through the pointer: the tap sound, the start report, the
// finish at the solve and story function 1103 with the table a second later, the clue gate, a start
// already solved, the reset's new start, the skip, and what a broken template does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/platform/random.h"
#include "puzzles/locks/Flowerpot.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using States = std::array<int, 10>;

// Taps per spot from all empty to the pattern.
const std::array<int, 10> kTapsToPattern{0, 1, 2, 2, 0, 2, 0, 1, 2, 1};

TEST(FlowerpotRules, ATapStepsOneSpotNothingIsFollowedByTheFirstMarkAndOnlyThePatternMatches) {
  struct Case {
    States start;
    std::array<int, 10> taps;
    States states;
    bool matches;
  };
  // 2 stands for an empty spot, 0 for the first mark and 1 for the second. A tap goes 2, 0, 1 and
  // back to 2.
  const States empty{2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  const Case cases[] = {
      {empty, {}, empty, false},
      {empty, kTapsToPattern, FlowerpotRules::winList, true},
      {empty, {0, 1, 2, 2, 0, 2, 0, 1, 2, 0}, {2, 0, 1, 1, 2, 1, 2, 0, 1, 2}, false},
      {empty, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},  // nothing -> the first mark
      {empty, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, empty, false},                          // three taps come round
      {FlowerpotRules::winList, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, FlowerpotRules::winList, true},
  };
  for (const Case& c : cases) {
    FlowerpotRules rules;
    // Each case writes its start straight into the rules, so the random draw plays no part in the
    // table.
    rules.numList = c.start;
    for (size_t spot = 0; spot < 10; ++spot)
      for (int i = 0; i < c.taps[spot]; ++i) rules.Tap(spot);
    EXPECT_EQ(rules.numList, c.states);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  FlowerpotRules rules;
  // 7 is chosen so that a plain step shows up: (7 + 1) % 3 would be 2, but an empty spot must go
  // to 0.
  rules.numList[0] = 7;  // out of range counts as nothing
  rules.Tap(0);
  EXPECT_EQ(rules.numList[0], 0);
  test::ScriptedRandom dice;
  // One draw a spot, taken in spot order, as the equal lists and the ten equal requests show. The
  // drawn start is not compared with the pattern here.
  dice.queueInts({0, 1, 2, 0, 1, 2, 0, 1, 2, 0});
  rules.Draw(dice);
  EXPECT_EQ(rules.numList, (States{0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>(10, test::intRange(0, 3))));
}

constexpr int kPot = 30506;
// The same number as needTask in the row below; finishing it opens the gate.
constexpr int kClue = 3652;
const char* const kRow =
    R"([{"index":30506,"skip":1,"reset":1,"autoReset":0,"needTask":"3652","finishTask":"3658","finishTip":"","take":"","give":""}])";

class Pot : public test::PuzzleTestEnv {
 protected:
  Pot() : useDice_(dice) {}

  Flowerpot* open(std::initializer_list<int> start = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}) {
    // Queued before the room is opened because the pot draws its start at the first frame. A start
    // needs ten values, one for each spot.
    dice.queueInts(start);
    // story function 1103: a task, so its chain ends on its own
    table("SI-Function", R"([{"index":1103,"function":105,"para1":"3659","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kPot, "Flowerpot"}}, kRow);
    return enter<Flowerpot>(kPot);
  }
  // A tap takes effect at once, so a single frame between taps is enough and there is no animation
  // to wait for. The at() throws if the template gives fewer spots than asked for.
  void tap(Flowerpot* pot, size_t spot, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*pot->buttonsList.at(spot)->gameObject());
      tick();
    }
  }
  // Plays the spots from 0 to 9, so with kTapsToPattern the pattern is completed by the single tap
  // on spot 9.
  void play(Flowerpot* pot, const std::array<int, 10>& taps) {
    for (size_t spot = 0; spot < 10; ++spot) tap(pot, spot, taps[spot]);
  }
  // What each spot shows: its mark 0 or 1, "-" for nothing ("?" for both).
  static std::string shown(Flowerpot* pot) {
    std::string out;
    for (const auto& button : pot->buttonsList) {
      const engine::GameObject* go = button->gameObject();
      const bool first = go->child(0)->activeSelf(), second = go->child(1)->activeSelf();
      out += first && second ? '?' : first ? '0' : second ? '1' : '-';
    }
    return out;
  }
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Finish_Func,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }

  test::ScriptedRandom dice;

 private:
  // Must stay declared after dice: members are built in order of declaration and destroyed in
  // reverse, so the dice exist for as long as this refers to them.
  engine::ScopedLogicRandom useDice_;
};

TEST_F(Pot, ThePatternWithTheClueFinishesAtOnceAndASecondLaterRunsItsStoryFunctionAndShowsTheTable) {
  Flowerpot* pot = open();
  ASSERT_NE(pot, nullptr);
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>(10, test::intRange(0, 3))));
  EXPECT_EQ(shown(pot), "----------");
  EXPECT_FALSE(pot->table->activeSelf());
  SaveManager::currentData.FinishTask(kClue);
  tap(pot, 1);
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Minigame-nail\"", "analytics ndo_startminigame Game_Flowerpot"}));
  // Spot 1 has had its tap already, and spot 9 is held back so that its tap alone solves the pot
  // after the recorder is cleared.
  std::array<int, 10> rest = kTapsToPattern;
  rest[1] = 0;
  rest[9] = 0;
  play(pot, rest);
  recorder.clear();
  tap(pot, 9);
  EXPECT_EQ(shown(pot), "-011-1-010");
  EXPECT_TRUE(pot->isWin);
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  // The one sound is that of the last tap; the win adds none of its own.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_finishminigame Game_Flowerpot", "Finish_Tasks [3658]",
                                  "Finish_MiniGame 30506", "Save_Data true false"}));
  // The finish is already booked at the solve, but the table and story function 1103 wait. They
  // are absent just before the second is over and there just after it.
  runFor(0.9);
  EXPECT_FALSE(pot->table->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 0u);
  runFor(0.2);
  EXPECT_TRUE(pot->table->activeSelf());
  // The first four lines are those booked at the solve. The last three come from the story
  // function, which finishes task 3659, saves and reports its end.
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_finishminigame Game_Flowerpot", "Finish_Tasks [3658]", "Finish_MiniGame 30506",
                                  "Save_Data true false", "Finish_Tasks [3659]", "Save_Data true false", "Finish_Func 1103"}))
      << "the chain runs and ends on its own; the pot does not leave";
  EXPECT_TRUE(pot->gameObject()->activeInHierarchy());
  // after the win taps, resets and skips do nothing
  recorder.clear();
  tap(pot, 0);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  // Longer than the one-second wait, so a second finish started by the skip would have shown its
  // story function by now.
  runFor(1.5);
  EXPECT_EQ(shown(pot), "-011-1-010");
  EXPECT_TRUE(recorder.lines({CustomType::Play_EffectSound, CustomType::Finish_MiniGame, CustomType::Finish_Func}).empty());
}

TEST_F(Pot, OneTapShortOfThePatternDoesNothingAndAnEmptySpotTakesTheFirstMarkNext) {
  Flowerpot* pot = open();
  SaveManager::currentData.FinishTask(kClue);
  std::array<int, 10> taps = kTapsToPattern;
  // Leaves spot 9 empty where the pattern wants the first mark, the smallest possible miss.
  taps[9] = 0;
  play(pot, taps);
  EXPECT_EQ(shown(pot), "-011-1-01-");
  runFor(1.5);
  EXPECT_FALSE(pot->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.notes("toast").empty());
  tap(pot, 0);
  EXPECT_EQ(shown(pot), "0011-1-01-");
}

TEST_F(Pot, WithTheClueMissingThePatternToastsClearsBothFlagsAndTheSpotsStay) {
  Flowerpot* pot = open();
  // The clue's task was not finished, so the last tap completes the pattern and the gate turns it
  // down.
  play(pot, kTapsToPattern);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(pot->isWin);
  EXPECT_FALSE(pot->gameIsPlaying);
  EXPECT_EQ(shown(pot), "-011-1-010");
  runFor(1.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_FALSE(pot->table->activeSelf());
  recorder.clear();
  // The refusal cleared gameIsPlaying, so this tap counts as a new attempt and reports a start
  // again.
  tap(pot, 4);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Flowerpot"}));
}

TEST_F(Pot, AStartAlreadyOnThePatternDoesNothingUntilATap) {
  // These ten values are the pattern itself. The draw does not avoid it, and the match is tested
  // after a tap and not at the start.
  Flowerpot* pot = open({2, 0, 1, 1, 2, 1, 2, 0, 1, 0});
  SaveManager::currentData.FinishTask(kClue);
  runFor(1.5);
  EXPECT_FALSE(pot->isWin);
  EXPECT_TRUE(recorder.analytics().empty());
  // This tap takes spot 0 from empty to the first mark and so off the pattern. Two more would
  // bring it round again.
  tap(pot, 0);
  EXPECT_EQ(shown(pot), "0011-1-010");
  EXPECT_FALSE(pot->isWin);
}

TEST_F(Pot, AResetBeforeTheWinDrawsANewStartAndTheSkipShowsThePatternAndFinishesAsSkipped) {
  Flowerpot* pot = open();
  tap(pot, 3);
  // Queued before the button is tapped, because the reset draws its new start at once.
  dice.queueInts({0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
  tapGameButton("btnReset");
  EXPECT_EQ(shown(pot), "0000011111");
  EXPECT_FALSE(pot->gameIsPlaying);
  // A tap on the new start sends its start report before the recorder is cleared, so the skip's
  // list begins with the finish. It also leaves spot 0 on the second mark, which the skip must put
  // right.
  tap(pot, 0);
  SaveManager::currentData.FinishTask(kClue);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(pot), "-011-1-010");
  EXPECT_TRUE(pot->isWin);
  // Just past the second after which the story function runs, so the skip is shown to take the
  // same ending as a solve, apart from the report's name.
  runFor(1.1);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_finishminigame_skip Game_Flowerpot", "Finish_Tasks [3658]",
                                  "Finish_MiniGame 30506", "Save_Data true false", "Finish_Tasks [3659]",
                                  "Save_Data true false", "Finish_Func 1103"}));
  EXPECT_TRUE(pot->table->activeSelf());
  // The skip sets the marks directly and plays no tap sound for them.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

TEST_F(Pot, ABrokenTemplateIsNamedAndThePotIgnoresEveryTap) {
  nlohmann::json nine = sampleTemplate("Flowerpot", "NineSpots");
  // Drops the last entry of the button list and leaves nine; the spot's own object stays in the
  // template.
  nine["components"][1]["fields"]["buttonsList"].erase(9);
  addTemplate("NineSpots", nine.dump());
  nlohmann::json oneMark = sampleTemplate("Flowerpot", "OneMark");
  // Takes the second mark from the fourth spot, so the list still has ten buttons but the one at
  // index 3 has a single child.
  for (nlohmann::json& child : oneMark["children"])
    if (child["name"] == "pot") child["children"][3]["children"].erase(1);
  addTemplate("OneMark", oneMark.dump());
  installTemplates();
  // Both broken pots stand in one room, and each needs its own index and table row.
  openRoom({{kPot, "NineSpots"}, {30509, "OneMark"}},
           R"([{"index":30506,"skip":1,"reset":1,"needTask":"","finishTask":"3658"},
               {"index":30509,"skip":1,"reset":1,"needTask":"","finishTask":"3658"}])");
  // Spot 0 is whole in both copies, so a pot that was still live would react to it. 1.5 is longer
  // than the second a finish waits for its story function.
  expectBrokenTemplates({{kPot, "NineSpots template, buttonsList: ten spots are needed", "pot/spot0"},
                         {30509, "OneMark template, buttonsList[3]: a spot needs two children, its marks", "pot/spot0"}},
                        1.5);
  // No start was queued for this test. The template has to be checked before the first draw for
  // this to hold.
  EXPECT_TRUE(dice.requests().empty()) << "an inert pot draws nothing";
}

}  // namespace
