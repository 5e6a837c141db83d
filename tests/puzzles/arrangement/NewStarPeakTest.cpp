// The five-element stones: the lights and the cycles as tables, then the ring from its sample template,
// opened as the story opens it and played through the pointer: the first showing's lights and start
// report, the swaps and the selection, the two modes and their completions, the ending without a clue,
// the reset, the skip, nothing after the win or the skip, "354" and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "puzzles/arrangement/NewStarPeak.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Rules = StarPeakRules;

// Turns the lights into a string with one digit for each place, 1 for lit, so that a case can be
// compared with a plain literal and a failure prints a readable pattern.
std::string lit(const Rules::Ring& ring, Rules::IsSK cycle) {
  std::string out;
  for (bool on : Rules::Lights(ring, cycle)) out += on ? '1' : '0';
  return out;
}

// Light i is on when the element at place i is followed at place i + 1 by its successor in the
// cycle, and place 4 looks on to place 0. In 0 1 2 3 4, S finds only the step from 0 to 1, so just
// light 0 is on; K finds 1 to 2 and, across the end, 4 to 0, which gives 01001. With NONE no light
// is on.
TEST(StarPeakRules, ALightShowsWhereTheStoneBeforeLeadsIntoTheNextByTheCycleInForce) {
  struct Case {
    Rules::Ring ring;
    Rules::IsSK cycle;
    const char* lights;
  };
  // Each cycle has one complete ring here: 2 0 1 4 3 for S and 3 1 2 4 0 for K. The S ring is dark
  // under K because the two cycles have no step in common. In 2 0 1 3 4 the S steps 2 to 0 and 0
  // to 1 hold, and the chain breaks from 1 on, hence 11000.
  const Case cases[] = {
      {{0, 1, 2, 3, 4}, Rules::S, "10000"}, {{0, 1, 2, 3, 4}, Rules::K, "01001"}, {{0, 1, 2, 3, 4}, Rules::NONE, "00000"},
      {{2, 0, 1, 4, 3}, Rules::S, "11111"}, {{2, 0, 1, 4, 3}, Rules::K, "00000"}, {{3, 1, 2, 4, 0}, Rules::K, "11111"},
      {{0, 2, 1, 3, 4}, Rules::S, "00000"}, {{2, 0, 1, 3, 4}, Rules::S, "11000"}, {{0, 3, 2, 1, 4}, Rules::K, "10001"},
  };
  for (const Case& c : cases) EXPECT_EQ(lit(c.ring, c.cycle), c.lights) << c.lights;
}

// Completion has no fixed starting place: S may begin at any of its elements, so 0 1 4 3 2 and 4 3
// 2 0 1 count alike.
TEST(StarPeakRules, EveryRotationOfACycleCompletesItAndNothingElseDoes) {
  for (Rules::IsSK cycle : {Rules::S, Rules::K}) {
    const Rules::Ring order = cycle == Rules::S ? Rules::sList : Rules::kList;
    Rules::Ring ring = order;
    int complete = 0;
    do {  // every arrangement of the five elements
      complete += Rules::Complete(ring, cycle);
    } while (std::next_permutation(ring.begin(), ring.end()));
    // A cycle of five different elements has five rotations, each a different arrangement, so a
    // larger count would mean that some broken ring is accepted.
    EXPECT_EQ(complete, 5) << cycle;
    for (int shift = 0; shift < 5; ++shift) {
      Rules::Ring turned;
      for (int i = 0; i < 5; ++i) turned[static_cast<size_t>(i)] = order[static_cast<size_t>((i + shift) % 5)];
      EXPECT_TRUE(Rules::Complete(turned, cycle)) << shift;
    }
  }
  // Places 4 and 0 are beside each other because the row closes into a ring. The order of the two
  // arguments does not matter, and a place is not its own neighbour.
  for (auto [a, b, beside] : {std::tuple{0, 1, true}, std::tuple{4, 0, true}, std::tuple{0, 4, true}, std::tuple{3, 2, true},
                              std::tuple{0, 2, false}, std::tuple{1, 3, false}, std::tuple{2, 2, false}})
    EXPECT_EQ(Rules::Neighbours(a, b), beside) << a << " " << b;
}

// The index inside the row has to stay equal to this number. The row's finishTask comes back in
// the ending as Finish_Tasks [3021], and its needTask is what the skip button waits for.
constexpr int kStones = 30605;
const char* const kRow =
    R"([{"index":30605,"skip":1,"reset":1,"autoReset":1,"needTask":"3666","finishTask":"3021","finishTip":"","take":"","give":""}])";

// Opens the ring in a room and works it through taps on its objects, then reads back pictures,
// marks and recorded events. Stones are addressed by their place in stoneList, 0 to 4, not by the
// element they show.
class Stones : public test::PuzzleTestEnv {
 protected:
  // The pictures must be resolved before the ring is entered, because shown() reads the elements
  // from the sprites' names. Another template name lets a test open a damaged copy under the same
  // row.
  NewStarPeak* open(const std::string& templateName = "NewStarPeak") {
    openRoom({{kStones, templateName}}, kRow);
    resolveTemplatePictures();  // the element pictures the template's stones show
    return enter<NewStarPeak>(kStones);
  }
  void tapStone(NewStarPeak* peak, int location) { tapOn(*peak->stoneList.at(static_cast<size_t>(location)).go); }
  // Two taps exchange the stones only if the places are neighbours and nothing was selected
  // before. With a stone already selected, the first tap would be taken as the second half of
  // another move.
  void swap(NewStarPeak* peak, int a, int b) {
    tapStone(peak, a);
    tapStone(peak, b);
  }
  void mode(NewStarPeak* peak, bool s) { tapOn(*(s ? peak->btn_L : peak->btn_R)); }
  // The elements the stones show, from their normal pictures.
  static std::string shown(NewStarPeak* peak) {
    std::string out;
    for (const NewStarPeak::StoneItem& stone : peak->stoneList) {
      // Child 1 is the normal picture, which is hidden while its stone is selected; its sprite is
      // read all the same, so a selection does not alter the result. The element is what follows
      // the underscore in the sprite's name, and a stone without a sprite gives "-".
      const engine::Image* up = stone.go->child(1)->getComponent<engine::Image>();
      out += up->sprite ? up->sprite->name().substr(up->sprite->name().find('_') + 1) : "-";
    }
    return out;
  }
  // A mode button has two faces, child 0 and the dimmed child 1, and each carries its own
  // completion mark. Both must be on, so that the mark stays visible whichever face shows.
  // activeSelf is used because the face that is not showing hides its mark in the hierarchy.
  static bool marked(NewStarPeak* peak, bool s) {
    engine::GameObject* button = (s ? peak->btn_L : peak->btn_R).get();
    return button->child(0)->child(0)->activeSelf() && button->child(1)->child(0)->activeSelf();
  }
  // Keeps only the events that make up an ending, in the order they were sent. Analytics reports
  // appear among them although the list of types does not name them.
  Lines endLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                        CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::InActive_Near_Scene});
  }
};

// ShownLights gives the S lights and then the K lights, and the half of the mode not in force
// stays dark. The ring opens in S, so 0 1 2 3 4 shows 10000 on the left; after the change to K the
// same stones show 01001 on the right.
TEST_F(Stones, TheFirstShowingLightsTheStartLayoutAndReportsTheStartAndEachModeLightsItsOwnCycle) {
  NewStarPeak* peak = open();
  ASSERT_NE(peak, nullptr);
  EXPECT_EQ(shown(peak), "01234");
  EXPECT_EQ(peak->ShownLights(), "10000 00000");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_StarPeak"})) << "at the first frame";
  EXPECT_TRUE(peak->btn_R->child(1)->activeSelf()) << "the other mode's button is dimmed";
  EXPECT_FALSE(peak->btn_L->child(1)->activeSelf());
  mode(peak, false);
  EXPECT_EQ(peak->ShownLights(), "00000 01001");
  EXPECT_TRUE(peak->btn_L->child(1)->activeSelf());
  EXPECT_FALSE(peak->btn_R->child(1)->activeSelf());
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"analytics ndo_startminigame Game_StarPeak", "Play_EffectSound \"Minigame-Wuxing_stone\""}));
  EXPECT_FALSE(peak->newGame->activeSelf());
}

// The places exchanged take 0 1 2 3 4 through 0 2 1 3 4 and 2 0 1 3 4 to 2 0 1 4 3, which
// completes S. Under K the ring then passes 0 2 1 4 3 and 0 1 2 4 3 to reach 3 1 2 4 0. S is
// broken on the way, yet isSWin holds, and the win needs both flags.
TEST_F(Stones, CompletingSThenKWinsWithoutAClueAndTheButtonsSlideBeforeTheFinish) {
  NewStarPeak* peak = open();
  swap(peak, 1, 2);
  swap(peak, 0, 1);
  swap(peak, 3, 4);
  EXPECT_EQ(shown(peak), "20143");
  EXPECT_TRUE(peak->isSWin);
  EXPECT_TRUE(marked(peak, true));
  EXPECT_TRUE(peak->left->activeSelf());
  EXPECT_FALSE(peak->isWin);
  mode(peak, false);
  EXPECT_TRUE(peak->isSWin) << "a completed cycle stays completed";
  EXPECT_TRUE(peak->left->activeSelf());
  swap(peak, 0, 1);
  swap(peak, 1, 2);
  // Taken before the winning swap, since the win sets the buttons moving and their return has to
  // be measured against where they stood at rest.
  const engine::Vec3 home = peak->btn_L->worldPosition();
  recorder.clear();
  swap(peak, 4, 0);
  EXPECT_EQ(shown(peak), "31240");
  EXPECT_TRUE(peak->isKWin);
  EXPECT_TRUE(peak->right->activeSelf());
  EXPECT_TRUE(peak->isWin);
  EXPECT_EQ(endLines(), (Lines{"Play_EffectSound \"Minigame-Wuxing_stone\"", "Play_EffectSound \"Open_coffin\"", "ShowAnimationMask true"}));
  runFor(1.55);
  EXPECT_NEAR(peak->btn_L->worldPosition().x, peak->btn_TargetL->worldPosition().x, 0.5) << "slid apart";
  EXPECT_NEAR(peak->btn_R->worldPosition().x, peak->btn_TargetR->worldPosition().x, 0.5);
  // Brings the time to 2.45 s after the win, just short of the finish at 2.5 s; the next 0.1 s
  // crosses it. Widening either step would stop the test from fixing that moment.
  runFor(0.9);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_FALSE(peak->newGame->activeSelf());
  runFor(0.1);
  EXPECT_TRUE(peak->newGame->activeSelf()) << "at 2.5 s";
  EXPECT_NEAR(peak->btn_L->worldPosition().x, home.x, 0.5) << "and back";
  EXPECT_EQ(endLines(), (Lines{"Play_EffectSound \"Minigame-Wuxing_stone\"", "Play_EffectSound \"Open_coffin\"", "ShowAnimationMask true",
                               "Finish_Tasks [3021]", "Finish_MiniGame 30605", "Save_Data true false",
                               "analytics ndo_finishminigame Game_StarPeak"}))
      << "the grants, then the report: the clue 3666 was never found";
  runFor(1.2);
  EXPECT_EQ(endLines().back(), "ShowAnimationMask false") << "3.6 s after the ending began";
  recorder.clear();
  mode(peak, true);
  mode(peak, false);
  swap(peak, 2, 3);
  // Longer than a whole ending, so a second finish started by these taps would have shown itself
  // by now. The mask is already off, so the silence comes from the ring itself.
  runFor(4);
  EXPECT_EQ(shown(peak), "31240");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u) << "after the win nothing acts";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u) << "the ring does not leave";
}

// The order of the two modes is free. K is completed first here, and isSWin stays false until the
// ring is rearranged with S in force. The first swap under S joins places 0 and 4, which relies on
// the ring being closed.
TEST_F(Stones, CompletingKFirstThenSWinsToo) {
  NewStarPeak* peak = open();
  mode(peak, false);
  swap(peak, 0, 1);  // 1 0 2 3 4
  swap(peak, 1, 2);  // 1 2 0 3 4
  swap(peak, 3, 4);  // 1 2 0 4 3
  EXPECT_FALSE(peak->isKWin);
  swap(peak, 2, 3);  // 1 2 4 0 3
  EXPECT_EQ(shown(peak), "12403");
  EXPECT_TRUE(peak->isKWin);
  EXPECT_FALSE(peak->isSWin);
  mode(peak, true);
  swap(peak, 0, 4);  // 3 2 4 0 1
  swap(peak, 1, 2);  // 3 4 2 0 1
  swap(peak, 0, 1);  // 4 3 2 0 1: a rotation of 0 1 4 3 2
  EXPECT_TRUE(peak->isSWin);
  EXPECT_TRUE(peak->isWin);
  runFor(2.6);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// target holds the place of the selected stone, or -1 for none. A second tap always ends the
// selection: beside it the stones change places with a sound, elsewhere or on the same stone
// nothing moves and no sound plays.
TEST_F(Stones, ATapBesideNoSelectedStoneOnlyLetsGoAndTheSameStoneAgainLetsGoSilently) {
  NewStarPeak* peak = open();
  tapStone(peak, 0);
  EXPECT_EQ(peak->target, 0);
  EXPECT_FALSE(peak->stoneList[0].go->child(1)->activeSelf()) << "the pressed picture shows";
  tapStone(peak, 2);  // not a neighbour of 0
  EXPECT_EQ(peak->target, -1);
  EXPECT_TRUE(peak->stoneList[0].go->child(1)->activeSelf());
  EXPECT_TRUE(peak->stoneList[2].go->child(1)->activeSelf()) << "and is not selected";
  tapStone(peak, 3);
  tapStone(peak, 3);
  EXPECT_EQ(peak->target, -1);
  EXPECT_EQ(shown(peak), "01234");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  swap(peak, 4, 0);
  EXPECT_EQ(shown(peak), "41230");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
}

TEST_F(Stones, AResetPutsTheElementsBackRelightsThemAndKeepsACompletedCycle) {
  NewStarPeak* peak = open();
  swap(peak, 1, 2);
  swap(peak, 0, 1);
  swap(peak, 3, 4);
  ASSERT_TRUE(peak->isSWin);
  // Leaves a stone selected on purpose, so that the reset has a selection to clear.
  tapStone(peak, 2);
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  EXPECT_EQ(shown(peak), "01234");
  EXPECT_EQ(peak->ShownLights(), "10000 00000") << "the lights follow at once";
  EXPECT_EQ(peak->target, -1) << "the selection goes";
  EXPECT_TRUE(peak->stoneList[2].go->child(1)->activeSelf());
  EXPECT_TRUE(recorder.analytics().empty()) << "no start report at the reset";
  // The flag outlives the layout that earned it. Were it cleared, the K ring built below would not
  // be enough to win.
  EXPECT_TRUE(peak->isSWin);
  EXPECT_TRUE(marked(peak, true));
  mode(peak, false);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_StarPeak"})) << "the next press reports the start";
  swap(peak, 0, 1);
  swap(peak, 1, 2);
  swap(peak, 3, 4);
  swap(peak, 2, 3);
  EXPECT_EQ(shown(peak), "12403") << "only K was still needed";
  EXPECT_TRUE(peak->isWin);
}

// The skip sets both completions and runs the same ending as a win, but reports it as skipped. One
// swap beforehand gives 0 2 1 3 4, a layout that is neither the start nor a solution, so any
// rearranging by the skip would be seen.
TEST_F(Stones, TheSkipShowsEveryCompletionAndEndsAsSkippedWithTheStonesAsTheyWereAndThenNothingActs) {
  NewStarPeak* peak = open();
  swap(peak, 1, 2);
  SaveManager::currentData.FinishTask(3666);  // the skip button asks the row's clue
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  EXPECT_TRUE(marked(peak, true));
  EXPECT_TRUE(marked(peak, false));
  EXPECT_TRUE(peak->left->activeSelf());
  EXPECT_TRUE(peak->right->activeSelf());
  EXPECT_TRUE(peak->isWin);
  // Pressed again while the ending runs; the event list below still holds one sound and one
  // finish.
  tapGameButton("btnSkip");
  runFor(2.6);
  EXPECT_EQ(shown(peak), "02134");
  EXPECT_EQ(endLines(), (Lines{"Play_EffectSound \"Open_coffin\"", "ShowAnimationMask true", "Finish_Tasks [3021]",
                               "Finish_MiniGame 30605", "Save_Data true false", "analytics ndo_finishminigame_skip Game_StarPeak"}));
  // Carries the time past 3.6 s, when the mask is lifted, so the taps that follow are not merely
  // stopped by the mask.
  runFor(1.1);
  recorder.clear();
  mode(peak, true);
  mode(peak, false);
  swap(peak, 0, 1);
  // Sends the skip event directly, which tests the ring's own guard whatever the state of the
  // button.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(4);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u) << "after the skip nothing acts";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(shown(peak), "02134");
}

TEST_F(Stones, ThePathShowsWhenTheRingIsShownOnceItsTaskIsDone) {
  // Has to come before open(), because the ring decides on the path when it is shown.
  SaveManager::currentData.FinishTask(NewStarPeak::kNewGameTask);
  NewStarPeak* peak = open();
  EXPECT_TRUE(peak->newGame->activeInHierarchy());
}

// The damaged copy is the sample template without its last stone: index 4 is the fifth child of
// stoneContent. It must be added and installed before the room is opened. The ring still opens,
// but logs the count it found, reports no start and stays deaf to taps.
TEST_F(Stones, ABrokenTemplateIsNamedAndTheRingIgnoresEveryTap) {
  nlohmann::json doc = sampleTemplate("NewStarPeak", "FourStones");
  ASSERT_FALSE(doc.is_null());
  for (nlohmann::json& part : doc["children"])
    if (part["name"] == "stoneContent") part["children"].erase(4);
  addTemplate("FourStones", doc.dump());
  installTemplates();
  NewStarPeak* peak = open("FourStones");
  ASSERT_NE(peak, nullptr);
  EXPECT_TRUE(recorder.logged("FourStones template, \"stoneContent\": five stones are needed, not 4; the puzzle ignores input"));
  EXPECT_TRUE(recorder.analytics().empty()) << "an inert ring reports no start";
  expectIgnoresInput(*peak->gameObject()->find("stoneContent/s0"), 3);
}

}  // namespace
