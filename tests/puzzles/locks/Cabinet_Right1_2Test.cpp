// The coin lock of the right cabinet: its rules as a table, then the lock from its sample template,
// opened as the story opens it and played through the pointer: the turns and their mask, the start
// report after a completed turn, the ending's steps and times with the seal burning away, the clue
// gate, the skip (reported as skipped, once), the reset, the start button, showing the panel and a
// broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "puzzles/locks/Cabinet_Right1_2.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

TEST(CoinLockRules, TapsTurnTheFacesAndOnlyTheTargetPicturesMatch) {
  struct Case {
    std::vector<size_t> taps;
    std::array<int, 4> pictures;
    bool matches;
  };
  // A turn moves a coin to its next picture, so from 2, 0, 6, 4 the target 5, 3, 9, 6 takes 3, 3,
  // 3 and 2 turns. One more turn of the last coin shows 7 and the match is lost. A coin has six
  // faces: five taps bring coin 1 to picture 5, and a sixth would return it to 0.
  const Case cases[] = {
      {{}, {2, 0, 6, 4}, false},
      {{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3}, {5, 3, 9, 6}, true},
      {{3, 3, 0, 1, 2, 0, 1, 2, 0, 1, 2}, {5, 3, 9, 6}, true},  // any order
      {{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, {5, 3, 9, 7}, false},
      {{0, 0, 0, 0, 0, 0}, {2, 0, 6, 4}, false},  // six taps: face 5 turns to 0
      {{1, 1, 1, 1, 1}, {2, 5, 6, 4}, false},
  };
  for (const Case& c : cases) {
    CoinLockRules rules;
    for (size_t coin : c.taps) rules.Turn(coin);
    // Picture gives the picture index, while ints holds the face a coin is on, counted from 0.
    // Face 3 of coin 0 is picture 5.
    EXPECT_EQ((std::array<int, 4>{rules.Picture(0), rules.Picture(1), rules.Picture(2), rules.Picture(3)}), c.pictures);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  CoinLockRules solved;
  // Solve sets the faces directly, here on fresh rules. They equal the turns needed from the
  // start: 3, 3, 3 and 2.
  solved.Solve();
  EXPECT_EQ(solved.ints, (std::array<int, 4>{3, 3, 3, 2}));
  EXPECT_TRUE(solved.Matches());
}

constexpr int kLock = 30702;
// Task 3671 is the clue the gate asks for. The ending grants task 3672 and item 2033, which is why
// this lock's finish list has a Get_Items line.
const char* const kRow =
    R"([{"index":30702,"skip":1,"reset":1,"autoReset":0,"needTask":"3671","finishTask":"3672","finishTip":"","take":"","give":"2033"}])";

class CoinLock : public test::PuzzleTestEnv {
 protected:
  Cabinet_Right1_2* open(const std::string& templateName = "Cabinet_Right1_2") {
    // Gives the item table a row for 2033, the item this lock grants.
    table("item", R"([{"index":2033,"name":"纸钱","icon":2033}])");
    openRoom({{kLock, templateName}}, kRow);
    loadSamplePictures(Cabinet_Right1_2::spriteDir);
    return enter<Cabinet_Right1_2>(kLock);
  }
  // Taps a coin, then lets its turn complete (0.6 s).
  void turn(Cabinet_Right1_2* lock, size_t coin, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*lock->coin(coin));
      runFor(0.6);
    }
  }
  void solve(Cabinet_Right1_2* lock) {
    turn(lock, 0, 3);
    turn(lock, 1, 3);
    turn(lock, 2, 3);
    turn(lock, 3, 2);
  }
  // The picture index each coin shows ("-" for none).
  static std::string shown(Cabinet_Right1_2* lock) {
    // Reads the images on the panel and not the rules, because the two differ after a win. The
    // coin index counts from 0 and the image names from 1. A sprite's name must start with a
    // number, or stoi throws; the number less kFirstPicture is the picture index.
    std::string out;
    for (size_t k = 0; k < 4; ++k) {
      const engine::Image* image = lock->coin(k)->find("img_" + std::to_string(k + 1))->getComponent<engine::Image>();
      out += (k ? " " : "") + (image->enabled() && image->sprite
                                   ? std::to_string(std::stoi(image->sprite->name()) - Cabinet_Right1_2::kFirstPicture)
                                   : std::string("-"));
    }
    return out;
  }
  static float dissolve(Cabinet_Right1_2* lock) { return lock->paper()->material->getFloat(SealBurn::kDissolve); }
  Lines finishLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                        CustomType::Get_Items, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
};

TEST_F(CoinLock, ShowingThePanelMendsTheSealAndTheDoorAndShowingClickTheLock) {
  Cabinet_Right1_2* lock = open();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(shown(lock), "2 0 6 4");
  EXPECT_EQ(dissolve(lock), 0);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Lock_on\""}));
  recorder.clear();
  // Burns the seal partly by hand, so that the 0 read after leaving and entering again shows that
  // it was mended.
  lock->paper()->material->setFloat(SealBurn::kDissolve, 0.4f);
  tapOn(*lock->gameObject()->find("btn_door"));
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Lock_on\""}));
  leave();
  recorder.clear();
  EXPECT_EQ(enter<Cabinet_Right1_2>(kLock), lock);
  EXPECT_EQ(dissolve(lock), 0);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Lock_on\""}));
}

TEST_F(CoinLock, TheSolutionWithTheClueBurnsTheSealOpensTheDoorGrantsAndLeaves) {
  Cabinet_Right1_2* lock = open();
  SaveManager::currentData.FinishTask(3671);
  recorder.clear();
  tapOn(*lock->coin(0));
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "Play_EffectSound \"Revovle_coin2\""}));
  EXPECT_EQ(recorder.analytics(), Lines{}) << "the start goes with the completed turn, not the tap";
  // Count 2 is the mask going up at the tap and coming down again. The start report has not been
  // checked yet and follows with the next step, at 0.56 s.
  runFor(0.46);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 2u) << "the mask down after 0.45 s";
  runFor(0.1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Cabinet_Right1_2"}));
  // A clockwise turn is negative about z, so -90 degrees reads as 270.
  EXPECT_NEAR(lock->coin(0)->transform().localRotation.eulerZ(), 270, 0.01) << "a quarter turn clockwise";
  turn(lock, 0, 2);
  turn(lock, 1, 3);
  turn(lock, 2, 3);
  tapOn(*lock->coin(3));
  runFor(0.6);
  // Cleared with coin 3 one turn short, so the finish list begins with the winning tap.
  recorder.clear();
  tapOn(*lock->coin(3));
  runFor(0.45);
  EXPECT_TRUE(recorder.analytics().empty());
  // 0.51 s after the tap. The report was absent at 0.45 s, so the win falls between the two, when
  // the turn completes.
  runFor(0.06);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Cabinet_Right1_2"})) << "the finish report at once";
  EXPECT_EQ(shown(lock), "5 3 9 6");
  // From here the rules would give 2, 0, 6, 4 while the images still show the solution.
  EXPECT_EQ(lock->rules.ints, (std::array<int, 4>{})) << "the faces back to 0, the pictures as they are";
  runFor(0.45);
  // Analytics lines pass the sound filter too, so the finish report being last means that no fire
  // has been heard yet, 0.96 s after the tap.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}).back(), "analytics ndo_finishminigame Cabinet_Right1_2");
  runFor(0.1);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}).back(), "Play_EffectSound \"Little_fire\"");
  // At 1.06 s after the tap the seal is already at about 0.56, so it has been burning since the
  // win and not since the fire sound, which comes half a second later.
  EXPECT_NEAR(dissolve(lock), 0.56, 0.04) << "burning at 1 per second";
  runFor(0.5);
  EXPECT_EQ(dissolve(lock), 1);
  // Fully burnt at this point, but the paper object stays active until the 1.5 s step, where it is
  // hidden and its material set back to 0.
  EXPECT_TRUE(lock->paper()->gameObject()->activeSelf());
  runFor(0.45);
  EXPECT_FALSE(lock->paper()->gameObject()->activeSelf()) << "gone at 1.5 s";
  EXPECT_EQ(dissolve(lock), 0);
  EXPECT_EQ(finishLines(),
            (Lines{"ShowAnimationMask true", "Play_EffectSound \"Revovle_coin2\"", "ShowAnimationMask false",
                   "ShowAnimationMask true", "analytics ndo_finishminigame Cabinet_Right1_2",
                   "Play_EffectSound \"Little_fire\"", "Play_EffectSound \"Open_wooden_door\"", "Finish_Tasks [3672]",
                   "Get_Items [2033]", "Play_EffectSound \"Get_things\"", "Finish_MiniGame 30702", "Save_Data true false", "InActive_Near_Scene",
                   "Refresh_ReturnButton"}))
      << "the last tap's mask, the win's mask, the report, the fire, the door, the grants, the leave";
  EXPECT_TRUE(recorder.logged("几秒"));
  // The mask outlasts the ending's other steps: the list above ends with the leave and has no
  // lowering for the win's mask.
  runFor(0.6);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}).back(), "ShowAnimationMask false") << "at 2 s";
}

TEST_F(CoinLock, ANearMissDoesNothingAndTheClueMissingKeepsTheFacesAndTheFlags) {
  Cabinet_Right1_2* lock = open();
  // Coin 3 goes first and one face too far, so the other three reach their targets without a match
  // on the way.
  turn(lock, 3, 3);
  turn(lock, 0, 3);
  turn(lock, 1, 3);
  turn(lock, 2, 3);
  EXPECT_EQ(shown(lock), "5 3 9 7");
  EXPECT_TRUE(recorder.notes("toast").empty());
  // From face 3 the five turns go through 4, 5, 0 and 1 to 2, which is picture 6. The other coins
  // are already right, so just the last of these turns matches and there is one toast.
  turn(lock, 3, 5);
  EXPECT_EQ(shown(lock), "5 3 9 6") << "face 5 turns to face 0, then on to the target";
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_TRUE(lock->gameIsPlaying);
  EXPECT_FALSE(lock->finishLatched());
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Cabinet_Right1_2"})) << "one attempt, one start";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // the clue found: the next match finishes
  SaveManager::currentData.FinishTask(3671);
  // Finding the clue opens nothing by itself, since the match is tested after a turn. Six turns
  // take coin 3 once round to the same face and match again on the sixth.
  turn(lock, 3, 6);
  runFor(2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(CoinLock, TheSkipShowsTheSolutionAndRunsTheEndingOnceAsSkipped) {
  Cabinet_Right1_2* lock = open();
  // Moves one coin off its first face, so the skip has to set the pictures from a position in
  // play.
  turn(lock, 2, 1);
  SaveManager::currentData.FinishTask(3671);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(lock), "5 3 9 6");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame_skip Cabinet_Right1_2"}));
  // A second skip and a reset come right after the first skip, while its ending is still running.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  runFor(2);
  EXPECT_EQ(shown(lock), "5 3 9 6") << "the reset during the ending does nothing";
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame_skip Cabinet_Right1_2"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  // after the ending a coin no longer turns
  EXPECT_EQ(enter<Cabinet_Right1_2>(kLock), lock);
  recorder.clear();
  turn(lock, 1, 1);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

TEST_F(CoinLock, ResetPutsEveryCoinOnItsFirstFaceAndAStartButtonReportsOnce) {
  Cabinet_Right1_2* lock = open();
  turn(lock, 0, 2);
  turn(lock, 3, 1);
  tapGameButton("btnReset");
  EXPECT_EQ(shown(lock), "2 0 6 4");
  EXPECT_FALSE(lock->gameIsPlaying);
  // A completed turn sets gameIsPlaying again, so the reset below has a flag to clear.
  turn(lock, 2, 1);
  tapOn(*lock->coin(1));  // a turn under way when the reset comes (the mask holds the button off)
  runFor(0.2);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  // 0.7 s since the tap, later than the turn would have completed. Had it run on, coin 1 would
  // show picture 1 and gameIsPlaying would be true.
  runFor(0.5);
  EXPECT_EQ(shown(lock), "2 0 6 4");
  EXPECT_NEAR(lock->coin(1)->transform().localRotation.eulerZ(), 0, 0.01) << "upright again";
  EXPECT_FALSE(lock->gameIsPlaying) << "the stopped turn tests nothing";
  recorder.clear();
  EventCenter::Emit(CustomType::Start_MiniGame);
  EventCenter::Emit(CustomType::Start_MiniGame);
  // This turn completes, which would normally send the start report. The list still holds one
  // line, from the first of the two start events.
  turn(lock, 0, 1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Cabinet_Right1_2"}));
}

TEST_F(CoinLock, ABrokenTemplateIsNamedAndTheLockIgnoresEveryTap) {
  // This test does not go through open(), so the pictures are loaded here.
  loadSamplePictures(Cabinet_Right1_2::spriteDir);
  // The copies lose a coin's name, the paper's name and the paper's material in turn, and each
  // message names the template and the part that failed. Coin money_1 stays whole in all three.
  expectBrokenCopiesInert(
      "Cabinet_Right1_2",
      {{"CoinsWithoutCoin3", [](nlohmann::json& d) { templateNode(d, "money_3")["name"] = "money_x"; },
        "CoinsWithoutCoin3 template, \"money_3\": no such object; the puzzle ignores input"},
       {"CoinsWithoutPaper", [](nlohmann::json& d) { templateNode(d, "paper")["name"] = "strip"; },
        "CoinsWithoutPaper template, \"paper\": no such object"},
       {"CoinsWithoutMaterial", [](nlohmann::json& d) { templateNode(d, "paper")["components"][0]["fields"].erase("material"); },
        "CoinsWithoutMaterial template, \"paper\": no material to burn (\"_dissolve\")"}},
      kLock + 90, R"("skip":1,"needTask":"","finishTask":"3672")", "money_1", 2);
}

}  // namespace
