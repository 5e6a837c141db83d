// The old colour wheels: their pictures from the shift counts as tables, then the puzzle from its
// sample template, opened as the story opens it from a scripted start and played through the wheel
// buttons: the shift and its redraw, the base finish alone, the win flag that keeps it finished until
// a reset, the skip without a report, and a broken template.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/locks/GameColor.h"
#include "puzzles/locks/GameColorN.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Orders = std::array<int, 7>;

// Covers the variant in which the wheels stay still and the colours move through their pieces. Its
// counts run downwards, so a turn count t of the other puzzle corresponds to (6 - t) mod 6 here,
// and the first test uses that puzzle's rules as the reference. The fixture then taps real buttons
// from a start of zeros. A shift takes effect within the tap, so no waiting is needed between
// taps, and the finish messages can be read straight after the last one.
TEST(ColorRules, TheShiftedSolutionShowsTheSamePictureAsTheTurnedOne) {
  ColorRules shifted;
  shifted.Solve();
  ColorNRules turned;
  turned.Solve();
  for (int i = 0; i < ColorWheels::kPatches; ++i) EXPECT_EQ(shifted.PatchPicture(i), turned.PatchPicture(i)) << "patch " << i;
  // a piece p of a wheel turned t shows what sector (p - t) mod 6 of the turning wheels shows there
  for (int w = 0; w < ColorWheels::kWheels; ++w)
    for (int p = 0; p < ColorWheels::kPositions; ++p) {
      // Adding 6 keeps the remainder from being negative, as it would be in C++ for p = 0 and five
      // turns: -5 + 6 gives sector 1.
      const int sector = (p - ColorNRules::correctOrders[static_cast<size_t>(w)] + 6) % 6;
      if (ColorWheels::HasOverlaps(w))
        EXPECT_EQ(shifted.PiecePicture(w * 6 + p), turned.SectorPicture(w, sector)) << "wheel " << w << " piece " << p;
    }
  // the pieces that carry a patch are the overlap positions, in patch order
  for (int i = 0; i < ColorWheels::kPatches; ++i) {
    const ColorWheels::Meet& m = ColorWheels::patches[static_cast<size_t>(i)];
    // Pieces are numbered through all wheels, six to each, so position 2 of wheel 1 is piece 8. If
    // this table and the patch list disagreed, a blend would appear over the wrong piece.
    EXPECT_EQ(ColorRules::aboveIndex[static_cast<size_t>(i)], m.wheelA * 6 + m.positionA);
  }
}

TEST(ColorRules, EachShiftMovesTheColoursBackByOneAndZeroTurnsToFive) {
  ColorRules rules;
  EXPECT_EQ(rules.PiecePicture(2), 61143) << "wheel 0 piece 2 at an overlap, colour 2";
  EXPECT_EQ(rules.PiecePicture(3), 61134);
  // Piece p shows colour (p + order) mod 6, and a shift lowers the order by one. From 0 it wraps
  // to 5, so piece 2 goes from colour 2 to colour 1.
  rules.Shift(0);
  EXPECT_EQ(rules.orders[0], 5);
  EXPECT_EQ(rules.PiecePicture(2), 61142) << "colour (2 + 5) mod 6";
  rules.Shift(0);
  EXPECT_EQ(rules.orders[0], 4);
  test::ScriptedRandom dice;
  // The centre's number, 2, is drawn like the others and then set to 0.
  dice.queueInts({5, 4, 3, 2, 1, 0, 3});
  rules.Scramble(dice);
  EXPECT_EQ(rules.orders, (Orders{5, 4, 3, 0, 1, 0, 3}));
}

constexpr int kWheels = 30404;
const char* const kRow =
    R"([{"index":30404,"skip":1,"reset":1,"autoReset":0,"needTask":"3645","finishTask":"3648","finishTip":"","take":"","give":""}])";

class OldColourWheels : public test::PuzzleTestEnv {
 protected:
  // The zeros are scripted for the opening only; tests that reset the puzzle install their own
  // numbers. What the opening itself recorded is cleared before the panel is handed over.
  GameColor* open(const std::string& templateName = "GameColor") {
    openRoom({{kWheels, templateName}}, kRow);
    loadSamplePictures(GameColor::spriteDir);
    test::ScriptedRandom dice;
    dice.queueInts({0, 0, 0, 0, 0, 0, 0});
    engine::ScopedLogicRandom use(dice);
    GameColor* wheels = enter<GameColor>(kWheels);
    recorder.clear();
    return wheels;
  }
  void tapWheel(GameColor* wheels, int wheel, int times = 1) {
    for (int i = 0; i < times; ++i) tapOn(*wheels->btnLists.at(static_cast<size_t>(wheel))->gameObject());
  }
  // Seventeen taps from all zeros. Two shifts turn 0 into 4, one into 5 and five into 1, which
  // gives the orders 4, 4, 5, 0, 1, 1, 4. From another start these taps do not solve it.
  void solve(GameColor* wheels) {
    tapWheel(wheels, 0, 2);
    tapWheel(wheels, 1, 2);
    tapWheel(wheels, 2, 1);
    tapWheel(wheels, 4, 5);
    tapWheel(wheels, 5, 5);
    tapWheel(wheels, 6, 2);
  }
  static std::vector<int> patches(GameColor* wheels) {
    std::vector<int> shown;
    for (const auto& image : wheels->blendImgs)
      shown.push_back(image->gameObject()->activeInHierarchy() && image->sprite ? std::stoi(image->sprite->name()) : -1);
    return shown;
  }
  Lines lines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::ShowFadeMask,
                        CustomType::ShowAnimationMask});
  }
};

TEST_F(OldColourWheels, TheShiftedSolutionGrantsTheRowAndNothingElse) {
  GameColor* wheels = open();
  ASSERT_NE(wheels, nullptr);
  ASSERT_FALSE(wheels->inert());
  EXPECT_EQ(wheels->blendImgs.size(), 12u);
  // Task 3645, the row's needTask, is not finished in this test, and the grant comes all the same:
  // this puzzle does not ask for the clue.
  solve(wheels);
  EXPECT_EQ(wheels->rules.orders, (Orders{4, 4, 5, 0, 1, 1, 4}));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 17u);
  EXPECT_EQ(patches(wheels), (std::vector<int>{61110, 61118, 61107, 61113, 61108, 61119, 61117, 61111, 61102, 61104, 61112,
                                               61106}));
  EXPECT_TRUE(wheels->isWin);
  EXPECT_EQ(lines(), (Lines{"Finish_Tasks [3648]", "Finish_MiniGame 30404", "Save_Data true false", "ShowFadeMask false"}))
      << "no analytics, no mask of its own";
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(OldColourWheels, AfterTheFinishTapsDoNothingUntilAResetMakesItPlayableAgain) {
  GameColor* wheels = open();
  solve(wheels);
  ASSERT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  recorder.clear();
  tapWheel(wheels, 0, 6);  // round to the solution again: nothing
  // The order alone would prove nothing, since six shifts from 4 lead back to 4; the missing
  // sounds and the missing second finish show that the taps were ignored.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(wheels->rules.orders[0], 4);
  test::ScriptedRandom dice;
  dice.queueInts({1, 1, 1, 1, 1, 1, 1});
  engine::ScopedLogicRandom use(dice);
  EventCenter::Emit(CustomType::Reset_MiniGame);  // the game view hides its reset button once the row is done
  EXPECT_FALSE(wheels->isWin);
  EXPECT_EQ(wheels->rules.orders, (Orders{1, 1, 1, 0, 1, 1, 1}));
  // From the new order 1 a single shift gives 0, which is not the solution, so this checks play
  // without finishing again.
  tapWheel(wheels, 0);
  EXPECT_EQ(wheels->rules.orders[0], 0);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
}

TEST_F(OldColourWheels, TheCentreDoesNothingAndASolutionFromTheStartWaitsForATap) {
  test::ScriptedRandom dice;
  dice.queueInts({4, 4, 5, 2, 1, 1, 4});  // the solution, the centre drawn 2 and set to 0
  openRoom({{kWheels, "GameColor"}}, kRow);
  loadSamplePictures(GameColor::spriteDir);
  GameColor* wheels = nullptr;
  {
    engine::ScopedLogicRandom use(dice);
    wheels = enter<GameColor>(kWheels);
  }
  EXPECT_EQ(wheels->rules.orders, ColorRules::correctOrders);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "not finished until a tap produces it";
  tapWheel(wheels, 3);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  // Wheel 1 passes through 3, 2, 1, 0 and 5 before it returns to 4. Only the sixth tap restores
  // the solution, hence exactly one finish.
  tapWheel(wheels, 1, 6);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(OldColourWheels, TheSkipShowsTheSolutionAndGrantsAtOnceWithoutAReportAndItsFlagStaysUntilTheReset) {
  GameColor* wheels = open();
  SaveManager::currentData.FinishTask(3645);
  // One shift beforehand, so the skip acts on a game in progress and has to replace orders that
  // are not the solution.
  tapWheel(wheels, 2);
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  EXPECT_EQ(wheels->rules.orders, ColorRules::correctOrders);
  EXPECT_EQ(patches(wheels)[0], 61110);
  EXPECT_EQ(lines(), (Lines{"Finish_Tasks [3648]", "Finish_MiniGame 30404", "Save_Data true false", "ShowFadeMask false"}));
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_TRUE(wheels->gameIsSkip);
  // The skip flag is still set, so this second skip must grant nothing; only the reset below
  // clears it along with the win flag.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  test::ScriptedRandom dice;
  dice.queueInts({0, 0, 0, 0, 0, 0, 0});
  engine::ScopedLogicRandom use(dice);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_FALSE(wheels->gameIsSkip);
  EXPECT_FALSE(wheels->isWin);
}

TEST_F(OldColourWheels, ABrokenTemplateIsNamedAndTheWheelsIgnoreEveryTap) {
  // the sample's wheels, with the second image of wheel 5's piece 4 taken out
  std::string document;
  for (const auto& [name, text] : test::sampleFiles("prefabs/scenes/cp2", ".prefab"))
    if (name == "GameColor") document = text;
  // Stops here if the sample was not found, since parsing an empty text would throw and hide the
  // cause.
  ASSERT_FALSE(document.empty());
  nlohmann::json doc = nlohmann::json::parse(document);
  doc["name"] = "BrokenColor";
  nlohmann::json* piece = nullptr;
  for (auto& group : doc["children"])
    if (group["name"] == "wheels")
      for (auto& wheel : group["children"])
        if (wheel["name"] == "wheel5") piece = &wheel["children"][0]["children"][4];
  // The lookup goes by name and leaves the pointer null when the sample is arranged differently.
  // It points into doc, so removing the child through it changes the document that is dumped
  // below.
  ASSERT_NE(piece, nullptr);
  (*piece)["children"].erase(1);
  addTemplate("BrokenColor", doc.dump());
  installTemplates();
  openRoom({{kWheels, "BrokenColor"}}, kRow);
  GameColor* wheels = enter<GameColor>(kWheels);
  // The damage sits deep in the sixth wheel, so the message also proves that the check goes down
  // to the single images of a piece and gives the full path.
  EXPECT_TRUE(recorder.logged("BrokenColor template, circles[5]/img_circle/piece_4/img_2: no such object; the puzzle ignores input"));
  EXPECT_TRUE(wheels->inert());
  recorder.clear();
  expectIgnoresInput(*wheels->btnLists[0]->gameObject(), 1);
}

}  // namespace
