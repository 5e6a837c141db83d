// The colour wheels: their pictures from the turn counts as tables, then the puzzle from its sample
// template, opened as the story opens it from a scripted start and played through the wheel buttons:
// the turn and its sound, the start report once per attempt, the solution and the clue gate, the
// finish and story function 1109 under the fade mask, the skip (once), the reset before and after a
// finish, and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/locks/GameColorN.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
// Checks the turning wheels first as arithmetic and then as a played puzzle. A wheel's turn count
// decides which colour lies at each position, and two wheels meeting at a patch decide its blend,
// so the tests compare picture numbers with counts and angles. The ColourWheels fixture starts
// from zero turns, which makes the taps needed for the solution fixed and countable. Turning,
// redrawing, judging and the story chain happen at different moments, so the tests let time run
// between taps and checks. This list is the picture of the solved puzzle, in patch order.
const std::vector<int> kSolvedPatches{61110, 61118, 61107, 61113, 61108, 61119, 61117, 61111, 61102, 61104, 61112, 61106};

TEST(ColorNRules, ThePatchesShowTheBlendOfTheColoursTheTurnedWheelsBringTogether) {
  ColorNRules rules;
  rules.Solve();
  std::vector<int> patches;
  for (int i = 0; i < ColorWheels::kPatches; ++i) patches.push_back(rules.PatchPicture(i));
  EXPECT_EQ(patches, kSolvedPatches);
  // With no turns the blend arguments are simply the two positions that meet: 2 and 5 at patch 0,
  // 3 and 0 at patch 5.
  ColorNRules unturned;
  EXPECT_EQ(unturned.PatchPicture(0), ColorWheels::GetBlendColor(2, 5)) << "each wheel shows colour p at position p";
  EXPECT_EQ(unturned.PatchPicture(5), ColorWheels::GetBlendColor(3, 0));
  // a sector keeps its colour and takes the overlap picture where it lies at an overlap position
  struct Case {
    int wheel, turns, sector, picture;
  };
  // A sector lies at position (sector + turns) mod 6. On wheel 0 turned twice, sector 0 lies at 2,
  // an overlap, and shows 61141; sector 1 lies at 3, no overlap, and shows 61132. On wheel 4
  // turned five times, sector 1 comes round to 0 and shows 61142. In these rows the picture is
  // 61141 plus the sector at an overlap and 61131 plus the sector elsewhere.
  const Case cases[] = {{3, 0, 0, 61141}, {3, 0, 5, 61146}, {0, 0, 2, 61143}, {0, 0, 3, 61134}, {0, 2, 0, 61141},
                        {0, 2, 1, 61132}, {0, 2, 2, 61143}, {4, 5, 1, 61142}, {4, 5, 2, 61133}, {5, 4, 2, 61143},
                        {1, 3, 4, 61135}, {6, 1, 0, 61131}};
  for (const Case& c : cases) {
    ColorNRules r;
    r.currentOrders[static_cast<size_t>(c.wheel)] = c.turns;
    EXPECT_EQ(r.SectorPicture(c.wheel, c.sector), c.picture) << "wheel " << c.wheel << " sector " << c.sector;
  }
  // The arguments are turns and position, and the colour is (position - turns) mod 6: position 0
  // after two turns gives -2, which wraps to 4.
  EXPECT_EQ(ColorNRules::ColourAt(2, 0), 4);
  EXPECT_EQ(ColorNRules::ColourAt(0, 5), 5);
  ColorNRules turning;
  for (int i = 0; i < 6; ++i) turning.Turn(1);
  EXPECT_EQ(turning.currentOrders[1], 0) << "six turns come round";
}

TEST(ColorNRules, TheScrambleDrawsEveryWheelAndLeavesTheCentreUnturned) {
  test::ScriptedRandom dice;
  // The fourth number, 4, belongs to the centre wheel. It is drawn and then replaced by 0, so a
  // scramble uses seven numbers and a script with six would shift the values of the wheels after
  // the centre.
  dice.queueInts({1, 2, 3, 4, 5, 0, 5});
  ColorNRules rules;
  rules.Scramble(dice);
  EXPECT_EQ(rules.currentOrders, (std::array<int, 7>{1, 2, 3, 0, 5, 0, 5}));
  EXPECT_EQ(dice.requests(), std::vector<test::RandomRequest>(7, test::intRange(0, 6)));
}

constexpr int kWheels = 30403;
const char* const kRow =
    R"([{"index":30403,"skip":1,"reset":1,"autoReset":0,"needTask":"3645","finishTask":"3646","finishTip":"","take":"","give":""}])";

class ColourWheels : public test::PuzzleTestEnv {
 protected:
  // Opened with every wheel unturned.
  GameColorN* open(const std::string& templateName = "GameColorN") {
    // story function 1109: a task, so its chain ends on its own
    table("SI-Function", R"([{"index":1109,"function":105,"para1":"3647","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kWheels, templateName}}, kRow);
    // The pictures must be loaded before the panel is made, since it draws its wheels and patches
    // from them at once.
    loadSamplePictures(GameColorN::spriteDir);
    test::ScriptedRandom dice;
    dice.queueInts({0, 0, 0, 0, 0, 0, 0});
    engine::ScopedLogicRandom use(dice);
    GameColorN* wheels = enter<GameColorN>(kWheels);
    recorder.clear();
    return wheels;
  }
  // Taps 0.15 s apart.
  void tapWheel(GameColorN* wheels, int wheel, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*wheels->btnLists.at(static_cast<size_t>(wheel))->gameObject());
      // A tap during a turn is ignored, so the wait has to outlast the 0.1 s of a turn: 0.15 -
      // 2/60 is about 0.117 s. The part taken off allows for two frames of the tap itself.
      runFor(0.15 - 2.0 / 60);
    }
  }
  // Every turn of the solution but the last one of wheel 6.
  void almostSolve(GameColorN* wheels) {
    tapWheel(wheels, 0, 2);
    tapWheel(wheels, 1, 2);
    tapWheel(wheels, 2, 1);
    tapWheel(wheels, 4, 5);
    tapWheel(wheels, 5, 5);
    tapWheel(wheels, 6, 1);
  }
  static std::vector<int> patches(GameColorN* wheels) {
    std::vector<int> shown;
    // A patch without a visible picture becomes -1, which matches no picture number and also keeps
    // stoi from reading the name of a missing sprite.
    for (const auto& image : wheels->blendImgs)
      shown.push_back(image->enabled() && image->sprite ? std::stoi(image->sprite->name()) : -1);
    return shown;
  }
  static float angle(GameColorN* wheels, int wheel) {
    // Read back as an angle from 0 up to 360, so one turn of -60 appears as 300.
    return wheels->circles[static_cast<size_t>(wheel)]->transform().localRotation.eulerZ();
  }
  Lines lines() {
    // Sounds are left out, because one click per tap would bury the order of the finish messages;
    // the tests count them separately.
    return puzzleLines({CustomType::ShowFadeMask, CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::Finish_Func, CustomType::ShowAnimationMask});
  }
};

TEST_F(ColourWheels, TheSolvedWheelsWithTheClueFinishUnderTheFadeMaskAndHandOverToTheStory) {
  GameColorN* wheels = open();
  ASSERT_NE(wheels, nullptr);
  ASSERT_FALSE(wheels->inert());
  // Task 3645 is the row's needTask. Without it the solved wheels would only bring the toast.
  SaveManager::currentData.FinishTask(3645);
  almostSolve(wheels);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 16u);
  EXPECT_EQ(lines(), (Lines{"analytics ndo_startminigame Game_ColorN"})) << "one start for the attempt";
  EXPECT_NEAR(angle(wheels, 4), 60, 0.01) << "five turns of -60";
  tapWheel(wheels, 6);
  EXPECT_TRUE(wheels->bGameFinish);
  EXPECT_EQ(patches(wheels), kSolvedPatches);
  // (each grant's task fades the room's items under a fade mask of its own, lowered when they are done)
  EXPECT_EQ(lines(), (Lines{"analytics ndo_startminigame Game_ColorN", "ShowFadeMask true", "analytics ndo_finishminigame Game_ColorN",
                            "Finish_Tasks [3646]", "Finish_MiniGame 30403", "Save_Data true false", "ShowFadeMask false"}));
  recorder.clear();
  // The finish falls inside the wait of the last tap, so a little of the delay is already gone.
  // Another 0.45 s stays just short of 0.5 s, and the 0.1 s after it passes the mark.
  runFor(GameColorN::kStoryAt - 0.05);
  EXPECT_EQ(lines(), Lines{});
  runFor(0.1);
  EXPECT_EQ(lines(), (Lines{"Finish_Tasks [3647]", "ShowFadeMask false", "ShowFadeMask false"}))
      << "at 0.5 s the chain starts (its task first), then the puzzle lowers the fade mask";
  runFor(1);
  EXPECT_EQ(lines().back(), "Finish_Func 1109") << "the chain ends on its own";
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u);
  // after the win the wheels do not turn
  recorder.clear();
  tapWheel(wheels, 0);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

TEST_F(ColourWheels, ATurnThatDoesNotSolveLeavesTheFlagsSoTheStartIsReportedOnce) {
  GameColorN* wheels = open();
  SaveManager::currentData.FinishTask(3645);
  almostSolve(wheels);
  // The clue is held, so only the wheels stand in the way: wheel 1 moves on from 2 to 3 and wheel
  // 2 from 1 to 4, and wheel 6 is still one turn short. Each of these turns is judged, and none
  // may clear the playing flag, or a second start would be reported.
  tapWheel(wheels, 1);
  tapWheel(wheels, 2, 3);
  EXPECT_TRUE(wheels->gameIsPlaying);
  EXPECT_FALSE(wheels->bGameFinish);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ColorN"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(ColourWheels, TheCentreAndATapDuringATurnDoNothing) {
  GameColorN* wheels = open();
  tapWheel(wheels, 3);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(wheels->rules.currentOrders[3], 0);
  // Two direct taps without the wait of tapWheel, so the second arrives while the wheel is moving.
  // One sound, a count of 1 and a rest at 300 degrees show that it was dropped and not queued.
  tapOn(*wheels->btnLists[0]->gameObject());
  tapOn(*wheels->btnLists[0]->gameObject());  // within the 0.1 s of the first turn
  runFor(0.3);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  EXPECT_EQ(wheels->rules.currentOrders[0], 1);
  EXPECT_NEAR(angle(wheels, 0), 300, 0.01) << "resting on a multiple of 60";
}

TEST_F(ColourWheels, WithTheClueMissingTheSolutionGivesTheToastAndPlayGoesOn) {
  GameColorN* wheels = open();
  // Task 3645 is deliberately left unfinished here, so the seventeenth turn solves the wheels but
  // cannot finish the puzzle.
  almostSolve(wheels);
  tapWheel(wheels, 6);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_TRUE(wheels->gameIsPlaying) << "the flags stay";
  EXPECT_FALSE(wheels->bGameFinish);
  tapWheel(wheels, 6);
  EXPECT_EQ(wheels->rules.currentOrders[6], 3) << "the next tap turns away from the solution";
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ColorN"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(ColourWheels, TheSkipTurnsEveryWheelToTheSolutionAndFinishesOnceAsSkipped) {
  GameColorN* wheels = open();
  SaveManager::currentData.FinishTask(3645);
  // One turn first, so that the attempt has reported its start and the skip has a wheel to bring
  // from 1 to 5. The finish below must then add no second start.
  tapWheel(wheels, 5);
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  runFor(0.05);
  // A separate rules object with the same single turn gives the pictures expected while the wheels
  // are still moving: the skip redraws after the turn, not when it is pressed.
  ColorNRules before;
  before.currentOrders[5] = 1;
  for (int i = 0; i < ColorWheels::kPatches; ++i)
    EXPECT_EQ(patches(wheels)[static_cast<size_t>(i)], before.PatchPicture(i)) << "patch " << i << " not yet redrawn";
  // Sent as an event, so it reaches the puzzle whatever the button shows. If it were obeyed, the
  // finish and its chain would run twice, which the counts at the end would reveal.
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip within the 0.3 s
  runFor(0.1);
  EXPECT_EQ(patches(wheels), kSolvedPatches);
  ColorNRules solved;
  solved.Solve();
  // The images lie in one list, six to a wheel, so sector 2 of wheel 4 is number 26.
  for (int w : {0, 4, 5})
    for (int sector = 0; sector < 6; ++sector)
      EXPECT_EQ(std::stoi(wheels->normalImgs[static_cast<size_t>(w * 6 + sector)]->sprite->name()), solved.SectorPicture(w, sector))
          << "wheel " << w << " sector " << sector << " redrawn";
  EXPECT_NEAR(angle(wheels, 4), 60, 0.01);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // Some 0.15 s have passed with the wheels solved and nothing granted; this carries the time
  // beyond the 0.3 s at which the finish comes.
  runFor(0.2);
  EXPECT_EQ(lines(), (Lines{"analytics ndo_startminigame Game_ColorN", "ShowFadeMask true",
                            "analytics ndo_finishminigame_skip Game_ColorN", "Finish_Tasks [3646]", "Finish_MiniGame 30403",
                            "Save_Data true false", "ShowFadeMask false"}));
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u) << "one chain 1109";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(ColourWheels, ResetScramblesTheWheelsAgainAlsoAfterAFinishAndStopsATurnUnderWay) {
  GameColorN* wheels = open();
  SaveManager::currentData.FinishTask(3645);
  tapWheel(wheels, 2);
  tapOn(*wheels->btnLists[0]->gameObject());  // a turn under way
  test::ScriptedRandom dice;
  // Two sets of seven: the first for the reset button, the second for the reset sent after the
  // finish. The source stays installed until the test ends because both draws happen here.
  dice.queueInts({1, 2, 3, 4, 5, 0, 5}).queueInts({0, 0, 0, 0, 0, 0, 0});
  engine::ScopedLogicRandom use(dice);
  tapGameButton("btnReset");
  EXPECT_EQ(wheels->rules.currentOrders, (std::array<int, 7>{1, 2, 3, 0, 5, 0, 5}));
  EXPECT_FALSE(wheels->gameIsPlaying);
  // Longer than a whole turn, so a turn that had survived the reset would have moved wheel 0 and
  // judged the wheels by now. Its new count of 1 means 300 degrees, and 5 on wheel 4 means 60.
  runFor(0.3);
  EXPECT_FALSE(wheels->bRotate);
  EXPECT_NEAR(angle(wheels, 0), 300, 0.01) << "at its new count, not turned on by the stopped turn";
  EXPECT_NEAR(angle(wheels, 4), 60, 0.01);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ColorN"})) << "the stopped turn judged nothing";
  // finished by the skip; a reset after it (the game view hides its button then) plays again
  tapGameButton("btnSkip");
  runFor(1);
  ASSERT_TRUE(wheels->bGameFinish);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_FALSE(wheels->bGameFinish);
  EXPECT_FALSE(wheels->gameIsSkip);
  EXPECT_EQ(wheels->rules.currentOrders, (std::array<int, 7>{}));
  // A tap that counts again proves the reset really reopened play and did more than clear the
  // flags.
  tapWheel(wheels, 1);
  EXPECT_EQ(wheels->rules.currentOrders[1], 1);
}

TEST_F(ColourWheels, AMalformedClueCellIsNamedAndKeepsTheGateShutAndAMissingPictureLeavesItsImageEmpty) {
  table("SI-Function", R"([{"index":1109,"function":105,"para1":"3647","para2":"","para3":"","para4":"","next":0}])");
  // Opened by hand instead of through the fixture's open, which would load the complete picture
  // folder and use the row with a readable clue number.
  openRoom({{kWheels, "GameColorN"}}, R"([{"index":30403,"skip":1,"reset":1,"needTask":"36x5","finishTask":"3646"}])");
  // the folder without the patch where colours 1 and 4 meet
  std::vector<std::pair<std::string, std::string>> some;
  for (const auto& [name, bytes] : test::sampleFiles("sprites/chapter1/screens/611", ".png"))
    if (name != "61114") some.emplace_back("sprites/chapter1/screens/611/" + name + ".png", bytes);
  test::addArchive("sprites/chapter1/screens/611", some);
  test::ScriptedRandom dice;
  dice.queueInts({0, 0, 0, 0, 0, 0, 0});
  GameColorN* wheels = nullptr;
  {
    engine::ScopedLogicRandom use(dice);
    wheels = enter<GameColorN>(kWheels);
  }
  EXPECT_TRUE(recorder.logged("picture 61114 is missing from Chapter1/screens/611; its image stays empty"));
  ASSERT_EQ(wheels->rules.PatchPicture(1), 61114) << "colours 4 and 1 meet there at the start";
  EXPECT_FALSE(wheels->blendImgs[1]->enabled()) << "the missing picture leaves the patch empty";
  EXPECT_TRUE(wheels->blendImgs[0]->enabled());
  almostSolve(wheels);
  // Clears the messages of the opening and of the sixteen turns, so the cell's text must be logged
  // by the judgement of the last turn.
  recorder.clear();
  tapWheel(wheels, 6);
  EXPECT_TRUE(recorder.logged("36x5"));
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(wheels->bGameFinish);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // The solution puts 61118 on patch 1, a picture the folder does have, so an image once emptied
  // must be enabled again.
  EXPECT_TRUE(wheels->blendImgs[1]->enabled()) << "a turn that brings other colours there shows their picture";
}

TEST_F(ColourWheels, ABrokenTemplateIsNamedAndTheWheelsIgnoreEveryTap) {
  // Two defects at once: the patches are not given at all, and the object used for the wheels has
  // no children. Both messages are expected, so the check must go on after its first finding.
  // Buttons and wheels may share one object here because only their number and references matter.
  addTemplate("BrokenColorN", R"({"name":"BrokenColorN","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"Image"},{"type":"GameColorN","fields":{
      "btnLists":[{"ref":"b","component":"Button"},{"ref":"b","component":"Button"},{"ref":"b","component":"Button"},
        {"ref":"b","component":"Button"},{"ref":"b","component":"Button"},{"ref":"b","component":"Button"},{"ref":"b","component":"Button"}],
      "circles":[{"ref":"w"},{"ref":"w"},{"ref":"w"},{"ref":"w"},{"ref":"w"},{"ref":"w"},{"ref":"w"}]}}],
    "children":[{"name":"b","components":[{"type":"Image"},{"type":"Button"}]},{"name":"w"}]})");
  installTemplates();
  table("SI-Function", "[]");
  openRoom({{kWheels, "BrokenColorN"}}, kRow);
  GameColorN* wheels = enter<GameColorN>(kWheels);
  EXPECT_TRUE(recorder.logged("BrokenColorN template, blendImgs: twelve patches are needed, not 0; the puzzle ignores input"));
  EXPECT_TRUE(recorder.logged("BrokenColorN template, circles[0]/img_circle/piece_0: no such object"));
  EXPECT_TRUE(wheels->inert());
  recorder.clear();
  // The list of buttons is still filled in, which gives the test something real to tap on an inert
  // puzzle.
  expectIgnoresInput(*wheels->btnLists[0]->gameObject(), 1);
}

}  // namespace
