// The rowing game: the zone's steps, its turns and the two ends of an attempt as rules, then the
// game from its sample template, opened as the story opens it and played through the start button
// and the pointer: a run without input lost at 5.06 s, a run kept in the zone ashore at 14.04 s, the
// skip, the reset, the loop stopped with the panel, the reeds swaying once to their side, and
// broken templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/anim/animation.h"
#include "engine/core/input.h"
#include "engine/platform/random.h"
#include "puzzles/action/GameBoat.h"
#include "puzzles/action/boat.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Outcome = BoatRules::Outcome;

// The rows sit on both sides of each border: 468 still takes the first step and 467 the second,
// 193 the second and 192 the third. 637 is the height an attempt starts from, and -60 lies just
// short of the shore.
TEST(BoatRules, TheZonesStepFollowsTheBoatsHeight) {
  struct Case {
    float boatY;
    float speed, height;
  };
  const Case cases[] = {{637, 60, 100}, {468, 60, 100}, {467, 70, 83}, {193, 70, 83}, {192, 80, 66}, {-60, 80, 66}};
  for (const Case& c : cases) {
    const int step = BoatRules::StepOf(c.boatY);
    EXPECT_EQ(BoatRules::redMoveSpeedLists[static_cast<size_t>(step)], c.speed) << c.boatY;
    EXPECT_EQ(BoatRules::redHeight[static_cast<size_t>(step)], c.height) << c.boatY;
    // and one step at that height moves the zone by its speed and gives it that height
    test::ScriptedRandom dice;
    // A zone in the middle with 3 s on its timer meets neither kind of turn in this half second,
    // so nothing is drawn from the dice and the whole move counts: 60 a second gives 30, 70 gives
    // 35, 80 gives 40. The step also moves the boat, so the border rows hold only if the zone's
    // speed and height are taken from where the boat stood before it moved.
    BoatRules rules;
    rules.boatY = c.boatY;
    rules.zoneY = 0;
    rules.moveTime = 3;
    rules.Step(0.5f, dice);
    EXPECT_FLOAT_EQ(rules.zoneY, c.speed / 2) << c.boatY;
    EXPECT_EQ(rules.zoneHeight, c.height);
  }
}

TEST(BoatRules, TheZoneTurnsAtItsEndsAtOnceAndElseWhenItsTimeRunsOut) {
  test::ScriptedRandom dice;
  BoatRules rules;
  // Scripted values are handed out in the order they were queued, so each has to be queued before
  // the call that draws it.
  dice.queueFloat(2.5f);
  rules.Begin(dice);
  EXPECT_EQ(rules.redDir, 0);
  EXPECT_EQ(rules.moveTime, 2.5f);
  EXPECT_EQ(rules.zoneY, -143);
  EXPECT_EQ(rules.markerY, -183);
  EXPECT_EQ(rules.boatY, 637);

  // at the top: held there, turned down, a fresh time
  rules.zoneY = 142.5f;
  dice.queueFloat(1.25f);
  // At 60 a second the zone moves 1.2 in 0.02 s, so 142.5 would become 143.7 and is cut back to
  // 143.
  rules.Step(0.02f, dice);
  EXPECT_EQ(rules.zoneY, 143);
  EXPECT_EQ(rules.redDir, 1);
  EXPECT_FLOAT_EQ(rules.moveTime, 1.25f - 0.02f) << "the turn restarts the timer, which runs in the same step";
  // at the bottom: up again
  rules.zoneY = -142.5f;
  dice.queueFloat(4);
  // The zone still heads down from the turn above, which this case relies on: -142.5 less 1.2 is
  // -143.7, cut back to -143.
  rules.Step(0.02f, dice);
  EXPECT_EQ(rules.zoneY, -143);
  EXPECT_EQ(rules.redDir, 0);
  // in the middle once the time is out: turned, a fresh time
  rules.zoneY = 0;
  rules.moveTime = 0;
  dice.queueFloat(1);
  // The time stays at exactly 1 here instead of 0.98. A turn made because the time ran out leaves
  // the fresh time untouched until the next step, while a turn at an end already loses 0.02 s of
  // it.
  rules.Step(0.02f, dice);
  EXPECT_EQ(rules.redDir, 1);
  EXPECT_EQ(rules.moveTime, 1);
  // Four draws, one for Begin and one for each of the three turns, all asked for between 1 and 4
  // s.
  EXPECT_EQ(dice.requests(), std::vector<test::RandomRequest>(4, test::floatRange(1, 4)));
}

// Both counts follow from the boat moving 1 per step from 637: 702 steps towards the shore end at
// -65, past -64, and 253 steps of drifting end at 890.
TEST(BoatRules, TheMarkerHeldInTheZoneRowsAshoreIn702StepsAndLeftOutsideDriftsAwayIn253) {
  struct Case {
    bool follow;  // the marker kept on the zone
    Outcome outcome;
    int steps;
  };
  for (const Case& c : {Case{true, Outcome::Shore, 702}, Case{false, Outcome::Lost, 253}}) {
    test::ScriptedRandom dice;
    // With 4 s as the answer to every draw the zone takes the same path on each run, which is what
    // makes exact step counts possible.
    for (int i = 0; i < 20; ++i) dice.queueFloat(4);
    BoatRules rules;
    rules.Begin(dice);
    rules.markerHeight = 30;
    // Begin leaves the marker 40 below the zone's middle, which is outside. Putting it on the
    // middle makes the very first step count towards the shore.
    if (c.follow) rules.markerY = rules.zoneY;
    Outcome outcome = Outcome::Rowing;
    int steps = 0;
    // The cap ends the loop if the rules never settle; it lies far above the 702 steps of the
    // longer case.
    while (outcome == Outcome::Rowing && steps < 2000) {
      // Direction 0 is up, for the marker as for the zone. Steering afresh before each step keeps
      // the marker chasing the zone's middle, where even the narrowest zone leaves it (66 - 30) /
      // 2 = 18 to spare on either side.
      if (c.follow) rules.yellowDir = rules.markerY < rules.zoneY ? 0 : 1;
      outcome = rules.Step(0.02f, dice);
      ++steps;
      if (c.follow) ASSERT_TRUE(rules.MarkerInZone()) << "step " << steps;
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(steps, c.steps);
  }
}

// Inside means that the two middles differ by at most half the difference of the heights, here
// (100 - 30) / 2 = 35 with the border included, so 35 passes and 35.5 fails. The last row is the
// pose Begin sets: 40 apart, so an attempt starts with the marker outside.
TEST(BoatRules, TheMarkerIsInsideOnlyWhollyWithinTheZone) {
  BoatRules rules;
  rules.markerHeight = 30;
  rules.zoneHeight = 100;
  struct Case {
    float zoneY, markerY;
    bool inside;
  };
  for (const Case& c : {Case{0, 35, true}, Case{0, -35, true}, Case{0, 35.5f, false}, Case{100, 60, false}, Case{-143, -183, false}}) {
    rules.zoneY = c.zoneY;
    rules.markerY = c.markerY;
    EXPECT_EQ(rules.MarkerInZone(), c.inside) << c.zoneY << " " << c.markerY;
  }
}

// ---------------------------------------------------------------- the game

constexpr int kBoat = 31303;
// The index has to equal kBoat, and the 3736 in finishTask is what the endings below expect in
// their Finish_Tasks line.
const char* const kRow =
    R"([{"index":31303,"skip":1,"reset":1,"start":1,"autoReset":1,"needTask":"3735","finishTask":"3736","finishTip":"","take":"","give":""}])";

class Rowing : public test::PuzzleTestEnv {
 protected:
  GameBoat* open(const std::string& templateName = "GameBoat") {
    openRoom({{kBoat, templateName}}, kRow);
    return enter<GameBoat>(kBoat);
  }
  void start() {
    // The start draws the zone's first time, so the value must be waiting before the tap. A failed
    // ASSERT in this helper returns only from the helper; the calling test goes on.
    dice.queueFloat(4);
    ASSERT_TRUE(gameButtonShown("btnStartMask/btnStart"));
    tapGameButton("btnStartMask/btnStart");
  }
  // Holds the pointer (on the dark panel, away from every button) while the marker is below the
  // zone's middle, and lets go above it, until `done` or the limit.
  bool rowUntil(GameBoat* game, const std::function<bool()>& done, double limit) {
    auto& input = world().system<engine::Input>();
    const engine::Vec2 spot{30, 900};
    // Remembers what was last injected, so a pointer event goes in only when the wish changes and
    // not on every frame.
    bool held = false;
    const double until = now() + limit;
    while (now() < until) {
      const bool want = game->rules.markerY < game->rules.zoneY;
      if (want && !held) input.injectPointerDown(spot);
      if (!want && held) input.injectPointerUp(spot);
      held = want;
      tick();
      if (done()) {
        // The pointer is let go before returning, and one more frame lets the game see the
        // release, so a later tap does not begin with the pointer already down.
        if (held) input.injectPointerUp(spot);
        tick();
        return true;
      }
    }
    return false;
  }
  // Analytics and toast notes come through in their place among the listed events, so one
  // comparison checks the order of sounds, reports and finishing steps together.
  Lines loopLines() {
    return puzzleLines({CustomType::Play_EffectSoundLoop, CustomType::Stop_EffectSoundLoop, CustomType::Active_Start,
                        CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }

  // The order of these two members matters: useDice is given dice, so it must be built after it
  // and destroyed before it.
  test::ScriptedRandom dice;
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(Rowing, WithoutInputTheBoatDriftsAwayAt506SecondsAndTheStartButtonComesBack) {
  GameBoat* game = open();
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(game->inert());
  EXPECT_EQ(game->rules.markerHeight, 30);
  for (int i = 0; i < 10; ++i) dice.queueFloat(4);
  recorder.clear();
  start();
  const double started = now();
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSoundLoop}),
            (Lines{"Play_EffectSoundLoop \"Row_boat\"", "analytics ndo_startminigame Game_Boat"}))
      << "the loop, then the start report at the first step";
  EXPECT_EQ(game->boat->transform().localPosition.y, 638) << "one step in";
  ASSERT_TRUE(runUntil([&] { return !game->gameState; }, 6));
  // 253 steps of 0.02 s: 5.06 s from the first, which ran in the frame of the start
  EXPECT_NEAR(now() - started, 5.06 - 0.02, 1.5 / 60);
  EXPECT_EQ(loopLines(), (Lines{"Play_EffectSoundLoop \"Row_boat\"", "analytics ndo_startminigame Game_Boat",
                                "Stop_EffectSoundLoop \"Row_boat\"", "toast 小船漂远了", "Active_Start"}));
  // 637 plus 253 steps of 1 is 890; the tolerance allows for one step.
  EXPECT_NEAR(game->boat->transform().localPosition.y, 890, 1.01);
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  // positions stay until the next start, which sends no second start report
  runFor(1);
  EXPECT_NEAR(game->boat->transform().localPosition.y, 890, 1.01);
  recorder.clear();
  start();
  EXPECT_EQ(game->boat->transform().localPosition.y, 638) << "from the start again";
  runFor(0.5);
  // A lost attempt does not make the start report due again. Only after a reset is it sent once
  // more, as the reset test shows.
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(Rowing, TheMarkerKeptInTheZoneRowsAshoreThenReportsGrantsAndLeaves) {
  SaveManager::currentData.FinishTask(3735);
  GameBoat* game = open();
  for (int i = 0; i < 20; ++i) dice.queueFloat(4);
  start();
  ASSERT_TRUE(rowUntil(game, [&] { return !game->gameState; }, 20));
  EXPECT_LT(game->boat->transform().localPosition.y, -64);
  const Lines lines = loopLines();
  const Lines ending{"Stop_EffectSoundLoop \"Row_boat\"", "analytics ndo_finishminigame Game_Boat", "Finish_Tasks [3736]",
                     "Finish_MiniGame 31303", "Save_Data true false", "InActive_Near_Scene",
                     "Stop_EffectSoundLoop \"Row_boat\""};  // the last as the panel hides
  // Only the tail is compared, because the loop's start and the start report come earlier in the
  // list. The size check keeps the iterator arithmetic below within the list.
  ASSERT_GE(lines.size(), ending.size());
  EXPECT_EQ(Lines(lines.end() - static_cast<long>(ending.size()), lines.end()), ending) << testing::PrintToString(lines);
  EXPECT_TRUE(recorder.notes("toast").empty());
  // the zone narrowed on the way
  EXPECT_EQ(game->redArea->transform().sizeDelta, (engine::Vec2{27, 66}));
  EXPECT_FALSE(game->gameObject()->activeInHierarchy()) << "left";
}

TEST_F(Rowing, TheSkipStopsTheLoopAndFinishesAsSkippedOnceAndLeaves) {
  SaveManager::currentData.FinishTask(3735);
  GameBoat* game = open();
  for (int i = 0; i < 10; ++i) dice.queueFloat(4);
  start();
  runFor(1);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_FALSE(game->gameState);
  EXPECT_EQ(loopLines(), (Lines{"Stop_EffectSoundLoop \"Row_boat\"", "analytics ndo_finishminigame_skip Game_Boat",
                                "Finish_Tasks [3736]", "Finish_MiniGame 31303", "Save_Data true false",
                                "InActive_Near_Scene", "Stop_EffectSoundLoop \"Row_boat\""}));
  // Called directly, since the panel with its button has been left. A finish that already ran must
  // not grant its tasks a second time.
  game->Skip();
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Rowing, AResetPutsEverythingBackAndTheNextRunReportsAgain) {
  GameBoat* game = open();
  for (int i = 0; i < 10; ++i) dice.queueFloat(4);
  start();
  runFor(1);
  recorder.clear();
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.lines({CustomType::Stop_EffectSoundLoop, CustomType::Active_Start}),
            (Lines{"Stop_EffectSoundLoop \"Row_boat\"", "Active_Start"}))
      << "the start button again for the next attempt";
  EXPECT_FALSE(game->gameState);
  // A reset leaves the zone heading down, unlike Begin, which sets direction 0 for the next
  // attempt.
  EXPECT_NE(game->rules.redDir, 0) << "down";
  EXPECT_EQ(game->redArea->transform().localPosition.y, -143);
  EXPECT_EQ(game->yellowArea->transform().localPosition.y, -183);
  EXPECT_EQ(game->boat->transform().localPosition.y, 637);
  runFor(0.5);
  EXPECT_EQ(game->boat->transform().localPosition.y, 637) << "idle";
  start();
  runFor(0.1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Boat"}));
}

TEST_F(Rowing, HidingThePanelStopsTheRowingLoop) {
  open();
  for (int i = 0; i < 10; ++i) dice.queueFloat(4);
  start();
  runFor(0.5);
  recorder.clear();
  leave();
  EXPECT_EQ(recorder.lines({CustomType::Stop_EffectSoundLoop}), (Lines{"Stop_EffectSoundLoop \"Row_boat\""}));
}

TEST_F(Rowing, APassedReedSwaysOnceToItsSideAndOneOnThePathNever) {
  SaveManager::currentData.FinishTask(3735);
  GameBoat* game = open();
  engine::GameObject* river = game->boat->parent();
  std::vector<engine::GameObject*> reeds;
  // Reeds are told from the boat's other siblings by their Animation component and kept in child
  // order, so the expected clips below depend on that order in the template.
  for (size_t i = 0; i < river->childCount(); ++i)
    if (river->child(i)->getComponent<engine::Animation>()) reeds.push_back(river->child(i));
  ASSERT_EQ(reeds.size(), 4u);
  std::vector<std::string> swayed(reeds.size());
  for (int i = 0; i < 30; ++i) dice.queueFloat(4);
  start();
  ASSERT_TRUE(rowUntil(
      game,
      [&] {
        // The stop condition doubles as a probe: it runs after each frame and keeps the last clip
        // seen, because a sway that has ended no longer shows as playing.
        for (size_t r = 0; r < reeds.size(); ++r)
          if (auto* a = reeds[r]->getComponent<engine::Animation>(); a && a->isPlaying()) swayed[r] = a->playingClip();
        return !game->gameState;
      },
      20));
  EXPECT_EQ(swayed, (std::vector<std::string>{"swayL", "swayR", "swayL", ""})) << "left, right, left, the one at x 0 not";
  // Gives the last sway time to end. A reed that has swayed loses its Animation component, so
  // there is nothing left to play again, while the reed on the path keeps its own.
  runFor(1.1);
  for (size_t r = 0; r < 3; ++r) EXPECT_EQ(reeds[r]->getComponent<engine::Animation>(), nullptr) << "sways only once";
  EXPECT_NE(reeds[3]->getComponent<engine::Animation>(), nullptr);
}

TEST_F(Rowing, ABrokenTemplateIsNamedAndTheGameIgnoresInput) {
  // Each variant breaks one thing in a renamed copy of the sample, and the new name is the one the
  // messages carry. The indices follow the sample's layout: component 1 holds the game's fields,
  // child 3 is the river, its last child the boat, and the boat's component 3 holds the clip
  // names. Reordering the sample means changing them here.
  nlohmann::json noZone = sampleTemplate("GameBoat", "NoZone");
  noZone["components"][1]["fields"].erase("redArea");
  addTemplate("NoZone", noZone.dump());
  nlohmann::json noSway = sampleTemplate("GameBoat", "NoSway");
  nlohmann::json& boatNode = noSway["children"][3]["children"].back();
  boatNode["components"].erase(3);
  addTemplate("NoSway", noSway.dump());
  nlohmann::json noClip = sampleTemplate("GameBoat", "NoClip");
  noClip["children"][3]["children"].back()["components"][3]["fields"].erase("clipL");
  addTemplate("NoClip", noClip.dump());
  installTemplates();
  openRoom({{kBoat, "NoZone"}, {31308, "NoSway"}, {31309, "NoClip"}},
           R"([{"index":31303,"skip":1,"start":1,"needTask":"","finishTask":"3736"},
               {"index":31308,"skip":1,"start":1,"needTask":"","finishTask":"3736"},
               {"index":31309,"skip":1,"start":1,"needTask":"","finishTask":"3736"}])");
  expectBrokenTemplates({{kBoat, "NoZone template, redArea: no object", "gauge"},
                         {31308, "NoSway template, boat (NoSway/river/boat): no boat component", "gauge"},
                         {31309, "NoClip template, boat: clipL has no name", "gauge"}},
                        1);
  enter<GameBoat>(31309);
  recorder.clear();
  // The start event is raised directly, without the button. The 6 s that follow are longer than
  // the 5.06 s a boat needs to drift away, so a game that had started would have shown its toast
  // by then.
  EventCenter::Emit(CustomType::Start_MiniGame);
  runFor(6);
  EXPECT_TRUE(recorder.lines({CustomType::Play_EffectSoundLoop, CustomType::Active_Start}).empty());
  EXPECT_TRUE(recorder.notes("toast").empty());
}

}  // namespace
