// The birdcage's padlock: its rules as a table (steps, the wrap from 8 to 1, the code), then the lock
// from its sample template, opened as the story opens it and played through the pointer: the start
// report at the first frame, the finish in the frame of the solve, the padlock's slide, the wheels'
// fade and the leave at 2 s, the clue gate that only toasts, the skip, the reset, a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/locks/BirdcageLock.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Values = std::array<int, 4>;

// The code is 7 4 5 2, which from all ones takes 6, 3, 4 and 1 presses. The case with 14, 11, 12
// and 9 adds a full round of eight to each wheel and must match as well, so only the value reached
// counts, not the number of presses.
TEST(BirdcageLockRules, EachPressStepsOneWheelEightWrapsToOneAndOnlyTheCodeMatches) {
  struct Case {
    std::array<int, 4> presses;  // per wheel, from 1 1 1 1
    Values values;
    bool matches;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {1, 1, 1, 1}, false},
      {{6, 3, 4, 1}, {7, 4, 5, 2}, true},
      {{6, 3, 4, 2}, {7, 4, 5, 3}, false},
      {{7, 0, 0, 0}, {8, 1, 1, 1}, false},
      {{8, 0, 0, 0}, {1, 1, 1, 1}, false},  // 8 steps to 1
      {{14, 11, 12, 9}, {7, 4, 5, 2}, true},
      {{1, 4, 3, 6}, {2, 5, 4, 7}, false},  // the code backwards
  };
  for (const Case& c : cases) {
    BirdcageLockRules rules;
    for (size_t w = 0; w < 4; ++w)
      for (int i = 0; i < c.presses[w]; ++i) rules.Step(w);
    EXPECT_EQ(rules.number, c.values);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  BirdcageLockRules rules;
  rules.number = {11, 1, 1, 1};  // out of range counts as 8 or more
  rules.Step(0);
  EXPECT_EQ(rules.number[0], 1);
}

constexpr int kCage = 30503;
// This is the needTask of kRow: until it is finished, the right code brings only a toast. Tests
// that expect the lock to open finish it first.
constexpr int kClue = 3651;
const char* const kRow =
    R"([{"index":30503,"skip":1,"reset":1,"autoReset":0,"needTask":"3651","finishTask":"3655","finishTip":"","take":"","give":""}])";

class Birdcage : public test::PuzzleTestEnv {
 protected:
  // The pictures are loaded before the lock is entered because the wheels show their values
  // through sprites, which shown() then reads.
  BirdcageLock* open(const std::string& templateName = "BirdcageLock") {
    openRoom({{kCage, templateName}}, kRow);
    loadSamplePictures(BirdcageLock::spriteDir);
    return enter<BirdcageLock>(kCage);
  }
  // A wheel is found by its place among the children of password, so their order in the template
  // is the order of the code's digits.
  void press(BirdcageLock* lock, size_t w, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*lock->password->child(w));
      tick();
    }
  }
  // Counts the presses from all ones, so it gives 7 4 5 2 only on a lock that has not been touched
  // or has just been reset.
  void solve(BirdcageLock* lock) {
    press(lock, 0, 6);
    press(lock, 1, 3);
    press(lock, 2, 4);
    press(lock, 3, 1);
  }
  // The values the wheels show, by their pictures' numbers.
  std::string shown(BirdcageLock* lock) {
    // The pictures are named 32311 to 32318 for the values 1 to 8, so taking off 32310 leaves the
    // value. A wheel without a sprite, or fully faded, gives "-" and keeps its place in the
    // string.
    std::string values;
    for (size_t w = 0; w < 4; ++w) {
      const engine::Image* image = lock->password->child(w)->getComponent<engine::Image>();
      values += image->sprite && image->renderAlpha > 0 ? std::to_string(std::stoi(image->sprite->name()) - 32310) : "-";
    }
    return values;
  }
  // The analytics lines come along without being listed here, which lets the tests check where the
  // finish report falls among the events.
  Lines finishLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::Save_Data, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
  // True means that the wheels still take presses; the ending turns it off so that the code cannot
  // be changed while the padlock slides.
  static bool blocked(BirdcageLock* lock) { return lock->password->getComponent<engine::CanvasGroup>()->blocksRaycasts; }
  // Leaves z out, so a difference in depth between the padlock and its target does not count as
  // distance.
  static float distanceToTarget(BirdcageLock* lock) {
    const engine::Vec3 d = lock->locks->worldPosition() - lock->lockTarget->worldPosition();
    return std::sqrt(d.x * d.x + d.y * d.y);
  }
};

TEST_F(Birdcage, TheCodeFinishesInTheFrameOfTheSolveThenThePadlockSlidesTheWheelsFadeAndItLeavesAtTwoSeconds) {
  BirdcageLock* lock = open();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BirdcageLock"})) << "before any press";
  EXPECT_EQ(shown(lock), "1111");
  // Without this the solving press would end in the toast instead of the finish.
  SaveManager::currentData.FinishTask(kClue);
  press(lock, 0, 6);
  press(lock, 1, 3);
  press(lock, 2, 4);
  // Drops the start report and the sounds of the first thirteen presses, so that the lists below
  // hold only what the solve causes.
  recorder.clear();
  const float start = distanceToTarget(lock);
  // Tapped directly, without the extra tick of press(), so the finish has to be complete before
  // another frame is run.
  tapOn(*lock->password->child(3));  // the solving press: its frame
  EXPECT_EQ(shown(lock), "7452");
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Metal_lock\"", "Play_EffectSound \"Open_lock\"", "Finish_Tasks [3655]",
                                  "Finish_MiniGame 30503", "Save_Data true false",
                                  "analytics ndo_finishminigame Game_BirdcageLock"}));
  EXPECT_FALSE(blocked(lock));
  runFor(0.5);
  EXPECT_GT(distanceToTarget(lock), 1.f);
  EXPECT_LT(distanceToTarget(lock), start);
  EXPECT_TRUE(lock->locks->activeSelf());
  // About 1.05 s after the solve: the slide is over, and both the padlock and its target are
  // switched off.
  runFor(0.55);
  EXPECT_LT(distanceToTarget(lock), 0.5f) << "the padlock reached its target";
  EXPECT_FALSE(lock->locks->activeSelf());
  EXPECT_FALSE(lock->lockTarget->activeSelf());
  // About 1.45 s in. The bounds are loose on purpose of timing: an even fade from 1 s to 2 s would
  // stand near 0.55 here and near 0.15 at the next check, 0.4 s later.
  runFor(0.4);
  const float alpha = lock->password->getComponent<engine::CanvasGroup>()->alpha;
  EXPECT_GT(alpha, 0.3f);
  EXPECT_LT(alpha, 0.8f) << "the wheels fade";
  runFor(0.4);
  EXPECT_LT(lock->password->getComponent<engine::CanvasGroup>()->alpha, 0.2f);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
  // Passes 2 s in total, the moment of the leave; the check just before, at about 1.85 s, shows
  // that it does not come early.
  runFor(0.2);
  EXPECT_EQ(recorder.lines({CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}),
            (Lines{"analytics ndo_finishminigame Game_BirdcageLock", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(lock->gameObject()->activeInHierarchy());
}

TEST_F(Birdcage, ANearMissDoesNothingAndEightStepsToOne) {
  BirdcageLock* lock = open();
  SaveManager::currentData.FinishTask(kClue);
  press(lock, 3, 2);  // first, so that it does not pass through the code
  press(lock, 0, 6);
  press(lock, 1, 3);
  press(lock, 2, 4);
  EXPECT_EQ(shown(lock), "7453");
  press(lock, 0);
  EXPECT_EQ(shown(lock), "8453");
  press(lock, 0);
  EXPECT_EQ(shown(lock), "1453");
  EXPECT_EQ(lock->password->child(0)->getComponent<engine::Image>()->sprite->name(), "32311");
  // Longer than the 2 s ending, so a finish wrongly started by any of these values would have been
  // recorded by now. The clue is finished, so a missing clue cannot be what holds it back.
  runFor(2.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(blocked(lock));
  EXPECT_TRUE(recorder.notes("toast").empty());
}

TEST_F(Birdcage, WithTheClueMissingTheCodeOnlyToasts) {
  BirdcageLock* lock = open();
  solve(lock);
  runFor(2.5);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_TRUE(lock->gameIsPlaying);
  EXPECT_TRUE(blocked(lock));
  EXPECT_TRUE(lock->locks->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // The wheels still turn after the toast: the last one goes from 2 to 3, so the player can leave
  // the code and come back to it once the clue is found.
  press(lock, 3);
  EXPECT_EQ(shown(lock), "7453");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BirdcageLock"}));
}

TEST_F(Birdcage, TheSkipShowsTheCodeAndUnlocksAsASolveDoesReportedAsSkipped) {
  BirdcageLock* lock = open();
  SaveManager::currentData.FinishTask(kClue);
  // Puts the second wheel on 3, so the skip has to set the wheels itself and cannot rely on where
  // they stand.
  press(lock, 1, 2);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(lock), "7452");
  EXPECT_FALSE(blocked(lock));
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip within the ending starts nothing
  runFor(2.1);
  // Metal_lock, the sound of a turning wheel, is absent because the skip presses none. Each event
  // appears once although the skip was sent twice.
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Open_lock\"", "Finish_Tasks [3655]", "Finish_MiniGame 30503",
                                  "Save_Data true false", "analytics ndo_finishminigame_skip Game_BirdcageLock",
                                  "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(lock->locks->activeSelf());
}

TEST_F(Birdcage, AResetTurnsTheWheelsBackToOne) {
  BirdcageLock* lock = open();
  // The wheels stand at 4 1 6 1 before the reset, so both moved and unmoved wheels are covered.
  press(lock, 0, 3);
  press(lock, 2, 5);
  tapGameButton("btnReset");
  EXPECT_EQ(shown(lock), "1111");
  EXPECT_FALSE(lock->gameIsPlaying);
  EXPECT_FALSE(lock->gameIsSkip);
}

TEST_F(Birdcage, ABrokenTemplateIsNamedAndTheLockIgnoresEveryPress) {
  nlohmann::json noFade = sampleTemplate("BirdcageLock", "NoFade");
  // Replaces the whole component list but keeps a CanvasGroup, so that the missing TranSparency is
  // the only thing left to report.
  for (nlohmann::json& child : noFade["children"])
    if (child["name"] == "password") child["components"] = nlohmann::json::array({{{"type", "CanvasGroup"}}});
  addTemplate("NoFade", noFade.dump());
  nlohmann::json noTarget = sampleTemplate("BirdcageLock", "NoTarget");
  nlohmann::json& children = noTarget["children"];
  // Erasing moves the next child into the freed place, so i steps back to visit it. At i = 0 the
  // unsigned index wraps to its largest value and the loop's ++i brings it back to 0. children is
  // a reference, so the edit reaches noTarget before it is dumped.
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i]["name"] == "lockTarget") children.erase(i--);
  addTemplate("NoTarget", noTarget.dump());
  installTemplates();
  // Both rows leave needTask empty, so the clue gate cannot be the reason why the presses have no
  // effect.
  openRoom({{kCage, "NoFade"}, {30509, "NoTarget"}},
           R"([{"index":30503,"skip":1,"reset":1,"needTask":"","finishTask":"3655"},
               {"index":30509,"skip":1,"reset":1,"needTask":"","finishTask":"3655"}])");
  loadSamplePictures(BirdcageLock::spriteDir);
  expectBrokenTemplates(
      {{kCage, "NoFade template, \"password\" (NoFade/password): no TranSparency component", "password/wheel0"},
       {30509, "NoTarget template, \"lockTarget\": no such object", "password/wheel0"}},
      2.5);
}

TEST_F(Birdcage, DestroyingThePanelUnloadsThePictureFolder) {
  open();
  // 32311 is the picture of the value 1, which all four wheels show on a fresh lock, so the folder
  // is in use when the panel is destroyed.
  expectPicturesUnloadedWithPanel(kCage, BirdcageLock::spriteDir, 32311);
}

}  // namespace
