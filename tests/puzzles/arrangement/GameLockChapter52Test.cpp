// The bead rings: the shift, the swap and the match as tables, then the rings from their sample
// template, opened as the story opens them and played through the pointer: the scramble's draws, the
// swaps and the selection, the lid, the match and its ending, the clue gate, the skip (with a second
// skip, and right after a match: one finish), the reset's scramble and a broken template.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "puzzles/arrangement/GameLockChapter52.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Ring = BeadRules::Ring;

// A fresh BeadRules starts with both rings equal to data, 1 0 2 0 3 0 4 0, where 0 is a plain
// slot. Shift touches the inner ring alone, Swap moves the outer and inner bead of a slot
// together, and SwapOuter parts them by moving the outer bead only.
TEST(BeadRules, TheLidShiftsTheInnerRingOnASwapKeepsThePairsAndEightShiftsComeRound) {
  BeadRules rules;
  rules.Shift();
  EXPECT_EQ(rules.inner, (Ring{0, 1, 0, 2, 0, 3, 0, 4})) << "every bead to the next slot, the last to slot 0";
  EXPECT_EQ(rules.outer, BeadRules::data);
  // With the shift above this makes eight, one full turn of the eight slots.
  for (int i = 0; i < 7; ++i) rules.Shift();
  EXPECT_EQ(rules.inner, BeadRules::data);
  struct Case {
    Ring outer, inner;
    int a, b;
    Ring outerAfter, innerAfter;
  };
  // A row gives both rings, the two slots, then both rings afterwards. In the second, slot 2 holds
  // the pair (2, 0) and slot 5 the pair (0, 2), written outer bead first; the swap trades the two
  // pairs and leaves the other six slots alone.
  const Case cases[] = {
      {{1, 0, 2, 0, 3, 0, 4, 0}, {0, 2, 0, 3, 0, 4, 0, 1}, 0, 7, {0, 0, 2, 0, 3, 0, 4, 1}, {1, 2, 0, 3, 0, 4, 0, 0}},
      {{4, 3, 2, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 2, 3, 4}, 2, 5, {4, 3, 0, 1, 0, 2, 0, 0}, {0, 0, 2, 0, 1, 0, 3, 4}},
  };
  for (const Case& c : cases) {
    BeadRules r;
    r.outer = c.outer;
    r.inner = c.inner;
    // A swap may move a pair to another slot but must not part it, so the pairs are compared
    // without their order. It follows that swaps alone cannot make unequal rings match: new pairs
    // come from turning the inner ring.
    std::vector<std::pair<int, int>> pairs, after;
    for (size_t k = 0; k < 8; ++k) pairs.emplace_back(c.outer[k], c.inner[k]);
    r.Swap(c.a, c.b);
    EXPECT_EQ(r.outer, c.outerAfter);
    EXPECT_EQ(r.inner, c.innerAfter);
    for (size_t k = 0; k < 8; ++k) after.emplace_back(r.outer[k], r.inner[k]);
    EXPECT_THAT(after, testing::UnorderedElementsAreArray(pairs)) << "the pairs never change";
  }
  // The outer ring is still 1 0 2 0 3 0 4 0 here. The inner ring stands one slot short of it: a
  // single shift brings its last bead, 1, round to slot 0 and the eight slots agree.
  BeadRules matched;
  matched.inner = {0, 2, 0, 3, 0, 4, 0, 1};
  EXPECT_FALSE(matched.Matched());
  matched.Shift();
  EXPECT_TRUE(matched.Matched());
  EXPECT_EQ(matched.SlotOf(3), 4);
  // Only the outer 3 moves, so an answer of 5 shows that SlotOf searches the outer ring; the inner
  // 3 is still in slot 4. A bead that is not found gives -1.
  matched.SwapOuter(4, 5);
  EXPECT_EQ(matched.SlotOf(3), 5);
  EXPECT_EQ(matched.SlotOf(9), -1);
}

// This has to equal the index in kRow. The tests' tasks 3668 and 3669 are that row's needTask and
// finishTask, so a change to the row has to be carried into them as well.
constexpr int kRings = 30606;
const char* const kRow =
    R"([{"index":30606,"skip":1,"reset":1,"autoReset":1,"needTask":"3668","finishTask":"3669","finishTip":"","take":"","give":""}])";

class Rings : public test::PuzzleTestEnv {
 protected:
  // The scramble of the first frame: r = 2 (three shifts of the inner ring), m = 6 (seven exchanges,
  // here all of plain beads: the outer ring looks as it was).
  static constexpr std::initializer_list<int> kPlainScramble{2, 6, 1, 3, 3, 5, 5, 7, 1, 5, 3, 7, 1, 7, 5, 3};

  // The default draws shift the inner ring three times, from 10203040 to 04010203, and leave the
  // outer ring at 10203040. That is five lid turns short of a match, a distance several tests
  // count on.
  GameLockChapter52* open(std::initializer_list<int> scramble = kPlainScramble, const std::string& templateName = "GameLockChapter52") {
    // story function 1110: a task, so its chain ends on its own
    table("SI-Function", R"([{"index":1110,"function":105,"para1":"3667","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kRings, templateName}}, kRow);
    resolveTemplatePictures();
    // Queued before the puzzle is entered, because entering it runs the scramble and uses these
    // draws up.
    dice.queueInts(scramble);
    return enter<GameLockChapter52>(kRings);
  }
  void tapSlot(GameLockChapter52* rings, int s) { tapOn(*rings->waiItem.at(static_cast<size_t>(s)).go); }
  // The two slots must differ: a second tap on the selected slot lets it go instead of exchanging.
  void swap(GameLockChapter52* rings, int a, int b) {
    tapSlot(rings, a);
    tapSlot(rings, b);
  }
  // A lid press and its turn, once the mask is off.
  void pressLid(GameLockChapter52* rings, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*rings->lid);
      // The wait outlasts both the turn, whose shift comes at its end, and the mask, which would
      // keep the next press from the lid.
      runFor(GameLockChapter52::kLidMask + 0.05);
    }
  }
  // The beads a ring's slots show, from their pictures.
  static std::string shown(const std::vector<GameLockChapter52::LockItem>& ring) {
    // One character per slot from slot 0 on, so the text lines up with a Ring: "10203040" is the
    // solved layout. The first five characters of a picture's name are dropped, and a slot with no
    // picture gives "-".
    std::string out;
    for (const GameLockChapter52::LockItem& slot : ring) {
      const engine::Image* image = slot.go->getComponent<engine::Image>();
      out += image->sprite ? image->sprite->name().substr(5) : "-";
    }
    return out;
  }
  // InActive_Near_Scene is asked for although no expected list holds it: if the puzzle left the
  // scene by itself, the extra line would break the comparison.
  Lines endLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                        CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Finish_Func,
                        CustomType::InActive_Near_Scene});
  }

  // Declared before useDice, which refers to it. Members are destroyed in reverse order, so the
  // script also outlives the scope that hands it to the game.
  test::ScriptedRandom dice;
  engine::ScopedLogicRandom useDice{dice};
};

// Both counts are one more than the number drawn: 1 gives two shifts and 6 gives seven exchanges.
// An equal pair is not used as an exchange, so the four draws 2 2 2 4 give only the exchange of 2
// and 4, and 1 1 1 3 only that of 1 and 3.
TEST_F(Rings, TheScrambleShiftsTheInnerRingAndExchangesOuterSlotsDrawingAgainWhileEqual) {
  GameLockChapter52* rings = open({1, 6, 0, 2, 2, 2, 4, 6, 0, 6, 1, 1, 1, 3, 5, 7, 0, 1});
  ASSERT_NE(rings, nullptr);
  using test::intRange;
  EXPECT_THAT(dice.requests(),
              testing::ElementsAre(intRange(1, 3), intRange(6, 15), intRange(0, 8), intRange(0, 8), intRange(0, 8),
                                   intRange(0, 8), intRange(0, 8), intRange(0, 8), intRange(0, 8), intRange(0, 8),
                                   intRange(0, 8), intRange(0, 8), intRange(0, 8), intRange(0, 8), intRange(0, 8),
                                   intRange(0, 8), intRange(0, 8), intRange(0, 8)))
      << "two shifts; seven exchanges, 2 2 and 1 1 drawn again";
  // outer 1 0 2 0 3 0 4 0: (0 2) 2 0 1 0 3 0 4 0; (2 4) 2 0 3 0 1 0 4 0; (6 0) 4 0 3 0 1 0 2 0;
  // (6 1) 4 2 3 0 1 0 0 0; (1 3) 4 0 3 2 1 0 0 0; (5 7) plain; (0 1) 0 4 3 2 1 0 0 0
  EXPECT_EQ(shown(rings->waiItem), "04321000");
  // The inner ring goes 10203040, 01020304, 40102030. The scramble's exchanges do not touch it, so
  // unlike a player's swap they change which beads share a slot.
  EXPECT_EQ(shown(rings->neiItem), "40102030") << "shifted twice";
  EXPECT_TRUE(recorder.analytics().empty()) << "the scramble reports no start";
  // Slots 0, 5, 6 and 7 are plain in 04321000, so seven exchanges among them leave the outer ring
  // looking the same. The inner ring goes from 40102030 through 04010203 and 30401020 to 03040102.
  dice.queueInts({2, 6, 0, 5, 5, 6, 6, 7, 0, 7, 5, 7, 0, 6, 6, 5});  // three shifts, the plain beads exchanged
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  EXPECT_EQ(shown(rings->waiItem), "04321000") << "the reset scrambles the layout as it stands";
  EXPECT_EQ(shown(rings->neiItem), "03040102") << "three shifts more";
}

// Times count from the fifth lid press: the shift and match come at 0.5 s, the lid's mask goes at
// 0.8 s, the lights come on at 1 s, the rings turn and the finish is sent at 2 s, and the second
// mask goes at 7 s. The waits stop just before or just after these moments, so a changed delay in
// the puzzle moves several steps here.
TEST_F(Rings, TheLidTurnsTheInnerRingASlotOnAndTheMatchEndsWithLightsTurningRingsAndTheFinish) {
  GameLockChapter52* rings = open();
  EXPECT_EQ(shown(rings->waiItem), "10203040");
  EXPECT_EQ(shown(rings->neiItem), "04010203");
  // The row's needTask is done before the match; without it the fifth press would end in a toast
  // instead of a win.
  SaveManager::currentData.FinishTask(3668);
  // The inner ring goes 30401020, 03040102, 20304010, 02030401, which is one slot short of the
  // outer ring, so nothing has finished yet.
  pressLid(rings, 4);
  EXPECT_EQ(shown(rings->neiItem), "02030401");
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_NEAR(rings->lid->worldRotation().eulerZ(), 180, 0.01) << "the lid keeps its turns, 45 degrees a press";
  recorder.clear();
  tapOn(*rings->lid);
  EXPECT_EQ(endLines(), (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-5-Gamelock1\""}));
  runFor(0.45);
  EXPECT_EQ(shown(rings->neiItem), "02030401") << "the shift comes after the turn";
  EXPECT_FALSE(rings->isWin);
  runFor(0.1);
  // The turn is only for show. Once the pictures have moved on a slot the ring returns to angle 0;
  // if it kept its angle too, the beads would appear two slots on.
  EXPECT_EQ(shown(rings->neiItem), "10203040");
  EXPECT_NEAR(rings->nei->worldRotation().eulerZ(), 0, 0.01) << "the ring stands back at 0";
  EXPECT_TRUE(rings->isWin);
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_FALSE(rings->waiLight->activeSelf());
  runFor(0.5);
  EXPECT_TRUE(rings->waiLight->activeSelf()) << "the lights 0.5 s after the match";
  // A slot is 45 degrees, counted clockwise, so a light two slots further on stands at -90 degrees
  // more. Adding 720 keeps the value positive for fmod: the four lights are expected at 0, 270,
  // 180 and 90.
  for (size_t k = 0; k < 4; ++k)
    EXPECT_NEAR(rings->waiLight->child(k)->transform().localRotation.eulerZ(), std::fmod(720 - 90.0f * k, 360.0f), 0.01)
        << "bead " << k + 1 << " sits in slot " << 2 * k;
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.85);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "the rings turn a second after the lights";
  runFor(0.2);
  // The first "false" is the lid's own mask going before the lights raise theirs. Task 3667
  // belongs to story function 1110 and is finished before the puzzle's report and its own task
  // 3669, while the function's end comes last.
  EXPECT_EQ(endLines(), (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-5-Gamelock1\"", "ShowAnimationMask false",
                               "ShowAnimationMask true", "Play_EffectSound \"Minigame-Bead_light\"",
                               "Play_EffectSound \"Minigame-5-Gamelock1\"", "Finish_Tasks [3667]",
                               "analytics ndo_finishminigame Game_LockChapter52", "Finish_Tasks [3669]",
                               "Finish_MiniGame 30606", "Save_Data true false", "Save_Data true false", "Finish_Func 1110"}))
      << "the lid's mask, the lights' 6 s mask, the rings' turn with story function 1110, the report, the grants";
  // Both rings start at 0 and meet at 180 from opposite sides: the outer reads as falling from
  // 360, the inner as rising from 0. Checking them midway is what tells the directions apart.
  runFor(2.5);
  EXPECT_GT(rings->wai->worldRotation().eulerZ(), 181) << "the outer ring on its way clockwise";
  EXPECT_LT(rings->nei->worldRotation().eulerZ(), 179) << "the inner ring the other way";
  EXPECT_GT(rings->nei->worldRotation().eulerZ(), 1);
  runFor(2.5);
  EXPECT_NEAR(rings->wai->worldRotation().eulerZ(), 180, 0.5) << "half a circle";
  EXPECT_NEAR(rings->nei->worldRotation().eulerZ(), 180, 0.5);
  EXPECT_EQ(endLines().back(), "ShowAnimationMask false") << "6 s after the lights";
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u) << "the story takes over";
  // The mask has just gone, so it is the won state that stops these actions. A working swap of
  // slots 0 and 2 would show 20103040.
  recorder.clear();
  swap(rings, 0, 2);
  pressLid(rings);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u) << "once open nothing acts";
  EXPECT_EQ(shown(rings->waiItem), "10203040");
}

TEST_F(Rings, ASwapExchangesBothRingsTheStartGoesWithItAndTheSameSlotAgainLetsGo) {
  GameLockChapter52* rings = open();
  tapSlot(rings, 0);
  EXPECT_TRUE(rings->select[0]->activeSelf());
  EXPECT_TRUE(recorder.analytics().empty()) << "a selection reports nothing";
  tapSlot(rings, 0);
  EXPECT_FALSE(rings->select[0]->activeSelf());
  EXPECT_EQ(rings->target, -1);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  // Slot 0 gives up the outer 1 and the inner 0, and slot 3 the outer 0 and the inner 1. The start
  // is reported by this exchange, after its sound, not by the two taps that only selected and let
  // go.
  swap(rings, 0, 3);
  EXPECT_EQ(shown(rings->waiItem), "00213040");
  EXPECT_EQ(shown(rings->neiItem), "14000203");
  EXPECT_FALSE(rings->select[0]->activeSelf());
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Minigame-5-Gamelock2\"", "analytics ndo_startminigame Game_LockChapter52"}));
  // The eight turns pass through every alignment and none is a match: read from its run of three
  // plain slots, the outer ring goes 0 0 0 2 1 3 0 4 and the inner 0 0 0 2 0 3 1 4.
  pressLid(rings, 8);
  EXPECT_EQ(shown(rings->neiItem), "14000203") << "eight lid turns come round";
  EXPECT_EQ(recorder.analytics().size(), 1u);
}

TEST_F(Rings, AMatchWithTheClueMissingToastsAndClearsTheFlagsAndTheRingsStayMatched) {
  GameLockChapter52* rings = open();
  pressLid(rings, 5);
  EXPECT_EQ(shown(rings->neiItem), "10203040");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(rings->isWin);
  // The attempt counts as over although the beads still match. With the latch open and the flag
  // cleared, a later check can win and the next action reports a new start.
  EXPECT_FALSE(rings->gameIsPlaying);
  EXPECT_FALSE(rings->finishLatched());
  SaveManager::currentData.FinishTask(3668);
  swap(rings, 1, 3);  // two plain beads: still matched, checked again
  EXPECT_TRUE(rings->isWin);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_LockChapter52", "ndo_startminigame Game_LockChapter52"}));
  // With no lid turn before this match, its lights come at 0.5 s and the finish at 1.5 s.
  runFor(1.6);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Rings, TheSkipShowsTheSolvedCopiesThenTheirLightsAndFinishesOnceAtOneAndAHalfSeconds) {
  GameLockChapter52* rings = open();
  SaveManager::currentData.FinishTask(3668);
  // Leaves the outer ring at 20103040, so the end of the test can tell the solved copies under win
  // from the real rings, which the skip does not rearrange.
  swap(rings, 0, 2);
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  EXPECT_TRUE(rings->win->activeSelf());
  EXPECT_TRUE(rings->isWin);
  EXPECT_FALSE(rings->waiLightSkip->activeSelf());
  tapGameButton("btnSkip");
  tapGameButton("btnReset");
  runFor(0.5);
  EXPECT_TRUE(rings->waiLightSkip->activeSelf());
  EXPECT_TRUE(rings->neiLightSkip->activeSelf());
  pressLid(rings);  // under the solved copies
  // Had these calls acted, a lid or swap sound would turn up in the lines below. The outer ring
  // alone would not show the exchange, since its slots 1 and 3 are both plain.
  rings->OnLid();   // and inert even where a tap got through
  rings->OnSlot(1);
  rings->OnSlot(3);
  // That is 0.5 + 0.85 + 0.3 = 1.65 s after the skip, just past the finish.
  runFor(0.3);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(endLines(), (Lines{"Play_EffectSound \"Minigame-Bead_light\"", "Play_EffectSound \"Minigame-5-Gamelock1\"",
                               "Finish_Tasks [3667]", "analytics ndo_finishminigame_skip Game_LockChapter52", "Finish_Tasks [3669]",
                               "Finish_MiniGame 30606", "Save_Data true false", "Save_Data true false", "Finish_Func 1110"}))
      << "no mask; one finish, as skipped";
  EXPECT_EQ(dice.remaining(), 0u) << "the reset during the skip scrambled nothing";
  EXPECT_EQ(shown(rings->waiItem), "20103040") << "the rings as the player left them";
  runFor(5);
  EXPECT_NEAR(rings->waiSkip->worldRotation().eulerZ(), 180, 0.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Rings, ASkipRightAfterAMatchLeavesTheFinishToTheMatch) {
  GameLockChapter52* rings = open();
  SaveManager::currentData.FinishTask(3668);
  pressLid(rings, 4);
  tapOn(*rings->lid);
  // Between 0.8 s and 1 s the match is already made but no mask covers the skip button. A skip in
  // that gap must not start a second ending, so win stays hidden and the last report is the plain
  // finish.
  runFor(0.85);  // matched at 0.5 s, the lid's mask off at 0.8 s, the lights not yet
  ASSERT_TRUE(rings->isWin);
  ASSERT_FALSE(rings->waiLight->activeSelf());
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  runFor(3);
  EXPECT_FALSE(rings->win->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u);
  EXPECT_EQ(recorder.analytics().back(), "ndo_finishminigame Game_LockChapter52");
}

TEST_F(Rings, ABrokenTemplateIsNamedAndTheRingsIgnoreEveryTap) {
  nlohmann::json doc = sampleTemplate("GameLockChapter52", "SevenHighlights");
  ASSERT_FALSE(doc.is_null());
  // Takes away the last of the eight highlights; the rest of the sample stays as it is, so the
  // logged reason can only be the count.
  doc["components"][1]["fields"]["select"].erase(7);
  addTemplate("SevenHighlights", doc.dump());
  installTemplates();
  // With the clue done, a missing clue cannot be the reason why the taps do nothing.
  SaveManager::currentData.FinishTask(3668);
  GameLockChapter52* rings = open({}, "SevenHighlights");
  ASSERT_NE(rings, nullptr);
  EXPECT_TRUE(recorder.logged("SevenHighlights template, select: eight highlights are needed, not 7; the puzzle ignores input"));
  EXPECT_TRUE(dice.requests().empty()) << "no scramble";
  expectIgnoresInput(*rings->lid, 2);
}

}  // namespace
