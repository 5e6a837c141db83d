// The box lid's lock: its rules as a table (the press and its wrap, the match, the random start),
// then the lock from its sample template with a scripted start drawn when the panel is made, opened
// as the story opens it and played through the pointer: the press sound, the start report, the lid's
// slide and fade with the finish at the press, the clue gate, a start already solved, the reset's new
// start, the skip, and what a broken template does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/platform/random.h"
#include "engine/ui/canvas.h"
#include "puzzles/locks/GameBoxChapter4.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// Exercises the lock on two levels: the first test calls the rules object alone, the others tap
// the real buttons of a panel opened in a room by the Box fixture. The fixture puts scripted
// numbers in place of the game's random source, so the start of each puzzle is known. Results are
// read back from the active child of each button, the lid's position and alpha, the panel's flags
// and the recorder's lines. Numbers must be queued before the step that draws them, and the
// recorder is cleared where only the messages of the following step should count.
TEST(BoxChapter4Rules, APressShowsTheNextPictureTheLastIsFollowedByTheFirstAndAllFirstPicturesMatch) {
  struct Case {
    std::vector<int> pictures, start;
    std::vector<size_t> presses;
    std::vector<int> index;
    bool matches;
  };
  // The columns are pictures per button, start, buttons pressed in order, expected index and
  // match. In the second row button 0 goes 1, 2, 0 and button 1 goes 2, 0, which leaves {0, 0, 0}.
  // The third row stops one press earlier for button 0 and so stays at 2.
  const Case cases[] = {
      {{3, 3, 3}, {0, 0, 0}, {}, {0, 0, 0}, true},
      {{3, 3, 3}, {1, 2, 0}, {0, 0, 1}, {0, 0, 0}, true},
      {{3, 3, 3}, {1, 2, 0}, {0, 1}, {2, 0, 0}, false},
      {{3, 3, 3}, {0, 0, 0}, {2}, {0, 0, 1}, false},
      {{4, 3}, {2, 0}, {0}, {3, 0}, false},  // four pictures: the fourth before the first
      {{4, 3}, {2, 0}, {0, 0}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    BoxChapter4Rules rules;
    rules.pictures = c.pictures;
    rules.index = c.start;
    for (size_t b : c.presses) rules.Press(b);
    EXPECT_EQ(rules.index, c.index);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  test::ScriptedRandom dice;
  dice.queueInts({2, 0});
  BoxChapter4Rules rules;
  // Five pictures on the first button separate a fixed range from one taken from the count: both
  // requests must be (0, 3), whose upper end is exclusive, so a start never shows picture 3 or 4.
  rules.pictures = {5, 3};
  rules.index = {0, 0};
  rules.Draw(dice);
  EXPECT_EQ(rules.index, (std::vector<int>{2, 0}));
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>(2, test::intRange(0, 3))))
      << "only the first three pictures, however many a button has";
}

constexpr int kBox = 30505;
constexpr int kClue = 3651;
const char* const kRow =
    R"([{"index":30505,"skip":1,"reset":1,"autoReset":0,"needTask":"3651","finishTask":"3657","finishTip":"","take":"","give":""}])";

class Box : public test::PuzzleTestEnv {
 protected:
  // Members are built in declaration order, so dice exists before useDice_ installs it and
  // outlives it on destruction. Swapping the two declarations would hand over an object not yet
  // constructed.
  Box() : useDice_(dice) {}

  // The start is queued before the room is opened because the panel draws it while it is being
  // made; numbers queued after enter would come too late.
  GameBoxChapter4* open(std::initializer_list<int> start = {1, 2, 0}) {
    dice.queueInts(start);
    openRoom({{kBox, "GameBoxChapter4"}}, kRow);
    return enter<GameBoxChapter4>(kBox);
  }
  // One tick follows each tap, so a repeated press is handled before the next one begins.
  void press(GameBoxChapter4* box, size_t b, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*box->buttonsList.at(b)->gameObject());
      tick();
    }
  }
  // The picture each button shows ("-" for none or more than one).
  static std::string shown(GameBoxChapter4* box) {
    std::string out;
    for (const auto& button : box->buttonsList) {
      const engine::GameObject* go = button->gameObject();
      // Counting the active children, rather than stopping at the first, exposes a button that
      // still shows its old picture beside the new one.
      int showing = -1, count = 0;
      for (size_t k = 0; k < go->childCount(); ++k)
        if (go->child(k)->activeSelf()) showing = static_cast<int>(k), ++count;
      out += count == 1 ? std::to_string(showing) : "-";
    }
    return out;
  }
  static float lidToTarget(GameBoxChapter4* box) {
    // Depth is left out: only the distance in the x and y plane tells whether the lid has arrived.
    const engine::Vec3 d = box->gai->worldPosition() - box->target->worldPosition();
    return std::sqrt(d.x * d.x + d.y * d.y);
  }
  static float lidAlpha(GameBoxChapter4* box) { return box->gai->getComponent<engine::CanvasGroup>()->alpha; }
  Lines finishLines() {
    // The click is part of the filter so that its place before the finish messages is checked too.
    // Analytics lines come through without being listed.
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::Save_Data, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }

  test::ScriptedRandom dice;

 private:
  engine::ScopedLogicRandom useDice_;
};

TEST_F(Box, TheStartIsDrawnWhenThePanelIsMadeAndAllFirstPicturesWithTheClueOpenTheLid) {
  // From 1, 2, 0 the solution takes two presses of button 0 (1, 2, 0) and one of button 1 (2, 0);
  // button 2 already shows its first picture.
  GameBoxChapter4* box = open({1, 2, 0});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>(3, test::intRange(0, 3))));
  EXPECT_EQ(shown(box), "120");
  SaveManager::currentData.FinishTask(kClue);
  press(box, 0);
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Minigame-Click_Bagua\"", "analytics ndo_startminigame Game_BoxChapter4"}));
  press(box, 0);
  EXPECT_EQ(shown(box), "020");
  recorder.clear();
  // Measured before the winning press, since that press starts the slide and a later reading would
  // already be shortened.
  const float start = lidToTarget(box);
  press(box, 1);
  EXPECT_EQ(shown(box), "000");
  EXPECT_TRUE(box->isWin);
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Minigame-Click_Bagua\"", "Play_EffectSound \"Boxopen\"",
                                  "analytics ndo_finishminigame Game_BoxChapter4", "Finish_Tasks [3657]",
                                  "Finish_MiniGame 30505", "Save_Data true false"}));
  // The checks fall at about 0.75, 1.55, 2.5 and 3.1 s after the win: during the slide, in the
  // pause after it, in the middle of the fade and past its end. The ranges leave room for a frame
  // or two of difference.
  runFor(0.75);
  EXPECT_LT(lidToTarget(box), start);
  EXPECT_GT(lidToTarget(box), 1.f);
  runFor(0.8);
  EXPECT_LT(lidToTarget(box), 0.5f) << "the lid reached its target at 1.5 s";
  EXPECT_FLOAT_EQ(lidAlpha(box), 1.f) << "and waits for its fade";
  runFor(0.95);
  EXPECT_GT(lidAlpha(box), 0.3f);
  EXPECT_LT(lidAlpha(box), 0.7f) << "halfway through its fade at 2.5 s";
  runFor(0.6);
  EXPECT_LE(lidAlpha(box), 0.f) << "faded out by 3 s";
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u) << "the box does not leave";
  EXPECT_TRUE(box->gameObject()->activeInHierarchy());
  // after the win presses, resets and skips do nothing
  recorder.clear();
  press(box, 2);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_EQ(shown(box), "000");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  // Still the three draws of the opening: a reset that was obeyed would have asked for three more.
  EXPECT_EQ(dice.requests().size(), 3u);
}

TEST_F(Box, ThePictureAfterTheLastIsTheFirst) {
  // Neither press can produce the solution from here, so wrapping is seen without a finish: 2 goes
  // to 0 on the first button, 1 goes to 2 on the second.
  GameBoxChapter4* box = open({2, 1, 1});
  press(box, 0);
  EXPECT_EQ(shown(box), "011");
  press(box, 1);
  EXPECT_EQ(shown(box), "021");
}

TEST_F(Box, WithTheClueMissingTheMatchToastsClearsBothFlagsAndTheNextPressReportsTheStartAgain) {
  // One press from the solution, with task 3651 left unfinished, so the clue is the only thing
  // that holds the finish back.
  GameBoxChapter4* box = open({0, 0, 2});
  press(box, 2);
  EXPECT_EQ(shown(box), "000");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(box->isWin);
  EXPECT_FALSE(box->gameIsPlaying);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // Drops the start report of the first press, so the line found below can only come from the
  // second.
  recorder.clear();
  press(box, 1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_BoxChapter4"}));
}

TEST_F(Box, AStartAlreadySolvedDoesNothingUntilAPress) {
  GameBoxChapter4* box = open({0, 0, 0});
  SaveManager::currentData.FinishTask(kClue);
  // A second passes with the solution showing and the clue held, which proves that the match is
  // judged on a press and not while time runs. The press that follows moves button 0 to picture 1
  // and away from the solution.
  runFor(1);
  EXPECT_FALSE(box->isWin);
  EXPECT_TRUE(recorder.analytics().empty());
  press(box, 0);
  EXPECT_EQ(shown(box), "100");
  EXPECT_FALSE(box->isWin);
}

TEST_F(Box, AResetBeforeTheWinDrawsANewStartAndTheSkipOpensTheLidAsSkipped) {
  GameBoxChapter4* box = open();
  press(box, 2);
  ASSERT_TRUE(box->gameIsPlaying);
  // Without these numbers queued first, the reset would have nothing scripted to draw; the default
  // start was used up at opening.
  dice.queueInts({2, 2, 1});
  tapGameButton("btnReset");
  EXPECT_EQ(shown(box), "221");
  EXPECT_FALSE(box->gameIsPlaying);
  SaveManager::currentData.FinishTask(kClue);
  recorder.clear();
  // The buttons stand at 2, 2, 1, so the skip has to set the pictures itself. No click is expected
  // in the list, only the sound of the opening.
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(box), "000");
  EXPECT_TRUE(box->isWin);
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Boxopen\"", "analytics ndo_startminigame Game_BoxChapter4",
                                  "analytics ndo_finishminigame_skip Game_BoxChapter4", "Finish_Tasks [3657]",
                                  "Finish_MiniGame 30505", "Save_Data true false"}))
      << "the reset ended the attempt that reported its start: the finish reports one first";
  runFor(3.1);
  EXPECT_LT(lidToTarget(box), 0.5f);
  EXPECT_LE(lidAlpha(box), 0.f);
}

TEST_F(Box, ABrokenTemplateIsNamedAndTheLockIgnoresEveryPress) {
  // Each copy has exactly one defect, so each message can be tied to its cause. Removing the third
  // child of the second button leaves it two pictures; removing the third component of the lid
  // takes away the one its fade needs.
  nlohmann::json twoFaces = sampleTemplate("GameBoxChapter4", "TwoFaces");
  for (nlohmann::json& child : twoFaces["children"])
    if (child["name"] == "buttons") child["children"][1]["children"].erase(2);
  addTemplate("TwoFaces", twoFaces.dump());
  nlohmann::json plainLid = sampleTemplate("GameBoxChapter4", "PlainLid");
  for (nlohmann::json& child : plainLid["children"])
    if (child["name"] == "gai") child["components"].erase(2);
  addTemplate("PlainLid", plainLid.dump());
  // Both edited templates have to be added before this call and before the room that names them is
  // opened.
  installTemplates();
  openRoom({{kBox, "TwoFaces"}, {30509, "PlainLid"}},
           R"([{"index":30505,"skip":1,"reset":1,"needTask":"","finishTask":"3657"},
               {"index":30509,"skip":1,"reset":1,"needTask":"","finishTask":"3657"}])");
  expectBrokenTemplates(
      {{kBox, "TwoFaces template, buttonsList[1]: a button needs three pictures or more, it has 2", "buttons/btn0"},
       {30509, "PlainLid template, gai (PlainLid/gai): no NewTranSparency component", "buttons/btn0"}},
      0.5);
  EXPECT_TRUE(dice.requests().empty()) << "an inert lock draws nothing";
}

}  // namespace
