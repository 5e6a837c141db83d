// The circular picture: the tap geometry, the deal and the moves as tables, then the puzzle from its
// sample template, opened as the story opens it and played with taps read from the pointer's
// position: selecting, cancelling, exchanging, flipping, the whole picture's ending, the skip (once),
// the reset and a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "puzzles/arrangement/Puzzle.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using List = std::array<int, 12>;

// The radii 80, 300 and 515 hold at scale 1 and shrink with the screen. In each case here the
// scale equals the shorter side over 1080: 540 x 960 gives 0.5 and so 40, 150 and 257.5, and
// turning the screen from 1280 x 720 to 720 x 1280 changes nothing.
TEST(CircleRules, TheRingsScaleWithTheScreenAndTheirRadiiBelongOutward) {
  const CircleRules::Geometry wide = CircleRules::For(1920, 1080);
  EXPECT_EQ(wide.cx, 960);
  EXPECT_EQ(wide.cy, 540);
  EXPECT_FLOAT_EQ(wide.r1, 80);
  EXPECT_FLOAT_EQ(wide.r2, 300);
  EXPECT_FLOAT_EQ(wide.r3, 515);
  const CircleRules::Geometry small = CircleRules::For(540, 960);
  EXPECT_EQ(small.cx, 270);
  EXPECT_EQ(small.cy, 480);
  EXPECT_FLOAT_EQ(small.r1, 40);
  EXPECT_FLOAT_EQ(small.r2, 150);
  EXPECT_FLOAT_EQ(small.r3, 257.5f);
  EXPECT_EQ(CircleRules::For(541, 961).cx, 270) << "integer halving";
  EXPECT_FLOAT_EQ(CircleRules::Scale(2400, 1080), 1);
  EXPECT_FLOAT_EQ(CircleRules::Scale(1280, 720), 2.0f / 3);
  EXPECT_FLOAT_EQ(CircleRules::Scale(720, 1280), 2.0f / 3);

  struct Case {
    float distance;
    CirclePos ring;
  };
  // Each radius is tried just below and exactly on its value. A distance equal to a radius already
  // belongs to the ring outside it, so r1 is Inner and r3 is OutSide. Running both screens shows
  // that the limits move with the scale.
  for (const CircleRules::Geometry& g : {wide, small}) {
    const Case cases[] = {{0, CirclePos::Center},        {g.r1 * 0.99f, CirclePos::Center}, {g.r1, CirclePos::Inner},
                          {g.r2 * 0.99f, CirclePos::Inner}, {g.r2, CirclePos::Outer},          {g.r3 * 0.99f, CirclePos::Outer},
                          {g.r3, CirclePos::OutSide},     {g.r3 * 2, CirclePos::OutSide}};
    for (const Case& c : cases) EXPECT_EQ(CircleRules::Ring(c.distance, g), c.ring) << c.distance;
  }
}

// Sectors are 60 degrees wide and numbered clockwise from the upper right: 1 covers 30 up to but
// not including 90, 2 covers -30 to 30, and so on. Sector 5 lies across the turn from 180 to -180,
// so it takes both 150 and above and everything below -150.
TEST(CircleRules, EachAngleFallsInOneSectorWithItsLowerBoundIncluded) {
  const std::pair<float, int> cases[] = {{30, 1},    {89.9f, 1}, {-30, 2},  {0, 2},     {29.9f, 2},  {-90, 3},
                                         {-30.1f, 3}, {-150, 4},  {-90.1f, 4}, {-150.1f, 5}, {150, 5},  {180, 5},
                                         {-179.9f, 5}, {90, 6},   {149.9f, 6}};
  for (const auto& [angle, sector] : cases) EXPECT_EQ(CircleRules::Sector(angle), sector) << angle << " degrees";
  // taps in pixels on a 540 x 960 screen: centre (270, 480)
  const CircleRules::Geometry g = CircleRules::For(540, 960);
  // The tap lies 50 right of and 87 above the centre, at a distance of about 100 and an angle of
  // about 60 degrees. That is between r1 = 40 and r2 = 150, so the position is the bare sector
  // number. On the outer ring 6 is added: sector 2 becomes position 8.
  EXPECT_EQ(CircleRules::PositionAt(320, 567, g), 1) << "inner, 60 degrees";
  EXPECT_EQ(CircleRules::PositionAt(370, 480, g), 2) << "inner, 0 degrees";
  EXPECT_EQ(CircleRules::PositionAt(270 + 200, 480, g), 8) << "outer, 0 degrees";
  EXPECT_EQ(CircleRules::PositionAt(270, 480 - 100, g), 3) << "inner, -90 degrees";
  EXPECT_EQ(CircleRules::PositionAt(270 - 200, 480, g), 11) << "outer, 180 degrees";
  EXPECT_EQ(CircleRules::PositionAt(280, 490, g), 0) << "the centre";
  // The distance of 280 is beyond r3 = 257.5. Position 0 stands for no sector, the same answer as
  // for the centre.
  EXPECT_EQ(CircleRules::PositionAt(270, 480 - 280, g), 0) << "outside the outer ring";
}

// Each draw is an index into what is left, and the upper bound of its range is excluded. The draws
// 1, 0, 0... therefore take 2 from 1 to 6, then 1, then the rest in order. Two shuffles come
// first, inner ring then outer, followed by three draws for each ring to choose what lies face
// down; a negative number marks a piece that is face down.
TEST(CircleRules, TheDealShufflesEachRingAndTurnsThreeOfEachFaceDown) {
  test::ScriptedRandom dice;
  dice.queueInts({1, 0, 0, 0, 0, 0}).queueInts({0, 0, 0, 0, 0, 0}).queueInts({2, 2, 2}).queueInts({2, 2, 2});
  CircleRules rules;
  rules.Deal(dice);
  EXPECT_EQ(rules.circleList, (List{2, 1, -3, -4, -5, 6, 7, 8, -9, -10, -11, 12}));
  using test::intRange;
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>{
                                 intRange(0, 6), intRange(0, 5), intRange(0, 4), intRange(0, 3), intRange(0, 2), intRange(0, 1),
                                 intRange(0, 6), intRange(0, 5), intRange(0, 4), intRange(0, 3), intRange(0, 2), intRange(0, 1),
                                 intRange(0, 6), intRange(0, 5), intRange(0, 4), intRange(0, 6), intRange(0, 5), intRange(0, 4)}));
  test::ScriptedRandom last;
  // The highest possible draws reverse both rings. The face-down draws then pick places, not
  // pieces: 0, 0, 0 turns over the first three places, which hold 6, 5 and 4. The old deal leaves
  // no trace, since the same rules object is dealt again.
  last.queueInts({5, 4, 3, 2, 1, 0}).queueInts({5, 4, 3, 2, 1, 0}).queueInts({0, 0, 0}).queueInts({5, 4, 3});
  rules.Deal(last);
  EXPECT_EQ(rules.circleList, (List{-6, -5, -4, 3, 2, 1, 12, 11, 10, -9, -8, -7}));
}

// Exchange and Flip take positions, while the sign travels with the piece: after Flip(9) and
// Exchange(9, 12), position 12 holds -9. PieceAt drops the sign, so a piece can be home and the
// picture still unsolved.
TEST(CircleRules, ExchangesKeepEachSideAndOnlyEveryPieceHomeFaceUpIsSolved) {
  CircleRules rules;
  EXPECT_TRUE(rules.Solved());
  rules.Exchange(1, 2);
  EXPECT_EQ(rules.circleList, (List{2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_FALSE(rules.Solved());
  rules.Exchange(2, 1);
  rules.Flip(9);
  EXPECT_EQ(rules.PieceAt(9), 9);
  EXPECT_FALSE(rules.FaceUp(9));
  EXPECT_FALSE(rules.Solved()) << "home, but face down";
  rules.Exchange(9, 12);
  EXPECT_EQ(rules.circleList[11], -9) << "the piece keeps its side";
  rules.Exchange(9, 12);
  rules.Flip(9);
  EXPECT_TRUE(rules.Solved()) << "two flips restore a piece";
}

constexpr int kPuzzle = 30402;
const char* const kRow =
    R"([{"index":30402,"skip":1,"reset":1,"autoReset":0,"needTask":"3643","finishTask":"3644","finishTip":"","take":"","give":""}])";

// Plays the puzzle on a fixed deal with real pointer positions. Position means a place in the
// picture, 1 to 6 on the inner ring and 7 to 12 on the outer; piece means the number dealt to it.
// The two agree only once the piece is home.
class CirclePuzzle : public test::PuzzleTestEnv {
 protected:
  // Opened on the deal 2, 1, -3, -4, -5, 6, 7, 8, -9, -10, -11, 12.
  Puzzle* open(const std::string& templateName = "Puzzle") {
    // The room and the pictures must be ready before the puzzle is entered, and the scripted dice
    // must be in force while it is, because entering deals the pieces. The eighteen numbers follow
    // the order of the deal: six for each shuffle, then three face-down picks for each ring.
    openRoom({{kPuzzle, templateName}}, kRow);
    loadSamplePictures("puzzles/circle");
    test::ScriptedRandom dice;
    dice.queueInts({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2});
    engine::ScopedLogicRandom use(dice);
    Puzzle* puzzle = enter<Puzzle>(kPuzzle);
    // Drops what opening recorded, so the tests see only the events of their own moves.
    recorder.clear();
    return puzzle;
  }
  // A tap on the sector of a position, half way across its ring (the screen is 1080 x 1920).
  void tapPosition(int position) {
    // At scale 1 the inner ring runs from 80 to 300 and the outer from 300 to 515, so 190 and 407
    // fall about midway, well clear of the limits.
    const float r = position > 6 ? 407 : 190;
    const float a = CircleRules::angles[static_cast<size_t>(CircleRules::SectorOf(position) - 1)] * 3.14159265f / 180;
    auto& input = world().system<engine::Input>();
    const engine::Vec2 at{540 + r * std::cos(a), 960 + r * std::sin(a)};
    // Press and release each get a tick, so the puzzle sees both states of the pointer.
    input.injectPointerDown(at);
    tick();
    input.injectPointerUp(at);
    tick();
  }
  // Needs an empty selection on entry, or the tap would cancel or exchange instead of selecting.
  // The wait runs past the end of the turn, because taps are ignored until then; the selection is
  // gone afterwards, so calls can follow one another.
  void flip(Puzzle* puzzle, int position) {
    tapPosition(position);
    tapOn(*puzzle->btnOverTurn->gameObject());
    runFor(Puzzle::kFlipSeconds + 0.05);
  }
  // Looks the image up by piece, not by position: an image stays with its piece and moves by the
  // rotation of its parent. A disabled image or one without a picture gives "-".
  static std::string side(Puzzle* puzzle, int piece) {
    const engine::Image* image = puzzle->puzzleImgs[static_cast<size_t>(piece - 1)].get();
    return image->enabled() && image->sprite ? image->sprite->name() : "-";
  }
  Lines lines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton, CustomType::ShowAnimationMask});
  }
};

// The fixed deal needs one exchange, of 1 and 2, and six flips, of 3, 4, 5, 9, 10 and 11. Position
// 11 is kept for last so that the final flip and the ending can be followed step by step.
TEST_F(CirclePuzzle, TheDealtPictureMadeWholeFadesInReportsGrantsAndLeaves) {
  Puzzle* puzzle = open();
  ASSERT_NE(puzzle, nullptr);
  ASSERT_FALSE(puzzle->inert());
  EXPECT_EQ(puzzle->rules.circleList, (List{2, 1, -3, -4, -5, 6, 7, 8, -9, -10, -11, 12}));
  EXPECT_EQ(side(puzzle, 2), "face2");
  EXPECT_EQ(side(puzzle, 3), "back3");
  EXPECT_NEAR(puzzle->puzzleImgs[1]->gameObject()->parent()->transform().localRotation.eulerZ(), 60, 0.01)
      << "piece 2 lies in sector 1";
  EXPECT_FALSE(puzzle->selectedInner->activeSelf());

  tapPosition(1);
  EXPECT_TRUE(puzzle->selectedInner->activeSelf());
  EXPECT_NEAR(puzzle->selectedInner->transform().localRotation.eulerZ(), 60, 0.01);
  EXPECT_TRUE(recorder.analytics().empty()) << "a selection alone sends no start";
  // The second tap on the same ring completes the exchange, and this first real move is what
  // reports the start.
  tapPosition(2);
  EXPECT_EQ(lines(), (Lines{"Play_EffectSound \"Metal_lock\"", "analytics ndo_startminigame Game_Puzzle"}));
  EXPECT_FALSE(puzzle->selectedInner->activeSelf());
  EXPECT_EQ(puzzle->rules.PieceAt(1), 1);
  EXPECT_NEAR(puzzle->puzzleImgs[0]->gameObject()->parent()->transform().localRotation.eulerZ(), 60, 0.01);
  EXPECT_TRUE(recorder.logged("交换:1与2"));

  for (int position : {3, 4, 5, 9, 10}) flip(puzzle, position);
  EXPECT_EQ(side(puzzle, 9), "face9");
  EXPECT_FALSE(puzzle->bComplete);
  recorder.clear();
  tapPosition(11);
  tapOn(*puzzle->btnOverTurn->gameObject());
  EXPECT_EQ(lines(), (Lines{"Play_EffectSound \"Card1\""}));
  // Stops just before the middle of the turn. The picture is changed halfway, when the piece is
  // edge-on and the change cannot be seen, so it is still the back here and the face 0.1 s later.
  runFor(Puzzle::kFlipSeconds / 2 - 0.05);
  EXPECT_EQ(side(puzzle, 11), "back11") << "edge-on first";
  runFor(0.1);
  EXPECT_EQ(side(puzzle, 11), "face11");
  runFor(0.3);
  EXPECT_TRUE(puzzle->bComplete);
  // The first Card1 belongs to the flip and the second to the ending, which begins as soon as the
  // flip has left the picture solved.
  EXPECT_EQ(lines(), (Lines{"Play_EffectSound \"Card1\"", "Play_EffectSound \"Card1\"", "analytics ndo_finishminigame Game_Puzzle"}));
  EXPECT_FALSE(puzzle->btnOverTurn->gameObject()->activeSelf());
  recorder.clear();
  // The fade began when the flip ended, within the runs above, so part of it has already passed.
  // That is why this step and the next 0.15 s together reach its end although they add up to
  // slightly less than kFadeSeconds.
  runFor(Puzzle::kFadeSeconds - 0.2);
  EXPECT_EQ(lines(), Lines{});
  EXPECT_NEAR(puzzle->wholeImg->color.a, 1, 0.1);
  runFor(0.15);
  EXPECT_EQ(lines(), (Lines{"Finish_Tasks [3644]", "Finish_MiniGame 30402", "Save_Data true false"}))
      << "the grants at 2 s";
  EXPECT_FLOAT_EQ(puzzle->wholeImg->color.a, 1);
  // The whole picture replaces the centre and the pieces, which have faded out by the time it is
  // fully opaque.
  EXPECT_FLOAT_EQ(puzzle->imgCenter->color.a, 0);
  EXPECT_FLOAT_EQ(puzzle->puzzleImgs[4]->color.a, 0);
  runFor(Puzzle::kLeaveAt - Puzzle::kFadeSeconds);
  EXPECT_EQ(lines(), (Lines{"Finish_Tasks [3644]", "Finish_MiniGame 30402", "Save_Data true false", "InActive_Near_Scene"}))
      << "no return-button refresh";
  EXPECT_FALSE(puzzle->gameObject()->activeInHierarchy());
}

// Position 7 lies in the same sector as 1 but on the outer ring. Pieces never change rings, so
// such a tap only drops the selection and does not select the new position either.
TEST_F(CirclePuzzle, ATapOnTheSameSectorOrTheOtherRingOnlyCancelsAndTheCentreAndOutsideAreIgnored) {
  Puzzle* puzzle = open();
  const List dealt = puzzle->rules.circleList;
  tapPosition(1);
  tapPosition(7);
  EXPECT_EQ(puzzle->currentSelectIndex, -1);
  EXPECT_FALSE(puzzle->selectedInner->activeSelf());
  EXPECT_FALSE(puzzle->selectedOuter->activeSelf());
  tapPosition(8);
  EXPECT_TRUE(puzzle->selectedOuter->activeSelf());
  tapPosition(8);
  EXPECT_EQ(puzzle->currentSelectIndex, -1);
  tapPosition(4);
  // The offset of 60 and 30 is about 67 from the middle, inside the centre radius of 80 but off
  // the button. The next tap is 700 away, beyond 515. Both leave position 4 selected, whereas a
  // tap on another sector would have cancelled or exchanged.
  tapAt({540 + 60, 960 + 30});  // the centre, beside the turn-over button
  tapAt({540, 960 - 700});      // outside the outer ring
  EXPECT_EQ(puzzle->currentSelectIndex, 4) << "neither counts as a tap";
  EXPECT_EQ(puzzle->rules.circleList, dealt);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
  // the turn-over button without a selection does nothing
  tapPosition(4);
  tapOn(*puzzle->btnOverTurn->gameObject());
  EXPECT_FALSE(puzzle->bOverTurn);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

// Position 6 is dealt face up and home, so flipping it twice shows a piece going to its back and
// returning with its number, picture and rotation unchanged.
TEST_F(CirclePuzzle, TapsDuringAFlipAndAfterTheCompletionAreIgnoredAndTwoFlipsRestoreAPiece) {
  Puzzle* puzzle = open();
  tapPosition(6);
  tapOn(*puzzle->btnOverTurn->gameObject());
  EXPECT_TRUE(puzzle->bOverTurn);
  // Tried while the turn is running. If either were accepted, the selection would move to 5 or a
  // second Card1 would be counted.
  tapPosition(5);
  tapOn(*puzzle->btnOverTurn->gameObject());
  EXPECT_EQ(puzzle->currentSelectIndex, 6) << "no tap is read while a flip runs";
  runFor(Puzzle::kFlipSeconds + 0.05);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u) << "the second press of the button was ignored";
  EXPECT_EQ(side(puzzle, 6), "back6");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Puzzle"})) << "the flip reports the start";
  flip(puzzle, 6);
  EXPECT_EQ(side(puzzle, 6), "face6");
  EXPECT_EQ(puzzle->rules.circleList[5], 6);
  EXPECT_NEAR(puzzle->puzzleImgs[5]->gameObject()->parent()->transform().localRotation.eulerZ(), 120, 0.5)
      << "back face-on in its sector";

  // solved: a tap after the completion selects nothing
  tapPosition(1);
  tapPosition(2);
  for (int position : {3, 4, 5, 9, 10, 11}) flip(puzzle, position);
  ASSERT_TRUE(puzzle->bComplete);
  tapPosition(1);
  EXPECT_EQ(puzzle->currentSelectIndex, -1);
  EXPECT_FALSE(puzzle->selectedInner->activeSelf());
}

// Position 1 is left selected so that the skip has a selection to clear. No move was made before,
// so the start is reported together with the skipped finish, which keeps the two reports paired.
TEST_F(CirclePuzzle, TheSkipRunsTheEndingOnceAsSkippedWithoutRearranging) {
  Puzzle* puzzle = open();
  SaveManager::currentData.FinishTask(3643);
  tapPosition(1);
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  EXPECT_EQ(lines(), (Lines{"Play_EffectSound \"Card1\"", "analytics ndo_startminigame Game_Puzzle",
                            "analytics ndo_finishminigame_skip Game_Puzzle"}));
  EXPECT_EQ(puzzle->rules.circleList, (List{2, 1, -3, -4, -5, 6, 7, 8, -9, -10, -11, 12}));
  EXPECT_FALSE(puzzle->selectedInner->activeSelf());
  // One second is within the ending, before its grants at 2 s, so the second press comes while the
  // first skip is still at work. The following 3 s take in everything a repeated ending would
  // send.
  runFor(1);
  tapGameButton("btnSkip");  // a second skip within the ending (there is no mask)
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.analytics().size(), 2u);
}

// Covers the time between the completion and the leaving, when the ending is already running. The
// skip is tried by its button and as a bare event; neither may turn the finish into a skipped one
// or grant it twice.
TEST_F(CirclePuzzle, ASkipAfterTheCompletionFinishesNothingMore) {
  Puzzle* puzzle = open();
  SaveManager::currentData.FinishTask(3643);
  tapPosition(1);
  tapPosition(2);
  for (int position : {3, 4, 5, 9, 10, 11}) flip(puzzle, position);
  ASSERT_TRUE(puzzle->bComplete);
  tapGameButton("btnSkip");
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Puzzle", "ndo_finishminigame Game_Puzzle"}));
}

// The exchange of 1 and 2 uses up the first start report, and the flip of position 3 is caught
// after 0.1 s. The reset must drop both the selection and the running flip, whose later steps
// would otherwise turn over a piece of the new deal.
TEST_F(CirclePuzzle, ResetDealsAgainShowsThePiecesAndStopsAFlipUnderWay) {
  Puzzle* puzzle = open();
  tapPosition(1);
  tapPosition(2);
  tapPosition(3);
  tapOn(*puzzle->btnOverTurn->gameObject());
  runFor(0.1);
  ASSERT_TRUE(puzzle->bOverTurn);
  test::ScriptedRandom dice;
  // With zeros alone each shuffle takes the pieces in order, and the face-down picks fall on the
  // first three places of each ring: 1, 2, 3 and 7, 8, 9.
  dice.queueInts({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  {
    // Must cover the reset, since that is when the new deal draws its numbers; the block ends the
    // replacement straight afterwards.
    engine::ScopedLogicRandom use(dice);
    ASSERT_TRUE(gameButtonShown("btnReset"));
    tapGameButton("btnReset");
  }
  EXPECT_EQ(puzzle->rules.circleList, (List{-1, -2, -3, 4, 5, 6, -7, -8, -9, 10, 11, 12}));
  EXPECT_FALSE(puzzle->bOverTurn);
  EXPECT_FALSE(puzzle->gameIsPlaying);
  EXPECT_EQ(puzzle->currentSelectIndex, -1);
  runFor(1);
  EXPECT_EQ(puzzle->rules.circleList[2], -3) << "the stopped flip turns nothing over";
  EXPECT_EQ(side(puzzle, 3), "back3");
  // The flip tilts the piece about x, so a stopped one has to be laid flat again or it would stay
  // slanted.
  EXPECT_NEAR(puzzle->puzzleImgs[2]->gameObject()->parent()->transform().localRotation.euler().x, 0, 0.01);
  EXPECT_FLOAT_EQ(puzzle->wholeImg->color.a, 0);
  EXPECT_FLOAT_EQ(puzzle->puzzleImgs[2]->color.a, 1);
  EXPECT_TRUE(recorder.logged("-7"));
  tapPosition(4);
  tapPosition(5);
  // One report comes from the exchange before the reset and one from the exchange after it: a
  // reset allows the start to be reported again.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Puzzle", "ndo_startminigame Game_Puzzle"}));
}

// This template has a single piece image and no pictures for the faces. Each shortage is logged
// with the number found, and the puzzle then stays inert. It is entered without open(), which
// would clear the recorder before the messages could be checked.
TEST_F(CirclePuzzle, ABrokenTemplateIsNamedAndThePuzzleIgnoresEveryTap) {
  addTemplate("BrokenPuzzle", R"({"name":"BrokenPuzzle","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"Image"},{"type":"Puzzle","fields":{"puzzleImgs":[{"ref":"piece","component":"Image"}]}}],
    "children":[{"name":"piece","components":[{"type":"Image"}]}]})");
  installTemplates();
  openRoom({{kPuzzle, "BrokenPuzzle"}}, kRow);
  Puzzle* puzzle = enter<Puzzle>(kPuzzle);
  ASSERT_NE(puzzle, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenPuzzle template, innerFrontSprites: six pictures are needed, not 0; the puzzle ignores input"));
  EXPECT_TRUE(recorder.logged("BrokenPuzzle template, puzzleImgs: twelve piece images are needed, not 1"));
  EXPECT_TRUE(puzzle->inert());
  recorder.clear();
  tapPosition(1);
  tapPosition(2);
  EXPECT_EQ(puzzle->currentSelectIndex, -1);
  expectIgnoresInput(*puzzle->gameObject(), 3);
}

}  // namespace
