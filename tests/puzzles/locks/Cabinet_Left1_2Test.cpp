// The knock lock of the left cabinet: its rules as a table, then the lock from its sample template,
// opened as the story opens it and knocked through the pointer: the knocks' tilt and mask, the
// opening's steps and times with the seal burning away, the wrong count, the clue gate, the skip
// (once, reported as skipped, unmoved by knocks, skips and resets while it runs), a skip after the
// gate passed, the reset, showing the panel again, the start button and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "puzzles/locks/Cabinet_Left1_2.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Verdict = KnockLockRules::Verdict;

// These indices follow the order of rules.counts, so a count list {1, 2, 1, 3} means LT once, LB
// twice, RT once and RB three times.
constexpr size_t LT = 0, LB = 1, RT = 2, RB = 3;

TEST(KnockLockRules, ExactlyTheCountsOpenAndSevenOthersAreWrong) {
  struct Case {
    std::vector<size_t> knocks;
    Verdict after;
  };
  // The lock opens on the counts {1, 2, 1, 3} in whatever order they were knocked, as the two Open
  // rows show. A total of seven is not enough: {2, 2, 1, 2} also adds up to seven and is Wrong.
  const Case cases[] = {
      {{}, Verdict::Counting},
      {{RB, LT, RB, LB, RT, RB, LB}, Verdict::Open},
      {{LT, LB, LB, RT, RB, RB, RB}, Verdict::Open},
      {{LT, LT, LB, LB, RT, RB, RB}, Verdict::Wrong},
      {{LT, LB, LB, RT, RB, RB}, Verdict::Counting},  // six: never wrong
      {{RB, RB, RB, RB, RB, RB}, Verdict::Counting},
      {{RB, RB, RB, RB, RB, RB, RB}, Verdict::Wrong},
      {{LT, LB, LB, RT, RB, RB, RB, RB}, Verdict::Wrong},  // eight: the solution passed
  };
  for (const Case& c : cases) {
    KnockLockRules rules;
    // Knock just counts and the verdict is asked for once, after the last knock. The eight-knock
    // row therefore runs through the opening counts at its seventh knock without anything judging
    // them there.
    for (size_t plate : c.knocks) rules.Knock(plate);
    EXPECT_EQ(rules.Check(), c.after) << c.knocks.size() << " knocks";
  }
}

constexpr int kLock = 30704;
// Task 3675 is the clue the gate asks for, which a test must finish before the solution can open
// the door. Task 3676 is what the ending grants, seen later as Finish_Tasks [3676].
const char* const kRow =
    R"([{"index":30704,"skip":1,"reset":1,"autoReset":0,"needTask":"3675","finishTask":"3676","finishTip":"","take":"","give":""}])";

class KnockLock : public test::PuzzleTestEnv {
 protected:
  Cabinet_Left1_2* open(const std::string& templateName = "Cabinet_Left1_2") {
    openRoom({{kLock, templateName}}, kRow);
    return enter<Cabinet_Left1_2>(kLock);
  }
  // Waits 0.45 s after each tap, because a knock is judged only when its tilt is back, between
  // 0.38 and 0.43 s. When this returns, the verdict of the last knock is in, and a next tap does
  // not fall into a running tilt.
  void knock(Cabinet_Left1_2* lock, std::initializer_list<size_t> plates) {
    for (size_t p : plates) {
      tapOn(*lock->plate(p));
      runFor(0.45);
    }
  }
  static float tilt(Cabinet_Left1_2* lock, size_t p) {
    // Reads the picture inside the plate, since that is what tilts. An angle just below a full
    // turn is folded to a small negative one, so 359.995 becomes -0.005 and a plate at rest
    // compares as near 0 from either side.
    const float x = lock->plate(p)->find(std::string("img_") + Cabinet_Left1_2::kPlateNames[p])->worldRotation().euler().x;
    return x > 180 ? x - 360 : x;
  }
  // 0 is a whole seal and 1 a burnt one.
  static float dissolve(Cabinet_Left1_2* lock) { return lock->burn_material->material->getFloat(SealBurn::kDissolve); }
  // Keeps the events in the order they were recorded. Analytics lines come through as well,
  // although no event type in the list names them, so a test can check where the reports fall
  // among the events.
  Lines finishLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                        CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::InActive_Near_Scene,
                        CustomType::Refresh_ReturnButton});
  }
};

TEST_F(KnockLock, TheSolutionWithTheClueBurnsTheSealAndOpensTheDoorTwoSecondsLater) {
  Cabinet_Left1_2* lock = open();
  ASSERT_NE(lock, nullptr);
  SaveManager::currentData.FinishTask(3675);
  // Drops what opening the panel recorded, such as the Lock_on click, so the list below starts
  // with the first knock.
  recorder.clear();
  tapOn(*lock->plate(RB));
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Cabinet_Left1_2", "ShowAnimationMask true",
                                  "Play_EffectSound \"Minigame-Suopian\""}));
  runFor(0.1);
  EXPECT_GT(tilt(lock, RB), 5) << "on its way to 20 degrees";
  EXPECT_LT(tilt(lock, RB), 20);
  runFor(0.35);
  EXPECT_NEAR(tilt(lock, RB), 0, 0.01);
  EXPECT_EQ(lock->rules.counts, (std::array<int, 4>{0, 0, 0, 1}));
  // With the RB knocked above this makes six knocks, {1, 1, 1, 3}. One LB is missing, so the next
  // tap decides the game.
  knock(lock, {LT, RB, LB, RT, RB});
  recorder.clear();
  tapOn(*lock->plate(LB));
  // 0.38 s after the tap the tilt is still under way. The next step brings it to 0.43 s, which
  // pins the moment of judging between the two.
  runFor(0.38);
  EXPECT_FALSE(lock->iswin) << "judged when the tilt is back";
  runFor(0.05);
  EXPECT_TRUE(lock->iswin);
  EXPECT_EQ(lock->rules.counts, (std::array<int, 4>{}));
  EXPECT_TRUE(recorder.logged("解锁成功"));
  // Now 0.93 s after the tap. The lock opened at about 0.41 s, so the seal has burnt for some 0.52
  // s, which at 0.8 a second gives about 0.42.
  runFor(0.5);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}).back(), "Play_EffectSound \"Little_fire\"");
  EXPECT_NEAR(dissolve(lock), 0.8f * 0.52f, 0.03) << "0.8 a second";
  // About 1.27 s into the burn, just past the 1.25 s it needs. The value is compared exactly
  // because it stops at 1 and does not run on.
  runFor(0.75);
  EXPECT_EQ(dissolve(lock), 1) << "burnt away after 1.25 s";
  // This stops about 1.97 s after the opening and the next step passes 2 s, so the finish has to
  // fall in the 0.1 s between them.
  runFor(0.7);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.1);
  EXPECT_EQ(finishLines(),
            (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-Suopian\"", "ShowAnimationMask false",
                   "ShowAnimationMask true", "Play_EffectSound \"Little_fire\"", "ShowAnimationMask false",
                   "Play_EffectSound \"Open_wooden_door\"", "Finish_Tasks [3676]", "Finish_MiniGame 30704",
                   "Save_Data true false", "analytics ndo_finishminigame Cabinet_Left1_2", "InActive_Near_Scene",
                   "Refresh_ReturnButton"}))
      << "the knock, its mask down as the win's goes up, the fire, at 2 s the door, the grants, the report, the leave";
  // The ending puts the material back to a whole seal once it is over.
  EXPECT_EQ(dissolve(lock), 0);
}

TEST_F(KnockLock, SevenWrongKnocksCountAgainAndTheSolutionWithoutTheClueLeadsToTheNextWrongOne) {
  Cabinet_Left1_2* lock = open();
  // The counts are {2, 2, 1, 1}: LT is already one too many and no later knock can mend that, yet
  // nothing is said until the seventh.
  knock(lock, {LT, LT, LB, LB, RT, RB});
  EXPECT_TRUE(recorder.notes("toast").empty()) << "the sixth knock is never wrong";
  knock(lock, {RB});
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 敲击次数错误"}));
  EXPECT_EQ(lock->rules.counts, (std::array<int, 4>{}));
  recorder.clear();
  // The counts were cleared by the wrong seventh knock, so these seven are judged by themselves
  // and match. The missing clue then holds the door.
  knock(lock, {LT, LB, LB, RT, RB, RB, RB});
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(lock->rules.counts, (std::array<int, 4>{1, 2, 1, 3})) << "the counts stay";
  EXPECT_TRUE(lock->gameIsPlaying);
  // The kept counts stand at seven, so this single knock makes eight and is wrong at once. The
  // recorder was not cleared, which is why the clue toast is listed again.
  knock(lock, {LT});
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索", "toast 敲击次数错误"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_FALSE(lock->iswin);
}

TEST_F(KnockLock, TheSkipOpensTheDoorTwoSecondsLaterWithoutAMaskAndNothingMovesItMeanwhile) {
  Cabinet_Left1_2* lock = open();
  // Two knocks give the skip something to clear; the counts are checked to be zero at the end.
  knock(lock, {LT, LB});
  SaveManager::currentData.FinishTask(3675);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Little_fire\""}));
  runFor(0.5);
  // A knock, a second skip and a reset all arrive half a second into the two-second ending. A
  // second ending begun here would show as another Little_fire in the list below.
  tapOn(*lock->plate(RT));
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  runFor(1.6);
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Little_fire\"", "Play_EffectSound \"Open_wooden_door\"",
                                  "Finish_Tasks [3676]", "Finish_MiniGame 30704", "Save_Data true false",
                                  "analytics ndo_finishminigame_skip Cabinet_Left1_2", "InActive_Near_Scene",
                                  "Refresh_ReturnButton"}))
      << "one ending, reported as skipped (the reset cleared no flag), no knock, no toast";
  EXPECT_EQ(lock->rules.counts, (std::array<int, 4>{}));
  EXPECT_TRUE(recorder.notes("toast").empty());
}

TEST_F(KnockLock, ASkipAfterTheGatePassedStartsNoSecondEnding) {
  Cabinet_Left1_2* lock = open();
  SaveManager::currentData.FinishTask(3675);
  knock(lock, {LT, LB, LB, RT, RB, RB});
  tapOn(*lock->plate(RB));
  runFor(0.43);
  // An assertion, because before the win the skip below would be an ordinary one and the test
  // would prove nothing.
  ASSERT_TRUE(lock->iswin);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // as if the mask had let the skip button through
  runFor(2.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  // The recorder was never cleared, so this is the whole session: the start from the first knock
  // and a plain finish, with no skip report from the late skip.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Cabinet_Left1_2", "ndo_finishminigame Cabinet_Left1_2"}));
}

TEST_F(KnockLock, ResetTiltsEveryPlateAndCountsAgainAndReopeningKeepsAWonLockOpen) {
  Cabinet_Left1_2* lock = open();
  knock(lock, {LT, RB});
  recorder.clear();
  tapGameButton("btnReset");
  // One sound serves the four plates, and the toast appears in the list although only sound events
  // were asked for.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Minigame-Suopian\"", "toast 重置完毕"}));
  EXPECT_EQ(lock->rules.counts, (std::array<int, 4>{}));
  EXPECT_FALSE(lock->gameIsPlaying);
  runFor(0.1);
  for (size_t p : {LT, LB, RT, RB}) EXPECT_GT(tilt(lock, p), 5) << p;
  // Half a second in all since the reset, enough for the tilts to end before the next knocks.
  runFor(0.4);
  // showing the panel again: the counts and the seal from the start, the lock clicks
  knock(lock, {LT, LT});
  // Damages the seal by hand. The same lock object comes back when the panel is entered again, so
  // a clean state there must come from showing it.
  lock->burn_material->material->setFloat(SealBurn::kDissolve, 0.3f);
  leave();
  recorder.clear();
  EXPECT_EQ(enter<Cabinet_Left1_2>(kLock), lock);
  EXPECT_EQ(lock->rules.counts, (std::array<int, 4>{}));
  EXPECT_EQ(dissolve(lock), 0);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Lock_on\""}));
  // the start button reports once, the first knock after it none
  EventCenter::Emit(CustomType::Start_MiniGame);
  EventCenter::Emit(CustomType::Start_MiniGame);
  knock(lock, {RB});
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Cabinet_Left1_2"}));
  // won and shown again: it stays open
  SaveManager::currentData.FinishTask(3675);
  // Removes the RB knocked above. With it still counted, the lock would reach {1, 2, 1, 3} at the
  // sixth of the seven knocks below and open one knock early.
  lock->rules.Reset();
  knock(lock, {LT, LB, LB, RT, RB, RB, RB});
  runFor(2.5);
  ASSERT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(enter<Cabinet_Left1_2>(kLock), lock);
  // Cleared after the panel is shown, so the count below covers the knock and the reset alone.
  recorder.clear();
  knock(lock, {LT});
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(lock->iswin);
}

TEST_F(KnockLock, ABrokenTemplateIsNamedAndTheLockIgnoresEveryKnock) {
  // Each entry has a copy's name, the damage done to it and the message expected. Renaming breaks
  // the lookup by name of a plate or of its picture, and the third copy loses the seal's material.
  // The plate btn_left_top stays whole in all three, and 2.5 is longer than the two seconds an
  // ending takes.
  expectBrokenCopiesInert(
      "Cabinet_Left1_2",
      {{"KnocksWithoutPlate", [](nlohmann::json& d) { templateNode(d, "btn_right_top")["name"] = "btn_gone"; },
        "KnocksWithoutPlate template, \"btn_right_top\": no such object; the puzzle ignores input"},
       {"KnocksWithoutPicture", [](nlohmann::json& d) { templateNode(d, "btn_left_bottom/img_left_bottom")["name"] = "picture"; },
        "KnocksWithoutPicture template, \"btn_left_bottom/img_left_bottom\": no such object"},
       {"KnocksWithoutMaterial", [](nlohmann::json& d) { templateNode(d, "paper")["components"][0]["fields"].erase("material"); },
        "KnocksWithoutMaterial template, burn_material: no material to burn (\"_dissolve\")"}},
      kLock + 90, R"("skip":1,"needTask":"","finishTask":"3676")", "btn_left_top", 2.5);
}

}  // namespace
