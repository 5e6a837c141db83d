// The fires in order: the prefix test as a table, then the fires from their sample template, opened
// as the story opens them and put out through the pointer: a pour's sounds, mask, flame, smoke and
// jug, the test a second later, the finish and its fade, a fire out of turn and the relighting, the
// missing clue (the fires burn again), the reset, the skip, a test still pending at a skip, a puzzle
// opened done and a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "puzzles/arrangement/GamePutOutFire.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using Verdict = PutOutFireRules::Verdict;

// Runs the rules alone, without a scene. The fires must go out in the order 4, 0, 5, 1, 3, 2, and
// each case checks the verdict after every pour. A wrong fire cannot be made good by later ones:
// in the fifth case 2 comes where 3 is due, and the verdict is still Wrong once all six are out.
TEST(PutOutFireRules, EachFireIsTestedAgainstTheOrderSoFar) {
  struct Case {
    std::vector<int> taps;
    // Must be as long as taps, since the loop reads both with the same index.
    std::vector<Verdict> after;  // the verdict after each tap
  };
  const Case cases[] = {
      {{4, 0}, {Verdict::GoOn, Verdict::GoOn}},
      {{0}, {Verdict::Wrong}},
      {{4, 5}, {Verdict::GoOn, Verdict::Wrong}},
      {{4, 0, 5, 1, 3, 2}, {Verdict::GoOn, Verdict::GoOn, Verdict::GoOn, Verdict::GoOn, Verdict::GoOn, Verdict::Win}},
      {{4, 0, 5, 1, 2, 3}, {Verdict::GoOn, Verdict::GoOn, Verdict::GoOn, Verdict::GoOn, Verdict::Wrong, Verdict::Wrong}},
      {{2, 3, 1, 5, 0, 4}, {Verdict::Wrong, Verdict::Wrong, Verdict::Wrong, Verdict::Wrong, Verdict::Wrong, Verdict::Wrong}},
  };
  for (const Case& c : cases) {
    // A fresh set of rules for each case, so no fire is already out when its first tap comes.
    PutOutFireRules rules;
    // An empty sequence is a valid start of the order, so the verdict is GoOn and not Wrong.
    EXPECT_EQ(rules.Check(), Verdict::GoOn) << "nothing out yet";
    for (size_t i = 0; i < c.taps.size(); ++i) {
      // Fatal on purpose: if a pour were refused, the verdicts after it would be compared with the
      // wrong tap.
      ASSERT_TRUE(rules.Pour(c.taps[i]));
      EXPECT_EQ(rules.Check(), c.after[i]) << "tap " << i;
    }
  }
  PutOutFireRules rules;
  rules.Pour(4);
  // The refusal keeps a fire from being entered twice, which would shift every later fire by one
  // place in the order.
  EXPECT_FALSE(rules.Pour(4)) << "a fire already out";
  EXPECT_TRUE(rules.IsOut(4));
  rules.Relight();
  EXPECT_FALSE(rules.IsOut(4));
}

constexpr int kFires = 30804;
// The tests rely on two values here: needTask is the clue a solve asks for, and finishTask is the
// task the ending completes. A save that already holds finishTask opens the puzzle as done.
const char* const kRow =
    R"([{"index":30804,"skip":1,"reset":1,"autoReset":0,"needTask":"3687","finishTask":"3688","finishTip":"","take":"","give":""}])";
const std::vector<int> kOrder{4, 0, 5, 1, 3, 2};

class GamePutOutFirePuzzle : public test::PuzzleTestEnv {
 protected:
  // Puts one puzzle in the room and enters it. What the save must hold at opening, such as a
  // finished 3688, has to be set before this call.
  GamePutOutFire* open(const char* row = kRow, const std::string& templateName = "GamePutOutFire") {
    openRoom({{kFires, templateName}}, row);
    return enter<GamePutOutFire>(kFires);
  }
  // Goes through the pointer, so a mask that is up or a finished puzzle can stop the tap. An index
  // outside the list throws instead of tapping something else.
  void tapFire(GamePutOutFire* fires, int f) { tapOn(*fires->fireList.at(static_cast<size_t>(f)).go); }
  // Each fire in turn, each once its test has lifted the mask.
  void pour(GamePutOutFire* fires, const std::vector<int>& order) {
    for (int f : order) {
      tapFire(fires, f);
      // The test comes kCheckDelay after the tap and lifts the mask if the fire was right. The two
      // extra sixtieths of a second carry the clock past that moment, so the next tap is not
      // swallowed.
      runFor(GamePutOutFire::kCheckDelay + 2.0 / 60);
    }
  }
  // Each flame by its scale: "O" full, "-" gone, "^" flared, "~" between.
  static std::string flames(GamePutOutFire* fires) {
    // The place in the string is the fire's index, so "OOOO-O" means that fire 4 is out and the
    // others burn.
    std::string out;
    for (const auto& flame : fires->particles) {
      const engine::Vec3 s = flame->transform().localScale;
      // Compares with a tolerance because tweened scales need not land on exact values. The z
      // scale is not looked at.
      auto is = [&s](float x, float y) { return std::fabs(s.x - x) < 0.001f && std::fabs(s.y - y) < 0.001f; };
      out += is(1, 1) ? 'O' : is(0, 0) ? '-' : is(1.5f, 2) ? '^' : '~';
    }
    return out;
  }
  static std::string smokes(GamePutOutFire* fires) {
    std::string out;
    for (const auto& smoke : fires->smokes) out += smoke->activeSelf() ? 'S' : '.';
    return out;
  }
  float gamesAlpha(GamePutOutFire* fires) { return fires->games->getComponent<engine::CanvasGroup>()->alpha; }
  // The list includes the leaving and the relighting events although no ending expects them: if
  // one were sent, it would appear as an extra line and break the comparison. Analytics lines come
  // along without being asked for.
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Active_Start});
  }
  // Returns void because it contains a fatal assertion, which googletest allows only in functions
  // without a return value. When that assertion fails, the helper stops but the calling test goes
  // on.
  void skipWithATestPending(GamePutOutFire* fires, const std::vector<int>& before, int lapsing, int pending);
};

// Follows one right pour along the clock: mask, smoke and jug at the tap, the flame still
// shrinking at 0.5 s, the flame gone and the test done by 1.05 s, the smoke gone by 2.05 s.
TEST_F(GamePutOutFirePuzzle, APourShrinksTheFlameRaisesSmokeAndIsTestedASecondLaterUnderItsMask) {
  GamePutOutFire* fires = open();
  ASSERT_NE(fires, nullptr);
  ASSERT_FALSE(fires->inert());
  EXPECT_EQ(flames(fires), "OOOOOO");
  tapFire(fires, 4);
  EXPECT_TRUE(root->animationMask->activeSelf());
  EXPECT_EQ(smokes(fires), "....S.");
  const engine::GameObject* jug = fires->water.get();
  EXPECT_TRUE(jug->activeSelf());
  // The jug is shared by all the fires and moved to the one tapped: same x, and kWaterRise higher
  // in world units.
  EXPECT_NEAR(jug->worldPosition().x, fires->fireList[4].go->worldPosition().x, 0.01);
  EXPECT_NEAR(jug->worldPosition().y, fires->fireList[4].go->worldPosition().y + GamePutOutFire::kWaterRise, 0.01);
  runFor(0.5);
  EXPECT_EQ(flames(fires), "OOOO~O");
  // The start is reported with the first test and not with the tap, so nothing has been sent half
  // a second in.
  EXPECT_TRUE(recorder.analytics().empty());
  runFor(0.55);
  EXPECT_EQ(flames(fires), "OOOO-O");
  EXPECT_FALSE(root->animationMask->activeSelf()) << "the test lifts the mask";
  // The order matters here: the mask goes up before the sounds, and the start report comes before
  // the mask is lifted.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask}),
            (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-Watering\"", "Play_EffectSound \"Minigame-Steam2\"",
                   "analytics ndo_startminigame Game_PutOutFire", "ShowAnimationMask false"}));
  runFor(1);
  EXPECT_EQ(smokes(fires), "......") << "the smoke goes at 2 s";
}

// The clue is in the save before the last test, which is when a right sixth fire is turned into a
// finish.
TEST_F(GamePutOutFirePuzzle, AllSixInOrderWithTheClueFadeTheFiresAndFinish) {
  GamePutOutFire* fires = open();
  SaveManager::currentData.FinishTask(3687);
  pour(fires, {4, 0, 5, 1, 3});
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // Drops the start report of the first pour, so the lines compared below begin with the finish.
  recorder.clear();
  pour(fires, {2});
  EXPECT_TRUE(fires->isWin);
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_finishminigame Game_PutOutFire", "Finish_Tasks [3688]", "Finish_MiniGame 30804",
                                  "Save_Data true false"}))
      << "no leave";
  // pour has run two sixtieths of a second past the test, so the fade has begun but is far from
  // its end.
  EXPECT_LT(gamesAlpha(fires), 1.f);
  runFor(1.05);
  EXPECT_LE(gamesAlpha(fires), 0.f);
  // From here on a tap and a skip are both sent to the solved puzzle; neither may make a sound or
  // finish it a second time.
  recorder.clear();
  tapFire(fires, 0);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(2);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

// Fire 5 is poured where 0 is due. Counted from that tap, the test comes at 1 s, the start mask
// returns at 3.5 s, and the flames are full again about a second later.
TEST_F(GamePutOutFirePuzzle, AFireOutOfTurnFlaresTheOthersToastsAndRelightsAllForANewAttempt) {
  GamePutOutFire* fires = open();
  SaveManager::currentData.FinishTask(3687);
  pour(fires, {4});
  tapFire(fires, 5);
  runFor(1.02);
  EXPECT_TRUE(recorder.logged("顺序错误"));
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 顺序错误"}));
  // isWin doubles as a lock on input: it is true during the relighting although nothing is won,
  // and goes back to false when Active_Start is sent. Code that reads it as "solved" has to allow
  // for that.
  EXPECT_TRUE(fires->isWin) << "taps wait for the relighting";
  EXPECT_FALSE(fires->gameIsPlaying);
  EXPECT_TRUE(root->animationMask->activeSelf()) << "the wrong tap's mask stays its 4 s";
  runFor(1.5);
  EXPECT_EQ(flames(fires), "^^^^--") << "the burning flames flare";
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 0u);
  runFor(1.0);
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 1u) << "2.5 s after the test, 3.5 s after the tap";
  EXPECT_FALSE(fires->isWin);
  // Brings the clock to about 4.57 s after the wrong tap, past both the growing flames and the 4 s
  // mask, so the start button can be reached.
  runFor(1.05);
  EXPECT_EQ(flames(fires), "OOOOOO");
  EXPECT_TRUE(fires->rules.numList.empty());
  ASSERT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  tapGameButton("btnStartMask/btnStart");
  pour(fires, kOrder);
  EXPECT_TRUE(fires->isWin);
  // Each attempt reports its own start, hence two starts and one finish.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_PutOutFire", "ndo_startminigame Game_PutOutFire",
                                         "ndo_finishminigame Game_PutOutFire"}));
}

// Six fires are out before the wrong one is tested. The sequence is then 4, 0, 5, 1, 2, 3, which
// is full but out of order, so it has to count as wrong and relight once.
TEST_F(GamePutOutFirePuzzle, AWrongSixthFirePouredBeforeTheFifthsTestRelightsAllSix) {
  GamePutOutFire* fires = open();
  pour(fires, {4, 0, 5, 1});
  tapFire(fires, 2);  // out of turn; its test comes in a second
  // Without this the mask of the pour on fire 2 would still be up and stop the next tap.
  EventCenter::Emit(CustomType::ShowAnimationMask, false);  // as an earlier pour's mask lapsing
  tick();
  tapFire(fires, 3);
  // Both tests fall due within this time, yet one toast and one relighting are expected, so the
  // second wrong verdict must not start another.
  runFor(1.1);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 顺序错误"}));
  runFor(2.5);
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 1u);
  runFor(1.05);
  EXPECT_EQ(flames(fires), "OOOOOO");
  EXPECT_TRUE(fires->rules.numList.empty());
}

// A second tap on fire 4 must leave the sequence at {4}. A repeated entry would spoil the order
// and make the next right fire wrong.
TEST_F(GamePutOutFirePuzzle, AFireAlreadyOutDoesNothing) {
  GamePutOutFire* fires = open();
  pour(fires, {4});
  recorder.clear();
  tapFire(fires, 4);
  runFor(1.1);
  EXPECT_TRUE(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask}).empty());
  EXPECT_EQ(fires->rules.numList, (std::vector<int>{4}));
}

TEST_F(GamePutOutFirePuzzle, AllSixInOrderWithTheClueMissingRelightWithoutTheOrderToastAndFinishOnceTheClueIsFound) {
  GamePutOutFire* fires = open();
  pour(fires, kOrder);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(recorder.logged("顺序错误"));
  EXPECT_TRUE(fires->isWin) << "taps wait for the relighting";
  EXPECT_FALSE(fires->gameIsPlaying);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // With the two sixtieths from pour this is about 2.43 s after the test, just short of the 2.5 s
  // wait; the next 0.1 s crosses it.
  runFor(2.4);
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 0u);
  runFor(0.1);
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 1u);
  EXPECT_FALSE(fires->isWin);
  runFor(1.05);
  EXPECT_EQ(flames(fires), "OOOOOO");
  SaveManager::currentData.FinishTask(3687);
  tapGameButton("btnStartMask/btnStart");
  pour(fires, kOrder);
  // isWin was also true during the relighting, so it is the finish count below that proves a real
  // solve.
  EXPECT_TRUE(fires->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// A reset takes the same way back as a wrong order, 2.5 s and then about a second of growing
// flames, but shows no toast.
TEST_F(GamePutOutFirePuzzle, AResetRelightsTheFiresAndClearsTheFlags) {
  GamePutOutFire* fires = open();
  pour(fires, {4, 0});
  ASSERT_TRUE(fires->gameIsPlaying);
  tapGameButton("btnReset");
  EXPECT_FALSE(fires->gameIsPlaying);
  EXPECT_TRUE(fires->rules.numList.empty());
  EXPECT_TRUE(recorder.notes("toast").empty());
  tapFire(fires, 4);
  // Two pours sent the mask event twice each, on and off, which makes four. A fifth would mean the
  // tap got through.
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 4u) << "no pour while relighting";
  runFor(2.6);
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 1u);
  runFor(1.05);
  EXPECT_EQ(flames(fires), "OOOOOO");
  EXPECT_FALSE(fires->isWin);
}

TEST_F(GamePutOutFirePuzzle, TheSkipShrinksEveryFlameThenFadesAndFinishesAsSkippedButNotWhileRelighting) {
  GamePutOutFire* fires = open();
  tapFire(fires, 0);
  runFor(1.05);  // wrong: relighting for 2.5 s
  // Sent as an event instead of through the button, because the mask of the wrong tap is still up.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "refused while relighting";
  runFor(1.5);
  SaveManager::currentData.FinishTask(3687);
  tapGameButton("btnStartMask/btnStart");
  // Clears after the new start. The start report expected below is therefore sent by the skip
  // itself, as no fire has been poured in this attempt.
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_TRUE(root->animationMask->activeSelf());
  runFor(0.75);
  EXPECT_EQ(flames(fires), "~~~~~~");
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.8);
  EXPECT_EQ(flames(fires), "------");
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_PutOutFire",
                                  "analytics ndo_finishminigame_skip Game_PutOutFire", "Finish_Tasks [3688]",
                                  "Finish_MiniGame 30804", "Save_Data true false"}));
  EXPECT_LT(gamesAlpha(fires), 1.f);
  EXPECT_TRUE(root->animationMask->activeSelf()) << "the skip's mask lasts 3 s";
  // Comes to 3.05 s after the skip, just past the end of its mask and well past the fade.
  runFor(1.5);
  EXPECT_FALSE(root->animationMask->activeSelf());
  EXPECT_LE(gamesAlpha(fires), 0.f);
}

// Fires `before` put out one by one, then `lapsing`, and 3.5 s later `pending`: the mask of `lapsing`
// lapses at 4 s while the test of `pending` is due at 4.5 s, and the skip comes in between. Right or
// wrong, that test must not start a second ending, relight the fires or turn the skip into a solve.
void GamePutOutFirePuzzle::skipWithATestPending(GamePutOutFire* fires, const std::vector<int>& before, int lapsing, int pending) {
  SaveManager::currentData.FinishTask(3687);
  pour(fires, before);
  tapFire(fires, lapsing);
  runFor(3.5);
  tapFire(fires, pending);
  runFor(0.55);
  // Checks that the scene is set as meant: at 4.05 s the skip button is free and the pending test
  // is still 0.45 s away. With the mask up, the skip would not be tried at all.
  ASSERT_FALSE(root->animationMask->activeSelf()) << "the earlier pour's mask has lapsed";
  tapGameButton("btnSkip");
  // Long enough for a relighting to show: the pending test is due 0.45 s in and would send
  // Active_Start 2.5 s later, at 2.95 s.
  runFor(4);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_PutOutFire",
                                  "analytics ndo_finishminigame_skip Game_PutOutFire", "Finish_Tasks [3688]",
                                  "Finish_MiniGame 30804", "Save_Data true false"}))
      << "one finish, as skipped, and no relighting";
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_EQ(flames(fires), "------");
}

// Fire 2 is the right sixth one, so its late test sees the complete order. The skip has already
// ended the puzzle, and the win must not be logged on top of it.
TEST_F(GamePutOutFirePuzzle, ARightSixthTestStillPendingAtTheSkipFinishesNothingMore) {
  GamePutOutFire* fires = open();
  skipWithATestPending(fires, {4, 0, 5, 1}, 3, 2);
  EXPECT_FALSE(recorder.logged("游戏成功！"));
}

// Fire 5 follows 4 where 0 is due, so the late test sees a wrong order. A relighting would clear
// isWin and open the skipped puzzle to taps again, which the last tap checks.
TEST_F(GamePutOutFirePuzzle, AWrongTestStillPendingAtTheSkipNeitherRelightsNorTurnsTheSkipIntoASolve) {
  GamePutOutFire* fires = open();
  skipWithATestPending(fires, {}, 4, 5);
  EXPECT_FALSE(recorder.logged("顺序错误"));
  EXPECT_TRUE(fires->isWin);
  tapFire(fires, 4);
  runFor(1.1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(GamePutOutFirePuzzle, OpenedWithItsFinishTaskDoneTheFiresAreGoneAndNothingReacts) {
  // Must come before open(), because the puzzle decides on opening whether it is already done.
  SaveManager::currentData.FinishTask(3688);
  GamePutOutFire* fires = open();
  EXPECT_TRUE(fires->isWin);
  // Exactly zero without any time having passed: a puzzle opened as done is hidden at once and not
  // faded.
  EXPECT_EQ(gamesAlpha(fires), 0.f);
  EXPECT_EQ(flames(fires), "------");
  expectIgnoresInput(*fires->fireList[4].go, 1.1);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
}

// Two broken copies of the sample template, one short of a flame and one without the jug. Each
// must be named in the log and leave its puzzle inert instead of failing at the first tap.
TEST_F(GamePutOutFirePuzzle, ATemplateWithoutSixFiresOrAFlameForEachIsNamedAndTheFiresStayInert) {
  nlohmann::json five = sampleTemplate("GamePutOutFire", "FiveFlames");
  // Relies on the sample holding the puzzle's own component in second place; if the sample's
  // components are reordered, this index must follow.
  nlohmann::json& fields = five["components"][1]["fields"];
  fields["particles"].erase(fields["particles"].begin() + 5);
  addTemplate("FiveFlames", five.dump());
  nlohmann::json dry = sampleTemplate("GamePutOutFire", "DryFires");
  dry["components"][1]["fields"].erase("water");
  addTemplate("DryFires", dry.dump());
  // Both copies have to be added before this call and before the room is opened, since the room
  // refers to them by name.
  installTemplates();
  SaveManager::currentData.FinishTask(3687);
  openRoom({{kFires, "FiveFlames"}, {30805, "DryFires"}},
           R"([{"index":30804,"skip":1,"needTask":"","finishTask":"3688"},{"index":30805,"skip":1,"needTask":"","finishTask":"3689"}])");
  GamePutOutFire* fires = enter<GamePutOutFire>(kFires);
  ASSERT_NE(fires, nullptr);
  EXPECT_TRUE(recorder.logged("FiveFlames template, particles, smokes: one flame and one smoke per fire are needed"));
  EXPECT_TRUE(fires->inert());
  expectIgnoresInput(*fires->fireList[4].go, 1.1);
  // Leaves the first puzzle so the second one in the same room can be entered.
  leave();
  GamePutOutFire* dryFires = enter<GamePutOutFire>(30805);
  EXPECT_TRUE(recorder.logged("DryFires template, water: no object"));
  EXPECT_TRUE(dryFires->inert());
}

}  // namespace
