// The iron door's dial: the mark test, the collection and the combination as tables, then the door
// from its sample template, opened as the story opens it and played through the pointer: marks
// collected by drags and by releases elsewhere, the right set, a wrong set and a missing clue, two
// checks of one mark pending at once, the skip (twice, and during a pending judgement), the reset and
// broken templates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "puzzles/locks/VaultTieDoor.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

TEST(VaultRules, TheDialRestsOnAMarkWithinTenDegreesBothBoundsIncludedWithoutWrapping) {
  struct Case {
    float z, mark;
    bool on;
  };
  const Case cases[] = {
      {25, 25, true},   {15, 25, true},   {35, 25, true},  {14.9f, 25, false}, {35.1f, 25, false},
      {0, 0, true},     {5, 0, true},     {10, 0, true},   {355, 0, false},    {350, 0, false},  // no wrap
      {335, 325, true}, {335.1f, 325, false}, {359.9f, 325, false},
  };
  for (const Case& c : cases) EXPECT_EQ(VaultRules::OnMark(c.z, c.mark), c.on) << c.z << " on " << c.mark;
  const float spaced[] = {0, 25, 50, 325}, close[] = {0, 25, 44.9f, 325}, twenty[] = {0, 20, 40};
  EXPECT_EQ(VaultRules::TooClose(spaced), std::nullopt);
  EXPECT_EQ(VaultRules::TooClose(close), (std::pair<size_t, size_t>{1, 2}));
  EXPECT_EQ(VaultRules::TooClose(twenty), std::nullopt) << "20 apart is allowed";
}

TEST(VaultRules, ThreeMarksMatchWhenTheyAreSevenThirteenAndNineInAnyOrder) {
  struct Case {
    std::vector<int> marks;
    bool matches;
  };
  const Case cases[] = {{{7, 13, 9}, true}, {{9, 7, 13}, true}, {{13, 9, 7}, true}, {{7, 13, 8}, false},
                        {{7, 13}, false},   {{0, 7, 13}, false}};
  for (const Case& c : cases) {
    VaultRules rules;
    for (int m : c.marks) EXPECT_TRUE(rules.Collect(m));
    EXPECT_EQ(rules.Matches(), c.matches) << ::testing::PrintToString(c.marks);
    EXPECT_EQ(rules.Full(), c.marks.size() == 3);
  }
  VaultRules twice;
  EXPECT_TRUE(twice.Collect(7));
  EXPECT_FALSE(twice.Collect(7)) << "a mark counts once";
  EXPECT_EQ(twice.nowList, (std::vector<int>{7}));
}

constexpr int kDoor = 30203;
const char* const kRow =
    R"([{"index":30203,"skip":1,"reset":1,"autoReset":0,"needTask":"3624","finishTask":"3625","finishTip":"","take":"","give":""}])";
constexpr float kGrip = 120;  // canvas units from the dial's centre where a drag holds it

class IronDoor : public test::PuzzleTestEnv {
 protected:
  VaultTieDoor* open(const char* row = kRow, const std::string& templateName = "VaultTieDoor") {
    openRoom({{kDoor, templateName}}, row);
    loadSamplePictures("scene/cp2");
    VaultTieDoor* door = enter<VaultTieDoor>(kDoor);
    runFor(0.6);  // the first showing's reset turns the dial to 0 over 0.5 s, holding it meanwhile
    return door;
  }
  engine::GameObject* dial(VaultTieDoor* door) { return door->gameObject()->find("pointer"); }
  // Drags the dial the short way from where it stands to the world angle z and releases it there.
  void dragTo(VaultTieDoor* door, float z) { turnTo(*dial(door), kGrip, z); }
  // Onto mark i (at 25 i degrees) and a second's wait: the collection's own.
  void collect(VaultTieDoor* door, int mark) {
    dragTo(door, 25.f * static_cast<float>(mark));
    runFor(1.05);
  }
  // A tap on the backdrop, right of the dial and clear of the game view's buttons: a release like any other.
  void tapElsewhere() { tapAt({1000, 1500}); }
  std::string lit(VaultTieDoor* door) {
    std::string out;
    for (size_t i = 0; i < door->numberItemList.size(); ++i)
      if (door->numberItemList[i]->alpha == 1) out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
  }
  Lines finish() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Play_EffectSound,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
  const std::string kLight = "Play_EffectSound \"Minigame-Bead_light\"";
};

TEST_F(IronDoor, TheTemplatesMarksStandTwentyFiveDegreesApartWithTheirDigitsDark) {
  VaultTieDoor* door = open();
  ASSERT_NE(door, nullptr);
  ASSERT_FALSE(door->inert());
  ASSERT_EQ(door->numberList.size(), 14u);
  for (size_t i = 0; i < 14; ++i) {
    EXPECT_NEAR(door->numberList[i].angleZ, 25.0 * static_cast<double>(i), 1e-2) << i;
    EXPECT_EQ(door->numberList[i].number, static_cast<int>(i));
  }
  EXPECT_EQ(lit(door), "");
  EXPECT_NEAR(door->ModelPos.y, dial(door)->worldPosition().y, 1e-3);
}

TEST_F(IronDoor, NineSevenThirteenWithTheClueOpenTheDoorAndItLeavesHalfASecondLater) {
  SaveManager::currentData.FinishTask(3624);
  VaultTieDoor* door = open();
  dragTo(door, 225);  // mark 9
  runFor(0.95);
  EXPECT_EQ(lit(door), "");
  runFor(0.1);
  EXPECT_EQ(lit(door), "9");
  EXPECT_EQ(finish(), (Lines{"analytics ndo_startminigame Game_VaultTieDoor", kLight}));
  collect(door, 7);
  dragTo(door, 325);  // mark 13
  recorder.clear();
  runFor(1.05);
  EXPECT_EQ(lit(door), "7,9,13");
  EXPECT_EQ(finish(), (Lines{kLight}));
  runFor(0.5);  // the judgement
  EXPECT_EQ(finish(), (Lines{kLight, "Finish_Tasks [3625]", "Finish_MiniGame 30203", "Save_Data true false",
                             "analytics ndo_finishminigame Game_VaultTieDoor"}));
  EXPECT_TRUE(door->isSuccessGame);
  runFor(0.5);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.count(CustomType::Refresh_ReturnButton), 1u);
  EXPECT_FALSE(door->gameObject()->activeInHierarchy());
}

TEST_F(IronDoor, AWrongSetOrTheRightOneWithoutTheClueTurnsTheDialBackAndDarkensTheDigits) {
  VaultTieDoor* door = open();
  SaveManager::currentData.FinishTask(3624);
  collect(door, 7);
  collect(door, 13);
  collect(door, 8);
  EXPECT_EQ(lit(door), "7,8,13");
  runFor(0.5);
  EXPECT_EQ(lit(door), "") << "all dark";
  EXPECT_TRUE(door->rules.nowList.empty());
  EXPECT_FALSE(door->gameIsPlaying);
  runFor(0.55);
  EXPECT_NEAR(std::fmod(door->DialAngle() + 180, 360) - 180, 0, 1e-2) << "the dial back at 0 after 0.5 s";
  collect(door, 9);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_VaultTieDoor", "ndo_startminigame Game_VaultTieDoor"}))
      << "the next collection reports the start again";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(IronDoor, TheRightSetWithTheClueMissingToastsThenResets) {
  VaultTieDoor* door = open();
  collect(door, 13);
  collect(door, 9);
  collect(door, 7);
  runFor(0.5);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(lit(door), "");
  EXPECT_FALSE(door->isSuccessGame);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(IronDoor, AReleaseOnAMarkAndATapElsewhereWithinASecondLightItOnceAndNoWrapAtZero) {
  VaultTieDoor* door = open();
  dragTo(door, 175);  // mark 7
  tapElsewhere();     // a second release on mark 7, its check pending beside the first
  runFor(1.1);
  EXPECT_EQ(lit(door), "7");
  EXPECT_EQ(door->rules.nowList, (std::vector<int>{7}));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  // a drag from 7 to 9 and its release, then on to 9 again, all within a second: 9 once, 7 not again
  dragTo(door, 225);
  dragTo(door, 224);
  runFor(1.1);
  EXPECT_EQ(door->rules.nowList, (std::vector<int>{7, 9}));
  // the dial at 355 does not rest on mark 0; at 5 it does, and a tap elsewhere there lights it
  door->CheckPuzzle(-1);
  door->CheckPuzzle(14);  // out of range: ignored
  dragTo(door, 355);
  runFor(1.1);
  EXPECT_EQ(door->rules.nowList, (std::vector<int>{7, 9}));
  dragTo(door, 5);
  runFor(1.1);
  EXPECT_EQ(door->rules.nowList, (std::vector<int>{7, 9, 0}));
}

TEST_F(IronDoor, ACheckDueWhileThreeMarksAwaitTheirJudgementCollectsNothing) {
  VaultTieDoor* door = open();
  collect(door, 7);
  collect(door, 13);
  dragTo(door, 200);  // mark 8
  runFor(1.05);       // the third collected: judged in 0.5 s
  dragTo(door, 225);  // onto mark 9 meanwhile
  door->CheckPuzzle(9);  // the check of an earlier release on mark 9
  EXPECT_EQ(door->rules.nowList, (std::vector<int>{7, 13, 8}));
  EXPECT_EQ(lit(door), "7,8,13");
  runFor(0.5);
  EXPECT_EQ(lit(door), "") << "the wrong set was judged and reset";
}

TEST_F(IronDoor, TheSkipResetsLightsTheCombinationAndFinishesOnceEvenWhenPressedTwice) {
  SaveManager::currentData.FinishTask(3624);
  VaultTieDoor* door = open();
  collect(door, 8);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(lit(door), "7,9,13");
  EXPECT_EQ(finish(), (Lines{kLight}));
  runFor(0.2);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the second, within 0.5 s
  runFor(0.35);
  EXPECT_EQ(finish(), (Lines{kLight, "Finish_Tasks [3625]", "Finish_MiniGame 30203", "Save_Data true false",
                             "analytics ndo_startminigame Game_VaultTieDoor", "analytics ndo_finishminigame_skip Game_VaultTieDoor"}))
      << "the skip reset the attempt, so its finish sends the start first";
  runFor(0.6);
  EXPECT_NEAR(door->DialAngle(), 0, 1e-2);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  recorder.clear();
  runFor(2);  // the skip tap's own release rested on mark 0: its check finds the door open
  EXPECT_TRUE(finish().empty());
}

TEST_F(IronDoor, ASkipWhileTheRightSetIsBeingJudgedFinishesOnce) {
  SaveManager::currentData.FinishTask(3624);
  VaultTieDoor* door = open();
  collect(door, 7);
  collect(door, 13);
  collect(door, 9);
  tapGameButton("btnSkip");  // the player's judgement is 0.45 s away
  runFor(1.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_VaultTieDoor", "ndo_startminigame Game_VaultTieDoor",
                                         "ndo_finishminigame_skip Game_VaultTieDoor"}))
      << "the skip's reset began a new attempt";
}

TEST_F(IronDoor, AResetClearsTheAttemptButNotAnOpenDoor) {
  VaultTieDoor* door = open();
  collect(door, 7);
  ASSERT_TRUE(door->gameIsPlaying);
  tapGameButton("btnReset");
  runFor(0.6);
  EXPECT_EQ(lit(door), "");
  EXPECT_FALSE(door->gameIsPlaying);
  EXPECT_NEAR(door->DialAngle(), 0, 1e-2);
  SaveManager::currentData.FinishTask(3624);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(0.6);
  ASSERT_TRUE(door->isSuccessGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(lit(door), "7,9,13") << "the open door stays as it is";
}

// The door's sample template with one change, and the line its check logs.
struct BrokenDoor {
  const char* what;
  void (*edit)(nlohmann::json& doc);
  const char* logged;
};

nlohmann::json& childNamed(nlohmann::json& node, const std::string& name) {
  for (nlohmann::json& child : node["children"])
    if (child["name"] == name) return child;
  throw std::runtime_error("no child " + name);
}

class BrokenIronDoor : public IronDoor, public testing::WithParamInterface<BrokenDoor> {};

TEST_P(BrokenIronDoor, IsNamedAndTheDoorIgnoresEveryRelease) {
  nlohmann::json doc = sampleTemplate("VaultTieDoor", "BrokenDoor");
  ASSERT_FALSE(doc.is_null());
  GetParam().edit(doc);
  addTemplate("BrokenDoor", doc.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(3624);
  VaultTieDoor* door = open(kRow, "BrokenDoor");
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(recorder.logged(std::string("BrokenDoor template, ") + GetParam().logged + "; the puzzle ignores input"));
  EXPECT_TRUE(door->inert());
  tapElsewhere();  // the dial rests on mark 0
  door->CheckPuzzle(0);
  expectIgnoresInput(*door->gameObject(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, BrokenIronDoor,
    testing::Values(
        BrokenDoor{"thirteen marks", [](nlohmann::json& d) { childNamed(d, "angle")["children"].erase(13); },
                   "\"angle\": 14 marks at least are needed, not 13"},
        BrokenDoor{"two marks 15 apart",
                   [](nlohmann::json& d) { childNamed(childNamed(d, "angle"), "mark1")["rect"]["rotation"] = 10; },
                   "\"angle\": marks 0 and 1 stand 10.0 degrees apart, under 20"},
        BrokenDoor{"a digit short", [](nlohmann::json& d) { childNamed(d, "number")["children"].erase(13); },
                   "\"number\": one digit per mark is needed: 13 digits, 14 marks"},
        BrokenDoor{"a mark without its picture",
                   [](nlohmann::json& d) { childNamed(childNamed(d, "angle"), "mark4")["children"] = nlohmann::json::array(); },
                   "mark 4: no picture (child 0)"},
        BrokenDoor{"a digit without its opacity",
                   [](nlohmann::json& d) { childNamed(childNamed(d, "number"), "digit2")["components"].erase(1); },
                   "digit 2 (BrokenDoor/number/digit2): no CanvasGroup component"},
        BrokenDoor{"a dial without its button",
                   [](nlohmann::json& d) { childNamed(d, "pointer")["components"].erase(1); },
                   "\"pointer\" (BrokenDoor/pointer): no RepeatButton component"}),
    [](const testing::TestParamInfo<BrokenDoor>& info) {
      std::string name;
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
