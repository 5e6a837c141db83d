// The tangram: the fit as a table, then the puzzle from its sample template, opened as the story
// opens it and played by dragging with the pointer: the fit distance, the return area, a drop on the
// bare panel, the stage won and saved, the last stage's ending, the clue gate, the skip stage by
// stage, the reset, the saved stage at opening and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "puzzles/arrangement/Tangram.h"
#include "puzzles/arrangement/TangramItemOnClick.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Piece = TangramRules::Piece;

TEST(TangramRules, AShapeFitsAZoneOfItsKindUpToTwoAndAHalfWorldUnitsAway) {
  struct Case {
    Piece shape;
    bool fits;
  };
  // The cases move the shape around this one zone. RuleWorld turns world units into the canvas
  // units of the coordinates, so 2.5 becomes 60.
  const Piece zone{3, 100, 200, 0};
  // The limit itself still fits and the distance is a straight line, not one per axis: offsets of
  // 1.5 and 2.0 are 36 and 48 canvas units, exactly 60 together, while 1.51 and 2.0 give just over
  // 60.
  const Case cases[] = {
      {{3, 100, 200, 0}, true},
      {{3, 100 + RuleWorld(2.5f), 200, 0}, true},
      {{3, 100 + RuleWorld(2.51f), 200, 0}, false},
      {{3, 100, 200 - RuleWorld(2.5f), 0}, true},
      {{3, 100 + RuleWorld(1.5f), 200 + RuleWorld(2.0f), 0}, true},  // 2.5 along the diagonal
      {{3, 100 + RuleWorld(1.51f), 200 + RuleWorld(2.0f), 0}, false},
      {{4, 100, 200, 0}, false},  // another kind, on the spot
  };
  for (const Case& c : cases) EXPECT_EQ(TangramRules::Fits(c.shape, zone), c.fits) << c.shape.x << ", " << c.shape.y;
  EXPECT_FLOAT_EQ(TangramRules::kFitDistance, 60) << "2.5 world units of 24 canvas units";
}

TEST(TangramRules, TheFitIsNotOneToOneAndEveryFittingShapeSnaps) {
  // two shapes of kind 1 by one zone of kind 1; a zone of kind 2 with no shape near it
  const std::vector<Piece> zones{{1, 0, 0, 0}, {2, 500, 0, 0}};
  // The first two shapes lie 10 and about 36 from the zone at the origin, both within 60, so both
  // fit it. The third has the right kind for the other zone but is 300 away.
  const std::vector<Piece> shapes{{1, 10, 0, 0}, {1, -20, 30, 0}, {2, 500, 300, 0}};
  EXPECT_EQ(TangramRules::FittedZones(zones, shapes), (std::vector<bool>{true, false}));
  // A snap names the zone first and the shape second, so {0, 1} sends shape 1 to zone 0. Two
  // shapes may therefore end on the same spot.
  EXPECT_EQ(TangramRules::Snaps(zones, shapes), (std::vector<TangramRules::Snap>{{0, 0}, {0, 1}}));
  // one shape between two zones of its kind fits both
  const std::vector<Piece> twins{{1, 0, 0, 0}, {1, 80, 0, 0}};
  // The shape is 40 from either zone. Both count as fitted, and it gets two snaps.
  const std::vector<Piece> one{{1, 40, 0, 0}};
  EXPECT_EQ(TangramRules::FittedZones(twins, one), (std::vector<bool>{true, true}));
  EXPECT_EQ(TangramRules::Snaps(twins, one), (std::vector<TangramRules::Snap>{{0, 0}, {1, 0}}));
}

TEST(TangramRules, TheSavedStageOpensUnlessItLiesBeyondTheFigures) {
  // Each row is the saved stage, the number of figures and the stage opened. The result is held
  // between 0 and the last figure: 3 of 3 opens 2, and -1 opens 0.
  const int cases[][3] = {{0, 3, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 2}, {9, 3, 2}, {-1, 3, 0}};
  for (const auto& c : cases) EXPECT_EQ(TangramRules::StageToOpen(c[0], c[1]), c[2]) << c[0];
  EXPECT_EQ(TangramRules::Label(2), "Game_Tangram2");
}

constexpr int kTangram = 30401;
const char* const kRow =
    R"([{"index":30401,"skip":1,"reset":1,"autoReset":0,"needTask":"3641","finishTask":"3642","finishTip":"","take":"","give":""}])";

class TangramPuzzle : public test::PuzzleTestEnv {
 protected:
  Tangram* open(const std::string& templateName = "Tangram") {
    openRoom({{kTangram, templateName}}, kRow);
    loadSamplePictures("puzzles/tangram");
    Tangram* tangram = enter<Tangram>(kTangram);
    // Whatever was recorded while opening is dropped, so the expected lists start with the
    // player's first action. A test that checks a message logged at opening cannot use this
    // helper.
    recorder.clear();
    return tangram;
  }
  engine::Input& input() { return world().system<engine::Input>(); }
  // The stage's piece of that kind in its group ("zones", "shapes", "back").
  static TangramItemOnClick* piece(Tangram* tangram, const std::string& group, int kind) {
    // The search starts at the current stage's object, so the same group and kind give another
    // piece once the stage has changed. The result is null when the stage has no such piece.
    engine::GameObject* o = tangram->game.get()->find(group + "/" + std::to_string(kind));
    return o ? o->getComponent<TangramItemOnClick>() : nullptr;
  }
  // Down on the shape, moved in five frames to `to` (screen pixels), up there.
  void dragTo(TangramItemOnClick* shape, engine::Vec2 to) {
    // The press lands on the centre of the shape, so at the release the centre lies at the target
    // point and a given offset is also the distance from the zone.
    const engine::Vec2 from = screenCentre(*shape->gameObject());
    input().injectPointerDown(from);
    tick();
    for (int i = 1; i <= 5; ++i) {
      // Each step covers a fifth of the way in its own frame, so the shape is really dragged. The
      // last step already reaches the target, and the release adds no further movement.
      input().injectPointerMove(from + (to - from) * (static_cast<float>(i) / 5));
      tick();
    }
    input().injectPointerUp(to);
    tick();
  }
  void dragOnto(Tangram* tangram, int kind, engine::Vec2 offset = {}) {
    // The offset is in screen pixels, yet tests pass RuleWorld values for it, so they count on one
    // pixel being one canvas unit. Both pieces must exist, as the pointers are used unchecked.
    dragTo(piece(tangram, "shapes", kind), screenCentre(*piece(tangram, "zones", kind)->gameObject()) + offset);
  }
  void solveStage(Tangram* tangram) {
    // Each shape goes to the zone of its own kind, so the release of the last one is what
    // completes the figure.
    for (size_t i = 0; i < tangram->gameItemList.size(); ++i) dragOnto(tangram, tangram->gameItemList[i]->kind);
  }
  // Depth is left out of the comparison, and the small tolerance absorbs rounding from the pointer
  // steps and the snap.
  static bool near(engine::Vec3 a, engine::Vec3 b) { return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f; }
  Lines lines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                        CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::InActive_Near_Scene,
                        CustomType::Refresh_ReturnButton});
  }
};

TEST_F(TangramPuzzle, AStageWonWithTheClueSnapsReportsAndShowsTheNextStageSavedTwoSecondsLater) {
  Tangram* tangram = open();
  ASSERT_NE(tangram, nullptr);
  ASSERT_FALSE(tangram->inert());
  EXPECT_EQ(tangram->gameId, 0);
  ASSERT_EQ(tangram->gameItemList.size(), 3u);
  ASSERT_EQ(tangram->targetItemList.size(), 3u);
  // The clue is granted before the last drop, since a completed figure without it does not win the
  // stage.
  SaveManager::currentData.FinishTask(3641);

  dragOnto(tangram, 1);
  EXPECT_EQ(lines(), (Lines{"analytics ndo_startminigame Game_Tangram0"})) << "the first release reports the start";
  TangramItemOnClick* shape = piece(tangram, "shapes", 1);
  EXPECT_TRUE(near(shape->gameObject()->worldPosition(), piece(tangram, "zones", 1)->gameObject()->worldPosition()))
      << "the shape stays where it was dropped";
  // The offset is about 28 pixels along the diagonal, inside the limit of 60, so this shape has a
  // visible distance to cover when the snap comes.
  dragOnto(tangram, 2, {20, -20});  // near enough: it snaps onto its zone
  dragOnto(tangram, 3);
  // The snap, its sound and the finish report come only with the release that completes the
  // figure; the two drops before it added just the single start report.
  EXPECT_EQ(lines(), (Lines{"analytics ndo_startminigame Game_Tangram0", "Play_EffectSound \"Minigame-Click_Bagua\"",
                            "ShowAnimationMask true", "analytics ndo_finishminigame Game_Tangram0"}));
  runFor(Tangram::kSnapSeconds + 0.05);
  for (int kind : {1, 2, 3})
    EXPECT_TRUE(near(piece(tangram, "shapes", kind)->gameObject()->worldPosition(),
                     piece(tangram, "zones", kind)->gameObject()->worldPosition()))
        << "shape " << kind << " snapped";
  // The stage number is still the old one after the snap. It is raised and saved only when the
  // full stage time has passed.
  EXPECT_EQ(SaveManager::currentData.TangramGameId, 0);
  recorder.clear();
  // Together with the wait above this passes the stage time by 0.05 seconds, just enough for the
  // change of stage to run.
  runFor(Tangram::kStageSeconds - Tangram::kSnapSeconds);
  EXPECT_EQ(lines(), (Lines{"ShowAnimationMask false", "Save_Data true false"}));
  EXPECT_EQ(SaveManager::currentData.TangramGameId, 1);
  EXPECT_EQ(tangram->gameId, 1);
  EXPECT_EQ(tangram->label(), "Game_Tangram1");
  EXPECT_TRUE(tangram->gameContent->child(1)->activeInHierarchy());
  EXPECT_FALSE(tangram->gameContent->child(0)->activeInHierarchy());
  // The lists now hold the pieces of the new stage, four shapes instead of three, so pieces taken
  // from them earlier belong to the hidden one.
  EXPECT_EQ(tangram->gameItemList.size(), 4u);
  EXPECT_FALSE(tangram->isGameSuccess);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "only the last stage grants";
  // the next stage is a new attempt: its first release reports its own start
  dragOnto(tangram, 2);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Tangram1"}));
}

TEST_F(TangramPuzzle, ADropTwoAndAHalfWorldUnitsFromItsZoneFitsAndOneAFractionFurtherDoesNot) {
  Tangram* tangram = open();
  SaveManager::currentData.FinishTask(3641);
  dragOnto(tangram, 1);
  dragOnto(tangram, 2);
  // The last shape lands at 60.24 with a limit of 60, so the figure stays incomplete although the
  // other two fit.
  dragOnto(tangram, 3, {RuleWorld(2.51f), 0});
  EXPECT_FALSE(piece(tangram, "zones", 3)->isTrue);
  EXPECT_TRUE(piece(tangram, "zones", 1)->isTrue);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u) << "no snap";
  dragOnto(tangram, 3, {RuleWorld(2.5f), 0});
  EXPECT_TRUE(piece(tangram, "zones", 3)->isTrue);
  // One click for the whole figure: the failed attempt made no sound, and the single start report
  // below shows that the later releases did not count as new starts.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Tangram0", "ndo_finishminigame Game_Tangram0"}));
}

TEST_F(TangramPuzzle, OverTheReturnAreaTheShapeGoesBackAndADropOnTheBarePanelChecksNothing) {
  Tangram* tangram = open();
  TangramItemOnClick* shape = piece(tangram, "shapes", 3);
  // Taken before any drag, as it is the place the shape must return to and the one that firstV3
  // has to hold.
  const engine::Vec3 start = shape->gameObject()->worldPosition();
  EXPECT_TRUE(near(shape->firstV3, start));
  // A release over the return area puts the shape back without running the fit check. As the start
  // is reported by that check, the attempt has not begun yet.
  dragTo(shape, screenCentre(*piece(tangram, "back", TangramRules::kReturnArea)->gameObject()));
  EXPECT_TRUE(near(shape->gameObject()->worldPosition(), start));
  EXPECT_EQ(tangram->target.get(), nullptr);
  EXPECT_TRUE(recorder.analytics().empty()) << "no check: no start report";

  // a drop on the bare panel: the shape stays there, the drag ends, nothing is checked
  const engine::Vec2 bare = screenCentre(*shape->gameObject()) + engine::Vec2{0, 250};
  dragTo(shape, bare);
  const engine::Vec3 dropped = shape->gameObject()->worldPosition();
  EXPECT_FALSE(near(dropped, start));
  // The drag has to end even though nothing lay under the pointer: a target or a move flag left
  // behind would tie the shape to the next press.
  EXPECT_EQ(tangram->target.get(), nullptr);
  EXPECT_FALSE(shape->isMove);
  EXPECT_TRUE(recorder.analytics().empty());
  // a later press on the bare panel drags nothing along
  input().injectPointerDown({100, 100});
  tick();
  input().injectPointerMove({150, 150});
  tick();
  input().injectPointerUp({150, 150});
  tick();
  EXPECT_TRUE(near(shape->gameObject()->worldPosition(), dropped));
  // and the dropped shape can be picked up again
  dragOnto(tangram, 3);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Tangram0"}));
}

TEST_F(TangramPuzzle, WithTheClueMissingTheShapesStaySnappedTheFlagsClearAndTheNextReleaseChecksAgain) {
  Tangram* tangram = open();
  solveStage(tangram);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  // Clearing the flag ends the attempt, which is why the next release below reports a start again.
  EXPECT_FALSE(tangram->gameIsPlaying);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  runFor(0.6);
  for (int kind : {1, 2, 3}) EXPECT_TRUE(piece(tangram, "zones", kind)->isTrue);
  EXPECT_EQ(tangram->gameId, 0);
  SaveManager::currentData.FinishTask(3641);
  recorder.clear();
  // All the shapes still fit, so dropping any one of them on its zone again is enough to repeat
  // the check, and now the clue is there.
  dragOnto(tangram, 2);
  EXPECT_EQ(lines(), (Lines{"analytics ndo_startminigame Game_Tangram0", "Play_EffectSound \"Minigame-Click_Bagua\"",
                            "ShowAnimationMask true", "analytics ndo_finishminigame Game_Tangram0"}));
}

TEST_F(TangramPuzzle, TheLastStageGrantsReportsAndLeavesAfterItsApplause) {
  // Set before opening, because the puzzle reads the saved stage when it is entered.
  SaveManager::currentData.TangramGameId = 2;
  Tangram* tangram = open();
  ASSERT_EQ(tangram->gameId, 2);
  EXPECT_EQ(tangram->label(), "Game_Tangram2");
  SaveManager::currentData.FinishTask(3641);
  solveStage(tangram);
  EXPECT_TRUE(tangram->isGameSuccess);
  // Unlike the earlier stages, the last one finishes the tasks and the game and saves at once,
  // before the mask goes up and the finish is reported.
  EXPECT_EQ(lines(), (Lines{"analytics ndo_startminigame Game_Tangram2", "Play_EffectSound \"Minigame-Click_Bagua\"",
                            "Finish_Tasks [3642]", "Finish_MiniGame 30401", "Save_Data true false",
                            "ShowAnimationMask true", "analytics ndo_finishminigame Game_Tangram2"}));
  recorder.clear();
  runFor(Tangram::kApplauseAt + 0.02);
  EXPECT_EQ(lines(), (Lines{"Play_EffectSound \"Applause\""}));
  // The record is not cleared between the two waits, so the second list repeats the applause and
  // adds only what leaving brings.
  runFor(Tangram::kLeaveAt - Tangram::kApplauseAt);
  EXPECT_EQ(lines(), (Lines{"Play_EffectSound \"Applause\"", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(tangram->gameObject()->activeInHierarchy());
  runFor(1);
  EXPECT_EQ(lines().back(), "ShowAnimationMask false");
  EXPECT_EQ(SaveManager::currentData.TangramGameId, 2) << "never raised past the last stage";
}

TEST_F(TangramPuzzle, EachSkipFinishesOneStageAsSkippedAndTheThirdFinishesThePuzzle) {
  Tangram* tangram = open();
  SaveManager::currentData.FinishTask(3641);
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  // No shape was released, so the skip reports the start itself just before the skipped finish,
  // keeping the two reports paired.
  EXPECT_EQ(lines(), (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-Click_Bagua\"",
                            "analytics ndo_startminigame Game_Tangram0", "analytics ndo_finishminigame_skip Game_Tangram0"}));
  // The skip does not move the shapes: it shows the zones, which form the finished figure, and
  // hides the shapes.
  for (int kind : {1, 2, 3}) {
    EXPECT_FLOAT_EQ(piece(tangram, "zones", kind)->Alpha(), 1);
    EXPECT_FALSE(piece(tangram, "shapes", kind)->gameObject()->activeSelf());
  }
  // a second skip within the two seconds starts nothing
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1.9);
  EXPECT_EQ(tangram->gameId, 0);
  runFor(0.2);
  EXPECT_EQ(tangram->gameId, 1);
  EXPECT_EQ(SaveManager::currentData.TangramGameId, 1);
  EXPECT_EQ(recorder.analytics().size(), 2u);
  tapGameButton("btnSkip");
  runFor(2.2);
  EXPECT_EQ(tangram->gameId, 2);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_TRUE(tangram->isGameSuccess);
  // The mask is raised twice, once by the skip of the stage and once by the ending of the puzzle;
  // the grants come between them.
  EXPECT_EQ(lines(), (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-Click_Bagua\"", "Finish_Tasks [3642]",
                            "Finish_MiniGame 30401", "Save_Data true false", "ShowAnimationMask true",
                            "analytics ndo_startminigame Game_Tangram2", "analytics ndo_finishminigame_skip Game_Tangram2"}));
  runFor(Tangram::kLeaveAt + 0.1);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(TangramPuzzle, ResetHidesTheZonesPutsTheShapesBackAndKeepsTheStage) {
  SaveManager::currentData.TangramGameId = 1;
  Tangram* tangram = open();
  dragOnto(tangram, 1);
  // One world unit off is 24 pixels, within the limit but not on the zone. Only two of this
  // stage's four shapes are placed, so the reset meets an unfinished attempt.
  dragOnto(tangram, 2, {RuleWorld(1), 0});
  EXPECT_TRUE(tangram->gameIsPlaying);
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  EXPECT_FALSE(tangram->gameIsPlaying);
  EXPECT_EQ(tangram->gameId, 1);
  for (const auto& zone : tangram->targetItemList) {
    EXPECT_FLOAT_EQ(zone->Alpha(), 0);
    EXPECT_FALSE(zone->isTrue);
  }
  for (const auto& shape : tangram->gameItemList) {
    // firstV3 is where the shape lay before it was first moved, so shapes that were never dragged
    // have to pass as well.
    EXPECT_TRUE(near(shape->gameObject()->worldPosition(), shape->firstV3)) << shape->kind;
    EXPECT_TRUE(shape->gameObject()->activeSelf());
  }
  dragOnto(tangram, 1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Tangram1", "ndo_startminigame Game_Tangram1"}))
      << "the next release starts a new attempt";
}

TEST_F(TangramPuzzle, ASavedStageBeyondTheLastOpensTheLastAndIsNamed) {
  SaveManager::currentData.TangramGameId = 7;
  // Opened step by step instead of through open(), which clears the record and would take the
  // message about the saved stage with it.
  openRoom({{kTangram, "Tangram"}}, kRow);
  Tangram* tangram = enter<Tangram>(kTangram);
  EXPECT_TRUE(recorder.logged("the saved tangram stage 7 does not exist; stage 2 opens"));
  EXPECT_EQ(tangram->gameId, 2);
  EXPECT_TRUE(tangram->gameContent->child(2)->activeInHierarchy());
  EXPECT_FALSE(tangram->inert());
}

TEST_F(TangramPuzzle, APieceWithoutAnIntegerNameOrOffItsDepthIsLeftOutAndAStageWithoutShapesMakesThePuzzleInert) {
  const char* const piece = R"({"components":[{"type":"Image"},{"type":"CanvasGroup"},{"type":"TangramItemOnClick"}]})";
  // Cuts the opening brace off the shared piece and puts a new one with the name before it:
  // named("1") gives an object that starts with the name "1" and goes on with the components.
  auto named = [piece](const std::string& name) { return "{\"name\":\"" + name + "\"," + std::string(piece).substr(1); };
  // Two pieces are wrong in different ways: "roof" has no number for a kind, and "3" lies inside
  // zone 2, one level too deep. The rest is a usable stage, so they are dropped and the puzzle
  // still works.
  addTemplate("OddTangram", R"({"name":"OddTangram","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"Image"},{"type":"Tangram"}],
    "children":[{"name":"gameContent","children":[{"name":"stage0","children":[{"name":"back"},
      {"name":"zones","children":[)" + named("1") + "," + named("roof") + R"(,{"name":"2","components":[{"type":"Image"},
        {"type":"CanvasGroup"},{"type":"TangramItemOnClick"}],"children":[)" + named("3") + R"(]}]},
      {"name":"shapes","children":[)" + named("1") + R"(]}]}]}]})");
  // The groups are found by position, with the zones at 1 and the shapes at 2. This stage ends
  // after the zones, which leaves nothing to play with.
  addTemplate("BrokenTangram", R"({"name":"BrokenTangram","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"Image"},{"type":"Tangram"}],
    "children":[{"name":"gameContent","children":[{"name":"stage0","children":[{"name":"back"},{"name":"zones"}]}]}]})");
  installTemplates();
  // Both puzzles share one room, each with its own row, and neither row names a clue.
  openRoom({{kTangram, "OddTangram"}, {30402, "BrokenTangram"}},
           R"([{"index":30401,"skip":1,"reset":1,"needTask":"","finishTask":"3642"},
               {"index":30402,"skip":1,"reset":1,"needTask":"","finishTask":"3644"}])");
  Tangram* odd = enter<Tangram>(kTangram);
  EXPECT_TRUE(recorder.logged("OddTangram template, OddTangram/gameContent/stage0/zones/roof: its name is no integer kind; "
                              "the piece is left out"));
  EXPECT_TRUE(recorder.logged("OddTangram template, OddTangram/gameContent/stage0/zones/2/3: no Tangram four levels up; "
                              "the piece is left out"));
  EXPECT_FALSE(odd->inert());
  EXPECT_EQ(odd->targetItemList.size(), 2u) << "the zones of kinds 1 and 2";
  leave();
  Tangram* broken = enter<Tangram>(30402);
  EXPECT_TRUE(recorder.logged("BrokenTangram template, gameContent/stage0: child 1 (the drop zones) and child 2 (the "
                              "shapes) are needed; the puzzle ignores input"));
  EXPECT_TRUE(broken->inert());
  recorder.clear();
  EventCenter::Emit(CustomType::Skip_MiniGame);
  // Longer than the two seconds a skipped stage takes, so a finish that was merely delayed would
  // show up here too.
  runFor(2.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

}  // namespace
