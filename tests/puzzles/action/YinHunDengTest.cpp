// The ghost lanterns: the route, gap and pace rules from a scripted source, then the game from its
// sample template, opened as the story opens it and played through the game view and the lane
// buttons with real physics deciding the catches: the loss and its timing, the win and its ending,
// the skip, the music, what a reset during a run stops, and a broken template.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/anim/animator.h"
#include "engine/platform/random.h"
#include "puzzles/action/YinHunDeng.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using test::intRange;

// The draws map to the list [0, 0, 1, 2, 2], so an outer lane has two chances in five and the
// middle one. After two equal routes that route is taken out of the list and the index is drawn
// from what is left. A last route of -1 means that none has come yet.
TEST(YinHunRules, RoutesFavourTheOuterLanesAndNeverComeThreeTimesInARow) {
  struct Case {
    int lastRoute, sameRouteTimes;
    int draw;               // the index drawn
    int candidates;         // the range it is drawn from
    int route, sameAfter;   // what comes out
  };
  const Case cases[] = {
      {-1, 0, 0, 5, 0, 1}, {-1, 0, 1, 5, 0, 1}, {-1, 0, 2, 5, 1, 1}, {-1, 0, 3, 5, 2, 1}, {-1, 0, 4, 5, 2, 1},
      {0, 1, 0, 5, 0, 2},  // the same route a second time
      {0, 2, 0, 3, 1, 1},  // after 0, 0: [1, 2, 2]
      {0, 2, 2, 3, 2, 1},
      {1, 2, 0, 4, 0, 1},  // after 1, 1: [0, 0, 2, 2]
      {1, 2, 3, 4, 2, 1},
      {2, 2, 2, 3, 1, 1},  // after 2, 2: [0, 0, 1]
      {2, 1, 4, 5, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "last " << c.lastRoute << " x" << c.sameRouteTimes << " draw " << c.draw);
    YinHunRules rules;
    rules.lastRoute = c.lastRoute;
    rules.sameRouteTimes = c.sameRouteTimes;
    test::ScriptedRandom dice;
    dice.queueInt(c.draw);
    EXPECT_EQ(rules.RandomRoute(dice), c.route);
    // The upper bound is exclusive: a list of five is asked for as 0 to 5 and gives indices 0 to
    // 4. Checking the request proves that the list was shortened, which the route alone would not
    // show.
    EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>{intRange(0, c.candidates)}));
    EXPECT_EQ(rules.sameRouteTimes, c.sameAfter);
    EXPECT_EQ(rules.lastRoute, c.route);
  }
}

// A run draws one pattern of four gaps and then takes the gaps out of it one by one, each draw
// being an index into those still left. For (1, 1, 2, 3) a draw of 3 takes the 3, then 0 takes a
// 1, then 1 takes the 2 out of (1, 2), and the last 1 remains.
TEST(YinHunRules, ARunShowsItsPatternsGapsInTheDrawnOrderWithTheRedsQuickeningThePace) {
  struct Case {
    int pattern;
    std::vector<int> gapDraws;  // the draws of the gaps: at the start and after the first three reds
    std::string colours;        // W white, R red, up to the tenth white
  };
  const Case cases[] = {
      {2, {0, 0, 0, 0}, "WWRWWRWWRWWRWW"},  // (2, 2, 2, 2)
      {0, {3, 0, 1, 0}, "WWWRWRWWRWRWWW"},  // (1, 1, 2, 3): 3, then 1, then 2, then 1
      {6, {0, 0, 0, 0}, "WWRWRWWWRWWWRW"},  // (2, 1, 3, 3) in order: 9 whites before the fourth red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    YinHunRules rules;
    rules.Reset();
    test::ScriptedRandom dice;
    dice.queueInt(c.pattern).queueInt(c.gapDraws[0]);
    // StartRun uses two draws, the pattern and then the first gap, so both must be queued before
    // it in that order.
    rules.StartRun(dice);
    EXPECT_EQ(rules.spawnRedFire, 0);
    std::string colours;
    size_t gap = 1;
    int whites = 0;
    while (whites < YinHunRules::kWhitesToWin) {
      // A count of 0 means the next fire is red, and drawing that red also draws the gap after it.
      // The draw is queued just before it is needed, and not for the fourth red, because the four
      // gaps are used up by then.
      if (rules.countToSpawnRedFire == 0 && rules.spawnRedFire < 3) dice.queueInt(c.gapDraws.at(gap++));
      const bool red = rules.RandomFireColor(dice);
      colours += red ? 'R' : 'W';
      if (!red) ++whites;
    }
    EXPECT_EQ(colours, c.colours);
    // Nothing left in the queue means that the rules drew exactly as often as expected.
    EXPECT_EQ(dice.remaining(), 0u);
  }

  // After the fourth red, ten whites follow.
  YinHunRules rules;
  test::ScriptedRandom dice;
  dice.queueInts({2, 0, 0, 0, 0});
  rules.StartRun(dice);
  int reds = 0;
  while (reds < 4) reds += rules.RandomFireColor(dice) ? 1 : 0;
  // At least four whites have come before the fourth red, so no more than six are still needed to
  // win. A count of ten therefore keeps a fifth red out of a run that is won.
  EXPECT_EQ(rules.countToSpawnRedFire, 10);
  EXPECT_TRUE(rules.redFireIntervalList.empty());
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(rules.RandomFireColor(dice)) << "white " << i + 1;
}

TEST(YinHunRules, EachRedSetsThePaceOfItsOwnFlightOn) {
  struct Case {
    int reds;
    float spawnInterval, fireMoveTime;
  };
  const Case cases[] = {{0, 1.6f, 1.5f}, {1, 1.4f, 1.2f}, {2, 1.3f, 1.1f}, {3, 1.1f, 0.8f}, {4, 1.0f, 0.7f}, {5, 1.0f, 0.7f}};
  for (const Case& c : cases) {
    YinHunRules rules;
    rules.spawnRedFire = c.reds;
    // With no reds the method is not called, so the first row checks the starting pace. The row
    // with five reds shows that the pace stays at its fourth step.
    if (c.reds > 0) rules.ChangeSpawnIntervalAndMoveTime();
    EXPECT_FLOAT_EQ(rules.spawnInterval, c.spawnInterval) << c.reds;
    EXPECT_FLOAT_EQ(rules.fireMoveTime, c.fireMoveTime) << c.reds;
  }
  // A red changes the pace as it is drawn, so it flies with its new time itself.
  YinHunRules rules;
  test::ScriptedRandom dice;
  // The third draw is the gap after the red; the first two are used by StartRun.
  dice.queueInts({2, 0, 0});
  rules.StartRun(dice);
  // Setting the count to 0 makes the next fire red whatever gap was drawn. The game tests below
  // use the same means.
  rules.countToSpawnRedFire = 0;
  ASSERT_TRUE(rules.RandomFireColor(dice));
  EXPECT_FLOAT_EQ(rules.fireMoveTime, 1.2f);
}

TEST(YinHunRules, TheLanternStopsAtTheEdgesAndTheSpawnTimerCountsFromZero) {
  YinHunRules rules;
  // The lantern starts in the middle, lane 1. A move past an edge answers false and leaves the
  // lane as it is, so it takes two moves to the right to get from lane 0 to lane 2.
  EXPECT_TRUE(rules.MoveLeft());
  EXPECT_FALSE(rules.MoveLeft());
  EXPECT_EQ(rules.currentPosition, YinHunGamePosition::Left);
  EXPECT_TRUE(rules.MoveRight());
  EXPECT_TRUE(rules.MoveRight());
  EXPECT_FALSE(rules.MoveRight());
  EXPECT_EQ(rules.lane(), 2);
  // The timer adds up the frame times: 1.0 and 0.5 stay below the starting interval of 1.6, and
  // the last 0.1 reaches it. Being due also sets the timer back to zero.
  EXPECT_FALSE(rules.AdvanceSpawnTimer(1.0f));
  EXPECT_FALSE(rules.AdvanceSpawnTimer(0.5f));
  EXPECT_TRUE(rules.AdvanceSpawnTimer(0.1f)) << "due at 1.6 s";
  EXPECT_FLOAT_EQ(rules.ctime, 0);
}

// ---------------------------------------------------------------- the game

constexpr int kLanterns = 31201;
// With start set to 1 the run waits for the start button. The finish task 3722 and the tip 32 come
// back in the lines of the win.
const char* const kRow =
    R"([{"index":31201,"skip":1,"reset":1,"start":1,"autoReset":0,"needTask":"3721","finishTask":"3722","finishTip":"32","take":"","give":""}])";

// The fixture plays the game with scripted draws. A test has to queue what the next fire will ask
// for before that fire spawns: first the route, then, for one of the first three reds, the next
// gap.
class Lanterns : public test::PuzzleTestEnv {
 protected:
  YinHunDeng* open(const std::string& templateName = "YinHunDeng") {
    openRoom({{kLanterns, templateName}}, kRow);
    return enter<YinHunDeng>(kLanterns);
  }
  // The start button of the game view, with the run's pattern and first gap queued.
  void startRun(YinHunDeng* game, int pattern, int gapDraw) {
    // The draws are queued before the tap because pressing start begins the run and uses them at
    // once. The assertions here end only this helper; a test that calls it carries on.
    dice.queueInt(pattern).queueInt(gapDraw);
    ASSERT_TRUE(gameButtonShown("btnStartMask/btnStart"));
    tapGameButton("btnStartMask/btnStart");
    ASSERT_TRUE(game->bGaming);
  }
  // Runs until the next fire is in the air; answers the seconds it took.
  double untilSpawn(YinHunDeng* game) {
    const double from = now();
    EXPECT_TRUE(runUntil([&] { return game->ghostFire->activeSelf(); }, 5));
    return now() - from;
  }
  // Runs until the fire is gone (caught or flown); the seconds it took.
  double untilFireGone(YinHunDeng* game) {
    const double from = now();
    EXPECT_TRUE(runUntil([&] { return !game->ghostFire->activeSelf(); }, 5));
    return now() - from;
  }
  // Queues the draw that gives `route` from the candidates the rules offer next.
  void queueRoute(YinHunDeng* game, int route) {
    std::vector<int> candidates(YinHunRules::kRouteCandidates.begin(), YinHunRules::kRouteCandidates.end());
    // This repeats the filter of the rules, because the index depends on the shortened list. After
    // 0, 0 the list is [1, 2, 2], so route 2 is index 1, where the full list would give 3.
    if (game->rules.sameRouteTimes == 2) std::erase(candidates, game->rules.lastRoute);
    const auto at = std::find(candidates.begin(), candidates.end(), route);
    ASSERT_NE(at, candidates.end()) << "route " << route << " cannot come next";
    dice.queueInt(static_cast<int>(at - candidates.begin()));
  }
  void tapLane(YinHunDeng* game, bool left) { tapOn(*(left ? game->btnLeft : game->btnRight)->gameObject()); }
  static float dissolve(YinHunDeng* game) { return game->burnMat->getFloat(YinHunDeng::kDissolve, -1); }

  // The source must be declared before the scope that refers to it: members are built in this
  // order and destroyed in reverse, so the scope ends while the source still exists.
  test::ScriptedRandom dice;
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(Lanterns, AWhiteOnAnOuterRouteWithTheLanternInTheMiddleLosesAndTheStartComesBack) {
  YinHunDeng* game = open();
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(game->inert());
  startRun(game, 2, 0);
  const double started = now();
  recorder.clear();
  dice.queueInt(0);  // route 0
  untilSpawn(game);
  // The timings add up from the start button: the first fire at 1.6 s, the end of its 1.5 s flight
  // at 3.1 s, and the start button again 1.7 s later, at 4.8 s.
  EXPECT_NEAR(now() - started, 1.6, 1.5 / 60);
  EXPECT_EQ(game->ghostFireEffect->color, YinHunDeng::kWhite);
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::ShowAnimationMask) > 0; }, 3));
  EXPECT_NEAR(now() - started, 3.1, 2.5 / 60);
  // The animator takes up its new state on the following tick, so the state is read one frame
  // after the mask.
  tick();
  EXPECT_EQ(game->ghostAni->currentState(), "jumpScare");
  EXPECT_FALSE(game->bGaming);
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::Active_Start) > 0; }, 3));
  EXPECT_NEAR(now() - started, 4.8, 2.5 / 60);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask, CustomType::Active_Start}),
            (Lines{"Play_EffectSound \"Minigame-Guihuo\"", "ShowAnimationMask true", "Play_EffectSound \"Minigame-Guitulian\"",
                   "Active_Start", "ShowAnimationMask false"}));
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  EXPECT_FALSE(game->btnLeft->gameObject()->activeSelf());
  // A loss puts the lantern back to its place in the middle lane, whose x is 5.
  EXPECT_EQ(game->yinhundeng->transform().localPosition, (engine::Vec3{5, -410, 0}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(dice.remaining(), 0u);
}

TEST_F(Lanterns, TenWhitesCaughtAndTheRedsDodgedWinWithTheFadeEndingAndNoReturnRefresh) {
  YinHunDeng* game = open();
  startRun(game, 2, 0);  // (2, 2, 2, 2), gaps drawn in order
  // Whites in the middle but one on the left, caught by moving there and back; reds outside.
  struct Fire {
    int route;
    bool red;
    int lane;  // the lane to move to once it flies (-1: stay)
  };
  // Eight whites come before the fourth red and two after it, which makes ten. The routes must
  // also obey the rule against three in a row, or queueRoute fails. Reds fly on the outer routes
  // while the lantern waits in the middle, so they pass it.
  const Fire fires[] = {
      {1, false, -1}, {1, false, -1}, {0, true, -1},  //
      {0, false, 0},  {1, false, 1},  {2, true, -1},  //
      {1, false, -1}, {1, false, -1}, {2, true, -1},  //
      {1, false, -1}, {1, false, -1}, {0, true, -1},  // the fourth red: ten whites to come
      {1, false, -1}, {1, false, -1},                 // the tenth catch
  };
  const float flights[] = {1.2f, 1.1f, 0.8f, 0.7f};
  int reds = 0;
  // The interval is read before the first fire and again after each later one, because a red
  // changes the pace when it is drawn and the pause after it already uses the new value.
  float interval = game->rules.spawnInterval;
  for (size_t i = 0; i < std::size(fires); ++i) {
    SCOPED_TRACE("fire " + std::to_string(i + 1));
    const Fire& f = fires[i];
    // The route is drawn before the colour, so its draw has to be queued before the gap that a red
    // asks for. Swapping these two lines would feed the gap's number to the route.
    queueRoute(game, f.route);
    if (f.red && reds < 3) dice.queueInt(0);
    const double gap = untilSpawn(game);
    if (i > 0) EXPECT_NEAR(gap, interval, 2.5 / 60) << "the pause after the last fire";
    EXPECT_EQ(game->ghostFireEffect->color, f.red ? YinHunDeng::kRed : YinHunDeng::kWhite);
    if (f.red) EXPECT_FLOAT_EQ(game->fireSq.duration(), flights[reds++]) << "a red flies with its own new pace";
    // The lantern moves only once the fire is in the air, so the catch depends on the move being
    // over before the fire arrives.
    if (f.lane >= 0 && f.lane != game->rules.lane()) tapLane(game, f.lane < game->rules.lane());
    // Cleared just before the last catch, the record holds the start of the ending and nothing of
    // the run.
    if (i + 1 == std::size(fires)) recorder.clear();
    untilFireGone(game);
    interval = game->rules.spawnInterval;
    if (i + 1 < std::size(fires)) {
      ASSERT_TRUE(game->bGaming);
      // Dodged reds do not count. After the fifth fire one red has passed, so the count is 5 - 1 =
      // 4.
      EXPECT_EQ(game->rules.fireCount, static_cast<int>(i + 1) - reds);
    }
  }
  // The tenth catch: the ending starts at once.
  EXPECT_TRUE(game->GameFinish);
  EXPECT_FALSE(game->bGaming);
  EXPECT_EQ(game->rules.fireCount, 10);
  EXPECT_FLOAT_EQ(game->lampEffect2->transform().localScale.x, 2.5f);
  EXPECT_TRUE(recorder.logged("游戏胜利"));
  auto endingLines = [this] {
    return recorder.lines({CustomType::ShowFadeMask, CustomType::InactiveSkipCheckButton, CustomType::InActive_Near_Scene,
                           CustomType::Refresh_ReturnButton, CustomType::Finish_Tasks, CustomType::Finish_Tips,
                           CustomType::Finish_MiniGame});
  };
  // Only these events come at the catch itself. The task, the tip and the finish wait for the
  // ending, so leaving the panel open until then is part of the win.
  EXPECT_EQ(endingLines(), (Lines{"ShowFadeMask true", "InactiveSkipCheckButton", "analytics ndo_finishminigame Game_YinHundeng"}));
  EXPECT_FALSE(gameButtonShown("btnSkip"));
  recorder.clear();
  const double won = now();
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::InActive_Near_Scene) > 0; }, 6));
  // The ending takes 5 s, during which the lantern dissolves and its image fades to nothing.
  EXPECT_NEAR(now() - won, 5.0, 2.5 / 60);
  EXPECT_NEAR(dissolve(game), 1.0f, 0.02f);
  EXPECT_FLOAT_EQ(game->yinhundeng->getComponent<engine::Image>()->color.a, 0);
  EXPECT_FALSE(game->lightEffect->activeSelf());
  tick();
  EXPECT_EQ(endingLines(), (Lines{"ShowFadeMask false", "InActive_Near_Scene", "Finish_Tasks [3722]", "Finish_Tips [32]",
                                  "Finish_MiniGame 31201", "ShowFadeMask false"}))
      << "no Refresh_ReturnButton (the last line is the task service's, after the items it shows)";
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(3722));
  EXPECT_FALSE(root->fadeMask.get()->activeSelf());
  EXPECT_EQ(dice.remaining(), 0u);
}

TEST_F(Lanterns, ARedCaughtLosesAndARedThatFliesOnIsFollowedAfterTheInterval) {
  YinHunDeng* game = open();
  startRun(game, 2, 0);
  game->rules.countToSpawnRedFire = 0;  // the first fire is red
  // Index 0 is route 0, beside the lantern in the middle, so the red goes by.
  dice.queueInts({0, 0});               // route 0, its next gap
  untilSpawn(game);
  ASSERT_EQ(game->ghostFireEffect->color, YinHunDeng::kRed);
  EXPECT_NEAR(untilFireGone(game), 1.2, 2.5 / 60) << "dodged: it flies its whole flight";
  EXPECT_TRUE(game->bGaming);
  // Route 0 has come only once, so the full list applies and index 2 is the middle route.
  dice.queueInt(2);  // route 1, white
  // After one red the interval is 1.4 s in place of 1.6 s.
  EXPECT_NEAR(untilSpawn(game), 1.4, 2.5 / 60);
  untilFireGone(game);
  EXPECT_EQ(game->rules.fireCount, 1) << "caught in the middle";
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}).back(), "Play_EffectSound \"Little_fire\"");
  EXPECT_TRUE(game->lampEffect1->activeSelf());

  // A red on the middle route meets the lantern: a loss.
  game->rules.countToSpawnRedFire = 0;
  // The middle route has come once before, so index 2 still gives it; the second number is the gap
  // after this red.
  dice.queueInts({2, 0});
  untilSpawn(game);
  ASSERT_EQ(game->ghostFireEffect->color, YinHunDeng::kRed);
  recorder.clear();
  untilFireGone(game);
  EXPECT_FALSE(game->bGaming);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask, CustomType::Play_EffectSound}),
            (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-Guitulian\""}));
  // The scare lasts about 1.7 s, so the board has been put back by now, with the count, the lamp
  // effect and the pace as at the beginning.
  runFor(1.8);
  EXPECT_EQ(game->rules.fireCount, 0);
  EXPECT_FALSE(game->lampEffect1->activeSelf());
  EXPECT_FLOAT_EQ(game->rules.spawnInterval, 1.6f);
}

TEST_F(Lanterns, LaneButtonsActOnlyDuringARunAndNotPastTheEdge) {
  YinHunDeng* game = open();
  game->OnBtnLeftClicked();  // no run (the buttons are hidden then; called directly)
  runFor(0.4);
  EXPECT_EQ(game->rules.lane(), 1);
  EXPECT_FLOAT_EQ(game->yinhundeng->transform().localPosition.x, 5);
  startRun(game, 2, 0);
  // The waits below add up to 1.6 s, so this fire spawns before the test ends and needs its route.
  // Its flight of 1.5 s is too long to decide the run within the test.
  dice.queueInt(2);  // the first fire, at 1.6 s: white, in the middle
  tapLane(game, true);
  runFor(0.4);
  // The lanes lie 230 apart, at -225, 5 and 235.
  EXPECT_FLOAT_EQ(game->yinhundeng->transform().localPosition.x, -225);
  tapLane(game, true);  // the left edge
  runFor(0.4);
  EXPECT_EQ(game->rules.lane(), 0);
  EXPECT_FLOAT_EQ(game->yinhundeng->transform().localPosition.x, -225);
  tapLane(game, false);
  tapLane(game, false);
  runFor(0.1);
  // The two taps before have already set the lane to 2, although the lantern is still on its way.
  // The lane changes at the tap and not on arrival, so this third tap is refused and the move goes
  // on to its end.
  tapLane(game, false);  // the right edge, while the move is under way
  runFor(0.7);
  EXPECT_EQ(game->rules.lane(), 2);
  EXPECT_FLOAT_EQ(game->yinhundeng->transform().localPosition.x, 235);
}

TEST_F(Lanterns, TheSkipWinsAsSkippedOnceAndNotAfterTheWin) {
  YinHunDeng* game = open();
  SaveManager::currentData.FinishTask(3721);  // the skip button's clue
  startRun(game, 2, 0);
  // Half a second is less than the first interval, so no fire spawns and no route has to be
  // queued.
  runFor(0.5);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_TRUE(game->GameFinish);
  EXPECT_FALSE(game->canSpawn);
  EXPECT_FALSE(gameButtonShown("btnSkip")) << "hidden at once";
  // The ending is already under way, so this skip must add no line to the record checked next.
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip
  EXPECT_EQ(recorder.lines({CustomType::ShowFadeMask, CustomType::InactiveSkipCheckButton}),
            (Lines{"ShowFadeMask true", "InactiveSkipCheckButton", "analytics ndo_finishminigame_skip Game_YinHundeng"}))
      << "the start was reported by the start button";
  runFor(5.2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.count(CustomType::Refresh_ReturnButton), 0u);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // after the win (the panel is gone: raised for it)
  // The direct call reaches the game even if it no longer listens to the event after closing.
  game->Skip();
  runFor(5.2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  const Lines fades = recorder.lines({CustomType::ShowFadeMask});
  // The record has run since before the first skip, so one raised fade mask means that none of the
  // later skips began another ending.
  EXPECT_EQ(std::count(fades.begin(), fades.end(), "ShowFadeMask true"), 1);
}

TEST_F(Lanterns, AResetDuringARunEndsItSoNoFireSpawnOrZoomOutlivesIt) {
  YinHunDeng* game = open();
  startRun(game, 2, 0);
  // A red makes the stricter case: after a dodged one the game goes on spawning, so its flight
  // must not finish once the run has been reset.
  game->rules.countToSpawnRedFire = 0;
  dice.queueInts({0, 0});  // a red on route 0
  untilSpawn(game);
  tapLane(game, false);
  runFor(0.1);
  // The background is zooming in while the fire flies, which gives the reset a running zoom to
  // stop.
  ASSERT_GT(game->bg->transform().localScale.x, 1.05f);
  tapGameButton("btnReset");
  EXPECT_FALSE(game->bGaming);
  EXPECT_FALSE(game->canSpawn);
  EXPECT_FALSE(game->ghostFire->activeSelf());
  EXPECT_FALSE(game->bgSq.isActive());
  EXPECT_FALSE(game->fireSq.isActive());
  EXPECT_EQ(game->rules.lane(), 1);
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  // Past the red's flight and past a spawn interval: nothing flies, spawns (no draw is asked) or zooms.
  runFor(2.0);
  EXPECT_FALSE(game->canSpawn);
  EXPECT_FALSE(game->ghostFire->activeSelf());
  EXPECT_FLOAT_EQ(game->yinhundeng->transform().localPosition.x, 5) << "the move under way stopped";
  EXPECT_FLOAT_EQ(game->bg->transform().localScale.x, 1);
  EXPECT_EQ(dice.remaining(), 0u);
}

TEST_F(Lanterns, ShowingPlaysItsMusicAndHidingStopsItAndTheRun) {
  openRoom({{kLanterns, "YinHunDeng"}}, kRow);
  YinHunDeng* game = enter<YinHunDeng>(kLanterns);
  // The record has not been cleared since the room opened, so this also shows that the music is
  // started just once.
  EXPECT_EQ(recorder.lines({CustomType::Play_BgmSound}), (Lines{"Play_BgmSound \"BGM-Yinhundeng\""}));
  startRun(game, 2, 0);
  game->rules.countToSpawnRedFire = 0;
  dice.queueInts({0, 0});
  untilSpawn(game);
  recorder.clear();
  leave();
  EXPECT_EQ(recorder.count(CustomType::Stop_Bgm), 1u);
  EXPECT_FALSE(game->bGaming);
  EXPECT_FALSE(game->ghostFire->activeSelf());
  // The red would have ended its 1.2 s flight by now and asked for the next spawn if hiding had
  // not stopped it.
  runFor(1.5);
  EXPECT_FALSE(game->canSpawn) << "a red flight ending after the panel closed starts no spawning";
  recorder.clear();
  enter<YinHunDeng>(kLanterns);
  EXPECT_EQ(recorder.lines({CustomType::Play_BgmSound}), (Lines{"Play_BgmSound \"BGM-Yinhundeng\""}));
}

TEST_F(Lanterns, ABrokenTemplateIsNamedAndALanternWithoutMaterialIsLogged) {
  // The other references all resolve, several of them to the same bg object, so the missing
  // ghostAni is the one fault the log can name.
  addTemplate("NoGhost", R"({"name":"NoGhost","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"YinHunDeng","fields":{"yinhundeng":{"ref":"lamp"},"ghostFire":{"ref":"fire"},
      "ghostFireEffect":{"ref":"fire","component":"Image"},"bg":{"ref":"bg"},"lightEffect":{"ref":"bg"},"lightFire":{"ref":"bg"},
      "lampEffect1":{"ref":"bg"},"lampEffect2":{"ref":"bg"},"burnImg":{"ref":"bg","component":"Image"},
      "btnLeft":{"ref":"l","component":"Button"},"btnRight":{"ref":"r","component":"Button"}}}],
    "children":[{"name":"lamp","components":[{"type":"Image"}]},{"name":"fire","components":[{"type":"Image"}]},
      {"name":"bg","components":[{"type":"Image"}]},{"name":"l","components":[{"type":"Image"},{"type":"Button"}]},
      {"name":"r","components":[{"type":"Image"},{"type":"Button"}]}]})");
  installTemplates();
  YinHunDeng* game = open("NoGhost");
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(recorder.logged("NoGhost template, ghostAni: no Animator; the puzzle ignores input"));
  EXPECT_TRUE(game->inert());
  // The start and the skip come in as events. Three seconds is past the first interval, so a run
  // begun by mistake would show.
  EventCenter::Emit(CustomType::Start_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(3);
  EXPECT_FALSE(game->bGaming);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(Lanterns, ATalismanWithoutItsMaterialIsLoggedAndTheGameStillPlays) {
  nlohmann::json tree = sampleTemplate("YinHunDeng");
  tree["name"] = "NoBurn";
  for (auto& child : tree["children"])
    if (child["name"] == "talisman") child["components"][0]["fields"].erase("material");
  addTemplate("NoBurn", tree.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(3721);
  YinHunDeng* game = open("NoBurn");
  EXPECT_TRUE(recorder.logged("NoBurn template, burnImg: no material; the lantern does not burn away"));
  EXPECT_FALSE(game->inert());
  // The skip is tapped without a run, and 5.2 s covers the 5 s ending, so the finish shows that
  // the ending does not depend on the dissolve.
  tapGameButton("btnSkip");
  runFor(5.2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

}  // namespace
