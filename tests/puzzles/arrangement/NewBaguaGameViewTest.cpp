// The two-stage trigram disc: its rules as tables (the stage-1 check, the scramble, the five star
// patterns), then the disc from its sample template, opened as the story opens it and played through
// the pointer and the game view: the stage-1 solve and its switch to the star chart, the clue gate of
// each stage, the stage-2 ending under row 244 whether or not the skip button read that row first,
// resets and skips per stage, a refused skip that must not mark a later win as skipped, panels made
// anew in stage 2 and when complete, and what a broken template, a bad saved pattern or a missing
// stage-2 row do.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/platform/random.h"
#include "puzzles/arrangement/NewBaguaGameView.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------- rules

TEST(BaguaRules, StageOneIsSolvedWhenPlacesZeroTwoFourAndSixHoldTheirOwnTiles) {
  // `location` is indexed by tile and holds places, not the other way round: {1, 0, ...} means
  // tile 0 stands on place 1. Only tiles 0, 2, 4 and 6 have to be at home, so the odd ones may
  // stand on any odd place. The highest index the check needs is 6, which is why a ring of seven
  // tiles is enough.
  struct Case {
    std::vector<int> location;  // by tile: the place it stands on
    bool solved;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, true},
      {{0, 3, 2, 7, 4, 1, 6, 5}, true},   // the odd places mixed
      {{1, 0, 2, 3, 4, 5, 6, 7}, false},  // tiles 0 and 1 exchanged
      {{0, 1, 2, 3, 6, 5, 4, 7}, false},  // two targets exchanged
      {{0, 1, 2, 3, 4, 5, 7, 6}, false},  // place 6 holds tile 7
      {{0, 1, 2, 3, 4, 5, 6}, true},      // seven tiles are enough
  };
  for (const Case& c : cases) {
    BaguaRules rules;
    rules.location = c.location;
    EXPECT_EQ(rules.StageOneSolved(), c.solved) << ::testing::PrintToString(c.location);
  }
}

// The first number is 6, so seven swaps follow. The pairs are 0-1, 2-3, then 3-3, which is thrown
// away and drawn again as 2-3, then 4-5, 4-5, 2-3, 2-3. The repeated pairs cancel out and only
// tiles 0 and 1 stay exchanged. That is 1 + 14 + 2 = 17 draws.
TEST(BaguaRules, TheScrambleSwapsOneMoreTimeThanDrawnAndRedrawsAPairOfOneTile) {
  test::ScriptedRandom dice;
  // 6: seven swaps; the third pair (3, 3) is drawn again
  dice.queueInts({6, 0, 1, 2, 3, 3, 3, 2, 3, 4, 5, 4, 5, 2, 3, 2, 3});
  BaguaRules rules;
  // Home(8) puts eight tiles on their own places. Scramble starts from whatever order it finds and
  // draws from that number of tiles, hence the range (0, 8) checked below.
  rules.Home(8);
  rules.Scramble(dice);
  EXPECT_EQ(rules.location, (std::vector<int>{1, 0, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(dice.remaining(), 0u);
  ASSERT_EQ(dice.requests().size(), 17u);
  EXPECT_EQ(dice.requests()[0], test::intRange(6, 15));
  for (size_t i = 1; i < dice.requests().size(); ++i) EXPECT_EQ(dice.requests()[i], test::intRange(0, 8));
}

// Being due and matching are separate answers. Lighting a star is due once the number lit reaches
// or passes the size of the pattern, so {1, 2, 3} for pattern 0 is due at three stars and fails
// because of the extra one. The order of lighting makes no difference: pattern 3 matches with 7
// before 5.
TEST(BaguaRules, EachPatternMatchesOnlyItsOwnStarsAndTheCheckIsDueWhenTheCountIsReached) {
  struct Case {
    int pattern;
    std::vector<size_t> stars;  // lit in this order
    bool due;                   // the last star brought the count to the pattern's
    bool matches;
  };
  const Case cases[] = {
      {0, {1, 2}, true, true},          {0, {2, 3}, true, false},          {0, {1, 2, 3}, true, false},
      {1, {2, 4, 5, 6, 7}, true, true}, {1, {2, 4, 5, 6, 0}, true, false}, {1, {7, 6, 5, 4, 2, 1}, true, false},
      {2, {4, 5, 6}, true, true},       {2, {4, 5, 7}, true, false},       {2, {6, 5, 4, 0}, true, false},
      {3, {7, 5}, true, true},          {3, {5, 6}, true, false},          {3, {5, 7, 1}, true, false},
      {4, {0, 1, 2, 3}, true, true},    {4, {0, 1, 2, 4}, true, false},    {4, {3, 2, 1, 0, 5}, true, false},
      {2, {4, 5}, false, false},  // not yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pattern " + std::to_string(c.pattern) + " stars " + ::testing::PrintToString(c.stars));
    BaguaRules rules;
    rules.game2Id = c.pattern;
    bool due = false;
    // Only the answer of the last toggle is kept, since that is the moment the disc would run its
    // check.
    for (size_t star : c.stars) due = rules.ToggleStar(star);
    EXPECT_EQ(due, c.due);
    EXPECT_EQ(rules.PatternMatches(), c.matches);
  }
  // putting a star out lowers the count and is never due; lighting it again is
  BaguaRules rules;
  // Pattern 2 needs stars 4, 5 and 6. The count goes 1, 2, back to 1 when star 5 is put out, 2
  // with star 6, and 3 when star 5 is lit again; only that last step is due.
  rules.game2Id = 2;
  rules.ToggleStar(4);
  rules.ToggleStar(5);
  EXPECT_FALSE(rules.ToggleStar(5));
  EXPECT_EQ(rules.litCount, 1);
  EXPECT_FALSE(rules.ToggleStar(6));
  EXPECT_TRUE(rules.ToggleStar(5));
  EXPECT_TRUE(rules.PatternMatches());
  rules.ClearStars();
  EXPECT_EQ(rules.litCount, 0);
  EXPECT_FALSE(rules.PatternMatches());
  // Patterns run from 0 to 4, so the first number on either side is refused.
  EXPECT_FALSE(BaguaRules::IsPattern(-1));
  EXPECT_FALSE(BaguaRules::IsPattern(5));
}

// ---------------------------------------------------------------- the disc

constexpr int kDisc = 30301;
// This has to stay equal to needTask of row 30301 below, since finishing it opens the stage-1
// gate.
constexpr int kClue = 3631;
constexpr int kDoor = 3636;
// Both rows finish task 3636, so only the index sent with Finish_MiniGame shows which of them was
// granted. The tasks they need differ, 3631 and 2137, so each stage can be shut or opened on its
// own.
const char* const kRows = R"([
  {"index":30301,"skip":1,"reset":1,"autoReset":0,"needTask":"3631","finishTask":"3636","finishTip":"","take":"","give":""},
  {"index":244,"skip":1,"reset":1,"autoReset":0,"needTask":"2137","finishTask":"3636","finishTip":"","take":"","give":""}])";
// 6, then the pairs of seven swaps: only tiles 0 and 1 end up exchanged
const std::initializer_list<int> kScramble = {6, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 2, 3, 2, 3};

// Fixture for the disc tests. Draws and save data are prepared first, then open() makes the panel,
// which takes its stage and pattern from the save or scrambles the ring. The helpers turn the
// state of the scene into short strings, one character per tile or star, that can be compared at a
// glance.
class Bagua : public test::PuzzleTestEnv {
 protected:
  // From here on the game's logic draws come from `dice`; a test that starts in stage 1 must queue
  // a complete scramble before open().
  Bagua() : useDice_(dice) {}

  // Winning stage 1 runs story function 1002, so its table is put in place before the room is
  // opened. The scramble happens in the first frame after entering, not while the panel is made,
  // so a test must not look at the ring before the tick.
  NewBaguaGameView* open(const char* rows = kRows, const std::string& templateName = "NewBaguaGameView") {
    // story function 1002: a task, so its chain ends on its own
    table("SI-Function", R"([{"index":1002,"function":105,"para1":"3635","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kDisc, templateName}}, rows);
    NewBaguaGameView* disc = enter<NewBaguaGameView>(kDisc);
    tick();  // the first frame: buttons bound, the ring scrambled in stage 1
    return disc;
  }
  // A save in stage 2 with the pattern drawn.
  static void saveInStageTwo(int pattern) {
    // Both values go together: the stage decides that the chart is shown, and the pattern decides
    // which one. The pattern is stored unchecked, which lets a test save one that is out of range.
    // Call this before open().
    SaveManager::currentData.baGuaGameType = BaGuaType::gameTwo;
    SaveManager::currentData.BaGuaGameTwoId = pattern;
  }
  void tapTile(NewBaguaGameView* disc, size_t tile) {
    // The index names the tile, not the place: after a swap, tile 0 is tapped wherever it now
    // stands. at() throws if there is no such tile.
    tapOn(*disc->outerItems().at(tile).go);
    tick();
  }
  void tapStar(NewBaguaGameView* disc, size_t star) {
    tapOn(*star_(disc, star));
    tick();
  }
  static engine::GameObject* star_(NewBaguaGameView* disc, size_t star) {
    // The stars are looked up by name under "game2/button", so this works without the disc
    // offering access to them. The callers use the result at once and need the path to exist.
    return disc->gameObject()->find("game2/button/star" + std::to_string(star));
  }
  // The place each tile stands on, read from the tiles' positions ("10234567": tiles 0 and 1 exchanged).
  static std::string standing(NewBaguaGameView* disc) {
    // The string is indexed by tile and its digits are places, the same way round as `location` in
    // the rules. A tile that is on no place, for example halfway through a move, reads '?'. The
    // positions are compared within 0.01 because they are floats.
    std::string out;
    for (const auto& item : disc->outerItems()) {
      const engine::Vec3 at = item.go->transform().localPosition;
      char place = '?';
      for (size_t p = 0; p < disc->places().size(); ++p)
        if (std::abs(disc->places()[p].pos.x - at.x) < 0.01f && std::abs(disc->places()[p].pos.y - at.y) < 0.01f)
          place = static_cast<char>('0' + p);
      out += place;
    }
    return out;
  }
  // The lights of the tiles of places 0, 2, 4 and 6, outer then inner ring ("11111111": all lit).
  static std::string lights(NewBaguaGameView* disc) {
    // Four characters for the outer ring come first, then four for the inner. The light is the
    // second child of a tile, and it counts as lit when its alpha is above one half.
    std::string out;
    for (const char* ring : {"GameCentent/outer", "GameCentent/inner"}) {
      engine::GameObject* tiles = disc->gameObject()->find(ring);
      for (int place : BaguaRules::targetList)
        out += tiles->child(static_cast<size_t>(place))->child(1)->getComponent<engine::CanvasGroup>()->alpha > 0.5f ? '1' : '0';
    }
    return out;
  }
  // Which marks of the pattern show ("00001110": stars 4, 5 and 6).
  static std::string marks(NewBaguaGameView* disc, int pattern) {
    // Each star carries one mark per pattern, and the mark of pattern p is child p + 1. activeSelf
    // looks at the mark alone, so the string can still be read after the chart around it has been
    // hidden.
    std::string out;
    for (size_t s = 0; s < BaguaRules::kStars; ++s)
      out += star_(disc, s)->child(static_cast<size_t>(pattern) + 1)->activeSelf() ? '1' : '0';
    return out;
  }
  // Takes hidden parents into account, unlike marks(). The path must exist, since the result of
  // find() is used without a check.
  bool shown(NewBaguaGameView* disc, const std::string& path) { return disc->gameObject()->find(path)->activeInHierarchy(); }
  void waitForTheMask() {
    // Taps do not get through while the mask is up. A failing ASSERT in here ends only this
    // helper, so the test that called it runs on with the failure already recorded.
    ASSERT_TRUE(runUntil([this] { return !root->animationMask.get()->activeSelf(); }, 10));
  }
  Lines played() {
    // Analytics reports and toasts appear among the requested events at the point where they
    // happened, so one list fixes the order of all of them.
    Lines out;
    for (const std::string& line :
         recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Task,
                         CustomType::Finish_Tip, CustomType::Finish_Tasks, CustomType::Finish_Func, CustomType::Finish_MiniGame,
                         CustomType::Save_Data, CustomType::Active_Reset, CustomType::Refresh_CheckButton,
                         CustomType::Active_Skip_False, CustomType::InActive_Near_Scene}))
      if (line != "Save_Data false false") out.push_back(line);  // the hint view's free-time timer
    return out;
  }

  test::ScriptedRandom dice;

 private:
  // Built after `dice` and destroyed before it, so the installed source does not outlive the
  // generator it refers to.
  engine::ScopedLogicRandom useDice_;
};

TEST_F(Bagua, SolvingStageOneLightsTheTilesAndTurnsTheDiscIntoTheStarChartUnderRow244) {
  // The scramble uses the first fifteen numbers: 6 for seven swaps, then seven pairs in which 2-3
  // and 4-5 cancel out and 0-1 remains. The sixteenth, 2, is drawn at the switch and picks the
  // pattern.
  dice.queueInts(kScramble).queueInt(2);  // the scramble, then the pattern
  SaveManager::currentData.FinishTask(kClue);
  NewBaguaGameView* disc = open();
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(standing(disc), "10234567");
  EXPECT_EQ(lights(disc), "00000000");
  tapTile(disc, 0);
  EXPECT_EQ(disc->target(), std::optional<size_t>(0));
  // The second tap exchanges the two tiles and checks the ring in the same frame, so the lights
  // and the start report can be tested without running any time. A mere selection reports nothing.
  tapTile(disc, 1);
  EXPECT_EQ(standing(disc), "01234567");
  EXPECT_EQ(lights(disc), "11111111");
  EXPECT_EQ(played(), (Lines{"Play_EffectSound \"Minigame-Click_Bagua\"", "Play_EffectSound \"Minigame-Bagua_change\"",
                             "analytics ndo_startminigame Game_BaguaStep1", "ShowAnimationMask true"}));
  recorder.clear();
  runFor(0.55);
  EXPECT_FALSE(shown(disc, "lightContent")) << "the lights show with the chart, at 1 s";
  // This brings the total to 1.15 s, past the switch to the chart at 1 s.
  runFor(0.6);
  EXPECT_EQ(played(), (Lines{"analytics ndo_finishminigame Game_BaguaStep1", "Play_EffectSound \"cloth\"", "Finish_Task 2013",
                             "Finish_Tip 18", "Finish_Tasks [3635]", "Save_Data true false", "Save_Data true false",
                             "Finish_Func 1002"}))
      << "the report, the sound, the task and hint, story function 1002 (its first step at once), the puzzle's "
         "save, then the end of the chain";
  EXPECT_TRUE(recorder.logged("游戏第一阶段成功！"));
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameTwo);
  EXPECT_EQ(SaveManager::currentData.BaGuaGameTwoId, 2);
  // Five patterns, with the upper bound excluded. Being the last request, it also shows that the
  // pattern is drawn at the switch and not at the opening.
  EXPECT_EQ(dice.requests().back(), test::intRange(0, 5));
  EXPECT_TRUE(shown(disc, "lightContent/outerGlow/glow0"));
  EXPECT_TRUE(shown(disc, "game2/line/line2"));
  EXPECT_FALSE(shown(disc, "game2/line/line1"));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "stage 1 grants nothing of the row";
  // stage 2 runs under row 244
  ASSERT_TRUE(disc->miniGameData);
  // From the switch on, the panel works with row 244, so the clue, the skip button and the final
  // grants belong to that row.
  EXPECT_EQ(disc->miniGameData->index, NewBaguaGameView::kStageTwoRow);
  waitForTheMask();
  // tiles take no taps any more; the stars of this panel's stage 2 end it under row 244
  recorder.clear();
  // A tile would play its click sound if it still took taps; no sound recorded means the ring no
  // longer listens.
  tapTile(disc, 2);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  SaveManager::currentData.FinishTask(NewBaguaGameView::kStarClue);
  for (size_t star : {4, 5, 6}) tapStar(disc, star);
  // The ending runs for 6 s after the right star before anything is granted, so a shorter run
  // would find no Finish_MiniGame.
  runFor(6.1);
  EXPECT_EQ(recorder.lines({CustomType::Finish_MiniGame}),
            (Lines{"analytics ndo_startminigame Game_BaguaStep2", "Finish_MiniGame 244",
                   "analytics ndo_finishminigame Game_BaguaStep2"}));
}

// A solved ring is not enough: without task 3631 the check ends in a toast, the lights stay off
// and stage 1 goes on. Finishing the task later does not check the ring again, so another swap
// that keeps it solved is needed.
TEST_F(Bagua, ATapOnTheSelectedTileOnlyDeselectsItAndAMissingClueLeavesTheSolvedRingDark) {
  dice.queueInts(kScramble).queueInt(0);
  NewBaguaGameView* disc = open();
  tapTile(disc, 3);
  tapTile(disc, 3);
  EXPECT_FALSE(disc->target());
  EXPECT_EQ(played(), (Lines{"Play_EffectSound \"Minigame-Click_Bagua\""})) << "no sound, no check, no start report";
  // The selected tile differs in scale, so a scale of 1 shows that the second tap really took the
  // selection back.
  EXPECT_EQ(disc->outerItems()[3].go->transform().localScale.x, 1.0f);
  recorder.clear();
  tapTile(disc, 1);
  tapTile(disc, 0);  // solved, the clue missing
  EXPECT_EQ(standing(disc), "01234567");
  EXPECT_EQ(lights(disc), "00000000");
  // The start is reported with the first check even though the clue stops the solve. The attempt
  // has therefore begun, and the later successful check does not report a second start.
  EXPECT_EQ(played(), (Lines{"Play_EffectSound \"Minigame-Click_Bagua\"", "Play_EffectSound \"Minigame-Bagua_change\"",
                             "analytics ndo_startminigame Game_BaguaStep1", "toast 还缺少线索"}));
  // the clue found, a swap of two odd places keeps the ring solved and checks again
  SaveManager::currentData.FinishTask(kClue);
  recorder.clear();
  tapTile(disc, 1);
  // Tiles 1 and 3 change places, giving "03214567". Places 0, 2, 4 and 6 keep their tiles, so the
  // ring counts as solved after this swap as well.
  tapTile(disc, 3);
  EXPECT_EQ(standing(disc), "03214567");
  EXPECT_EQ(lights(disc), "11111111");
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}).back(), "ShowAnimationMask true");
  runFor(1.1);
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameTwo);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_BaguaStep1"})) << "one start per attempt";
}

// The stage-2 ending grants row 244 whether or not a refused press of the skip button (task 2137
// still missing) had the base read that row first.
class BaguaStageTwo : public Bagua, public testing::WithParamInterface<bool> {};

// The stage changes to complete in the same frame as the last star, while the grants wait until 6
// s. The steps between are checked at 2.05 s and 6.05 s, with the recorder cleared each time so
// that every list holds one part of the ending.
TEST_P(BaguaStageTwo, TheRightStarsWithTheClueEndThePuzzleAndGrantRow244) {
  const bool skipPressedFirst = GetParam();
  saveInStageTwo(2);
  NewBaguaGameView* disc = open();
  EXPECT_TRUE(dice.requests().empty()) << "a panel made in stage 2 scrambles nothing";
  EXPECT_EQ(standing(disc), "01234567");
  EXPECT_TRUE(shown(disc, "game2/line/line2"));
  // The refused press happens while the clue is still open, and it reads row 244 before the player
  // wins. The expectations below are the same for both parameters, so that read must not affect
  // the grants.
  if (skipPressedFirst) {
    tapGameButton("btnSkip");
    EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  }
  SaveManager::currentData.FinishTask(NewBaguaGameView::kStarClue);
  recorder.clear();
  tapStar(disc, 4);
  tapStar(disc, 5);
  EXPECT_EQ(recorder.analytics(), Lines{}) << "the start goes with the first check, not the first star";
  tapStar(disc, 6);
  EXPECT_EQ(marks(disc, 2), "00001110");
  // The third star reaches the count of pattern 2, and everything after its sound belongs to the
  // check: the start report, the mask, and then the buttons that are hidden for the ending.
  EXPECT_EQ(played(), (Lines{"Play_EffectSound \"Minigame-Bagua_change\"", "Play_EffectSound \"Minigame-Bagua_change\"",
                             "Play_EffectSound \"Minigame-Bagua_change\"", "analytics ndo_startminigame Game_BaguaStep2",
                             "ShowAnimationMask true", "Active_Reset false", "Refresh_CheckButton false", "Active_Skip_False"}));
  EXPECT_TRUE(recorder.logged("游戏第二阶段成功！"));
  EXPECT_TRUE(shown(disc, "game2/lineWin/lineWin2"));
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameComplete);
  recorder.clear();
  runFor(2.05);
  EXPECT_EQ(played(), (Lines{"Play_EffectSound \"Minigame-Revolve_Bagua2\""}));
  EXPECT_FALSE(shown(disc, "GameCentent"));
  EXPECT_TRUE(shown(disc, "mask/img_center (1)/img_coin"));
  // The group above the stars stops letting taps through, so the chart cannot be changed while the
  // ending plays.
  EXPECT_FALSE(star_(disc, 0)->getComponentInParent<engine::CanvasGroup>()->blocksRaycasts);
  recorder.clear();
  runFor(4.0);
  EXPECT_EQ(played(), (Lines{"ShowAnimationMask false", "Finish_Tasks [3636]", "Finish_MiniGame 244", "Save_Data true false",
                             "analytics ndo_finishminigame Game_BaguaStep2"}))
      << "at 6 s the mask lifts, row 244's grants (not the stage-1 row's), then the report; the puzzle does not leave";
  EXPECT_FALSE(shown(disc, "mask/img_center (1)/img_coin"));
  // Unlike the picture board, the disc stays open after its grants and the player leaves it on
  // their own.
  EXPECT_TRUE(disc->gameObject()->activeInHierarchy());
}

// Runs the test once without the earlier press and once with it, and names the two runs after the
// parameter.
INSTANTIATE_TEST_SUITE_P(F5, BaguaStageTwo, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "AfterARefusedSkip" : "Directly"; });

TEST_F(Bagua, AWrongSetOfStarsIsClearedAfterASecondAndTheRightOneWithoutTheClueStays) {
  saveInStageTwo(2);
  NewBaguaGameView* disc = open();
  // Stars 4, 5 and 7 reach the count of three for pattern 2, but 7 stands in for 6. The wrong set
  // stays visible at 0.9 s and is gone at 1.1 s.
  tapStar(disc, 4);
  tapStar(disc, 5);
  tapStar(disc, 7);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 星象错误"}));
  EXPECT_EQ(marks(disc, 2), "00001101");
  runFor(0.9);
  EXPECT_EQ(marks(disc, 2), "00001101");
  runFor(0.2);
  EXPECT_EQ(marks(disc, 2), "00000000");
  // The count has to fall together with the marks. Left at 3, the very next star would be judged
  // as a complete set.
  EXPECT_EQ(disc->rules.litCount, 0);
  waitForTheMask();
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}),
            (Lines{"analytics ndo_startminigame Game_BaguaStep2", "toast 星象错误", "ShowAnimationMask true",
                   "ShowAnimationMask false"}));
  // the right set, task 2137 missing: the clue toast, the stars stay; one more star is a wrong set
  recorder.clear();
  for (size_t star : {6, 5, 4}) tapStar(disc, star);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(marks(disc, 2), "00001110");
  // A fourth star takes the count past three, so the check is due again, and this time the set
  // itself is wrong. The clue toast from before therefore gives way to the other one.
  tapStar(disc, 0);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索", "toast 星象错误"}));
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameTwo);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(Bagua, TheSkipOfStageOneSolvesAndSwitchesWithTheSkipReport) {
  dice.queueInts(kScramble).queueInt(4);
  SaveManager::currentData.FinishTask(kClue);  // the game view's skip button tests the row's clue
  NewBaguaGameView* disc = open();
  tapGameButton("btnSkip");
  EXPECT_EQ(standing(disc), "01234567");
  EXPECT_EQ(lights(disc), "11111111");
  runFor(1.1);
  // No check had run before the skip, so the start is reported first and the skipped finish
  // follows it. From the cloth sound on, the events are those of a normal win.
  EXPECT_EQ(played(), (Lines{"Play_EffectSound \"Minigame-Bagua_change\"", "ShowAnimationMask true",
                             "analytics ndo_startminigame Game_BaguaStep1", "analytics ndo_finishminigame_skip Game_BaguaStep1",
                             "Play_EffectSound \"cloth\"", "Finish_Task 2013", "Finish_Tip 18", "Finish_Tasks [3635]",
                             "Save_Data true false", "Save_Data true false", "Finish_Func 1002"}));
  EXPECT_EQ(SaveManager::currentData.BaGuaGameTwoId, 4);
  // The flag is cleared with the switch; otherwise a stage 2 won by the player would be reported
  // as skipped.
  EXPECT_FALSE(disc->gameIsSkip);
}

TEST_F(Bagua, ARefusedSkipOfStageTwoLeavesALaterWinThePlayersOwn) {
  saveInStageTwo(0);
  NewBaguaGameView* disc = open();
  // Raising the event directly goes past the game view's button, which would have refused first,
  // and reaches the disc's own test of the clue.
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the puzzle's own refusal: task 2137 missing
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(disc->gameIsSkip);
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameTwo);
  SaveManager::currentData.FinishTask(NewBaguaGameView::kStarClue);
  tapStar(disc, 1);
  tapStar(disc, 2);
  runFor(6.1);
  // The finish is reported without the skip suffix, which shows that the refused skip left no mark
  // on this attempt.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BaguaStep2", "ndo_finishminigame Game_BaguaStep2"}));
}

TEST_F(Bagua, TheSkipOfStageTwoWithTheClueEndsAsAWinDoesAndLightsThePattern) {
  saveInStageTwo(3);
  SaveManager::currentData.FinishTask(NewBaguaGameView::kStarClue);
  NewBaguaGameView* disc = open();
  tapStar(disc, 0);  // the lit stars are not looked at
  tapGameButton("btnSkip");
  // Pattern 3 is stars 5 and 7. Star 0 was lit by the player, and the skip adds the pattern
  // without putting it out.
  EXPECT_EQ(marks(disc, 3), "10000101");
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameComplete);
  runFor(6.1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BaguaStep2", "ndo_finishminigame_skip Game_BaguaStep2"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  // after the end the buttons are hidden; raised directly, a skip, a reset and a star do nothing
  recorder.clear();
  // The disc is complete, so each of these must be turned away by the disc itself. The star is
  // called directly because taps no longer reach the chart.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  disc->OnStarClick(4);
  runFor(6.1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  // Star 4 is still dark and the marks of the win are still there, so neither the reset nor the
  // star changed anything.
  EXPECT_EQ(marks(disc, 3), "10000101");
}

TEST_F(Bagua, AResetSendsStageOneHomeAndScramblesItAgainKeepingTheSelection) {
  // The second script starts with 7 and so makes eight swaps: 0-1 and 6-7 once, while 2-3 comes
  // four times and 4-5 twice and cancel out.
  dice.queueInts(kScramble).queueInts({7, 0, 1, 6, 7, 2, 3, 3, 2, 4, 5, 5, 4, 2, 3, 2, 3});  // tiles 0,1 and 6,7 exchanged
  NewBaguaGameView* disc = open();
  tapTile(disc, 5);
  tapTile(disc, 4);
  tapTile(disc, 2);  // selected
  EXPECT_EQ(standing(disc), "10235467");
  tapGameButton("btnReset");
  // Tiles 4 and 5, exchanged by the player, are back at home. This shows that the ring is sent
  // home before it is scrambled; scrambling the old order would have kept that exchange.
  EXPECT_EQ(standing(disc), "10234576");
  EXPECT_EQ(disc->target(), std::optional<size_t>(2)) << "a selected tile stays selected";
  EXPECT_FALSE(disc->gameIsPlaying);
  EXPECT_EQ(dice.remaining(), 0u);
  // Tile 2 is still selected, so one tap is enough for a swap. Tile 2 goes from place 2 to place
  // 7, where tile 6 stood, which gives "10734526".
  tapTile(disc, 6);
  EXPECT_EQ(standing(disc), "10734526");
  // The reset ended the first attempt, so the next check counts as a new start and reports again.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BaguaStep1", "ndo_startminigame Game_BaguaStep1"}));
}

TEST_F(Bagua, AResetOfStageTwoClearsTheStarsAndTheirCount) {
  saveInStageTwo(1);
  NewBaguaGameView* disc = open();
  tapStar(disc, 2);
  tapStar(disc, 4);
  ASSERT_EQ(marks(disc, 1), "00101000");
  tapGameButton("btnReset");
  EXPECT_EQ(marks(disc, 1), "00000000");
  EXPECT_EQ(disc->rules.litCount, 0);
  EXPECT_EQ(standing(disc), "01234567");
  // Pattern 1 needs five stars. Had the count stayed at 2 after the reset, the third of these
  // would have brought it to 5 and raised a toast for a wrong set.
  for (size_t star : {2, 4, 5, 6}) tapStar(disc, star);
  EXPECT_TRUE(recorder.notes("toast").empty()) << "four of five: the count starts again from nothing";
}

TEST_F(Bagua, AResetOfACompletePanelOnlyClearsTheFlags) {
  SaveManager::currentData.baGuaGameType = BaGuaType::gameComplete;
  SaveManager::currentData.BaGuaGameTwoId = 2;
  NewBaguaGameView* disc = open();
  // The flags are set by hand because a complete panel has no move that would set them, and the
  // reset has to be seen clearing them.
  disc->gameIsPlaying = true;
  disc->gameIsSkip = true;
  EventCenter::Emit(CustomType::Reset_MiniGame);  // the buttons are hidden once row 244's task is done
  EXPECT_FALSE(disc->gameIsPlaying);
  EXPECT_FALSE(disc->gameIsSkip);
  EXPECT_EQ(standing(disc), "01234567");
  // No draws were made, so the reset did not scramble the ring of a finished disc.
  EXPECT_TRUE(dice.requests().empty());
}

// Both cases start from the save alone. In stage 2 the chart, its lights and the line of pattern 4
// are shown; when complete, only the finished disc is. Row 244 is in use in both, and the ring
// stands at home without a single draw.
TEST_F(Bagua, APanelMadeInStageTwoShowsTheSavedPatternAndOneMadeWhenCompleteShowsTheFinishedDisc) {
  struct Case {
    BaGuaType stage;
    bool chart, mask, complete;
  };
  const Case cases[] = {{BaGuaType::gameTwo, true, false, false}, {BaGuaType::gameComplete, false, false, true}};
  // the template's state, for the record: the mask and the finished disc hidden
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.stage));
    if (!first) {
      // The panel survives a leave, so it is destroyed to make the second case build a new one
      // from the changed save. The frame after it lets the destruction take effect.
      test::PuzzleTestEnv::leave();
      puzzlePanel(kDisc)->destroy();
      tick();
    }
    SaveManager::currentData.baGuaGameType = c.stage;
    SaveManager::currentData.BaGuaGameTwoId = 4;
    // The room is set up once, by open(), and the second case only enters it again. enter() does
    // not run the first frame, which is why a tick follows here.
    NewBaguaGameView* disc = first ? open() : enter<NewBaguaGameView>(kDisc);
    first = false;
    tick();
    EXPECT_EQ(shown(disc, "game2"), c.chart);
    EXPECT_EQ(shown(disc, "lightContent"), c.chart);
    EXPECT_EQ(shown(disc, "mask"), c.mask);
    EXPECT_EQ(shown(disc, "gameComplete"), c.complete);
    EXPECT_EQ(disc->gameObject()->find("game2/line/line4")->activeSelf(), c.chart);
    ASSERT_TRUE(disc->miniGameData);
    EXPECT_EQ(disc->miniGameData->index, NewBaguaGameView::kStageTwoRow);
    EXPECT_EQ(standing(disc), "01234567");
  }
  EXPECT_TRUE(dice.requests().empty());
}

TEST_F(Bagua, ASavedPatternOutOfRangeIsLoggedAndDrawnAgain) {
  saveInStageTwo(-1);
  dice.queueInt(3);
  NewBaguaGameView* disc = open();
  EXPECT_TRUE(recorder.logged("saved star pattern -1 is not one of 0-4; a new one is drawn"));
  EXPECT_EQ(disc->rules.game2Id, 3);
  // The new pattern also replaces the bad one in the save data, so the next opening reads a valid
  // number and does not draw again.
  EXPECT_EQ(SaveManager::currentData.BaGuaGameTwoId, 3);
  EXPECT_TRUE(shown(disc, "game2/line/line3"));
}

TEST_F(Bagua, WithoutRow244TheStageIsReachedAndSavedButCannotFinish) {
  dice.queueInts(kScramble).queueInt(2);
  SaveManager::currentData.FinishTask(kClue);
  // Both clues are finished beforehand, so the absent row 244 is the only reason left for stage 2
  // not to end.
  SaveManager::currentData.FinishTask(NewBaguaGameView::kStarClue);
  NewBaguaGameView* disc = open(R"([{"index":30301,"skip":1,"reset":1,"needTask":"3631","finishTask":"3636"}])");
  tapTile(disc, 0);
  tapTile(disc, 1);
  recorder.clear();
  runFor(1.1);
  EXPECT_TRUE(recorder.logged("MiniGameTable未正确配置index244: this stage cannot finish"));
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameTwo);
  const Lines saves = recorder.lines({CustomType::Save_Data});
  // The switch raises more than one save, so the list is searched instead of compared as a whole.
  EXPECT_NE(std::find(saves.begin(), saves.end(), "Save_Data true false"), saves.end()) << "the stage reached is saved";
  waitForTheMask();
  recorder.clear();
  // These are the right stars for pattern 2, followed by a skip raised directly. Both ways to the
  // ending must stop at the absent row and leave the saved stage as it is.
  for (size_t star : {4, 5, 6}) tapStar(disc, star);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(6.1);
  EXPECT_TRUE(recorder.logged("MiniGame 244 is missing; this stage cannot finish"));
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameTwo);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // The buttons are not hidden either, so a stage that cannot end does not begin its ending
  // halfway.
  EXPECT_EQ(recorder.count(CustomType::Active_Skip_False), 0u);
}

TEST_F(Bagua, ARingOfFewerThanSevenTilesIsATemplateErrorAndTheDiscIgnoresEveryTap) {
  nlohmann::json doc = sampleTemplate("NewBaguaGameView", "BrokenBagua");
  ASSERT_FALSE(doc.is_null());
  for (auto& child : doc["children"])
    if (child["name"] == "GameCentent")
      for (auto& part : child["children"])
        if (part["name"] == "outer") part["children"].erase(part["children"].begin() + 6, part["children"].end());
  addTemplate("BrokenBagua", doc.dump());
  installTemplates();
  // With the clue finished, the game view has no reason of its own to refuse the skip button
  // pressed below, so the disc has to ignore it.
  SaveManager::currentData.FinishTask(kClue);
  NewBaguaGameView* disc = open(kRows, "BrokenBagua");
  ASSERT_NE(disc, nullptr);
  EXPECT_TRUE(recorder.logged(
      "BrokenBagua template, \"GameCentent/outer\": at least 7 tiles are needed, it has 6; the puzzle ignores input"));
  EXPECT_TRUE(disc->inert());
  // The tile is found by its path in the template, because a disc that stopped at the error need
  // not have a list of its tiles.
  tapOn(*disc->gameObject()->find("GameCentent/outer/tile0"));
  tick();
  tapGameButton("btnSkip");
  // Longer than the second a solved ring takes to switch, so a skip that had got through would
  // show in the saved stage.
  runFor(1.5);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(SaveManager::currentData.baGuaGameType, BaGuaType::gameOne);
  EXPECT_TRUE(dice.requests().empty());
}

}  // namespace
