// The planchette: its rules as a table of series; then both variants from their sample templates,
// opened as the story opens them and played through the pointer: the strokes and their pictures,
// the shake of a wrong series, the clue gate, the ending with its story function and the closing at
// its Finish_Func, the enabling tasks, the reset, the skip (also in mid-stroke), and a template
// without its pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/sequence/FuJiWenGua.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using D = FuJiDirection;

// A stroke is compared with the one expected at the same place, so a wrong stroke does not shift
// those after it. The dream's order judged as the ghost's is right at the second place alone,
// where both orders have Down.
TEST(FuJiRules, EachStrokeIsJudgedAtItsPlaceAndOnlyTheWholeOrderIsRight) {
  struct Case {
    const char* what;
    FuJiState state;
    std::vector<D> strokes;
    std::vector<bool> right;
    bool allRight;
  };
  const Case cases[] = {
      {"the dream's order", FuJiState::Dream, {D::Right, D::Down, D::Left, D::Up, D::Left, D::Up}, {1, 1, 1, 1, 1, 1}, true},
      {"the third stroke wrong", FuJiState::Dream, {D::Right, D::Down, D::Right, D::Up, D::Left, D::Up}, {1, 1, 0, 1, 1, 1}, false},
      {"a wrong first stroke", FuJiState::Dream, {D::Left, D::Down, D::Left, D::Up, D::Left, D::Up}, {0, 1, 1, 1, 1, 1}, false},
      {"the ghost's order", FuJiState::Ghost, {D::Left, D::Down, D::Up, D::Right, D::Down, D::Right}, {1, 1, 1, 1, 1, 1}, true},
      {"the dream's order for the ghost", FuJiState::Ghost, {D::Right, D::Down, D::Left, D::Up, D::Left, D::Up}, {0, 1, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FuJiRules rules;
    for (size_t i = 0; i < c.strokes.size(); ++i) {
      // Full must still be false before the sixth stroke and turn true after it, which pins the
      // length of a series at six for right and wrong strokes alike.
      EXPECT_FALSE(rules.Full());
      EXPECT_EQ(rules.JudgeCondition(c.state, c.strokes[i]), c.right[i]) << "stroke " << i + 1;
    }
    EXPECT_TRUE(rules.Full());
    EXPECT_EQ(rules.AllRight(c.state), c.allRight);
  }
  // The variant follows from the scene number alone: 223 gives the dream's order and 31103 the
  // ghost's.
  EXPECT_EQ(FuJiRules::StateOf(223), FuJiState::Dream);
  EXPECT_EQ(FuJiRules::StateOf(31103), FuJiState::Ghost);
}

constexpr int kDream = 223;
constexpr int kGhost = 31103;
// The two rows are linked: the dream grants 1009, the task the ghost's arrows wait for. Both ask
// for 3715 as the clue for a right order.
const char* const kRows =
    R"([{"index":223,"skip":1,"reset":1,"autoReset":0,"needTask":"3715","finishTask":"1009,3716","finishTip":"","take":"","give":""},
        {"index":31103,"skip":1,"reset":1,"autoReset":0,"needTask":"3715","finishTask":"3718","finishTip":"","take":"","give":""}])";
const std::vector<D> kDreamOrder = {D::Right, D::Down, D::Left, D::Up, D::Left, D::Up};
const std::vector<D> kGhostOrder = {D::Left, D::Down, D::Up, D::Right, D::Down, D::Right};

class Planchette : public test::PuzzleTestEnv {
 protected:
  FuJiWenGua* open(int scene, const char* rows = kRows) {
    // the story functions: a pause of a second each, so their Finish_Func comes after the ending began
    table("SI-Function", R"([{"index":1004,"function":107,"para1":"1","para2":"","para3":"","para4":"","next":0},
                             {"index":1006,"function":107,"para1":"1","para2":"","para3":"","para4":"","next":0}])");
    // Both variants are placed in the room and the scene number picks the one entered, so a test
    // can open either with the same table.
    openRoom({{kDream, "FuJiWenGua"}, {kGhost, "FuJiWenGuaGhost"}}, rows);
    return enter<FuJiWenGua>(scene);
  }
  static engine::Button* arrow(FuJiWenGua* p, D stroke) {
    switch (stroke) {
      case D::Left: return p->btnLeft.get();
      case D::Right: return p->btnRight.get();
      case D::Up: return p->btnUp.get();
      case D::Down: return p->btnDown.get();
    }
    // Reached for a value outside the four directions; the switch has no default, so each named
    // direction returns its own button above.
    return nullptr;
  }
  // A stroke as the player draws it: the arrow, then its figure.
  void stroke(FuJiWenGua* p, D d) {
    tapOn(*arrow(p, d)->gameObject());
    // 1.6 s lets the figure finish before the next arrow is tapped. A shorter wait would tap while
    // the planchette is still moving.
    runFor(1.6);
  }
  void series(FuJiWenGua* p, const std::vector<D>& strokes) {
    for (D d : strokes) stroke(p, d);
  }
  // The variant's pictures: "1" shown, "0" hidden.
  static std::string shown(FuJiWenGua* p) {
    std::string out;
    // A picture caught at a partial alpha gives "?", so a fade that has not finished fails the
    // comparison instead of passing as shown or hidden.
    for (const auto& picture : p->pictures()) out += picture->color.a == 1 ? "1" : picture->color.a == 0 ? "0" : "?";
    return out;
  }
  // The strokes' own sound is dropped because it would put a line into the record for each figure.
  // The shake's sound stays, as its place between the grants and the closing is part of what is
  // checked.
  Lines endingLines() {
    Lines out;
    for (const std::string& line :
         recorder.lines({CustomType::ShowFadeMask, CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Finish_Func,
                         CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton, CustomType::Play_EffectSound}))
      if (line != "Play_EffectSound \"Minigame-Huasha\"") out.push_back(line);
    return out;
  }
};

TEST_F(Planchette, TheDreamsOrderRunsStory1004UnderTheFadeMaskThenGrantsShakesAndCloses) {
  SaveManager::currentData.FinishTask(1008);
  SaveManager::currentData.FinishTask(3715);
  FuJiWenGua* p = open(kDream);
  ASSERT_NE(p, nullptr);
  ASSERT_FALSE(p->inert());
  EXPECT_EQ(p->state, FuJiState::Dream);
  EXPECT_EQ(shown(p), "000000");
  // The last stroke is held back so that the moment of the win can be looked at by itself, with
  // five pictures shown and the sixth still hidden.
  series(p, {kDreamOrder.begin(), kDreamOrder.end() - 1});
  EXPECT_EQ(shown(p), "111110");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_FujiStep1"})) << "the first right stroke reports the start";
  recorder.clear();
  tapOn(*p->btnUp->gameObject());
  // 1.55 s is past the end of the figure but well inside the one-second pause of story 1004, so
  // the mask is up and the finish reported while nothing has been granted yet.
  runFor(1.55);
  EXPECT_EQ(endingLines(), (Lines{"ShowFadeMask true", "analytics ndo_finishminigame Game_FujiStep1"}));
  EXPECT_EQ(shown(p), "111111");
  runFor(1.0);  // story 1004 ends: the grants, the shake, the pictures wiped
  EXPECT_EQ(shown(p), "000000");
  runFor(2.1);
  // the interpreter lowers the fade mask after its chain, the tasks' fades lower it again: the closing
  // shake runs without it, and the puzzle lowers it once more at the shake's end, then closes
  EXPECT_EQ(endingLines(), (Lines{"ShowFadeMask true", "analytics ndo_finishminigame Game_FujiStep1", "Finish_Func 1004",
                                  "Finish_Tasks [1009,3716]", "Finish_MiniGame 223", "Play_EffectSound \"Fujitable_shake\"",
                                  "ShowFadeMask false", "ShowFadeMask false", "ShowFadeMask false", "InActive_Near_Scene"}));
  EXPECT_FALSE(p->gameObject()->activeInHierarchy());
  const engine::Vec3 rest = p->FujiItem->transform().localPosition;
  EXPECT_NEAR(rest.x, 6, 0.01);
  EXPECT_NEAR(rest.y, -298, 0.01);
}

TEST_F(Planchette, AWrongSeriesShowsItsRightPicturesThenShakesWipesAndToasts) {
  SaveManager::currentData.FinishTask(1008);
  SaveManager::currentData.FinishTask(3715);
  FuJiWenGua* p = open(kDream);
  // The third stroke is Right where the dream wants Left, so picture 3 stays hidden and the other
  // five appear: 110111.
  series(p, {D::Right, D::Down, D::Right, D::Up, D::Left});
  tapOn(*p->btnUp->gameObject());
  runFor(1.55);
  EXPECT_EQ(shown(p), "110111");
  EXPECT_TRUE(p->BplayFailAni);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}).back(), "Play_EffectSound \"Fujitable_shake\"");
  stroke(p, D::Left);  // ignored during the shake
  // Still six after a further tap and 1.6 s: the tap added no seventh stroke, and the shake has
  // not yet ended, since its end empties the list.
  EXPECT_EQ(p->rules.yourOperations.size(), 6u);
  runFor(0.5);
  EXPECT_FALSE(p->BplayFailAni);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 似乎不是这样的顺序"}));
  EXPECT_EQ(shown(p), "000000");
  EXPECT_TRUE(p->rules.yourOperations.empty());
  EXPECT_EQ(p->bg->transform().localPosition.y, 400) << "the table is back where it stood";
  // the next series reports no second start
  series(p, kDreamOrder);
  // The record was not cleared between the two series, so it shows one start for both: a wrong
  // series leaves the game counted as running.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_FujiStep1", "ndo_finishminigame Game_FujiStep1"}));
}

// Task 3715 is left unfinished, so a right order stops at the clue. The wipe follows at once,
// without the shake and wait of a wrong series, and gameIsPlaying stays up.
TEST_F(Planchette, TheOrderWithTheClueMissingToastsAndWipesWithoutAShake) {
  SaveManager::currentData.FinishTask(1008);
  FuJiWenGua* p = open(kDream);
  series(p, kDreamOrder);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(shown(p), "000000");
  EXPECT_TRUE(p->rules.yourOperations.empty());
  EXPECT_FALSE(p->BplayFailAni);
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 0u);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 6u) << "six strokes, no shake";
  EXPECT_TRUE(p->gameIsPlaying);
}

TEST_F(Planchette, TheUpFigureJumpsToEachHalfsStartWhereverThePlanchetteStood) {
  SaveManager::currentData.FinishTask(1008);
  FuJiWenGua* p = open(kDream);
  engine::Transform& planchette = p->FujiItem->transform();
  // The planchette is put far from either half's start, so arriving at x = -117 must come from a
  // jump and not from where it happened to stand.
  planchette.localPosition = {200, 0, 0};
  tapOn(*p->btnUp->gameObject());
  EXPECT_NEAR(planchette.localPosition.x, -117, 0.5) << "the first half starts at (-117, -114)";
  EXPECT_NEAR(planchette.localPosition.y, -114, 0.5);
  // Halfway through, the planchette is already in the second half: it started again at x = 128 and
  // is on its way to (6, -298), so x is still above 60 while y has dropped below -114.
  runFor(0.8);
  EXPECT_GT(planchette.localPosition.x, 60.f) << "the second half starts at (128, -114)";
  EXPECT_LT(planchette.localPosition.y, -114.f);
  runFor(0.8);
  EXPECT_NEAR(planchette.localPosition.x, 6, 0.5);
  EXPECT_NEAR(planchette.localPosition.y, -298, 0.5);
  EXPECT_FALSE(p->bMove);
}

TEST_F(Planchette, TheGhostsArrowsWaitForTask1009) {
  SaveManager::currentData.FinishTask(1008);
  // The clue is finished beforehand, so the toast at the tap can be about nothing but the missing
  // task 1009.
  SaveManager::currentData.FinishTask(3715);
  FuJiWenGua* p = open(kGhost);
  EXPECT_EQ(p->state, FuJiState::Ghost);
  tapOn(*p->btnLeft->gameObject());
  runFor(1.6);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还未卜卦"}));
  EXPECT_TRUE(p->rules.yourOperations.empty());
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  // The task is finished while the panel stays open, and the arrows work at once: the condition is
  // looked up at the press, not stored on opening.
  SaveManager::currentData.FinishTask(1009);
  series(p, kGhostOrder);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_FujiStep2", "ndo_finishminigame Game_FujiStep2"}));
}

TEST_F(Planchette, AResetIsIgnoredDuringAFigureAndOtherwiseShakesTheTableClean) {
  SaveManager::currentData.FinishTask(1008);
  FuJiWenGua* p = open(kDream);
  stroke(p, D::Right);
  tapOn(*p->btnDown->gameObject());
  runFor(0.5);
  // The reset comes 0.5 s into the second figure. It must not cut it short: 1.1 s later that
  // stroke has ended and its picture is shown beside the first.
  tapGameButton("btnReset");  // during the figure
  EXPECT_FALSE(p->BplayFailAni);
  runFor(1.1);
  EXPECT_EQ(shown(p), "110000");
  tapGameButton("btnReset");
  EXPECT_TRUE(p->BplayFailAni);
  // Unlike a wrong series, a reset drops gameIsPlaying as soon as its shake begins.
  EXPECT_FALSE(p->gameIsPlaying);
  runFor(1.0);
  tapGameButton("btnReset");  // during the shake: a new shake
  // This is 2.5 s after the first shake began but 1.5 s after the second. No toast yet means the
  // first shake was replaced; had it run on, its toast would already be here.
  runFor(1.5);
  EXPECT_TRUE(recorder.notes("toast").empty());
  runFor(0.6);
  // One toast for the two shakes: the replaced shake must not report its own end. By now 2.1 s
  // have passed since the second one began.
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 重置完毕"}));
  EXPECT_EQ(shown(p), "000000");
  EXPECT_EQ(p->bg->transform().localPosition.x, 0);
  EXPECT_EQ(p->bg->transform().localPosition.y, 400);
}

// No stroke was drawn, so the start had not been reported; the skip sends it first and its own
// report after it, which keeps the two in a pair.
TEST_F(Planchette, TheGhostsSkipShowsAllSixAndEndsAsASolveAndEitherStorysEndClosesItOnce) {
  SaveManager::currentData.FinishTask(3715);
  FuJiWenGua* p = open(kGhost);
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(p), "111111");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_FujiStep2", "ndo_finishminigame_skip Game_FujiStep2"}));
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip starts nothing
  // The ghost's own story is 1006, which is still in its pause here. The event for 1004 triggers
  // the grants, and when 1006 ends later the expected lines show no second grant or shake.
  EventCenter::Emit(CustomType::Finish_Func, 1004);  // the dream's story function's end closes it too
  runFor(1.1);  // its own story function ends now: nothing more
  runFor(2.1);
  EXPECT_EQ(endingLines(), (Lines{"ShowFadeMask true", "analytics ndo_startminigame Game_FujiStep2",
                                  "analytics ndo_finishminigame_skip Game_FujiStep2", "Finish_Func 1004", "Finish_Tasks [3718]",
                                  "Finish_MiniGame 31103", "Play_EffectSound \"Fujitable_shake\"", "ShowFadeMask false",
                                  "Finish_Func 1006", "ShowFadeMask false", "InActive_Near_Scene"}));
  EXPECT_EQ(recorder.analytics().size(), 2u);
}

TEST_F(Planchette, ASkipInMidStrokeEndsTheSeriesAndTheStrokesEndAddsNothing) {
  SaveManager::currentData.FinishTask(1008);
  SaveManager::currentData.FinishTask(3715);
  FuJiWenGua* p = open(kDream);
  tapOn(*p->btnRight->gameObject());  // a right first stroke: its end would report the start and show picture 1
  // At 0.9 s the figure is still being drawn. The skip has to empty the strokes while that figure
  // goes on to its end by itself.
  runFor(0.9);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_TRUE(p->rules.yourOperations.empty());
  // 0.7 s brings the figure to 1.6 s in all, past its end, but is less than the story's one-second
  // pause, so the pictures have not been wiped yet.
  runFor(0.7);  // the stroke has ended; story 1004 has not
  EXPECT_FALSE(p->bMove);
  EXPECT_EQ(shown(p), "111111");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_FujiStep1", "ndo_finishminigame_skip Game_FujiStep1"}))
      << "the skip's report alone; the stroke's end sends no new start";
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 1u);
}

TEST_F(Planchette, ATemplateWithFivePicturesIsNamedAndThePlanchetteIgnoresEveryPress) {
  // Everything but the sixth dream picture is in place: the arrows share one button and the five
  // entries one image, which is enough for their references to resolve. ghostImgs is empty, yet
  // the message names the dream's list.
  addTemplate("ShortPlanchette", R"({"name":"ShortPlanchette","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"FuJiWenGua","fields":{
      "btnLeft":{"ref":"l","component":"Button"},"btnRight":{"ref":"l","component":"Button"},
      "btnUp":{"ref":"l","component":"Button"},"btnDown":{"ref":"l","component":"Button"},
      "FujiItem":{"ref":"t/p"},"bg":{"ref":"t"},
      "dreamImgs":[{"ref":"i","component":"Image"},{"ref":"i","component":"Image"},{"ref":"i","component":"Image"},
                   {"ref":"i","component":"Image"},{"ref":"i","component":"Image"}],
      "ghostImgs":[]}}],
    "children":[{"name":"l","components":[{"type":"Image"},{"type":"Button"}]},{"name":"t","children":[{"name":"p"}]},
                {"name":"i","components":[{"type":"Image"}]}]})");
  installTemplates();
  SaveManager::currentData.FinishTask(1008);
  SaveManager::currentData.FinishTask(3715);
  // An empty function table is given because this test opens the room itself and not through the
  // fixture's open, which would have filled in the two stories.
  table("SI-Function", "[]");
  openRoom({{kDream, "ShortPlanchette"}}, kRows);
  FuJiWenGua* p = enter<FuJiWenGua>(kDream);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(recorder.logged("ShortPlanchette template, dreamImgs: six pictures are needed, not 5; the puzzle ignores input"));
  EXPECT_TRUE(p->inert());
  stroke(p, D::Right);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  // 3 s is longer than a figure or a shake, so a stroke, skip or reset that had been accepted
  // would have left a sound, a mask or a toast by now.
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 0u);
  EXPECT_TRUE(recorder.notes("toast").empty());
}

}  // namespace
