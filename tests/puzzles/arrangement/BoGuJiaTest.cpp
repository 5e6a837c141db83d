// The curio shelf from its sample template, opened as the story opens it and played through the
// pointer: selection and exchange (a curio with the gap included), the start report at the first
// exchange, the win's order with no mask and no leave, the clue gate, the fixed objects, the skip
// with and without the clue and after the win, the reset that keeps the shelf, and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/arrangement/BoGuJia.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Layout = std::array<int, BoGuJiaRules::kCompartments>;

// These three constants belong together. The row below is raw text, so its index 30902 and
// needTask 3693 repeat kShelf and kClue by hand and must change with them.
constexpr int kShelf = 30902;
constexpr int kClue = 3693;
// The finishTask 3694 is the id the win expects in "Finish_Tasks [3694]". With needTask set, every
// test that wants to win or skip must first finish kClue in SaveManager, or it only gets the
// missing-clue toast.
const char* const kRow =
    R"([{"index":30902,"skip":1,"reset":1,"autoReset":0,"needTask":"3693","finishTask":"3694","finishTip":"","take":"","give":""}])";

TEST(BoGuJiaRules, OnlyCompartmentIHoldingCurioIWithTheGapInThreeMatches) {
  // An entry's position is the compartment and its value the curio there, -1 being the gap. The
  // second row is the shelf's starting layout; the third is one exchange short, with curios 4 and
  // 5 swapped.
  const std::pair<Layout, bool> cases[] = {
      {{0, 1, 2, -1, 4, 5}, true},  {{1, 5, 4, -1, 0, 2}, false}, {{0, 1, 2, -1, 5, 4}, false},
      {{0, 1, 2, 4, -1, 5}, false},  // the gap elsewhere
  };
  for (const auto& [layout, matches] : cases) EXPECT_EQ(BoGuJiaRules::Matches(layout), matches) << testing::PrintToString(layout);
}

// The fixture drives the shelf only through taps and events, then reads the puzzle's public fields
// and the recorder's notes, so the order in which events went out can be checked as well as the
// end state.
class BoGuJiaShelf : public test::PuzzleTestEnv {
 protected:
  // Pictures are resolved before the room opens. A changed template must already be added and
  // installed when this is called, since it is looked up by name.
  BoGuJia* open(const std::string& templateName = "BoGuJia") {
    resolveTemplatePictures();
    openRoom({{kShelf, templateName}}, kRow);
    return enter<BoGuJia>(kShelf);
  }
  engine::GameObject* compartment(BoGuJia* shelf, size_t i) { return shelf->gameItemList.at(i).go.get(); }
  // The tap is followed by one tick, so the checks after it see the frame in which the puzzle has
  // handled it.
  void tapCompartment(BoGuJia* shelf, size_t i) {
    tapOn(*compartment(shelf, i));
    tick();
  }
  // Works only when nothing is selected and a differs from b: with a selection left over, the
  // first tap would already exchange, and a second tap on the same compartment only deselects it.
  void exchange(BoGuJia* shelf, size_t a, size_t b) {
    tapCompartment(shelf, a);
    tapCompartment(shelf, b);
  }
  static float alpha(const engine::GameObject* object) { return object->getComponent<engine::CanvasGroup>()->alpha; }
  // Returns "-" when the image has no sprite, so a missing picture shows up as a failed comparison
  // instead of a null dereference.
  static std::string picture(const engine::GameObject* object) {
    const engine::Image* image = object->getComponent<engine::Image>();
    return image->sprite ? image->sprite->name() : "-";
  }
  // Events outside this list, toasts for example, do not appear here and are checked through
  // recorder.notes. The mask and leave events are listed so that an unexpected one breaks the
  // comparison.
  Lines played() {
    return test::withoutTimerSaves(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask,
                                                   CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                                                   CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}));
  }
};

TEST_F(BoGuJiaShelf, FourExchangesSolveTheShelfWhichShakesShowsTheHiddenObjectGrantsAndReports) {
  SaveManager::currentData.FinishTask(kClue);
  BoGuJia* shelf = open();
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(shelf->locations(), BoGuJiaRules::locationList);
  // This skip is the object that stays hidden until the win, not the skip button, which the tests
  // tap by its name btnSkip.
  EXPECT_FALSE(shelf->skip->activeSelf());
  tapCompartment(shelf, 0);
  EXPECT_TRUE(shelf->gameItemList[0].select->activeSelf()) << "the selection's highlight";
  EXPECT_TRUE(recorder.analytics().empty()) << "a selection alone reports nothing";
  tapCompartment(shelf, 4);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BoGuJia"})) << "the first exchange reports the start";
  EXPECT_FALSE(shelf->gameItemList[0].select->activeSelf());
  // From {1,5,4,-1,0,2} the first exchange gave {0,5,4,-1,1,2}. This one gives {0,1,4,-1,5,2} and
  // the next {0,1,2,-1,5,4}, leaving only compartments 4 and 5 wrong.
  exchange(shelf, 1, 4);
  exchange(shelf, 2, 5);
  EXPECT_EQ(shelf->locations(), (Layout{0, 1, 2, -1, 5, 4}));
  EXPECT_FALSE(shelf->isWin) << "three exchanges are not enough";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  exchange(shelf, 4, 5);
  EXPECT_EQ(shelf->locations(), BoGuJiaRules::winList);
  EXPECT_TRUE(shelf->isWin);
  EXPECT_TRUE(shelf->skip->activeSelf());
  EXPECT_EQ(shelf->animator->currentState(), BoGuJia::kShakeState);
  const std::string click = "Play_EffectSound \"Minigame-Click_Bagua\"";
  // There is one click per exchange and none per selection. The first click comes before the start
  // report, and the task, the finish and the save all come before the finish report.
  EXPECT_EQ(played(), (Lines{click, "analytics ndo_startminigame Game_BoGuJia", click, click, click, "Finish_Tasks [3694]",
                             "Finish_MiniGame 30902", "Save_Data true false", "analytics ndo_finishminigame Game_BoGuJia"}))
      << "the grants, then the report; no mask, no leave";
  // Two further seconds show that no delayed step closes the panel after the win.
  runFor(2);
  EXPECT_TRUE(shelf->gameObject()->activeInHierarchy());
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
}

TEST_F(BoGuJiaShelf, ACurioExchangedWithTheGapLeavesItsCompartmentUnseenAndItsHighlightTravels) {
  BoGuJia* shelf = open();
  // Taken before the exchange, because compartment 4 is the one that loses its curio.
  const engine::Vec2 curioSize = compartment(shelf, 4)->transform().sizeDelta;
  exchange(shelf, 4, 3);  // curio 0 into the gap
  EXPECT_EQ(shelf->locations(), (Layout{1, 5, 4, 0, -1, 2}));
  EXPECT_EQ(alpha(compartment(shelf, 3)), 1);
  EXPECT_EQ(alpha(compartment(shelf, 4)), 0);
  EXPECT_EQ(picture(compartment(shelf, 3)), "bgj_curio0");
  EXPECT_EQ(compartment(shelf, 3)->transform().sizeDelta, curioSize) << "the curio keeps its size";
  // Each compartment keeps its own highlight object; the picture and visibility are what move with
  // the curio. Compartment 4 now holds the gap, so its highlight is at alpha 0.
  const engine::GameObject* highlight = shelf->gameItemList[3].select.get();
  EXPECT_EQ(picture(highlight), "bgj_light0");
  EXPECT_EQ(alpha(highlight), 1);
  EXPECT_EQ(alpha(shelf->gameItemList[4].select.get()), 0);
  tapCompartment(shelf, 3);
  EXPECT_TRUE(highlight->activeSelf());
  tapCompartment(shelf, 3);
  EXPECT_FALSE(highlight->activeSelf()) << "the selected compartment again deselects it";
  EXPECT_EQ(shelf->targetId, -1);
  // The single sound belongs to the exchange; selecting and deselecting are silent.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
}

TEST_F(BoGuJiaShelf, AFixedObjectSaysItCannotMoveAndChangesNothing) {
  BoGuJia* shelf = open();
  // A selection is made first so that the check on targetId can tell a kept selection from none,
  // which is -1.
  tapCompartment(shelf, 1);
  tapOn(*shelf->noMove->find("incense"));
  tick();
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 此物体无法移动"}));
  EXPECT_EQ(shelf->locations(), BoGuJiaRules::locationList);
  EXPECT_EQ(shelf->targetId, 1) << "the selection stays";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(BoGuJiaShelf, WithTheClueMissingTheSolvedShelfOnlyToastsAndChecksAgainAfterTheNextExchange) {
  BoGuJia* shelf = open();
  exchange(shelf, 0, 4);
  exchange(shelf, 1, 4);
  exchange(shelf, 2, 5);
  exchange(shelf, 4, 5);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(shelf->isWin);
  EXPECT_TRUE(shelf->gameIsPlaying) << "the flags stay";
  EXPECT_FALSE(shelf->skip->activeSelf());
  // Finishing the task does not re-check the shelf by itself. Exchanging 0 with 1 breaks the
  // solved layout and exchanging them back restores it, and that second exchange wins.
  SaveManager::currentData.FinishTask(kClue);
  exchange(shelf, 0, 1);
  exchange(shelf, 1, 0);
  EXPECT_TRUE(shelf->isWin);
  // Only one start is reported because the refused win left gameIsPlaying set.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BoGuJia", "ndo_finishminigame Game_BoGuJia"}));
}

TEST_F(BoGuJiaShelf, TheSkipShowsTheHiddenObjectShakesAndFinishesAsSkippedWithoutMovingACurio) {
  BoGuJia* shelf = open();
  exchange(shelf, 0, 4);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the clue missing
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(shelf->isWin);
  SaveManager::currentData.FinishTask(kClue);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_TRUE(shelf->isWin);
  EXPECT_TRUE(shelf->skip->activeSelf());
  EXPECT_EQ(shelf->animator->currentState(), BoGuJia::kShakeState);
  EXPECT_EQ(shelf->locations(), (Layout{0, 5, 4, -1, 1, 2})) << "the curios stay";
  EXPECT_EQ(played(), (Lines{"Finish_Tasks [3694]", "Finish_MiniGame 30902", "Save_Data true false",
                             "analytics ndo_finishminigame_skip Game_BoGuJia"}));
  // Clearing the recorder makes the empty list below cover just the second skip and the taps made
  // after the win.
  recorder.clear();
  EventCenter::Emit(CustomType::Skip_MiniGame);  // after the win: nothing
  exchange(shelf, 0, 1);
  EXPECT_EQ(played(), Lines{});
  EXPECT_EQ(shelf->locations(), (Layout{0, 5, 4, -1, 1, 2}));
}

TEST_F(BoGuJiaShelf, AResetClearsBothFlagsAndKeepsTheShelfAndTheSelection) {
  BoGuJia* shelf = open();
  exchange(shelf, 0, 4);
  tapCompartment(shelf, 2);
  ASSERT_TRUE(shelf->gameIsPlaying);
  // Set by hand so the reset has a skip flag to clear.
  shelf->gameIsSkip = true;
  tapGameButton("btnReset");
  EXPECT_FALSE(shelf->gameIsPlaying);
  EXPECT_FALSE(shelf->gameIsSkip);
  EXPECT_EQ(shelf->locations(), (Layout{0, 5, 4, -1, 1, 2}));
  EXPECT_EQ(shelf->targetId, 2);
  // Compartment 2 is still selected, so this one tap completes an exchange: curios 4 and 2 trade
  // places between compartments 2 and 5. As the reset cleared gameIsPlaying, the start is reported
  // a second time.
  tapCompartment(shelf, 5);
  EXPECT_EQ(shelf->locations(), (Layout{0, 5, 2, -1, 1, 4}));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BoGuJia", "ndo_startminigame Game_BoGuJia"}));
}

TEST_F(BoGuJiaShelf, AShelfWithoutSixCompartmentsIsNamedAndIgnoresInput) {
  nlohmann::json doc = sampleTemplate("BoGuJia", "BrokenBoGuJia");
  // Only the last compartment is removed and the highlights stay at six, so the two counts
  // disagree. The clue is finished below so that a missing clue cannot be why input is ignored.
  for (nlohmann::json& child : doc["children"])
    if (child["name"] == "locationContent") child["children"].erase(child["children"].begin() + 5);
  addTemplate("BrokenBoGuJia", doc.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(kClue);
  BoGuJia* shelf = open("BrokenBoGuJia");
  ASSERT_NE(shelf, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenBoGuJia template, \"locationContent\", \"selectContent\": six compartments and six "
                              "highlights are needed; the puzzle ignores input"));
  expectIgnoresInput(*shelf->gameObject()->find("locationContent/compartment0"), 1);
}

TEST_F(BoGuJiaShelf, AShelfWithoutItsFixedObjectsIsNamed) {
  nlohmann::json doc = sampleTemplate("BoGuJia", "NoMoveLess");
  // The kept children are copied to a new array, since erasing from the array being looped over
  // would invalidate the loop's iterators.
  nlohmann::json kept = nlohmann::json::array();
  for (const nlohmann::json& child : doc["children"])
    if (child["name"] != "noMove") kept.push_back(child);
  doc["children"] = kept;
  addTemplate("NoMoveLess", doc.dump());
  installTemplates();
  BoGuJia* shelf = open("NoMoveLess");
  ASSERT_NE(shelf, nullptr);
  EXPECT_TRUE(recorder.logged("NoMoveLess template, \"noMove\": no such object; the puzzle ignores input"));
  EXPECT_TRUE(shelf->inert());
}

}  // namespace
