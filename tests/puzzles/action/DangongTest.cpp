// The slingshot: the perch draw, the rest timer, the loss and the aim as tables, then the game from
// its sample template, opened as the story opens it and played through the game view and the pointer
// on the slingshot, with real physics deciding the hits: the entry zoom, the fifteen timed hops and
// the loss, the draw and the release, the stone pool, hits and their hops, the win and its ending,
// hits after the loss and after the win, the skip before the start, the reset, leaving during an
// attempt, and broken templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/platform/random.h"
#include "puzzles/action/Dangong.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using test::intRange;

// A hop makes one draw from three values and maps it past the current perch: a draw below the
// current perch stands as it is, and one at or above it moves up by one. At perch 2, draw 1 gives
// perch 1 and draw 2 gives perch 3.
TEST(DangongRules, AHopNeverDrawsThePerchTheBirdIsAtAndMovesItThere) {
  struct Case {
    int at, draw, perch;
  };
  const Case cases[] = {{0, 0, 1}, {0, 2, 3}, {1, 0, 0}, {1, 1, 2}, {2, 1, 1},
                        {2, 2, 3}, {3, 0, 0}, {3, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at << " draw " << c.draw);
    DangongRules rules;
    rules.currentPos = c.at;
    // Set to a part-used rest so that the zero checked at the end of the loop must come from
    // NextPerch itself.
    rules.timeCount = 0.7f;
    test::ScriptedRandom dice;
    dice.queueInt(c.draw);
    EXPECT_EQ(rules.NextPerch(dice), c.perch);
    EXPECT_EQ(rules.currentPos, c.perch) << "the next hop leaves from here";
    // One request per hop: the perch comes from mapping the draw, not from drawing again until it
    // differs. Scripted games can therefore queue exactly one number for each hop.
    EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>{intRange(0, 3)}));
    EXPECT_FLOAT_EQ(rules.timeCount, 0);
  }
}

TEST(DangongRules, TheRestLastsTheFlyIntervalAndTheFifteenthTimedHopLosesWithoutSevenHits) {
  DangongRules rules;
  // The calls add up: 0.5, then 0.99, still short of the interval, and the last 0.01 brings the
  // rest to one second.
  EXPECT_FALSE(rules.Rest(0.5f));
  EXPECT_FALSE(rules.Rest(0.49f));
  EXPECT_TRUE(rules.Rest(0.01f));

  struct Case {
    int hits, hops;
    bool won, lost;
  };
  // Winning depends on the hits alone, seven or more at any hop count, while losing needs fifteen
  // hops and fewer than seven hits. The row with 7 hits and 15 hops holds both limits at once, and
  // there the win rules out the loss.
  const Case cases[] = {{6, 15, false, true}, {0, 15, false, true}, {6, 14, false, false},
                        {7, 15, true, false}, {7, 3, true, false},  {8, 16, true, false}};
  for (const Case& c : cases) {
    rules.hitCounts = c.hits;
    rules.shootAndFlyCounts = c.hops;
    EXPECT_EQ(rules.Won(), c.won) << c.hits << " hits, " << c.hops << " hops";
    EXPECT_EQ(rules.Lost(), c.lost) << c.hits << " hits, " << c.hops << " hops";
  }
  // The last row left 8 hits and 16 hops behind, so both zeros below are the work of StartAttempt.
  rules.StartAttempt();
  EXPECT_EQ(rules.hitCounts, 0);
  EXPECT_EQ(rules.shootAndFlyCounts, 0);
}

TEST(DangongRules, TheAimIsAThirdOfThePointersDistanceFromTheMiddleWithinFortyFiveDegrees) {
  struct Case {
    float x;
    int width;
    float angle;
  };
  // The angle is the distance from the middle divided by three, then clamped: 675 - 540 = 135
  // gives 45, and 300 gives -80, cut to -45. The row of width 1081 pins the middle as a whole
  // number: 1081 / 2 is 540, so x 541 is one pixel off and gives 1/3, where a middle of 540.5
  // would give 1/6.
  const Case cases[] = {{540, 1080, 0},   {675, 1080, 45},  {405, 1080, -45}, {300, 1080, -45},
                        {600, 1080, 20},  {1080, 1080, 45}, {0, 1080, -45},   {541, 1081, 1.0f / 3},
                        {270, 540, 0},    {330, 540, 20}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(DangongRules::AimAngle(c.x, c.width), c.angle) << "x " << c.x << " of " << c.width;
}

// ---------------------------------------------------------------- the game

constexpr int kSling = 31308;
// The same number as finishTask in kRow and in the expected Finish_Tasks lines; they have to
// change together.
constexpr int kDone = 3739;
// autoReset 1: the puzzle's own entry replaces the reset an opening would run.
const char* const kRow =
    R"([{"index":31308,"skip":1,"reset":1,"start":1,"autoReset":1,"needTask":"","finishTask":"3739","finishTip":"","take":"","give":""}])";
// The unit of the timing tolerances: an event is seen on a frame boundary, so a measured time may
// be off by a frame or two.
constexpr double kFrame = 1.0 / 60;

// Fixture for the played tests. A test calls open, then start, and from there shoots with pull or
// hitRestingBird while the scripted dice choose the perches. Each hop takes one number from the
// dice, so a test has to queue as many as it lets hops begin; a remaining count of zero at the end
// shows that none was left over.
class Slingshot : public test::PuzzleTestEnv {
 protected:
  Dangong* open(const std::string& templateName = "Dangong") {
    // This row holds the text of the loss toast, which the loss test compares word for word.
    table("language", R"([{"index":20104,"cn":"鸽子飞走了"}])");
    openRoom({{kSling, templateName}}, kRow);
    return enter<Dangong>(kSling);
  }
  // Past the entry zoom, the start button, with the first hop's draw queued.
  void start(Dangong* game, int firstDraw = 0) {
    // A failed ASSERT in this void helper leaves just the helper, not the calling test, so later
    // failures in a test may stem from here.
    ASSERT_TRUE(runUntil([&] { return !root->fadeMask->activeSelf(); }, 3));
    // Queued ahead of the tap because the start button sends the bird on its first hop at once.
    dice.queueInt(firstDraw);
    ASSERT_TRUE(gameButtonShown("btnStartMask/btnStart"));
    tapGameButton("btnStartMask/btnStart");
    ASSERT_TRUE(game->bGameing);
  }
  engine::Input& input() { return world().system<engine::Input>(); }
  engine::Vec2 slingshot(Dangong* game) { return screenCentre(*game->bow->parent()); }
  // The pointer goes down on the slingshot, moves to screen x, is held `seconds` and lifted there.
  void pull(Dangong* game, float x, double seconds = 0.55) {
    const engine::Vec2 at = slingshot(game);
    input().injectPointerDown(at);
    input().injectPointerMove({x, at.y});
    runFor(seconds);
    input().injectPointerUp({x, at.y});
    tick();
  }
  // The pointer x whose aim points from the pivot at the bird where it is now.
  static float aimAtBird(Dangong* game) {
    const engine::Vec3 from = game->ballistic->worldPosition();
    const engine::Vec3 to = game->bird->worldPosition();
    return 540 + 3 * std::atan2(-(to.x - from.x), to.y - from.y) * 57.29578f;
  }
  // Waits for the bird to rest and fires one aimed stone at it; true once the stone hits.
  bool hitRestingBird(Dangong* game) {
    if (!runUntil([&] { return !game->bFly; }, 3)) return false;
    const int before = game->rules.hitCounts;
    pull(game, aimAtBird(game));
    return runUntil([&] { return game->rules.hitCounts > before; }, 0.5);
  }
  // Runs until the hop under way has ended; the seconds it took.
  double untilLanded(Dangong* game) {
    const double from = now();
    // EXPECT rather than ASSERT, as a function that returns a value cannot use the fatal form.
    // Called in mid-hop, the result is the remainder of the hop, not its full length.
    EXPECT_TRUE(runUntil([&] { return !game->bFly; }, 3));
    return now() - from;
  }
  // The aim pivot's angle about z, in (-180, 180].
  static float aim(Dangong* game) {
    const float z = game->ballistic->transform().localRotation.eulerZ();
    // Angles above 180 fold to negative ones, so an aim of -45 that reads as 315 compares as -45.
    return z > 180 ? z - 360 : z;
  }
  std::vector<engine::GameObject*> stonesInFlight(Dangong* game) {
    std::vector<engine::GameObject*> flying;
    for (size_t i = 0; i < game->ballistic->childCount(); ++i) {
      engine::GameObject* c = game->ballistic->child(i);
      // The name leaves out the pivot's other children, and the active flag leaves out stones that
      // have gone back to the pool.
      if (c->name() == Dangong::kStoneName && c->activeSelf()) flying.push_back(c);
    }
    return flying;
  }
  // Keeps the events of the ending in the order they were raised and leaves out sounds, so tests
  // can compare the whole sequence.
  Lines finishLines() {
    return puzzleLines({CustomType::ShowFadeMask, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::Save_Data, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }

  // Declared before useDice, which refers to it: members are built in this order and destroyed in
  // reverse, so the dice outlive their use as the logic random.
  test::ScriptedRandom dice;
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(Slingshot, ShowingZoomsInUnderTheFadeMaskAndPutsTheBirdAtItsStart) {
  Dangong* game = open();
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(game->inert());
  EXPECT_EQ(puzzleLines({CustomType::ShowFadeMask}), (Lines{"ShowFadeMask true"}));
  EXPECT_EQ(game->bird->transform().localPosition, Dangong::kBirdStart);
  const double shown = now();
  // The first ShowFadeMask turns the mask on and the second turns it off, so a count of two marks
  // the end of the zoom.
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::ShowFadeMask) == 2; }, 3));
  EXPECT_NEAR(now() - shown, 2.0, 1.5 * kFrame);
  EXPECT_EQ(puzzleLines({CustomType::ShowFadeMask}), (Lines{"ShowFadeMask true", "ShowFadeMask false"}));
  const engine::Transform& panel = game->gameObject()->transform();
  EXPECT_FLOAT_EQ(panel.localScale.x, 1.2f);
  EXPECT_FLOAT_EQ(panel.localPosition.y, -100);
  EXPECT_TRUE(recorder.analytics().empty()) << "the start report waits for the start button";
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));

  // Shown again a second into its zoom, it zooms from the start again.
  leave();
  enter<Dangong>(kSling);
  runFor(1);
  // Leaves halfway through the two-second zoom, with the panel partly scaled. The scale of 1
  // checked after the next entry shows that nothing of that half zoom is carried over.
  leave();
  // Cleared after leaving, so that the wait for two mask events counts those of the new entry
  // alone.
  recorder.clear();
  enter<Dangong>(kSling);
  const double again = now();
  EXPECT_FLOAT_EQ(panel.localScale.x, 1);
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::ShowFadeMask) == 2; }, 3));
  EXPECT_NEAR(now() - again, 2.0, 1.5 * kFrame);
  EXPECT_FLOAT_EQ(panel.localScale.x, 1.2f);
}

// A hop lasts two seconds and a rest one, so hop n lands at 2 + 3(n - 1) seconds: the first at 2,
// the fifteenth at 44. The flight off takes two more, which brings the start button back at 46.
TEST_F(Slingshot, FifteenTimedHopsWithoutHitsLoseAtFortyFourSecondsAndTheStartComesBack) {
  Dangong* game = open();
  start(game, 0);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Dangong"}));
  const double started = now();
  int at = -1;  // the bird is at no perch yet
  for (int hop = 1; hop <= 15; ++hop) {
    SCOPED_TRACE("hop " + std::to_string(hop));
    ASSERT_TRUE(game->bFly);
    const int to = game->rules.currentPos;
    EXPECT_NE(to, at) << "never the perch it is on";
    // The next hop's number has to be in the queue before the rest runs out. After the fifteenth
    // landing no hop follows, so none is queued, and the check for an empty queue at the end would
    // show a surplus.
    if (hop < 15) dice.queueInt(hop % 3);
    untilLanded(game);
    EXPECT_NEAR(now() - started, 2 + 3.0 * (hop - 1), 2.5 * kFrame);
    EXPECT_EQ(game->bird->transform().localPosition, game->idlePos[static_cast<size_t>(to)]);
    at = to;
    if (hop < 15) {
      EXPECT_EQ(game->rules.shootAndFlyCounts, hop);
      ASSERT_TRUE(runUntil([&] { return game->bFly; }, 2));
      EXPECT_NEAR(now() - started, 3.0 * hop, 2.5 * kFrame) << "a rest of one second";
    }
  }
  EXPECT_FALSE(game->bGameing);
  EXPECT_FALSE(game->gameIsPlaying);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 鸽子飞走了"}));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 16u) << "fifteen hops and the flight off";
  // The toast comes with the loss at 44 seconds, but the start is offered again when the bird has
  // flown off, so nothing may have raised it yet.
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 0u);
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::Active_Start) > 0; }, 3));
  EXPECT_NEAR(now() - started, 46, 2.5 * kFrame);
  EXPECT_FLOAT_EQ(game->bird->transform().localPosition.y, Dangong::kFlyAwayY);
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(dice.remaining(), 0u);

  // The next attempt starts from the start with its own start report.
  recorder.clear();
  dice.queueInt(2);
  tapGameButton("btnStartMask/btnStart");
  EXPECT_EQ(game->rules.shootAndFlyCounts, 0);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Dangong"}));
}

TEST_F(Slingshot, AStoneFliesOnlyFromAFullDrawAndNotWithinASecondOfTheLastShot) {
  Dangong* game = open();
  // Waits out the two-second zoom, so that what stops the pull below is the attempt not having
  // begun, not the fade mask.
  runFor(2.1);
  pull(game, 405);  // before the start button
  EXPECT_FALSE(game->bDrawBow);
  EXPECT_TRUE(stonesInFlight(game).empty());
  start(game);
  // Draw 1 leads from perch 1 to 2 and from perch 2 to 1, so repeating it keeps the bird between
  // these two while the timed hops go on during the shots.
  dice.queueInts({1, 1, 1, 1, 1, 1});  // the bird between perches 1 and 2, clear of the shots to the right
  recorder.clear();
  pull(game, 405, 0.3);  // lifted before the draw is full
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(stonesInFlight(game).empty());
  // Time for the band to spring back after the early release, before its scale is read.
  runFor(0.2);
  EXPECT_FLOAT_EQ(game->bow->transform().localScale.y, 1) << "the band back";
  EXPECT_FALSE(game->bDrawOver) << "the draw stopped";

  pull(game, 405);
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Minigame-Dangong\""}));
  const std::vector<engine::GameObject*> first = stonesInFlight(game);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FALSE(game->fakeBullet->activeSelf());
  EXPECT_TRUE(game->bShoot);
  EXPECT_FLOAT_EQ(first[0]->transform().localScale.x, Dangong::kStoneScale);
  // Pressed again within the second: nothing is drawn.
  input().injectPointerDown(slingshot(game));
  tick();
  EXPECT_FALSE(game->bDrawBow);
  input().injectPointerUp(slingshot(game));
  tick();
  ASSERT_TRUE(runUntil([&] { return !game->bShoot; }, 1.5));
  EXPECT_TRUE(game->fakeBullet->activeSelf());
  ASSERT_TRUE(runUntil([&] { return stonesInFlight(game).empty(); }, 2)) << "back in the pool at the top";
  EXPECT_EQ(game->bulletPool.size(), 1u);
  EXPECT_LT(first[0]->transform().localScale.x, Dangong::kStoneScale) << "it shrank on its way";
  EventCenter::Emit(CustomType::ReturnBullet, first[0]);  // back a second time (a hit and the top at once)
  EXPECT_EQ(game->bulletPool.size(), 1u) << "pooled once";

  // The pooled stone is the next one; a second shot while it flies takes a new one.
  game->ShootInterval = 0.05f;  // the next draw allowed while the first stone flies
  pull(game, 405);
  // The same pointer as the first shot: the stone is taken from the pool, which is empty
  // afterwards, and not created anew.
  ASSERT_EQ(stonesInFlight(game), first);
  EXPECT_TRUE(game->bulletPool.empty());
  ASSERT_TRUE(runUntil([&] { return !game->bShoot; }, 1));
  pull(game, 405);
  const std::vector<engine::GameObject*> both = stonesInFlight(game);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NE(both[0], both[1]);
}

TEST_F(Slingshot, TheAimFollowsTheFingerWhileTheSlingshotIsDrawn) {
  Dangong* game = open();
  start(game);
  const engine::Vec2 at = slingshot(game);
  input().injectPointerDown(at);
  tick();
  struct Case {
    float x, angle;
  };
  // 900 lies 360 pixels from the middle, which would be 120 degrees, and is held at 45. Going back
  // to 600 afterwards shows that the aim leaves the limit again as soon as the finger does.
  for (const Case& c : {Case{540, 0}, Case{675, 45}, Case{300, -45}, Case{900, 45}, Case{600, 20}}) {
    input().injectPointerMove({c.x, at.y});
    tick();
    EXPECT_NEAR(aim(game), c.angle, 1e-3) << "x " << c.x;
  }
  EXPECT_TRUE(recorder.logged("(900, ")) << "the pointer is logged";
  // Holds until the draw is full, as a release before that would fire nothing and the frozen aim
  // could not be tested.
  runFor(0.5);
  input().injectPointerUp({600, at.y});
  tick();
  ASSERT_EQ(stonesInFlight(game).size(), 1u);
  EXPECT_FALSE(game->bDrawBow) << "fired: the aim freezes";
  input().injectPointerMove({300, at.y});
  tick();
  EXPECT_NEAR(aim(game), 20, 1e-3);
  // Just past the one-second shot interval, after which the pivot returns to the middle although
  // the pointer still stands at 300.
  runFor(1.05);
  EXPECT_NEAR(aim(game), 0, 1e-3) << "back after the shot's second";
}

TEST_F(Slingshot, SevenHitsWinWithTheFadeEndingAndNoReturnRefresh) {
  Dangong* game = open();
  start(game, 0);
  // One number for each hit's hop. Every hit has to fall within the rest that follows a landing; a
  // timed hop slipping in between would use up a number and upset the rest of the sequence.
  dice.queueInts({1, 2, 0, 1, 2, 0});  // the hops after the first six hits
  for (int hit = 1; hit <= 6; ++hit) {
    SCOPED_TRACE("hit " + std::to_string(hit));
    ASSERT_TRUE(runUntil([&] { return !game->bFly; }, 3));
    // Read before the hit and compared after the hop it causes: hops forced by hits must not bring
    // the fifteen-hop loss closer.
    const int timed = game->rules.shootAndFlyCounts;
    recorder.clear();
    ASSERT_TRUE(hitRestingBird(game));
    // In order: the shot, the hit, and the hop that the hit sets off.
    EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}),
              (Lines{"Play_EffectSound \"Minigame-Dangong\"", "Play_EffectSound \"Minigame-Crow\"",
                     "Play_EffectSound \"Pigeon_fly\""}))
        << "a resting bird hops at once";
    EXPECT_TRUE(game->bFly);
    EXPECT_EQ(game->birdSkeleton->color, Dangong::kRed);
    // The red tint from the hit lasts a tenth of a second at most, far less than the hop.
    runFor(0.1);
    EXPECT_EQ(game->birdSkeleton->color, Dangong::kWhite);
    untilLanded(game);
    EXPECT_EQ(game->rules.shootAndFlyCounts, timed) << "a hit's hop does not count";
  }
  recorder.clear();
  ASSERT_TRUE(hitRestingBird(game));
  const double hit = now();
  tick();
  EXPECT_FALSE(game->bFly) << "no hop after the seventh";
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::Finish_MiniGame) > 0; }, 1));
  // The win is checked a tenth of a second after the hit, not in the hit itself; further hits can
  // still arrive in that gap.
  EXPECT_NEAR(now() - hit, 0.1, 1.5 * kFrame);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3739]", "Finish_MiniGame 31308", "Save_Data true false",
                                  "ShowFadeMask true", "analytics ndo_finishminigame Game_Dangong",
                                  "ShowFadeMask false"}))
      << "the last line is the task service's";
  EXPECT_FALSE(game->bGameing);
  recorder.clear();
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::InActive_Near_Scene) > 0; }, 3));
  // 0.1 seconds to the check and two more for the ending before the near scene closes.
  EXPECT_NEAR(now() - hit, 2.1, 2.5 * kFrame);
  tick();
  const Lines ending = finishLines();
  ASSERT_GE(ending.size(), 2u);
  // Compares the first two lines alone, since other events of the ending may follow them.
  EXPECT_EQ(Lines(ending.begin(), ending.begin() + 2), (Lines{"InActive_Near_Scene", "ShowFadeMask false"}));
  EXPECT_EQ(recorder.count(CustomType::Refresh_ReturnButton), 0u);
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(kDone));
  EXPECT_EQ(dice.remaining(), 0u);
}

TEST_F(Slingshot, AHitDuringAHopCountsWithoutAnotherHopAndTheSeventhFinishesMidFlight) {
  Dangong* game = open();
  start(game, 0);
  game->rules.hitCounts = 5;
  runFor(0.5);
  ASSERT_TRUE(game->bFly);
  // A hit is staged here without physics: a stone is taken from the game, switched on by hand and
  // passed to the ShootBird event. Switching it on matters, as the check that it is inactive later
  // would otherwise prove nothing.
  engine::GameObject* stone = game->GetBullet();
  stone->setActive(true);
  EventCenter::Emit(CustomType::ShootBird, stone);
  runFor(0.2);
  EXPECT_EQ(game->rules.hitCounts, 6);
  EXPECT_EQ(game->bulletPool.size(), 1u) << "the stone went back";
  EXPECT_FALSE(stone->activeSelf());
  EXPECT_EQ(dice.remaining(), 0u) << "no second hop was drawn";
  recorder.clear();
  engine::GameObject* second = game->GetBullet();
  second->setActive(true);
  EventCenter::Emit(CustomType::ShootBird, second);
  ASSERT_TRUE(game->bFly);
  // 0.05 seconds is before the check at 0.1, and the further 0.07 makes 0.12, just after it. Both
  // moments lie inside the first two-second hop, so the win does not wait for the landing.
  runFor(0.05);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.07);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u) << "the seventh during the hop";
}

TEST_F(Slingshot, HitsAfterTheLossOrTheWinOnlyBringTheStoneBack) {
  Dangong* game = open();
  start(game, 0);
  game->rules.hitCounts = 6;
  // The landing of the hop under way makes this fifteen. With six hits already counted, one more
  // that slipped through after the loss would be the winning seventh.
  game->rules.shootAndFlyCounts = 14;
  untilLanded(game);
  ASSERT_FALSE(game->bGameing) << "lost at the fifteenth";
  recorder.clear();
  engine::GameObject* late = game->GetBullet();
  late->setActive(true);
  EventCenter::Emit(CustomType::ShootBird, late);
  // Long enough for the two-second flight off as well, so the start button is back for the second
  // half of the test.
  runFor(2.5);
  EXPECT_EQ(game->rules.hitCounts, 6);
  EXPECT_FALSE(late->activeSelf());
  EXPECT_EQ(game->bulletPool.size(), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "no win after the loss";
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}), Lines{});

  // Two hits in the tenth of a second before the seventh's check, and one after the win.
  dice.queueInt(0);
  tapGameButton("btnStartMask/btnStart");
  game->rules.hitCounts = 6;
  recorder.clear();
  // Both hits land before the check runs, so the count goes from 6 to 8 and passes seven without
  // stopping there. The ending must still run once, not once for each hit.
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* stone = game->GetBullet();
    stone->setActive(true);
    EventCenter::Emit(CustomType::ShootBird, stone);
  }
  runFor(0.2);
  EXPECT_EQ(game->rules.hitCounts, 8);
  engine::GameObject* afterWin = game->GetBullet();
  afterWin->setActive(true);
  EventCenter::Emit(CustomType::ShootBird, afterWin);
  runFor(2.5);
  EXPECT_EQ(game->rules.hitCounts, 8);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_Dangong"}));
  const Lines sounds = puzzleLines({CustomType::Play_EffectSound});
  // Three stones were sent in this attempt, but the one after the win makes no hit sound.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Play_EffectSound \"Minigame-Crow\""), 2);
}

TEST_F(Slingshot, TheSkipBeforeTheStartFinishesAsSkipped) {
  Dangong* game = open();
  runFor(2.1);
  recorder.clear();
  tapGameButton("btnSkip");
  // A skip before the start reports the start as well as the skipped finish, so the analytics hold
  // a matching pair.
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3739]", "Finish_MiniGame 31308", "Save_Data true false",
                                  "ShowFadeMask true", "analytics ndo_startminigame Game_Dangong",
                                  "analytics ndo_finishminigame_skip Game_Dangong",
                                  "ShowFadeMask false"}))
      << "the last line is the task service's";
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip
  EventCenter::Emit(CustomType::Start_MiniGame);  // and the start raised for it
  EXPECT_FALSE(game->bGameing);
  runFor(2.1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.count(CustomType::Refresh_ReturnButton), 0u);
  EXPECT_FALSE(root->fadeMask->activeSelf());
}

TEST_F(Slingshot, AResetEndsTheAttemptAsTheLossDoesWithoutTheToast) {
  Dangong* game = open();
  // Tapped with no attempt running; the start that follows must work as usual.
  tapGameButton("btnReset");  // nothing to end
  start(game, 0);
  runFor(0.5);
  recorder.clear();
  tapGameButton("btnReset");
  EXPECT_FALSE(game->bGameing);
  EXPECT_FALSE(game->gameIsPlaying);
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Pigeon_fly\""}));
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::Active_Start) > 0; }, 3));
  EXPECT_FLOAT_EQ(game->bird->transform().localPosition.y, Dangong::kFlyAwayY);
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  // Longer than a rest, so a timer still running would have sent the bird on a hop by now. The
  // single dice request checked below is the first hop's.
  runFor(3);
  EXPECT_FLOAT_EQ(game->bird->transform().localPosition.y, Dangong::kFlyAwayY) << "no hop after the reset";
  EXPECT_EQ(dice.requests().size(), 1u);
}

TEST_F(Slingshot, LeavingDuringAnAttemptEndsItAndShowingAgainWaitsForTheStart) {
  Dangong* game = open();
  start(game, 0);
  game->rules.shootAndFlyCounts = 14;  // the hop under way would lose
  runFor(0.5);
  leave();
  recorder.clear();
  // The hop had 1.5 seconds to go when the puzzle was left, so its landing, and with it the loss,
  // would fall within this time.
  runFor(2.5);
  EXPECT_TRUE(recorder.notes("toast").empty()) << "no loss over the room";
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 0u);
  enter<Dangong>(kSling);
  EXPECT_FALSE(game->bGameing);
  EXPECT_EQ(game->bird->transform().localPosition, Dangong::kBirdStart);
  EXPECT_EQ(puzzleLines({CustomType::ShowFadeMask}), (Lines{"ShowFadeMask true"})) << "the zoom, no reset";
  // Covers the two-second zoom and a rest beyond it: the bird stays at its start until the button
  // is pressed.
  runFor(3);
  EXPECT_EQ(game->bird->transform().localPosition, Dangong::kBirdStart);
  EXPECT_FALSE(game->bFly);
}

TEST_F(Slingshot, ABrokenTemplateIsNamedAndTheSlingshotIgnoresInput) {
  nlohmann::json threePerches = sampleTemplate("Dangong", "ThreePerches");
  nlohmann::json noSkeleton = sampleTemplate("Dangong", "NoSkeleton");
  nlohmann::json solidBird = sampleTemplate("Dangong", "SolidBird");
  nlohmann::json noBody = sampleTemplate("Dangong", "NoBody");
  nlohmann::json noBow = sampleTemplate("Dangong", "NoBow");
  for (nlohmann::json* tree : {&threePerches, &noSkeleton, &solidBird, &noBody})
    for (nlohmann::json& child : (*tree)["children"]) {
      // Each edit below breaks one thing in its own copy and picks it by position, so reordering
      // perches, children or components in the sample template breaks this test. Erasing index 3
      // here leaves three perches of four.
      if (tree == &threePerches && child["name"] == "idelPos") child["children"].erase(3);
      if (tree == &noSkeleton && child["name"] == "birdItem") child["children"][0]["components"].erase(1);
      if (tree == &solidBird && child["name"] == "birdItem") child["components"][0]["fields"]["isTrigger"] = false;
      if (tree == &noBody && child["name"] == "ballistic") child["children"][0]["components"].erase(2);
    }
  // Done outside the loop because the bow reference sits in a component of the template's root,
  // not in one of its children.
  noBow["components"][1]["fields"]["bow"] = nullptr;
  for (const auto& [name, tree] : {std::pair{"ThreePerches", &threePerches}, {"NoSkeleton", &noSkeleton},
                                   {"SolidBird", &solidBird}, {"NoBody", &noBody}, {"NoBow", &noBow}})
    addTemplate(name, tree->dump());
  // The edited templates have to be installed before the room opens, because the room refers to
  // them by name.
  installTemplates();
  openRoom({{kSling, "ThreePerches"}, {31341, "NoSkeleton"}, {31342, "SolidBird"}, {31343, "NoBody"}, {31344, "NoBow"}},
           R"([{"index":31308,"skip":1,"start":1,"needTask":"","finishTask":"3739"},
               {"index":31341,"skip":1,"start":1,"needTask":"","finishTask":"3739"},
               {"index":31342,"skip":1,"start":1,"needTask":"","finishTask":"3739"},
               {"index":31343,"skip":1,"start":1,"needTask":"","finishTask":"3739"},
               {"index":31344,"skip":1,"start":1,"needTask":"","finishTask":"3739"}])");
  expectBrokenTemplates({{kSling, "ThreePerches template, idelPos: 4 perches are needed, 3 found", "slingshot"},
                         {31341, "NoSkeleton template, birdItem: no SkeletonAnimation in its children", "slingshot"},
                         {31342, "SolidBird template, birdItem: no trigger collider", "slingshot"},
                         {31343, "NoBody template, realBullet (NoBody/ballistic/realBullet): no Rigidbody2D component",
                          "slingshot"},
                         {31344, "NoBow template, bow: no object", "slingshot"}},
                        3);
  // A broken puzzle must not begin its zoom: the mask is turned off when the zoom ends, so one
  // turned on here could stay over the room.
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 0u) << "no entry zoom: no mask left on";
}

}  // namespace
