// The vault door's glyph lock: its rules as a table (steps, the wrap, the combination, which set a
// wheel shows), then the lock from its sample template, opened as the story opens it and played
// through the pointer: the start report at the first frame, the wheels blocked by the solve, the
// finish and leave a second later, the clue gate that only toasts, the skip, a skip within that
// second (one finish, one leave), the reset, and what a broken template does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/locks/VaultDoor.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Glyphs = std::array<int, 4>;

// Pure rules, with no scene: the table counts presses from glyph 0 on a fresh lock, so an expected
// glyph is the press count modulo 9, and 3, 8, 7, 6 is the set that matches. Fifteen presses on
// the last wheel give 15 - 9 = 6, which matches again.
TEST(VaultDoorRules, EachPressStepsOneWheelTheLastGlyphWrapsAndOnlyTheCombinationMatches) {
  struct Case {
    std::array<int, 4> presses;  // per wheel, from glyph 0
    Glyphs glyphs;
    bool matches;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {{3, 8, 7, 6}, {3, 8, 7, 6}, true},
      {{3, 8, 7, 5}, {3, 8, 7, 5}, false},
      {{3, 8, 7, 15}, {3, 8, 7, 6}, true},  // nine presses come round again
      {{9, 9, 9, 9}, {0, 0, 0, 0}, false},  // glyph 8 steps to 0
      {{8, 0, 0, 0}, {8, 0, 0, 0}, false},
      {{6, 7, 8, 3}, {6, 7, 8, 3}, false},  // the combination backwards
  };
  for (const Case& c : cases) {
    VaultDoorRules rules;
    for (size_t w = 0; w < 4; ++w)
      for (int i = 0; i < c.presses[w]; ++i) rules.Step(w);
    EXPECT_EQ(rules.number, c.glyphs);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  VaultDoorRules rules;
  // This tells clamping from plain modulo. 12 is taken as glyph 8 and then steps to 0, while (12 +
  // 1) % 9 would give 4.
  rules.number = {12, 0, 0, 0};  // out of range counts as the last
  rules.Step(0);
  EXPECT_EQ(rules.number[0], 0);
  // Wheels 0 and 3 share one picture set and wheels 1 and 2 the other. In the scene tests below,
  // glyph g is picture 32711 + g on the outer wheels and 32721 + g on the inner ones.
  EXPECT_EQ((std::array<bool, 4>{VaultDoorRules::OuterWheel(0), VaultDoorRules::OuterWheel(1), VaultDoorRules::OuterWheel(2),
                                 VaultDoorRules::OuterWheel(3)}),
            (std::array<bool, 4>{true, false, false, true}));
}

constexpr int kVault = 30502;
// Must equal needTask in the row below. Finishing this task in the save is what lets the
// combination open the door; finishTask, 3654, is the one the door itself reports.
constexpr int kClue = 3652;
const char* const kRow =
    R"([{"index":30502,"skip":1,"reset":1,"autoReset":0,"needTask":"3652","finishTask":"3654","finishTip":"","take":"","give":""}])";

class Vault : public test::PuzzleTestEnv {
 protected:
  // The room and its row are set up first, then the pictures are loaded, and the panel is entered
  // last, so the wheels have sprites to show from the start.
  VaultDoor* open(const std::string& templateName = "VaultDoor") {
    openRoom({{kVault, templateName}}, kRow);
    loadSamplePictures(VaultDoor::spriteDir);
    return enter<VaultDoor>(kVault);
  }
  engine::GameObject* wheel(VaultDoor* door, size_t w) { return door->password->child(w); }
  // A frame runs after each tap, so repeated taps reach the wheel as separate presses.
  void press(VaultDoor* door, size_t w, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*wheel(door, w));
      tick();
    }
  }
  // Counts from glyph 0 on all four wheels. After two earlier presses on wheel 2, the seven here
  // would bring it to 9, which wraps to 0, and nothing would match.
  void solve(VaultDoor* door) {
    press(door, 0, 3);
    press(door, 1, 8);
    press(door, 2, 7);
    press(door, 3, 6);
  }
  // The pictures the wheels show, by number.
  std::vector<int> shown(VaultDoor* door) {
    // A wheel with no sprite, or one that is fully transparent, reads as 0, so a hidden picture
    // fails the comparison. The sprite names must begin with a number, or std::stoi throws.
    std::vector<int> numbers;
    for (size_t w = 0; w < 4; ++w) {
      const engine::Image* image = wheel(door, w)->getComponent<engine::Image>();
      numbers.push_back(image->sprite && image->renderAlpha > 0 ? std::stoi(image->sprite->name()) : 0);
    }
    return numbers;
  }
  // Analytics lines come back among the listed events, in the order sent. Clear the recorder after
  // opening, or the start report will lead the list.
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
  // Reads the group's raycast flag as it is: true means the wheels still take taps, false means
  // the solve or the skip has shut them off.
  static bool blocked(VaultDoor* door) { return door->password->getComponent<engine::CanvasGroup>()->blocksRaycasts; }
};

TEST_F(Vault, TheStartIsReportedAtTheFirstFrameAndTheCombinationBlocksTheWheelsThenFinishesASecondLater) {
  VaultDoor* door = open();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_VaultDoor"})) << "before any press";
  EXPECT_EQ(shown(door), (std::vector<int>{32711, 32721, 32721, 32711}));
  // Granted after the door is open, and the solve still counts it: the clue is looked up when the
  // combination matches, not when the panel opens.
  SaveManager::currentData.FinishTask(kClue);
  solve(door);
  EXPECT_EQ(shown(door), (std::vector<int>{32714, 32729, 32728, 32717}));
  EXPECT_FALSE(blocked(door));
  // One sound per press: 3 + 8 + 7 + 6 = 24. The count staying at 24 below shows that the extra
  // tap never reached the wheel.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 24u);
  // the wheels take no more taps
  press(door, 0);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 24u);
  EXPECT_EQ(shown(door)[0], 32714);
  // Stops short of the second, part of which the ticks after the last presses have already used.
  // The further 0.2 s carries the clock past it, so the finish must fall between the two checks.
  runFor(0.85);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  recorder.clear();
  runFor(0.2);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3654]", "Finish_MiniGame 30502", "Save_Data true false",
                                  "analytics ndo_finishminigame Game_VaultDoor", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(door->gameObject()->activeInHierarchy());
  EXPECT_FALSE(recorder.logged("游戏成功！"));
}

TEST_F(Vault, ANearMissDoesNothingAndTheLastGlyphStepsToTheFirst) {
  VaultDoor* door = open();
  // With the clue held, the glyphs alone keep the door from finishing in this test.
  SaveManager::currentData.FinishTask(kClue);
  press(door, 3, 5);
  // Nine presses are a full turn, so wheel 1 is back on 32721. The eight that follow reach the
  // last glyph, 32729, and one more wraps it.
  press(door, 1, 9);
  EXPECT_EQ(shown(door), (std::vector<int>{32711, 32721, 32721, 32716}));
  press(door, 1, 8);
  EXPECT_EQ(shown(door)[1], 32729);
  press(door, 1);
  EXPECT_EQ(shown(door)[1], 32721);
  runFor(1.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(blocked(door));
  EXPECT_TRUE(recorder.notes("toast").empty());
}

TEST_F(Vault, WithTheClueMissingTheCombinationOnlyToasts) {
  VaultDoor* door = open();
  solve(door);
  // Longer than the one-second delay of a real finish, so a finish wrongly scheduled by the
  // refused match would show in the counts below.
  runFor(1.5);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_TRUE(door->gameIsPlaying) << "the flags stay";
  EXPECT_TRUE(blocked(door)) << "the wheels keep taking taps";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // Wheel 3 stood on glyph 6, picture 32717. One press moves it to 32718, which proves the refused
  // combination left it live.
  press(door, 3);
  EXPECT_EQ(shown(door)[3], 32718);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_VaultDoor"})) << "no second start";
}

TEST_F(Vault, TheSkipShowsTheCombinationAndFinishesAndLeavesAtOnceAsSkipped) {
  VaultDoor* door = open();
  SaveManager::currentData.FinishTask(kClue);
  // Leaves wheel 2 off both its start and its solution, so the skip has to set the glyphs whatever
  // the player had turned. The clear then drops the start report and these two press sounds.
  press(door, 2, 2);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(door), (std::vector<int>{32714, 32729, 32728, 32717}));
  EXPECT_FALSE(blocked(door));
  // No time is run after the tap: the skip finishes and leaves without the solve's one-second
  // wait.
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3654]", "Finish_MiniGame 30502", "Save_Data true false",
                                  "analytics ndo_finishminigame_skip Game_VaultDoor", "InActive_Near_Scene",
                                  "Refresh_ReturnButton"}));
  // The skip sets the wheels directly, not through presses, so no press sound is played.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

TEST_F(Vault, ASkipInTheSecondAfterASolveFinishesAndLeavesOnce) {
  VaultDoor* door = open();
  SaveManager::currentData.FinishTask(kClue);
  solve(door);
  runFor(0.5);
  ASSERT_TRUE(gameButtonShown("btnSkip")) << "the skip button stays until Finish_MiniGame";
  recorder.clear();
  tapGameButton("btnSkip");
  // Runs past the half second left on the solve's timer, so a leave still pending from it would be
  // recorded as a second one.
  runFor(1.5);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3654]", "Finish_MiniGame 30502", "Save_Data true false",
                                  "analytics ndo_finishminigame Game_VaultDoor", "InActive_Near_Scene", "Refresh_ReturnButton"}))
      << "the solve's finish stands; the near scene below is not popped a second time";
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
}

TEST_F(Vault, AResetTurnsTheGlyphsBackAndTheFinishReportsTheStartItClearedAgain) {
  VaultDoor* door = open();
  SaveManager::currentData.FinishTask(kClue);
  press(door, 0, 4);
  tapGameButton("btnReset");
  EXPECT_EQ(shown(door), (std::vector<int>{32711, 32721, 32721, 32711}));
  // The reset clears this flag without sending a new start. The finish finds it cleared and sends
  // the start first, hence two starts before the finish in the last check.
  EXPECT_FALSE(door->gameIsPlaying);
  press(door, 1, 1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_VaultDoor"})) << "a press reports nothing";
  // With the one press above, this makes eight on wheel 1. The total is right only because the
  // reset put the wheels back on glyph 0.
  press(door, 1, 7);
  press(door, 0, 3);
  press(door, 2, 7);
  press(door, 3, 6);
  runFor(1.1);
  EXPECT_EQ(recorder.analytics(),
            (Lines{"ndo_startminigame Game_VaultDoor", "ndo_startminigame Game_VaultDoor", "ndo_finishminigame Game_VaultDoor"}));
}

TEST_F(Vault, ABrokenTemplateIsNamedAndTheLockIgnoresEveryPress) {
  nlohmann::json doc = sampleTemplate("VaultDoor", "BrokenVault");
  // Emptying the component list takes away the CanvasGroup that the door needs to shut off its
  // wheels. The wheels themselves stay, so there is still something to tap.
  for (nlohmann::json& child : doc["children"])
    if (child["name"] == "password") child["components"] = nlohmann::json::array();
  addTemplate("BrokenVault", doc.dump());
  installTemplates();
  // The clue is granted so that a missing task cannot be the reason the lock stays still.
  SaveManager::currentData.FinishTask(kClue);
  VaultDoor* door = open("BrokenVault");
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenVault template, \"password\" (BrokenVault/password): no CanvasGroup component; the puzzle ignores input"));
  EXPECT_TRUE(door->inert());
  expectIgnoresInput(*door->gameObject()->find("password/wheel0"), 1.5);
}

TEST_F(Vault, DestroyingThePanelUnloadsThePictureFolder) {
  open();
  // 32721 is glyph 0 of the inner wheels, so it is on show from the opening until the panel is
  // destroyed.
  expectPicturesUnloadedWithPanel(kVault, VaultDoor::spriteDir, 32721);
}

}  // namespace
