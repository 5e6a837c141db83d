// The cushion stacks: the start layout's draw and the taps as tables, then the stacks from their
// sample template, opened as the story opens them (on a scripted draw) and played through the
// pointer: the moves, their sound and the check, the full stack, the finish and the leave a second
// later, the missing clue, the reset's toast and layout, the skip, the pictures and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "puzzles/arrangement/GameCattailHassock.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Rules = CattailHassockRules;
using Layout = Rules::Layout;
using Tap = Rules::Tap;

// Picks that draw A = 1,0,3,2,2; B = C = 1,0,3,2; D = 1,0,3: one move from the solution.
const std::initializer_list<int> kNearPicks{0, 7, 3, 3, 0, 4, 2, 0, 2, 1, 0, 0};
const Layout kNearLayout{{{1, 0, 3, 2, 2}, {1, 0, 3, 2}, {1, 0, 3, 2}, {1, 0, 3}}};

// Each stack starts with a fixed kind 1, and the rest come from a pool of four 0s, four 2s and
// four 3s in that order. A pick is an index into what is left, and the gap closes after it: twelve
// picks of 0 empty the pool from the front, so A takes the 0s, B three 2s, C the last 2 and two
// 3s, and D the last two 3s.
TEST(CattailHassockRules, TheDrawTakesTwelveKindsOutOfThePoolIntoStacksOfFiveFourFourAndThree) {
  struct Case {
    std::vector<int> picks;
    Layout layout;
  };
  const Case cases[] = {
      {kNearPicks, kNearLayout},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {{{1, 0, 0, 0, 0}, {1, 2, 2, 2}, {1, 2, 3, 3}, {1, 3, 3}}}},
      {{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {{{1, 3, 3, 3, 3}, {1, 2, 2, 2}, {1, 2, 0, 0}, {1, 0, 0}}}},
      {{4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0}, {{{1, 2, 2, 2, 2}, {1, 3, 3, 3}, {1, 3, 0, 0}, {1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    test::ScriptedRandom dice;
    for (int pick : c.picks) dice.queueInt(pick);
    EXPECT_EQ(Rules::Radum(dice), c.layout);
    std::vector<test::RandomRequest> asked;
    // The range shrinks by one with each cushion taken, from 12 choices down to 1, so even the
    // last cushion, with no choice left, uses up a pick.
    for (int left = 12; left > 0; --left) asked.push_back(test::intRange(0, left));
    EXPECT_EQ(dice.requests(), asked);
  }
}

// In the table, stacks 0 to 3 are A to D and each list runs from the bottom up. Moving A's top 2
// onto D turns 1, 0, 3 into 1, 0, 3, 2 and leaves A with the same four, which solves it.
TEST(CattailHassockRules, ATapSelectsTheSecondMovesTheTopCushionAndAFullStackKeepsTheSelection) {
  struct Case {
    const char* what;
    Layout layout;
    std::vector<size_t> taps;
    // One result per tap, in the order of the taps.
    std::vector<Tap> kinds;
    Layout after;
    // The stack still selected after the last tap, or -1 for none. A refusal by a full stack keeps
    // it, a move clears it.
    int target;
    bool matches;
  };
  const Layout solved{{{1, 0, 3, 2}, {1, 0, 3, 2}, {1, 0, 3, 2}, {1, 0, 3, 2}}};
  const Case cases[] = {
      {"select", kNearLayout, {0}, {Tap::Select}, kNearLayout, 0, false},
      {"the same stack twice", kNearLayout, {0, 0}, {Tap::Select, Tap::Deselect}, kNearLayout, -1, false},
      {"A onto D solves", kNearLayout, {0, 3}, {Tap::Select, Tap::Move}, solved, -1, true},
      {"A onto B", kNearLayout, {0, 1}, {Tap::Select, Tap::Move}, {{{1, 0, 3, 2}, {1, 0, 3, 2, 2}, {1, 0, 3, 2}, {1, 0, 3}}}, -1,
       false},
      {"onto a stack of five", kNearLayout, {3, 0}, {Tap::Select, Tap::Full}, kNearLayout, 3, false},
      {"the full stack, then another", kNearLayout, {3, 0, 2}, {Tap::Select, Tap::Full, Tap::Move},
       {{{1, 0, 3, 2, 2}, {1, 0, 3, 2}, {1, 0, 3, 2, 3}, {1, 0}}}, -1, false},
      {"from an empty stack nothing moves", {{{1, 0, 3, 2}, {1, 0, 3, 2, 3}, {1, 0, 3, 2, 0}, {}}}, {3, 0},
       {Tap::Select, Tap::Move}, {{{1, 0, 3, 2}, {1, 0, 3, 2, 3}, {1, 0, 3, 2, 0}, {}}}, -1, false},
      {"a fifth cushion above a solved stack is no solution", {{{1, 0, 3, 2, 2}, {1, 0, 3}, {1, 0, 3, 2}, {1, 0, 3, 2}}}, {}, {},
       {{{1, 0, 3, 2, 2}, {1, 0, 3}, {1, 0, 3, 2}, {1, 0, 3, 2}}}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rules rules;
    // chList is the live layout and typeList the one Reset rebuilds from, so both are set for the
    // reset at the end of the loop to return to the case's own start.
    rules.typeList = rules.chList = c.layout;
    std::vector<Tap> kinds;
    for (size_t s : c.taps) kinds.push_back(rules.OnTap(s));
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(rules.chList, c.after);
    EXPECT_EQ(rules.target, c.target);
    // An exact match is needed: four right cushions with a fifth on top do not count. The case
    // with no taps checks this on its starting layout.
    EXPECT_EQ(rules.Matches(), c.matches);
    rules.Reset();
    EXPECT_EQ(rules.chList, c.layout);
  }
}

constexpr int kCushions = 30802;
// Task 3683 is the clue the check asks for, and 3684 is recorded when the puzzle is finished.
const char* const kRow =
    R"([{"index":30802,"skip":1,"reset":1,"autoReset":0,"needTask":"3683","finishTask":"3684","finishTip":"","take":"","give":""}])";

class GameCattailHassockPuzzle : public test::PuzzleTestEnv {
 protected:
  GameCattailHassock* open(const std::string& templateName = "GameCattailHassock") {
    // The text of the reset's toast, looked up under 20097. A test that wants the toast missing
    // opens the room itself instead of calling open.
    table("language", R"([{"index":20097,"cn":"蒲团回到了原处。"}])");
    openRoom({{kCushions, templateName}}, kRow);
    loadSamplePictures(GameCattailHassock::spriteDir);
    return enterDrawn(kCushions);
  }
  // Enters the puzzle with the scripted dice as the logic random source while its panel is made.
  GameCattailHassock* enterDrawn(int sceneId) {
    // The layout is drawn while the panel is made, so the dice have to be in place before enter.
    // The scope ends with this function, and the logic random source is then no longer the
    // scripted one.
    engine::ScopedLogicRandom use(dice);
    return enter<GameCattailHassock>(sceneId);
  }
  void tapStack(GameCattailHassock* cushions, size_t stack) {
    tapOn(*cushions->btnList.at(stack)->gameObject());
    // A frame passes after every tap, so two calls in a row count as two separate taps.
    tick();
  }
  static engine::GameObject* slot(GameCattailHassock* cushions, size_t stack, size_t j) {
    // Slot 0 is the bottom of its stack, matching the order of the lists in chList.
    return cushions->game->child(stack)->child(j);
  }
  // The kinds shown, stack by stack from the bottom, by their pictures ("-" for a slot without one),
  // with "*" after the slot whose highlight shows.
  static std::string shown(GameCattailHassock* cushions) {
    std::string out;
    for (size_t s = 0; s < 4; ++s) {
      // The space is written even when a stack has no cushions, so an empty last stack leaves a
      // trailing space in the result.
      if (s) out += ' ';
      for (size_t j = 0; j < 5; ++j) {
        engine::GameObject* cushion = slot(cushions, s, j);
        // Hidden slots are skipped altogether, so the length of a group is the number of cushions
        // shown. A slot that is active but has no picture still counts, as "-".
        if (!cushion->activeSelf()) continue;
        const engine::Image* image = cushion->getComponent<engine::Image>();
        // The kind is read back from the picture's name, a number counted from kFirstPicture, so
        // the text reports what the player would see and not what the rules hold.
        out += image->enabled() && image->sprite ? std::to_string(std::stoi(image->sprite->name()) - GameCattailHassock::kFirstPicture)
                                                 : "-";
        if (cushion->child(0)->activeSelf()) out += '*';
      }
    }
    return out;
  }
  Lines finishLines() {
    // The mask and the two leave events are included so that they would show up in the comparison
    // if they came when they should not.
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::Save_Data, CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene,
                        CustomType::Refresh_ReturnButton});
  }

  test::ScriptedRandom dice;

  // Queued before each test, enough for a single entry. A test that enters more than one puzzle
  // has to queue further picks.
  void SetUp() override { dice.queueInts(kNearPicks); }
};

TEST_F(GameCattailHassockPuzzle, EachSlotShowsItsKindsPictureAtItsWidthAndEmptySlotsAreHidden) {
  GameCattailHassock* cushions = open();
  ASSERT_NE(cushions, nullptr);
  ASSERT_FALSE(cushions->inert());
  EXPECT_EQ(dice.remaining(), 0u) << "the layout is drawn when the panel is made";
  EXPECT_EQ(shown(cushions), "10322 1032 1032 103");
  // Indexed by kind, not by slot: kind 0 is the widest at 300 and kind 3 the narrowest at 150.
  const float widths[] = {300, 250, 200, 150};
  for (size_t s = 0; s < 4; ++s)
    for (size_t j = 0; j < cushions->rules.chList[s].size(); ++j) {
      const int kind = cushions->rules.chList[s][j];
      EXPECT_EQ(slot(cushions, s, j)->rectSize(), (engine::Vec2{widths[kind], 65})) << s << "/" << j;
      // The highlight is child 0 of the slot and has to follow the width of its cushion, or its
      // outline would not fit.
      EXPECT_EQ(slot(cushions, s, j)->child(0)->rectSize(), (engine::Vec2{widths[kind], 65})) << s << "/" << j;
    }
}

TEST_F(GameCattailHassockPuzzle, TheSolvingMoveWithTheClueFinishesAtOnceAndLeavesASecondLater) {
  GameCattailHassock* cushions = open();
  SaveManager::currentData.FinishTask(3683);
  tapStack(cushions, 0);
  EXPECT_EQ(shown(cushions), "10322* 1032 1032 103");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u) << "a selection is silent";
  tapStack(cushions, 3);
  EXPECT_EQ(shown(cushions), "1032 1032 1032 1032");
  EXPECT_TRUE(cushions->isWin);
  // The start and the finish both come from this one move, since the first check is also the
  // winning one. The sound comes ahead of both, so it is played before the check.
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Minigame-change_putuan\"", "analytics ndo_startminigame Game_CattailHassock",
                                  "analytics ndo_finishminigame Game_CattailHassock", "Finish_Tasks [3684]",
                                  "Finish_MiniGame 30802", "Save_Data true false"}))
      << "no mask; the leave comes later";
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  // Nothing has left after 0.9 seconds, and the scene is gone after a further 0.15, which pins the
  // delay to about one second.
  runFor(0.9);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
  runFor(0.15);
  EXPECT_EQ(puzzleLines({CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}),
            (Lines{"analytics ndo_startminigame Game_CattailHassock", "analytics ndo_finishminigame Game_CattailHassock",
                   "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(cushions->gameObject()->activeInHierarchy());
}

TEST_F(GameCattailHassockPuzzle, AMoveOntoAFullStackIsRefusedAndKeepsTheSelectionAndATapOnTheSelectedStackClearsIt) {
  GameCattailHassock* cushions = open();
  SaveManager::currentData.FinishTask(3683);
  tapStack(cushions, 0);
  // A's top 2 lands on B, giving B the five cushions that the refusal below depends on.
  tapStack(cushions, 1);
  EXPECT_EQ(shown(cushions), "1032 10322 1032 103");
  EXPECT_FALSE(cushions->isWin);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_CattailHassock"})) << "the first move reports the start";
  recorder.clear();
  tapStack(cushions, 2);
  tapStack(cushions, 1);  // five already
  EXPECT_TRUE(recorder.logged("放满了！"));
  EXPECT_EQ(shown(cushions), "1032 10322 1032* 103") << "nothing moved; the selection stays";
  // C is still selected after the refusal, so this tap clears it instead of starting a new move.
  tapStack(cushions, 2);
  EXPECT_EQ(shown(cushions), "1032 10322 1032 103");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(cushions->rules.target, -1);
}

TEST_F(GameCattailHassockPuzzle, AMoveFromAnEmptyStackOnlyPlaysTheSoundAndChecks) {
  GameCattailHassock* cushions = open();
  // Changes only the live layout, and the slots follow when the move below redraws them. Stack D
  // is left empty so that it can be selected with nothing to give.
  cushions->rules.chList = {{{1, 0, 3, 2}, {1, 0, 3, 2, 3}, {1, 0, 3, 2, 0}, {}}};
  tapStack(cushions, 3);
  tapStack(cushions, 0);
  EXPECT_EQ(shown(cushions), "1032 10323 10320 ");
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Minigame-change_putuan\"", "analytics ndo_startminigame Game_CattailHassock"}));
}

TEST_F(GameCattailHassockPuzzle, TheSolvedLayoutWithTheClueMissingToastsClearsTheFlagsAndTheStacksStay) {
  GameCattailHassock* cushions = open();
  tapStack(cushions, 0);
  tapStack(cushions, 3);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(shown(cushions), "1032 1032 1032 1032");
  EXPECT_FALSE(cushions->isWin);
  EXPECT_FALSE(cushions->gameIsPlaying);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // the clue found: a cushion off and back
  SaveManager::currentData.FinishTask(3683);
  // B's top 2 goes onto A, which breaks the solution, and the next pair of taps brings it back.
  // Only that second move can win.
  tapStack(cushions, 1);
  tapStack(cushions, 0);
  EXPECT_FALSE(cushions->isWin);
  tapStack(cushions, 0);
  tapStack(cushions, 1);
  EXPECT_TRUE(cushions->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  // The failed check cleared the playing flag, so the next move reports a second start. The move
  // after it does not report a third.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_CattailHassock", "ndo_startminigame Game_CattailHassock",
                                         "ndo_finishminigame Game_CattailHassock"}));
}

TEST_F(GameCattailHassockPuzzle, AResetShowsItsToastAndRebuildsTheLayoutDrawnAtTheStartWithoutANewDraw) {
  GameCattailHassock* cushions = open();
  tapStack(cushions, 0);
  tapStack(cushions, 1);
  // Leaves stack D selected, so the reset has a selection and a highlight to clear as well as a
  // moved cushion to put back.
  tapStack(cushions, 3);
  ASSERT_EQ(shown(cushions), "1032 10322 1032 103*");
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 蒲团回到了原处。"}));
  EXPECT_EQ(shown(cushions), "10322 1032 1032 103") << "the selection and its highlight are gone too";
  EXPECT_EQ(cushions->rules.target, -1);
  EXPECT_FALSE(cushions->gameIsPlaying);
  // All twelve requests date from the entry: the reset reuses the layout stored at that time.
  EXPECT_EQ(dice.requests().size(), 12u) << "no new draw";
}

TEST_F(GameCattailHassockPuzzle, AResetWithoutItsTextLogsAndStillRebuildsTheLayout) {
  // Opened without the language table that open would add, so the reset finds no text for its
  // toast.
  openRoom({{kCushions, "GameCattailHassock"}}, kRow);
  loadSamplePictures(GameCattailHassock::spriteDir);
  GameCattailHassock* cushions = enterDrawn(kCushions);
  tapStack(cushions, 0);
  tapStack(cushions, 1);
  tapGameButton("btnReset");
  EXPECT_TRUE(recorder.logged("未正确配置index20097: the reset shows no toast"));
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_EQ(cushions->rules.chList, kNearLayout);
}

TEST_F(GameCattailHassockPuzzle, TheSkipBuildsTheSolvedLayoutAndFinishesAsSkippedOrWithTheClueMissingOnlyToasts) {
  GameCattailHassock* cushions = open();
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the button asks the clue first; the puzzle checks it too
  EXPECT_EQ(shown(cushions), "1032 1032 1032 1032");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(cushions->gameIsSkip);
  EXPECT_FALSE(cushions->isWin);
  // Puts the drawn layout back, so the skip by the button starts from an unsolved arrangement
  // again.
  tapGameButton("btnReset");
  SaveManager::currentData.FinishTask(3683);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(cushions), "1032 1032 1032 1032");
  // Long enough for the delayed leave, so its two events belong to the list below. No move sound
  // is in it, since a skip builds the layout without moving cushions.
  runFor(1.05);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_CattailHassock",
                                  "analytics ndo_finishminigame_skip Game_CattailHassock", "Finish_Tasks [3684]",
                                  "Finish_MiniGame 30802", "Save_Data true false", "InActive_Near_Scene",
                                  "Refresh_ReturnButton"}));
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(shown(cushions), "1032 1032 1032 1032") << "after the win a reset changes nothing";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(GameCattailHassockPuzzle, AMissingPictureLeavesItsCushionsEmpty) {
  std::vector<std::pair<std::string, std::string>> some;
  // Packs every sample picture except 60358, the one for kind 3. All kind 3 cushions then show as
  // "-", while their slots stay active and the other kinds keep their pictures.
  for (const auto& [name, bytes] : test::sampleFiles("sprites/chapter1/screens/603", ".png"))
    if (name != "60358") some.emplace_back("sprites/chapter1/screens/603/" + name + ".png", bytes);
  openRoom({{kCushions, "GameCattailHassock"}}, kRow);
  test::addArchive("sprites/chapter1/screens/603", some);
  GameCattailHassock* cushions = enterDrawn(kCushions);
  EXPECT_TRUE(recorder.logged("picture 60358 is missing from Chapter1/screens/603; its image stays empty"));
  EXPECT_EQ(shown(cushions), "10-22 10-2 10-2 10-");
}

TEST_F(GameCattailHassockPuzzle, ATemplateWithoutFourStacksOfFiveSlotsIsNamedAndTheStacksStayInert) {
  nlohmann::json five = sampleTemplate("GameCattailHassock", "FiveStacks");
  nlohmann::json& stacks = five["children"][2]["children"];
  ASSERT_EQ(stacks.size(), 4u);
  // A copy of the first stack makes five. The number of stacks has to be exactly four, so one too
  // many is refused just like one too few.
  stacks.push_back(stacks[0]);
  stacks.back()["name"] = "stack4";
  addTemplate("FiveStacks", five.dump());
  nlohmann::json low = sampleTemplate("GameCattailHassock", "LowStack");
  nlohmann::json& slots = low["children"][2]["children"][1]["children"];
  // Takes the fifth slot from stack 1 only. A single stack that cannot hold five cushions is
  // enough to make the whole puzzle inert.
  slots.erase(slots.begin() + 4);
  addTemplate("LowStack", low.dump());
  installTemplates();
  // Adds a second set of picks for the second entry. With the twelve from SetUp that makes 24, and
  // all of them are still queued at the end because neither puzzle gets as far as drawing.
  dice.queueInts(kNearPicks);
  SaveManager::currentData.FinishTask(3683);
  openRoom({{kCushions, "FiveStacks"}, {30803, "LowStack"}},
           R"([{"index":30802,"skip":1,"needTask":"","finishTask":"3684"},{"index":30803,"skip":1,"needTask":"","finishTask":"3686"}])");
  GameCattailHassock* cushions = enterDrawn(kCushions);
  ASSERT_NE(cushions, nullptr);
  EXPECT_TRUE(recorder.logged("FiveStacks template, game: four stacks are needed, not 5; the puzzle ignores input"));
  EXPECT_TRUE(cushions->inert());
  expectIgnoresInput(*cushions->btnList[0]->gameObject(), 0.2);
  // The first puzzle is left before the second is entered, as both stand in the same room.
  leave();
  GameCattailHassock* lowStacks = enterDrawn(30803);
  EXPECT_TRUE(recorder.logged("LowStack template, game/stack1: at least five slots are needed, not 4"));
  EXPECT_TRUE(lowStacks->inert());
  EXPECT_EQ(dice.remaining(), 24u) << "an inert puzzle draws nothing";
}

}  // namespace
