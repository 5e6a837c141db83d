// The water drops: the cycle, the barred drop, the passes and the rotation as tables from a scripted
// source; then the game from its sample template, opened as the story opens it and played with the
// pointer holding the leaf under the falling drops while real physics decides the catches: the win
// at the round after the fifth good catch, the loss after round ten, the leaf's range, the skip, a
// reset during a run, a second start, a drop released again, a broken template; and the clue board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/random.h"
#include "engine/ui/template.h"
#include "puzzles/action/Leaf.h"
#include "puzzles/action/StoneShengKe.h"
#include "puzzles/action/StoneWater.h"
#include "puzzles/common/WorldUnits.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Order = std::array<int, 5>;
using test::intRange;

// These ids also index waterList, stoneList, ziList and positionList, so the order of the objects
// in the template must match them.
constexpr int kGolden = 0, kGreen = 1, kBrown = 2, kBlue = 3, kRed = 4;

TEST(StoneWaterRules, TheFirstCatchStartsTheCycleAndOnlyItsNextDropCounts) {
  struct Case {
    std::vector<int> catches;
    int num;
    Order sortList;
  };
  // The cycle runs golden, blue, green, red, brown and round again. In the fourth case brown
  // starts it, the second brown is wrong, golden counts, red is wrong because blue is due, and
  // blue counts: three good catches, with the list turned to begin at brown.
  const Case cases[] = {
      {{kBlue, kGreen, kRed, kBrown, kGolden}, 5, {3, 1, 4, 2, 0}},
      {{kGolden, kBlue}, 2, {0, 3, 1, 4, 2}},
      {{kGolden, kGreen}, 1, {0, 3, 1, 4, 2}},           // green does not follow golden
      {{kBrown, kBrown, kGolden, kRed, kBlue}, 3, {2, 0, 3, 1, 4}},  // a wrong drop changes nothing
      {{kRed, kBrown, kGolden, kBlue, kGreen, kRed, kBrown}, 5, {4, 2, 0, 3, 1}},  // after five, nothing
      {{7, -1}, 0, {0, 3, 1, 4, 2}},                     // not a drop id
  };
  for (const Case& c : cases) {
    StoneWaterRules rules;
    std::string trace;
    for (int d : c.catches) trace += std::to_string(d) + " ";
    SCOPED_TRACE(trace);
    int starts = 0;
    // Catch returns true for the catch that starts the cycle and not for later good ones, so the
    // sum is 1 for a run with a good catch and 0 for the ids 7 and -1.
    for (int d : c.catches) starts += rules.Catch(d) ? 1 : 0;
    EXPECT_EQ(rules.num, c.num);
    EXPECT_EQ(rules.sortNum, c.num);
    EXPECT_EQ(rules.sort_list, c.sortList);
    EXPECT_EQ(starts, c.num > 0 ? 1 : 0);
    EXPECT_EQ(rules.first_water, c.num > 0);
  }
}

TEST(StoneWaterRules, EachStartRotatesTheOrderToTheDropCaughtAndKeepsTheCycle) {
  // The row number is the drop caught first. Row 3, for blue, reads 3, 1, 4, 2, 0: the same ring
  // as row 0, entered at another place.
  const Order expected[] = {{0, 3, 1, 4, 2}, {1, 4, 2, 0, 3}, {2, 0, 3, 1, 4}, {3, 1, 4, 2, 0}, {4, 2, 0, 3, 1}};
  for (int drop = 0; drop < 5; ++drop) {
    StoneWaterRules rules;
    rules.SortListData(drop);
    EXPECT_EQ(rules.sort_list, expected[drop]) << drop;
    EXPECT_TRUE(rules.first_water);
    // A lost run leaves the list rotated; the next run's first catch rotates it to the same cycle.
    rules.SortListData((drop + 2) % 5);
    rules.SortListData(drop);
    EXPECT_EQ(rules.sort_list, expected[drop]) << drop;
  }
}

TEST(StoneWaterRules, TheDropThatOvercomesTheLastGoodCatchIsBarredWhileOneToFourStand) {
  struct Case {
    int first;  // the cycle's start
    int good;   // good catches so far
    int barred;
  };
  // The barred drop lies three places further round the cycle than the last good one. With three
  // good catches from golden the last is green at place 2, and 2 + 3 wraps to place 0, golden.
  // With none or all five good there is nothing to bar, which is -1.
  const Case cases[] = {
      {kGolden, 0, -1},
      {kGolden, 1, kRed},    // red overcomes golden
      {kGolden, 2, kBrown},  // after blue
      {kGolden, 3, kGolden}, // after green
      {kGolden, 4, kBlue},   // after red
      {kBrown, 1, kGreen},   // after brown
      {kGolden, 5, -1},
  };
  for (const Case& c : cases) {
    StoneWaterRules rules;
    rules.SortListData(c.first);
    // The counters are set by hand after the rotation, so a case can stand anywhere in the cycle
    // without playing the catches that lead there.
    rules.sortNum = rules.num = c.good;
    EXPECT_EQ(rules.BarredDrop(), c.barred) << "from " << c.first << ", " << c.good << " good";
  }
}

TEST(StoneWaterRules, APassDrawsPerDropAndAddsTheHelpingDropOnceTheCycleStarted) {
  struct Case {
    const char* what;
    int good;          // good catches from golden (0: no cycle yet)
    int round, dropNum;
    std::vector<int> draws;
    std::vector<int> released;
    int dropNumAfter;
  };
  // A draw of 0 releases a drop and a 1 holds it back. Once the cycle has started, and up to round
  // 9, a pass also moves dropNum on by one and releases the drop at that place of sort_list. From
  // golden, 0 becomes 1 and place 1 is blue. The step counts even if that drop is barred, already
  // out or past the list, as when 4 becomes 5.
  const Case cases[] = {
      {"no cycle: only the draws", 0, 1, 0, {1, 1, 1, 1, 0}, {4}, 0},
      {"no cycle: nothing drawn", 0, 1, 0, {1, 1, 1, 1, 1}, {}, 0},
      {"red barred after golden, even on a 0", 1, 2, 0, {0, 0, 0, 0, 0}, {0, 1, 2, 3}, 1},
      {"the helping drop: blue after golden", 1, 2, 0, {1, 1, 1, 1, 1}, {3}, 1},
      {"the helping drop already released", 1, 2, 0, {1, 1, 1, 0, 1}, {3}, 1},
      {"the helping drop barred (red after golden)", 1, 3, 2, {1, 1, 1, 1, 1}, {}, 3},
      {"no helping drop after round 9", 1, 10, 0, {1, 1, 1, 1, 1}, {}, 0},
      {"no helping drop past the list", 4, 5, 4, {1, 1, 0, 1, 1}, {2}, 5},
      {"nothing helps once all five are in", 5, 6, 5, {0, 1, 1, 1, 1}, {0}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoneWaterRules rules;
    // This call is what marks the cycle as started. With no good catches it is left out, so those
    // cases test a pass that has neither a barred nor a helping drop.
    if (c.good > 0) rules.SortListData(kGolden);
    rules.sortNum = rules.num = c.good;
    rules.round = c.round;
    rules.dropNum = c.dropNum;
    test::ScriptedRandom dice;
    for (int d : c.draws) dice.queueInt(d);
    std::vector<int> calls;
    // The released drops are checked twice, in the returned list and in the callback, so the order
    // of release is pinned down too.
    EXPECT_EQ(rules.Pass(dice, [&](int drop) { calls.push_back(drop); }), c.released);
    EXPECT_EQ(calls, c.released) << "each drop is released as it is drawn";
    EXPECT_EQ(rules.dropNum, c.dropNumAfter);
    // A pass asks for five draws whatever happens: a barred drop still uses up its own and the
    // helping drop needs none. The gravity isn't among them, since the game draws it when it
    // releases the drop.
    EXPECT_EQ(dice.requests(), std::vector<test::RandomRequest>(5, intRange(0, 2)));
  }
}

TEST(StoneWaterRules, DropsAreKnownByTheirNamesAndFallUnderTheRulesGravity) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StoneWaterRules::DropId(StoneWaterRules::kDropNames[i]), i);
  EXPECT_EQ(StoneWaterRules::DropId("water"), std::nullopt);
  EXPECT_EQ(StoneWaterRules::DropId("img_leaf"), std::nullopt);
  // Drawn 3: three times 9.81 world units per s², in canvas units against the world's 981.
  EXPECT_FLOAT_EQ(StoneWater::BodyGravityScale(3, 981) * 981, 3 * 9.81f * kRuleWorldUnit);
}

// ---------------------------------------------------------------- the game

constexpr int kDrops = 31408;
// The empty needTask lets the skip button work without a clue, and finishTask 3749 is the grant
// checked after the win and the skip.
const char* const kRow =
    R"([{"index":31408,"skip":1,"reset":1,"start":1,"autoReset":0,"needTask":"","finishTask":"3749","finishTip":"","take":"","give":""}])";
constexpr int kFast = 11;  // the gravity draw of every released drop: a fall of under a second

class Drops : public test::PuzzleTestEnv {
 protected:
  StoneWater* open(const std::string& templateName = "StoneWater") {
    openRoom({{kDrops, templateName}}, kRow);
    return enter<StoneWater>(kDrops);
  }
  // The draws of one pass: 0 for each drop in `falling`, 1 for the others, each release's gravity
  // after its own draw, then the helping drop's gravity when one comes.
  void queuePass(std::initializer_list<int> falling, bool helping = false) {
    // The loop goes by drop id, so the order inside the braces doesn't matter. For blue alone the
    // queue is 1, 1, 1, 0, 11, 1. A missing or extra value would shift the rest, and a gravity
    // would be read as a draw.
    for (int d = 0; d < 5; ++d) {
      const bool falls = std::find(falling.begin(), falling.end(), d) != falling.end();
      dice.queueInt(falls ? 0 : 1);
      if (falls) dice.queueInt(kFast);
    }
    if (helping) dice.queueInt(kFast);
  }
  void start(std::initializer_list<int> falling) {
    // The draws must be queued before the tap, because the first round is played as soon as the
    // game starts.
    queuePass(falling);
    ASSERT_TRUE(gameButtonShown("btnStartMask/btnStart"));
    tapGameButton("btnStartMask/btnStart");
  }
  // The pointer held over the stone of a drop (the leaf follows it there).
  void holdOver(StoneWater* game, int drop) {
    const engine::Vec2 at = screenCentre(*game->stoneList[static_cast<size_t>(drop)]);
    auto& input = world().system<engine::Input>();
    // The first call presses and later ones move the pointer while it stays down, so a test can
    // carry the leaf from stone to stone in one hold.
    if (input.pointerHeld())
      input.injectPointerMove(at);
    else
      input.injectPointerDown(at);
    tick();
  }
  void holdAt(engine::Vec2 screen) {
    auto& input = world().system<engine::Input>();
    input.pointerHeld() ? input.injectPointerMove(screen) : input.injectPointerDown(screen);
    tick();
  }
  void release() {
    // The pointer goes up where it last was, so letting go doesn't also move it.
    world().system<engine::Input>().injectPointerUp(world().system<engine::Input>().pointerPosition());
    tick();
  }
  // A screen point at the right edge, at the leaf's height.
  engine::Vec2 rightEdge(StoneWater* game) {
    // Twice the x of the board's centre is the full screen width, and 1 is taken off to keep the
    // point on the screen.
    return {2 * screenCentre(*game->gameObject()).x - 1, screenCentre(*game->leaf).y};
  }
  static bool dropShown(StoneWater* game, int drop) { return game->waterList[static_cast<size_t>(drop)]->activeSelf(); }
  static int marksLit(StoneWater* game) {
    return static_cast<int>(std::count_if(game->scoreList.begin(), game->scoreList.end(),
                                          [&](const auto& mark) { return mark->color == game->c1; }));
  }

  // useDice is built from a reference to dice, so dice must be declared first: members are built
  // in this order and destroyed in reverse.
  test::ScriptedRandom dice;
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(Drops, FiveCatchesInTheCycleWinAtTheNextRound) {
  StoneWater* game = open();
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(game->inert());
  EXPECT_FALSE(game->scorePanel->activeSelf());
  start({kBlue});
  const double started = now();
  holdOver(game, kBlue);  // the pointer after the start button: the leaf goes under the first drop
  EXPECT_TRUE(dropShown(game, kBlue)) << "the first round comes at once";
  EXPECT_TRUE(game->stoneList[kBlue]->child(0)->activeSelf());
  EXPECT_TRUE(game->ziList[kBlue]->child(0)->activeSelf());
  EXPECT_FALSE(game->stoneList[kGolden]->child(0)->activeSelf());
  EXPECT_TRUE(game->scorePanel->activeSelf());
  EXPECT_FLOAT_EQ(game->waterList[kBlue]->getComponent<engine::Rigidbody2D>()->gravityScale(),
                  StoneWater::BodyGravityScale(kFast, 981));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_StoneWater"}));
  const test::RandomRequest fall = intRange(0, 2), gravity = intRange(3, 12);
  // The list follows the pass for blue: golden, green and brown are drawn, then blue and at once
  // its gravity, then red.
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>{fall, fall, fall, fall, gravity, fall}))
      << "each drop's draw, a released drop's gravity right after it";
  // A caught drop is hidden, and that is how the tests notice the catch. The next round is 3.5 s
  // away, so the 2 s limit can't mistake its effects for this one.
  ASSERT_TRUE(runUntil([&] { return !dropShown(game, kBlue); }, 2)) << "caught";
  EXPECT_EQ(game->rules.num, 1);
  EXPECT_TRUE(game->leaf_water_jia->activeSelf());
  EXPECT_EQ(marksLit(game), 1);

  // Then green, red, brown and golden, each the helping drop of its round: nothing else falls.
  const int next[] = {kGreen, kRed, kBrown, kGolden};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("catch " + std::to_string(k + 2));
    // Five draws of 1 hold the ordinary drops back, and one gravity follows for the helping drop.
    // It must be queued before the round comes, and the leaf is moved under the right stone ahead
    // of the fall.
    queuePass({}, true);
    holdOver(game, next[k]);
    ASSERT_TRUE(runUntil([&] { return dropShown(game, next[k]); }, 4));
    // Rounds keep to the time since the start whatever was caught: 3.5 s for the second catch and
    // 14 s for the fifth. The tolerance is a frame and a half at 60 frames a second.
    EXPECT_NEAR(now() - started, 3.5 * (k + 1), 1.5 / 60);
    ASSERT_TRUE(runUntil([&] { return !dropShown(game, next[k]); }, 2));
    EXPECT_EQ(game->rules.num, k + 2);
    EXPECT_EQ(marksLit(game), k + 2);
  }
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"analytics ndo_startminigame Game_StoneWater", "Play_EffectSound \"Minigame-Drip\"",
                   "Play_EffectSound \"Minigame-Drip\"", "Play_EffectSound \"Minigame-Drip\"",
                   "Play_EffectSound \"Minigame-Drip\"", "Play_EffectSound \"Minigame-Drip\""}));
  EXPECT_FALSE(game->isWin) << "found at the next round";

  // The next round finds the win: its drops are hidden at once, the panel closes, then the grants.
  queuePass({kGolden});
  // The pass is still drawn in the round that finds the win, so it needs its values: golden falls
  // with its gravity and four are held back. No helping drop comes, as its place is now past the
  // end of the list.
  recorder.clear();
  ASSERT_TRUE(runUntil([&] { return game->isWin; }, 4));
  // The win is found five rounds of 3.5 s after the start, though the fifth good catch came
  // earlier.
  EXPECT_NEAR(now() - started, 17.5, 1.5 / 60);
  EXPECT_FALSE(dropShown(game, kGolden));
  EXPECT_FALSE(game->scorePanel->activeSelf());
  EXPECT_FALSE(game->is_game_start);
  // The order matters here: the board leaves first, then come the task grant, the finish and last
  // the report.
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton,
                            CustomType::Finish_Tasks, CustomType::Finish_MiniGame}),
            (Lines{"ShowAnimationMask false", "InActive_Near_Scene", "Refresh_ReturnButton", "Finish_Tasks [3749]",
                   "Finish_MiniGame 31408", "analytics ndo_finishminigame Game_StoneWater"}));
  release();
  EXPECT_EQ(game->leaf->worldPosition(), game->leafPosition);
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(3749));
  // Four seconds are longer than a round, so a clock still running would ask the empty dice for a
  // draw.
  runFor(4);
  EXPECT_EQ(dice.remaining(), 0u) << "no round after the win";

  // A start after the win does nothing (the panel has left: raised for it).
  recorder.clear();
  EventCenter::Emit(CustomType::Start_MiniGame);
  game->StartGame();
  runFor(4);
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_FALSE(game->is_game_start);
}

TEST_F(Drops, TenRoundsWithoutCatchesLoseAndTheStartComesBack) {
  StoneWater* game = open();
  // Before a run the leaf stays where it is, whatever the pointer does.
  const engine::Vec3 rest = game->leaf->worldPosition();
  holdOver(game, kRed);
  EXPECT_EQ(game->leaf->worldPosition(), rest);
  release();
  // Out at the right edge, clear of every drop; the leaf stops at x 22 world units.
  start({kGolden});
  // The edge lies beyond the leaf's range, so this tests the limit and also keeps the leaf from
  // catching golden, which would start the cycle and bring helping drops.
  holdAt(rightEdge(game));
  EXPECT_FLOAT_EQ(game->leaf->worldPosition().x, RuleWorld(StoneWater::kLeafRange));
  EXPECT_FLOAT_EQ(game->leaf->worldPosition().y, rest.y);
  const double started = now();
  // Ten rounds are played and the eleventh finds the loss, 35 s after the start. No cycle starts,
  // so a pass needs just golden's draws.
  for (int round = 2; round <= 11; ++round) {
    // Round 2 uses up eleven values, five of an empty pass and six of the next. The time check
    // below stays at 3.5 s, so drawing again costs no extra time.
    if (round == 2) queuePass({});  // a pass that releases nothing is drawn again
    queuePass({kGolden});
    // The frame in which the queue runs empty is the frame of the round, which gives the exact
    // moment to measure.
    ASSERT_TRUE(runUntil([&] { return dice.remaining() == 0; }, 4)) << "round " << round;
    EXPECT_NEAR(now() - started, 3.5 * (round - 1), 1.5 / 60);
    if (round <= 10) EXPECT_TRUE(game->is_game_start);
  }
  EXPECT_EQ(game->rules.num, 0);
  EXPECT_FALSE(game->is_game_start);
  EXPECT_FALSE(dropShown(game, kGolden));
  EXPECT_FALSE(game->scorePanel->activeSelf());
  EXPECT_EQ(recorder.lines({CustomType::Active_Start}), (Lines{"analytics ndo_startminigame Game_StoneWater", "Active_Start",
                                                               "toast 未接到足够的水"}));
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  EXPECT_EQ(game->leaf->worldPosition(), rest);
  runFor(4);  // no round after the last: the dice would fail
  // The left edge holds too, and a new run starts afresh (one start per attempt: no second report).
  release();
  start({kGolden});
  holdAt({1, rightEdge(game).y});
  EXPECT_FLOAT_EQ(game->leaf->worldPosition().x, -RuleWorld(StoneWater::kLeafRange));
  EXPECT_TRUE(game->is_game_start);
  // One round has been played at this point and the counter reads 2, so it began again at the new
  // start instead of going on from the lost run.
  EXPECT_EQ(game->rules.round, 2);
  // The recorder hasn't been cleared, so the single line covers both runs. A loss keeps the
  // attempt open, while a reset makes the next start report again.
  EXPECT_EQ(recorder.analytics().size(), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(Drops, TheSkipWinsAtOnceAsSkippedAndEndsTheRun) {
  StoneWater* game = open();
  start({kGolden});
  // One second in, the first round is out and the second, due at 3.5 s, is still pending, so the
  // skip has a running clock to stop.
  runFor(1);
  recorder.clear();
  queuePass({kRed});  // the skip's own round, hidden at once
  // The skip plays a round of its own to reach the win, which is why a pass had to be queued. Its
  // events then come in the same order as an ordinary win, with the skip named in the report.
  tapGameButton("btnSkip");
  EXPECT_TRUE(game->isWin);
  EXPECT_FALSE(game->is_game_start);
  EXPECT_FALSE(dropShown(game, kRed));
  EXPECT_FALSE(game->scorePanel->activeSelf());
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton,
                            CustomType::Finish_Tasks, CustomType::Finish_MiniGame}),
            (Lines{"ShowAnimationMask false", "InActive_Near_Scene", "Refresh_ReturnButton", "Finish_Tasks [3749]",
                   "Finish_MiniGame 31408", "analytics ndo_finishminigame_skip Game_StoneWater"}));
  recorder.clear();
  game->Skip();
  runFor(4);  // the run's pending round is gone: the dice would fail
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(Drops, AResetDuringARunEndsItAndAStartRunsOneRoundClock) {
  StoneWater* game = open();
  start({kBlue});
  holdOver(game, kBlue);
  // A catch comes first so that the reset has something to clear: the count, the lit mark, the
  // water on the leaf and the overlay on the stone.
  ASSERT_TRUE(runUntil([&] { return game->rules.num == 1; }, 2));
  release();
  recorder.clear();
  tapGameButton("btnReset");
  EXPECT_FALSE(game->is_game_start);
  EXPECT_EQ(game->rules.num, 0);
  EXPECT_EQ(marksLit(game), 0);
  EXPECT_FALSE(game->scorePanel->activeSelf());
  EXPECT_FALSE(game->leaf_water_jia->activeSelf());
  EXPECT_FALSE(game->stoneList[kBlue]->child(0)->activeSelf());
  EXPECT_EQ(game->leaf->worldPosition(), game->leafPosition);
  EXPECT_EQ(recorder.lines({CustomType::Active_Start}), (Lines{"Active_Start"})) << "no toast";
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  runFor(4);  // no round: the dice would fail

  // Two starts in a row keep one round clock.
  queuePass({kGolden});
  // A start plays its first round at once, so one pass is queued ahead of each of the two.
  EventCenter::Emit(CustomType::Start_MiniGame);
  queuePass({kGolden});
  EventCenter::Emit(CustomType::Start_MiniGame);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_StoneWater"})) << "reported again after the reset";
  queuePass({kGolden});
  // The wait covers a single round at 3.5 s after the second start. If the clock of the first
  // start were still running, two passes would be drawn in this time and the dice would run dry.
  runFor(3.6);
  EXPECT_EQ(dice.remaining(), 0u);
  // The second start set the counter back: its own first round and the one after it give 3, where
  // three rounds counted on would give 4.
  EXPECT_EQ(game->rules.round, 3);
  queuePass({kGolden});
  runFor(3.5);
  EXPECT_EQ(dice.remaining(), 0u) << "one round per 3.5 s";
}

TEST_F(Drops, ADropReleasedAgainFallsFromItsPointAtRest) {
  StoneWater* game = open();
  start({kGolden});
  // The leaf is kept out of the way so that golden isn't caught and hidden; it has to be still
  // falling when the next round releases it.
  holdAt(rightEdge(game));
  runFor(1);
  engine::Rigidbody2D* body = game->waterList[kGolden]->getComponent<engine::Rigidbody2D>();
  ASSERT_LT(body->velocity().y, -100) << "falling";
  queuePass({kGolden});
  // The wait ends on the frame of the release, so the place and the speed are read before the
  // physics moves the drop again.
  ASSERT_TRUE(runUntil([&] { return dice.remaining() == 0; }, 3));
  EXPECT_EQ(game->waterList[kGolden]->worldPosition(), game->positionList[kGolden]);
  EXPECT_EQ(body->velocity(), (engine::Vec2{0, 0}));
  tick();
  EXPECT_GT(body->velocity().y, -100) << "one frame of gravity, not the old speed";
}

TEST_F(Drops, ShowingAgainEndsARunLeftBehind) {
  StoneWater* game = open();
  // The run is left unfinished on purpose: its clock has to be still going when the board is shown
  // again.
  start({kGolden});
  runFor(0.5);
  leave();
  queuePass({kGolden});  // the rounds go on behind the closed panel until it shows again
  runFor(3.5);
  ASSERT_EQ(dice.remaining(), 0u);
  recorder.clear();
  enter<StoneWater>(kDrops);
  EXPECT_FALSE(game->is_game_start);
  EXPECT_FALSE(game->gameIsPlaying);
  EXPECT_FALSE(dropShown(game, kGolden));
  EXPECT_FALSE(game->scorePanel->activeSelf());
  // This outlasts a round, and the queue is empty, so a chain that had survived the showing would
  // fail here.
  runFor(4);  // the chain is cancelled: the dice would fail
  start({kGolden});
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_StoneWater"})) << "a new attempt";
}

TEST_F(Drops, SomethingElseFallingOnTheLeafIsLoggedAndCountsNothing) {
  nlohmann::json tree = sampleTemplate("StoneWater", "SwPebble");
  // The radius of 20 is half the picture's size of 40. The pebble hangs in the middle of the
  // board, above the leaf at rest, and has a body of its own, so it falls without any round
  // releasing it.
  tree["children"].push_back(nlohmann::json::parse(R"({"name":"pebble","rect":{"pos":[0,-250],"size":[40,40]},
    "components":[{"type":"Image"},{"type":"CircleCollider2D","fields":{"radius":20}},{"type":"Rigidbody2D"}]})"));
  addTemplate("SwPebble", tree.dump());
  installTemplates();
  StoneWater* game = open("SwPebble");
  ASSERT_FALSE(game->inert());
  start({kRed});  // far from the leaf at rest
  recorder.clear();
  // One second is enough for the pebble to land and too short for the second round, which has no
  // draws queued.
  runFor(1);
  EXPECT_TRUE(recorder.logged("Leaf: struck by UIRoot/sceneContent/Room301/SwPebble/pebble, not a drop; ignored"));
  EXPECT_TRUE(game->gameObject()->find("pebble")->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(game->rules.num, 0);
  EXPECT_FALSE(game->leaf_water_jia->activeSelf());
}

TEST_F(Drops, ABrokenTemplateIsNamedAndThePuzzleIgnoresInput) {
  struct Break {
    std::string name;
    std::function<void(nlohmann::json&)> edit;
    std::string fault;
  };
  // A reference is returned so that the edits change the tree itself. An unknown name throws, so a
  // renamed object in the sample stops the test instead of leaving a template that isn't broken.
  auto child = [](nlohmann::json& node, const std::string& name) -> nlohmann::json& {
    for (auto& c : node["children"])
      if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
  };
  // Each edit breaks one thing and the expected text names the field and the object. The numbers
  // are places in the sample: component 2 of the leaf is its Leaf, component 3 of a drop its
  // Rigidbody2D. Swapping two drops leaves a complete list in the wrong order, which must be
  // refused because ids are indexes.
  const Break breaks[] = {
      {"SwNoLeaf", [&](nlohmann::json& t) { child(t, "img_leaf")["components"].erase(2); },
       "SwNoLeaf template, leaf (SwNoLeaf/img_leaf): no Leaf component"},
      {"SwSwapped", [&](nlohmann::json& t) { std::swap(child(t, "water")["children"][0], child(t, "water")["children"][1]); },
       "SwSwapped template, waterList[0] (SwSwapped/water/water_green): expected water_golden"},
      {"SwNoBody", [&](nlohmann::json& t) { child(t, "water")["children"][4]["components"].erase(3); },
       "SwNoBody template, waterList[4] (SwNoBody/water/water_red): no Rigidbody2D component"},
      {"SwFourMarks", [&](nlohmann::json& t) { child(t, "scorePanel")["children"].erase(4); },
       "SwFourMarks template, scoreList: five score marks are needed"},
      {"SwNoOverlay", [&](nlohmann::json& t) { child(child(t, "zi"), "zi_red").erase("children"); },
       "SwNoOverlay template, ziList[4] (SwNoOverlay/zi/zi_red): no overlay (child 0)"},
  };
  std::vector<test::PuzzleScene> scenes;
  std::string rows = "[";
  std::vector<BrokenTemplate> cases;
  // The templates get consecutive scene ids, 31408 to 31412, and stand together in one room.
  int id = kDrops;
  for (const Break& b : breaks) {
    nlohmann::json tree = sampleTemplate("StoneWater", b.name);
    b.edit(tree);
    addTemplate(b.name, tree.dump());
    scenes.push_back({id, b.name});
    // The text starts as a single bracket, so a length above 1 means that a row is already there
    // and a comma is needed. The closing bracket is added when the room is opened.
    rows += std::string(rows.size() > 1 ? "," : "") + R"({"index":)" + std::to_string(id) +
            R"(,"skip":1,"reset":1,"start":1,"needTask":"","finishTask":"3749"})";
    cases.push_back({id, b.fault, "title"});
    ++id;
  }
  installTemplates();
  openRoom(scenes, rows + "]");
  expectBrokenTemplates(cases, 4);
}

// ---------------------------------------------------------------- the clue board

const char* const kBoard = R"({"name":"board","rect":{"pos":[0,0],"size":[800,400]},
  "components":[{"type":"StoneShengKe"}],
  "children":[
    {"name":"stoneContent","rect":{"pos":[0,0],"size":[800,100]},"children":[
      {"name":"s0","rect":{"pos":[-300,0],"size":[90,90]},"components":[{"type":"Image","fields":{"sprite":"scene/cp2/sw_stone_0"}}]},
      {"name":"s1","rect":{"pos":[-150,0],"size":[90,90]},"components":[{"type":"Image","fields":{"sprite":"scene/cp2/sw_stone_1"}}]},
      {"name":"s2","rect":{"pos":[0,0],"size":[90,90]},"components":[{"type":"Image","fields":{"sprite":"scene/cp2/sw_stone_2"}}]},
      {"name":"s3","rect":{"pos":[150,0],"size":[90,90]},"components":[{"type":"Image","fields":{"sprite":"scene/cp2/sw_stone_3"}}]},
      {"name":"s4","rect":{"pos":[300,0],"size":[90,90]},"components":[{"type":"Image","fields":{"sprite":"scene/cp2/sw_stone_4"}}]}]},
    {"name":"btn_L","rect":{"pos":[-200,-150],"size":[160,80]},"components":[{"type":"Image"},{"type":"Button"}],
     "children":[{"name":"label","rect":{"pos":[0,0],"size":[10,10]}},{"name":"mark","rect":{"pos":[0,50],"size":[20,20]},"components":[{"type":"Image"}]}]},
    {"name":"btn_R","rect":{"pos":[200,-150],"size":[160,80]},"components":[{"type":"Image"},{"type":"Button"}],
     "children":[{"name":"label","rect":{"pos":[0,0],"size":[10,10]}},{"name":"mark","rect":{"pos":[0,50],"size":[20,20]},"components":[{"type":"Image"}]}]},
    {"name":"lightS","rect":{"pos":[0,150],"size":[100,40]},"components":[{"type":"Image"}]},
    {"name":"lightK","rect":{"pos":[0,150],"size":[100,40]},"components":[{"type":"Image"}]}]})";

class Board : public test::PuzzleTestEnv {
 protected:
  StoneShengKe* place(const std::string& document) {
    // The clue board is no puzzle with a row of its own, so the room is opened empty and the board
    // is put into it directly.
    openRoom({}, "[]");
    // This comes before the board is built, so that the sprite names in the template can turn into
    // pictures.
    resolveTemplatePictures();
    engine::GameObject* board = engine::instantiate(*engine::Template::parse("board", document), room);
    tick();
    return board->getComponent<StoneShengKe>();
  }
  static std::vector<std::string> shown(StoneShengKe* board) {
    std::vector<std::string> names;
    // The stones stay where they are and change their pictures, so the order is read by looking up
    // the picture of each stone in spriteList. A picture that isn't in the list gives a question
    // mark.
    for (const auto& stone : board->stoneList) {
      const auto at = std::find(board->spriteList.begin(), board->spriteList.end(), stone->sprite);
      names.push_back(at == board->spriteList.end() ? "?" : std::to_string(at - board->spriteList.begin()));
    }
    return names;
  }
};

TEST_F(Board, ItsButtonsLayTheStonesOutInTheGeneratingAndTheOvercomingOrder) {
  StoneShengKe* board = place(kBoard);
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->spriteList.size(), 5u);
  // Without real pictures the lookup in shown would prove nothing, since null sprites would all
  // match the first entry.
  EXPECT_NE(board->spriteList[0], nullptr) << "the sample's stone pictures";
  EXPECT_FALSE(board->lightS->activeSelf());
  EXPECT_FALSE(board->lightK->activeSelf());
  EXPECT_EQ(shown(board), (Lines{"0", "1", "2", "3", "4"}));
  struct Case {
    bool left;
    Lines stones;
    bool lightS, markL, markR;
  };
  // The left button lays out the cycle of the water drops. On the right each stone is followed by
  // the one that overcomes it: golden by red, red by blue, blue by brown, brown by green. The mark
  // shows on the button that wasn't pressed. The third case repeats the first to show that an
  // order doesn't build on the one before.
  const Case cases[] = {{true, {"0", "3", "1", "4", "2"}, true, false, true},
                        {false, {"0", "4", "3", "2", "1"}, false, true, false},
                        {true, {"0", "3", "1", "4", "2"}, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left ? "btn_L" : "btn_R");
    recorder.clear();
    tapOn(*(c.left ? board->btn_L : board->btn_R)->gameObject());
    EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Minigame-Wuxing_stone\""}));
    EXPECT_EQ(shown(board), c.stones);
    EXPECT_EQ(board->lightS->activeSelf(), c.lightS);
    EXPECT_EQ(board->lightK->activeSelf(), !c.lightS);
    EXPECT_EQ(board->btn_L->gameObject()->child(1)->activeSelf(), c.markL);
    EXPECT_EQ(board->btn_R->gameObject()->child(1)->activeSelf(), c.markR);
  }
}

TEST_F(Board, ABoardWithoutAPartIsLoggedAndIgnoresItsButtons) {
  nlohmann::json tree = nlohmann::json::parse(kBoard);
  // The children count from 0: stoneContent, btn_L, btn_R, then lightS at 3.
  tree["children"].erase(3);  // lightS
  StoneShengKe* board = place(tree.dump());
  EXPECT_TRUE(recorder.logged("StoneShengKe: no \"lightS\"; the board ignores input"));
  recorder.clear();
  // The method is called directly, past the buttons, so the check has to hold inside it. The
  // missing sound is the sign that it did nothing.
  board->ShowOrder(StoneShengKe::sList, true);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

}  // namespace
