// The shrine picture swap: its start permutation as a table of scripted draws, then the shrine from
// its sample template, opened as the story opens it and tapped through the pointer: choosing and
// swapping, the lock's slide and the finish after it, the clue gate, the skip's solved pieces and
// late slide reported as skipped, the one finish however skips, resets and taps fall during the
// slide, one start report for the start button and the first tap, the reset's new draw, the lock's
// sound at every showing, a malformed grant cell and a broken template.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/platform/random.h"
#include "puzzles/arrangement/FoKanGameControl.h"
#include "puzzles/arrangement/FoKanItem.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Layout = std::array<int, FoKanRules::kSlots>;

// A pass ends when five different values are kept, and one that ends as 0 1 2 3 4 is thrown away
// whole. In the second row 1, 2, 0, 3 and 4 are kept and the other 1, 0 and 2 are passed over,
// which makes 8 draws.
TEST(FoKanRules, DrawsKeepEachNewValueAndAnIdentityIsDrawnAgain) {
  struct Case {
    std::vector<int> draws;
    Layout layout;
    int lastPass;  // draws of the pass that was kept
  };
  const Case cases[] = {
      {{1, 0, 2, 3, 4}, {1, 0, 2, 3, 4}, 5},
      {{1, 1, 2, 0, 0, 2, 3, 4}, {1, 2, 0, 3, 4}, 8},  // repeats are drawn past
      {{0, 1, 2, 3, 4, 4, 3, 2, 1, 0}, {4, 3, 2, 1, 0}, 5},
      {{0, 0, 1, 1, 2, 3, 4, 3, 4, 2, 1, 0}, {3, 4, 2, 1, 0}, 5},  // the count is the last pass's
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(testing::PrintToString(c.draws));
    test::ScriptedRandom dice;
    for (int d : c.draws) dice.queueInt(d);
    FoKanRules rules;
    // In the last row the first pass takes 7 draws and gives the identity; the second takes 5, and
    // only that 5 is returned.
    EXPECT_EQ(rules.RandomIndex(dice), c.lastPass);
    EXPECT_EQ(rules.m_randomIndex, c.layout);
    // At the start the slots are a plain copy of the draw; only later swaps make the two differ.
    EXPECT_EQ(rules.inSlot, c.layout);
    EXPECT_FALSE(rules.Solved());
    // An empty queue shows that the fifth value is drawn too, although four kept values already
    // settle it.
    EXPECT_EQ(dice.remaining(), 0u);
    // The range stays the same throughout and is not narrowed to the values still free, which is
    // why repeats can occur.
    for (const test::RandomRequest& request : dice.requests()) EXPECT_EQ(request, test::intRange(0, 5));
  }
}

TEST(FoKanRules, EveryPermutationButTheIdentityCanBeTheStart) {
  // It has to start sorted, since next_permutation stops after the last order and would miss the
  // ones before its start.
  Layout order{0, 1, 2, 3, 4};
  int starts = 0;
  do {
    test::ScriptedRandom dice;
    for (int d : order) dice.queueInt(d);
    const bool identity = std::is_sorted(order.begin(), order.end());
    // The identity uses up its five draws and forces another pass, so five more must be waiting.
    if (identity) dice.queueInts({1, 0, 2, 3, 4});
    FoKanRules rules;
    rules.RandomIndex(dice);
    EXPECT_EQ(rules.inSlot, (identity ? Layout{1, 0, 2, 3, 4} : order)) << testing::PrintToString(order);
    if (!identity) ++starts;
  } while (std::next_permutation(order.begin(), order.end()));
  // Five pieces have 120 orders, and all but the identity are starts.
  EXPECT_EQ(starts, 119);
}

TEST(FoKanRules, OnlyEveryPieceInItsOwnSlotIsSolved) {
  struct Case {
    Layout inSlot;
    std::array<int, 2> swap;
    bool solved;
  };
  const Case cases[] = {
      {{1, 0, 2, 3, 4}, {0, 1}, true},
      {{1, 0, 2, 3, 4}, {1, 0}, true},
      {{1, 2, 0, 3, 4}, {0, 1}, false},  // a three-cycle needs two swaps
      {{0, 1, 2, 4, 3}, {3, 4}, true},
      {{0, 1, 2, 3, 4}, {2, 2}, true},
  };
  for (const Case& c : cases) {
    // The slots are set directly, without a draw, so a row can begin solved. Swapping slot 2 with
    // itself must then leave it solved.
    FoKanRules rules;
    rules.inSlot = c.inSlot;
    // In the third row swapping slots 0 and 1 turns 1 2 0 3 4 into 2 1 0 3 4, where slots 0 and 2
    // are still wrong.
    rules.Swap(c.swap[0], c.swap[1]);
    EXPECT_EQ(rules.Solved(), c.solved) << testing::PrintToString(c.inSlot);
  }
}

constexpr int kShrine = 30908;
constexpr int kClue = 3698;
// needTask repeats kClue and the index repeats kShrine as text, so these must be changed together.
const char* const kRow =
    R"([{"index":30908,"skip":1,"reset":1,"autoReset":1,"needTask":"3698","finishTask":"3699","finishTip":"","take":"","give":""}])";
// One swap of slots 0 and 1 solves this start. The next one needs two swaps, which leaves room to
// test an unsolved picture.
const std::initializer_list<int> kStart10234 = {1, 0, 2, 3, 4};
const std::initializer_list<int> kStart12034 = {1, 2, 0, 3, 4};

// Tests reach the shrine by slot number, but pieces and lit report piece numbers; the two differ
// until the picture is solved.
class ShrineSwap : public test::PuzzleTestEnv {
 protected:
  ShrineSwap() : useDice_(dice) {}
  FoKanGameControl* open(std::initializer_list<int> draws = kStart10234, const std::string& templateName = "FoKanGameControl",
                         const char* row = kRow) {
    // The draws must be queued before the shrine is entered, because its first showing already
    // shuffles.
    dice.queueInts(draws);
    openRoom({{kShrine, templateName}}, row);
    resolveTemplatePictures();
    return enter<FoKanGameControl>(kShrine);
  }
  void tapSlot(FoKanGameControl* shrine, int slot) {
    // The tap goes to whatever lies in the slot now; at() throws on a slot number out of range.
    tapOn(*shrine->m_FokanItems.at(static_cast<size_t>(slot))->gameObject());
    tick();
  }
  // The pieces the slots hold as their children, by number: "10234".
  static std::string pieces(FoKanGameControl* shrine) {
    std::string out;
    for (const auto& handle : shrine->m_FokanItems) {
      FoKanItem* slot = handle.get();
      engine::GameObject* piece = slot->m_item.get();
      // A slot's piece is recorded three times: as m_item, as the only entry of m_items and as the
      // slot's child object. If a swap updates only some of them, the slot reads as a question
      // mark.
      const bool held = piece && piece->parent() == slot->gameObject() && slot->m_items.size() == 1 &&
                        slot->m_items[0].get() == piece;
      out += held ? piece->name().substr(std::string("piece").size()) : "?";
    }
    return out;
  }
  // The pieces whose highlight shows, by number.
  static std::string lit(FoKanGameControl* shrine) {
    std::string out;
    // The highlight is child 1 of the piece and travels with it, so this walks the pieces and not
    // the slots.
    for (size_t k = 0; k < shrine->m_itemlist.size(); ++k)
      if (shrine->m_itemlist[k]->child(1)->activeSelf()) out += std::to_string(k);
    return out;
  }
  static float lockY(FoKanGameControl* shrine) { return shrine->GuoSuoNode->transform().localPosition.y; }
  static bool keyholeShown(FoKanGameControl* shrine) { return shrine->lockBtn->gameObject()->activeSelf(); }
  Lines ending() {
    // The mask event is listed although no ending here expects it, so a mask that did appear would
    // fail the comparisons.
    return puzzleLines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                        CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::InActive_Near_Scene,
                        CustomType::Refresh_ReturnButton});
  }

  // Declared before useDice_ because members are built in that order and destroyed in reverse: the
  // dice must exist before the scope takes them and outlive it.
  test::ScriptedRandom dice;

 private:
  engine::ScopedLogicRandom useDice_;
};

// The first tap only chooses, the second swaps and solves. The grants, report and leave wait until
// the lock has slid for about 1 s.
TEST_F(ShrineSwap, TwoTapsSwapThePiecesAndTheSolvedPictureSlidesTheLockThenFinishesAndLeaves) {
  SaveManager::currentData.FinishTask(kClue);
  FoKanGameControl* shrine = open();
  ASSERT_NE(shrine, nullptr);
  EXPECT_EQ(pieces(shrine), "10234");
  EXPECT_EQ(lit(shrine), "");
  EXPECT_TRUE(recorder.logged("初始随机完成，次数>>5<<<5"));
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Lock_on\""})) << "the showing";
  // Taken before any tap, so the later checks compare with the template's own height and not with
  // a fixed number.
  const float closedY = lockY(shrine);
  recorder.clear();

  tapSlot(shrine, 0);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ShenKanSuo"})) << "the first tap, one that only chooses";
  EXPECT_EQ(shrine->m_curindex, 0);
  // Slot 0 holds piece 1 at this start, hence \"1\" here while m_curindex is 0.
  EXPECT_EQ(lit(shrine), "1") << "slot 0's piece";
  EXPECT_TRUE(shrine->m_FokanItems[0]->m_selecit);
  recorder.clear();
  tapSlot(shrine, 1);
  EXPECT_EQ(pieces(shrine), "01234");
  EXPECT_EQ(lit(shrine), "");
  // Minus one means no slot is chosen. Both indexes must be back there, or the next tap would
  // count as the second of a pair.
  EXPECT_EQ(shrine->m_curindex, -1);
  EXPECT_EQ(shrine->m_nextIndex, -1);
  EXPECT_FALSE(keyholeShown(shrine));
  // Both sounds come with the second tap, and no grant or report is among the lines yet.
  EXPECT_EQ(ending(), (Lines{"Play_EffectSound \"Minigame-Fokan_change\"", "Play_EffectSound \"Open_wooden_door\""}));
  runFor(0.5);
  EXPECT_LT(lockY(shrine), closedY);
  EXPECT_GT(lockY(shrine), FoKanGameControl::kLockOpenY);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "not before the slide ends";
  // With the half second before, this makes 1.05 s, just past the end of the slide.
  runFor(0.55);
  EXPECT_FLOAT_EQ(lockY(shrine), -63);
  EXPECT_EQ(ending(), (Lines{"Play_EffectSound \"Minigame-Fokan_change\"", "Play_EffectSound \"Open_wooden_door\"",
                             "Finish_Tasks [3699]", "Finish_MiniGame 30908", "Save_Data true false",
                             "analytics ndo_finishminigame Game_ShenKanSuo", "InActive_Near_Scene", "Refresh_ReturnButton"}))
      << "the grants, then the report, then the leave; no mask";
  EXPECT_FALSE(shrine->gameObject()->activeInHierarchy());
}

TEST_F(ShrineSwap, OneSwapOfAThreeCycleDoesNotSolveAndTheSameSlotTwiceLetsGoWithoutASound) {
  SaveManager::currentData.FinishTask(kClue);
  FoKanGameControl* shrine = open(kStart12034);
  EXPECT_EQ(pieces(shrine), "12034");
  recorder.clear();
  // Choosing slot 3 and tapping it again is no swap: the choice and highlight go, and the start
  // report is the only line left behind.
  tapSlot(shrine, 3);
  tapSlot(shrine, 3);
  EXPECT_EQ(shrine->m_curindex, -1);
  EXPECT_EQ(lit(shrine), "");
  EXPECT_FALSE(shrine->m_FokanItems[3]->m_selecit);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  tapSlot(shrine, 0);
  tapSlot(shrine, 1);
  // Longer than a whole slide, so a lock wrongly set off by this swap would have finished by now.
  runFor(1.2);
  EXPECT_EQ(pieces(shrine), "21034");
  EXPECT_TRUE(keyholeShown(shrine));
  EXPECT_EQ(ending(), (Lines{"analytics ndo_startminigame Game_ShenKanSuo", "Play_EffectSound \"Minigame-Fokan_change\""}));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ShenKanSuo"}));
  // The pieces stand at 2 1 0 3 4, so swapping slots 0 and 2 completes the picture.
  tapSlot(shrine, 0);
  tapSlot(shrine, 2);
  runFor(1.1);
  EXPECT_EQ(pieces(shrine), "01234");
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(ShrineSwap, WithTheClueMissingItToastsThePiecesStayAndASwapAwayAndBackChecksAgain) {
  FoKanGameControl* shrine = open();
  tapSlot(shrine, 1);
  tapSlot(shrine, 0);
  runFor(1.2);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(pieces(shrine), "01234");
  EXPECT_TRUE(keyholeShown(shrine));
  // The picture is complete but the finish must stay unlatched, or no later swap could open the
  // lock.
  EXPECT_FALSE(shrine->finishLatched());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  SaveManager::currentData.FinishTask(kClue);
  // The clue is looked at when a swap completes the picture, so the test has to leave the solved
  // order and return to it: 0 1 4 3 2, then 0 1 2 3 4.
  tapSlot(shrine, 2);
  tapSlot(shrine, 4);
  EXPECT_EQ(pieces(shrine), "01432");
  tapSlot(shrine, 4);
  tapSlot(shrine, 2);
  runFor(1.1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ShenKanSuo", "ndo_finishminigame Game_ShenKanSuo"}))
      << "the attempt goes on after the toast: one start";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(ShrineSwap, TheSkipPutsEveryPieceInPlaceSlidesHalfASecondLaterAndFinishesOnceAsSkipped) {
  SaveManager::currentData.FinishTask(kClue);
  FoKanGameControl* shrine = open(kStart12034);
  const float closedY = lockY(shrine);
  // Leaves a piece chosen, so that the skip has a highlight and an index to clear.
  tapSlot(shrine, 2);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(pieces(shrine), "01234");
  EXPECT_EQ(lit(shrine), "") << "the choice goes with the skip";
  EXPECT_EQ(shrine->m_curindex, -1);
  EXPECT_FALSE(keyholeShown(shrine));
  EXPECT_TRUE(shrine->gameIsSkip);
  runFor(0.3);
  EXPECT_FLOAT_EQ(lockY(shrine), closedY) << "the slide waits 0.5 s";
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip within 1.5 s
  // About 0.8 s after the skip, so the lock has been sliding for 0.3 s and must be lower than at
  // the start.
  runFor(0.5);
  EXPECT_LT(lockY(shrine), closedY);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a skip during the slide
  EventCenter::Emit(CustomType::Reset_MiniGame);
  // Called directly and not through the pointer, so the refusal has to come from the shrine's own
  // state.
  shrine->CheckItemState(0);  // taps during the slide, which no mask holds off
  shrine->CheckItemState(1);
  EXPECT_EQ(pieces(shrine), "01234");
  // This brings the clock to 1.6 s, past the 0.5 s wait and the 1 s slide.
  runFor(0.8);
  EXPECT_FLOAT_EQ(lockY(shrine), -63);
  // There is no change sound, because the skip puts the pieces in place without a swap.
  EXPECT_EQ(ending(), (Lines{"Play_EffectSound \"Open_wooden_door\"", "Finish_Tasks [3699]", "Finish_MiniGame 30908",
                             "Save_Data true false", "analytics ndo_finishminigame_skip Game_ShenKanSuo",
                             "InActive_Near_Scene", "Refresh_ReturnButton"}));
  // A slide begun by the skip at 0.3 s would finish near 1.8 s, so the extra time would bring a
  // second finish to light.
  runFor(2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
}

TEST_F(ShrineSwap, DuringTheSlideOfASolveTapsSkipsAndResetsChangeNothingAndItFinishesOnce) {
  SaveManager::currentData.FinishTask(kClue);
  FoKanGameControl* shrine = open();
  tapSlot(shrine, 0);
  tapSlot(shrine, 1);
  // Well inside the slide, so everything that follows meets a shrine that is solved but not yet
  // finished.
  runFor(0.4);
  recorder.clear();
  tapSlot(shrine, 2);  // away and back: a second completed picture, were the taps let in
  tapSlot(shrine, 3);
  tapSlot(shrine, 3);
  tapSlot(shrine, 2);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(pieces(shrine), "01234");
  EXPECT_EQ(lit(shrine), "");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  runFor(2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  // The skip sent during the slide must not turn the report into a skipped one.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_ShenKanSuo"}));
}

TEST_F(ShrineSwap, AMalformedGrantCellGrantsNothingButTheLockStillOpensReportsAndLeaves) {
  // needTask is empty here, so no clue is asked for and only the grant cell is at fault.
  FoKanGameControl* shrine = open(kStart10234, "FoKanGameControl",
                                  R"([{"index":30908,"skip":1,"reset":1,"needTask":"","finishTask":"36x9"}])");
  EXPECT_TRUE(recorder.logged("MiniGame 30908 finishTask \"36x9\" does not parse"));
  tapSlot(shrine, 0);
  tapSlot(shrine, 1);
  runFor(1.1);
  EXPECT_FLOAT_EQ(lockY(shrine), -63);
  // Finish_MiniGame and the save go missing together with the grant, while the report and the
  // leave still follow, so the player is not kept at an open lock.
  EXPECT_EQ(ending(), (Lines{"Play_EffectSound \"Lock_on\"", "analytics ndo_startminigame Game_ShenKanSuo",
                             "Play_EffectSound \"Minigame-Fokan_change\"", "Play_EffectSound \"Open_wooden_door\"",
                             "analytics ndo_finishminigame Game_ShenKanSuo", "InActive_Near_Scene", "Refresh_ReturnButton"}))
      << "no grant, no Finish_MiniGame, no save";
}

TEST_F(ShrineSwap, TheStartButtonAndTheFirstTapReportOneStart) {
  FoKanGameControl* shrine = open();
  // Whichever comes first makes the report, and the later ones find the attempt already running.
  // Swapping slots 3 and 4 gives 1 0 2 4 3, which is unsolved, so no finish line joins in.
  EventCenter::Emit(CustomType::Start_MiniGame);
  tapSlot(shrine, 3);
  EventCenter::Emit(CustomType::Start_MiniGame);
  tapSlot(shrine, 4);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ShenKanSuo"}));
}

TEST_F(ShrineSwap, AResetDrawsANewStartLetsGoOfTheChoiceAndClearsBothFlags) {
  FoKanGameControl* shrine = open();
  // The first two taps swap slots 2 and 3, and the third leaves slot 4 chosen, so the reset finds
  // both a changed order and an open choice.
  tapSlot(shrine, 2);
  tapSlot(shrine, 3);
  tapSlot(shrine, 4);
  ASSERT_EQ(lit(shrine), "4");
  shrine->gameIsSkip = true;  // a skip the game view began before the reset
  // The first five values make the identity. The second pass takes 3, passes over the repeated 3,
  // then takes 1, 0, 2 and 4: six draws, the number logged below.
  dice.queueInts({0, 1, 2, 3, 4, 3, 3, 1, 0, 2, 4});  // the identity, drawn again: 3 1 0 2 4
  tapGameButton("btnReset");
  EXPECT_EQ(pieces(shrine), "31024");
  EXPECT_EQ(lit(shrine), "");
  EXPECT_EQ(shrine->m_curindex, -1);
  // With this flag cleared the next tap opens a new attempt, which is why two start reports are
  // expected at the end.
  EXPECT_FALSE(shrine->gameIsPlaying);
  EXPECT_FALSE(shrine->gameIsSkip) << "a later solve is reported as a solve";
  EXPECT_EQ(dice.remaining(), 0u);
  EXPECT_TRUE(recorder.logged("初始随机完成，次数>>6<<<5"));
  SaveManager::currentData.FinishTask(kClue);
  tapSlot(shrine, 0);
  tapSlot(shrine, 3);  // 2 1 0 3 4
  // From 2 1 0 3 4 this second swap puts 0 and 2 home and completes the picture.
  tapSlot(shrine, 0);
  tapSlot(shrine, 2);
  EXPECT_EQ(pieces(shrine), "01234");
  runFor(1.1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ShenKanSuo", "ndo_startminigame Game_ShenKanSuo",
                                         "ndo_finishminigame Game_ShenKanSuo"}));
}

TEST_F(ShrineSwap, EveryShowingAndTheLocksButtonPlayLockOnAndShowingAgainKeepsTheShuffle) {
  FoKanGameControl* shrine = open(kStart12034);
  // Makes 2 1 0 3 4, an order that differs from the draw, so keeping the swapped pieces can be
  // told from restoring the start.
  tapSlot(shrine, 0);
  tapSlot(shrine, 1);
  tapOn(*shrine->lockBtn->gameObject());
  tick();
  leave();
  // No further draws are queued, so the second showing must not shuffle again.
  EXPECT_EQ(enter<FoKanGameControl>(kShrine), shrine);
  EXPECT_EQ(pieces(shrine), "21034") << "the row's autoReset is not applied";
  // Lock_on sounds three times: for the first showing, for the tap on the lock's button and for
  // the second showing.
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Lock_on\"", "analytics ndo_startminigame Game_ShenKanSuo",
                   "Play_EffectSound \"Minigame-Fokan_change\"", "Play_EffectSound \"Lock_on\"",
                   "Play_EffectSound \"Lock_on\""}));
  EXPECT_FALSE(shrine->m_FokanItems[0]->m_selecit);
}

TEST_F(ShrineSwap, ABrokenTemplateIsNamedAndTheShrineIgnoresInput) {
  struct Broken {
    std::string name;
    std::function<void(nlohmann::json&)> breakIt;
    std::string fault;
  };
  // Finds the component by type, so its place in the sample does not matter, and throws if it is
  // gone, so that a case cannot pass without breaking anything.
  auto control = [](nlohmann::json& doc) -> nlohmann::json& {
    for (nlohmann::json& c : doc["components"])
      if (c["type"] == "FoKanGameControl") return c["fields"];
    throw std::logic_error("no FoKanGameControl");
  };
  // Each entry breaks one part and gives the message that must name it. The highlight case walks
  // to piece2 by child positions, so it depends on the order of objects in the sample template.
  const std::vector<Broken> broken = {
      {"ShrineFourPieces", [&](nlohmann::json& doc) { control(doc)["m_itemlist"].erase(4); },
       "ShrineFourPieces template, m_FokanItems, m_itemlist: five slots and five pieces in slot order are needed, not 5 and 4"},
      {"ShrineNoLock", [&](nlohmann::json& doc) { control(doc).erase("GuoSuoNode"); },
       "ShrineNoLock template, GuoSuoNode: no object"},
      {"ShrineNoLockButton", [&](nlohmann::json& doc) { control(doc).erase("lockBtn"); },
       "ShrineNoLockButton template, lockBtn: no Button"},
      {"ShrineNoHighlight",
       [](nlohmann::json& doc) { doc["children"][1]["children"][1]["children"][2]["children"].erase(1); },
       "ShrineNoHighlight template, m_itemlist[2] (piece2): no highlight (child 1)"},
  };
  std::vector<test::PuzzleScene> scenes;
  std::string rows = "[";
  // Each broken copy gets its own name and a scene number counted up from kShrine, so one room can
  // hold them all and each fault can be matched to its scene.
  for (size_t i = 0; i < broken.size(); ++i) {
    nlohmann::json doc = sampleTemplate("FoKanGameControl", broken[i].name);
    broken[i].breakIt(doc);
    addTemplate(broken[i].name, doc.dump());
    scenes.push_back({kShrine + static_cast<int>(i), broken[i].name});
    rows += std::string(i ? "," : "") + R"({"index":)" + std::to_string(kShrine + static_cast<int>(i)) +
            R"(,"skip":1,"reset":1,"needTask":"","finishTask":"3699"})";
  }
  // All copies are added before they are installed, and installed before the room that refers to
  // them opens.
  installTemplates();
  openRoom(scenes, rows + "]");
  std::vector<BrokenTemplate> cases;
  // The number must be built the same way as in the loop above, or a fault would be looked for in
  // the wrong scene.
  for (size_t i = 0; i < broken.size(); ++i)
    cases.push_back({kShrine + static_cast<int>(i), broken[i].fault, "niche/lockRail/lock/keyhole"});
  expectBrokenTemplates(cases, 2);
}

}  // namespace
