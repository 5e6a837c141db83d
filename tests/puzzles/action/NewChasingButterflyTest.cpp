// The butterfly route: its rules as tables (which flowers glow from where, what a tap does, the one
// way in), then the board from its sample template, played through the pointer and the game view's
// start button: the flights and their mask, the win, the wiggle, the reset, the skip, the board shown
// again and a broken template.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/action/NewChasingButterfly.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Rules = ButterflyRouteRules;
using Tap = Rules::Tap;

// The vectors hold the full glow set of a flower, and the inner loop asks about every flower up to
// kFlowerCount, so a glow too many fails as well as one missing. From 7, flowers 1 and 7 must glow
// and 2 to 6 must stay dark.
TEST(ButterflyRouteRules, EachFlowerLightsItselfAndTheFlowersItLeadsTo) {
  const std::map<int, std::vector<int>> lit{{1, {1, 2, 3}}, {2, {2, 3, 7}}, {3, {3, 5}}, {4, {4}},
                                            {5, {1, 2, 5, 6}}, {6, {4, 6}}, {7, {1, 7}}};
  for (const auto& [current, flowers] : lit)
    for (int f = 1; f <= kFlowerCount; ++f)
      EXPECT_EQ(Rules::Glows(current, f), std::count(flowers.begin(), flowers.end(), f) == 1) << current << " -> " << f;
}

TEST(ButterflyRouteRules, TheShortestWayToTheRedFlowerIsSevenOneThreeFiveSixFour) {
  // breadth first over the flights
  std::map<int, int> from{{Rules::kStart, 0}};
  std::deque<int> open{Rules::kStart};
  // The search takes the flower that has waited longest, so flowers are reached in order of
  // distance from the start. The map serves both as the visited set and as the way back.
  while (!open.empty()) {
    const int at = open.front();
    open.pop_front();
    // Flowers count from 1 and the list from 0, so flower 7 reads entry 6.
    for (int next : Rules::targetList[static_cast<size_t>(at - 1)])
      if (!from.count(next)) {
        // The first arrival sets the predecessor and later ones are skipped. This keeps the way
        // shortest and ends the search although the flights form loops, such as 7, 1, 2 and back
        // to 7.
        from[next] = at;
        open.push_back(next);
      }
  }
  std::vector<int> way;
  // Walks from the goal back to the start, whose predecessor 0 is no flower number and so ends the
  // loop. Inserting at the front turns the way round to start first. Were the goal not reached,
  // at() would throw instead of giving a partial way.
  for (int f = Rules::kGoal; f != 0; f = from.at(f)) way.insert(way.begin(), f);
  EXPECT_EQ(way, (std::vector<int>{7, 1, 3, 5, 6, 4}));
}

TEST(ButterflyRouteRules, ATapFliesToAGlowingFlowerAndWigglesADarkOneButTheRedFlower) {
  struct Case {
    bool started, flying;
    int current, flower;
    bool glowing;
    Tap tap;
  };
  // The glow alone doesn't decide. Flower 7 glows under the butterfly but a tap on it is ignored,
  // and a dark flower wiggles even during a flight, when a glowing one is refused. The red flower
  // 4 is ignored while dark and flown to once it glows, from 6.
  const Case cases[] = {
      {false, false, 7, 1, true, Tap::Ignored}, {true, false, 7, 1, true, Tap::Fly},
      {true, true, 7, 1, true, Tap::Ignored},   {true, false, 7, 7, true, Tap::Ignored},
      {true, false, 7, 2, false, Tap::Wiggle},  {true, true, 7, 2, false, Tap::Wiggle},
      {true, false, 7, 4, false, Tap::Ignored}, {true, false, 6, 4, true, Tap::Fly},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Rules::OnTap(c.started, c.flying, c.current, c.flower, c.glowing), c.tap) << c.current << " -> " << c.flower;
}

constexpr int kRoute = 31505;
// The needTask 3759 is what the skip button asks for, and finishTask 3758 is what the win grants.
// The tests below check both numbers.
const char* const kRow =
    R"([{"index":31505,"skip":1,"reset":1,"start":1,"autoReset":1,"needTask":"3759","finishTask":"3758","finishTip":"","take":"","give":""}])";

class Route : public test::PuzzleTestEnv {
 protected:
  NewChasingButterfly* open(const std::string& templateName = "NewChasingButterfly") {
    openRoom({{kRoute, templateName}}, kRow);
    return enter<NewChasingButterfly>(kRoute);
  }
  engine::GameObject* flower(NewChasingButterfly* route, int n) { return route->flowers.at(static_cast<size_t>(n - 1)).get(); }
  // Taps the flowers in turn, each once the flight mask of the one before has gone.
  void fly(NewChasingButterfly* route, const std::vector<int>& flowers) {
    // A tap on a glowing flower during a flight is ignored, so without the full wait the next step
    // of the way would be lost. The extra 0.05 s lets the frame that lifts the mask pass.
    for (int n : flowers) {
      tapOn(*flower(route, n));
      runFor(NewChasingButterfly::kFlightMask + 0.05);
    }
  }
  static float tilt(engine::GameObject* o) {
    // An angle read as 358 comes back as -2, so a small lean to either side can be compared with a
    // signed number.
    const float z = o->transform().localRotation.eulerZ();
    return z > 180 ? z - 360 : z;
  }
  std::string glowing(NewChasingButterfly* route) {
    std::string out;
    for (const FlowerItem& f : route->flowerItems)
      if (f.isClick) out += std::to_string(f.location);
    return out;
  }
};

TEST_F(Route, FromTheStartAlongTheWayInTheButterflyReachesTheRedFlowerAndTheBoardFinishesAndLeaves) {
  NewChasingButterfly* route = open();
  ASSERT_NE(route, nullptr);
  // The glow is set up before the start button is pressed; it is the started flag that holds back
  // the taps.
  EXPECT_EQ(glowing(route), "17");
  EXPECT_EQ(route->butterFly->gameObject()->parent(), flower(route, 7));
  ASSERT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  tapGameButton("btnStartMask/btnStart");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Butterfly"}));
  recorder.clear();
  tapOn(*flower(route, 1));
  EXPECT_TRUE(route->bFly);
  // The two waits close in on the landing: at 2.45 s there is no sound yet, and by 2.55 s the
  // sound has played and the butterfly hangs under its new flower.
  runFor(2.45);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  runFor(0.1);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Minigame-Flower\""}));
  EXPECT_EQ(route->butterFly->gameObject()->parent(), flower(route, 1));
  // By 2.85 s the flight flag is down and the new glow is set, though the input mask stays up
  // until 4 s. The wait below subtracts these 2.85 s to end just past the mask.
  runFor(0.3);
  EXPECT_FALSE(route->bFly);
  EXPECT_EQ(glowing(route), "123");
  EXPECT_NEAR(tilt(flower(route, 1)), 2, 0.01) << "the landing flower tilts and is squashed";
  EXPECT_NEAR(flower(route, 1)->transform().localScale.y, 0.97, 1e-3);
  runFor(NewChasingButterfly::kFlightMask - 2.85 + 0.05);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask, CustomType::Play_EffectSound}),
            (Lines{"ShowAnimationMask true", "Play_EffectSound \"Minigame-Flower\"", "ShowAnimationMask false"}))
      << "a flight masks input for 4 s";
  fly(route, {3});
  EXPECT_NEAR(tilt(flower(route, 1)), 0, 0.01) << "the flower left behind stands upright again";
  EXPECT_NEAR(flower(route, 1)->transform().localScale.y, 1, 1e-3);
  fly(route, {5, 6});
  recorder.clear();
  tapOn(*flower(route, 4));
  // The finish comes between 2.75 and 2.85 s after the tap, a little behind the landing. The
  // recorder was cleared before the tap, so the lines below belong to this last flight.
  runFor(2.75);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.1);
  EXPECT_EQ(route->redFlowerAni->currentState(), "down");
  // The two leaving events are asked for but not expected, which shows that the board hasn't begun
  // to leave at this point. They follow within the next second.
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                         CustomType::Save_Data, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}),
            (Lines{"Play_EffectSound \"Minigame-Flower\"", "Play_EffectSound \"Butterfly_light\"", "Finish_Tasks [3758]",
                   "Finish_MiniGame 31505", "Save_Data true false", "analytics ndo_finishminigame Game_Butterfly"}))
      << "the grants, then the report; no clue needed";
  EXPECT_TRUE(recorder.logged("游戏成功！！！"));
  runFor(1.0);
  EXPECT_EQ(recorder.lines({CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}),
            (Lines{"analytics ndo_finishminigame Game_Butterfly", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(route->gameObject()->activeInHierarchy());
}

TEST_F(Route, TapsBeforeTheStartDoNothingADarkFlowerWigglesAndTheRedOneNeverDoes) {
  NewChasingButterfly* route = open();
  tapOn(*flower(route, 1));
  runFor(0.2);
  EXPECT_FALSE(route->bFly) << "not started";
  EXPECT_EQ(route->curPosIndex, 7);
  tapGameButton("btnStartMask/btnStart");
  tapOn(*flower(route, 7));  // where it sits
  tapOn(*flower(route, 4));  // dark, the red flower
  runFor(0.7);
  EXPECT_FALSE(route->bFly);
  EXPECT_NEAR(tilt(flower(route, 4)), 0, 0.01);
  tapOn(*flower(route, 2));  // dark
  float most = 0;
  // The lean is sampled frame by frame because the flower swings to +2 and then settles at -2; a
  // single look at the end would miss the first swing.
  for (int i = 0; i < 45; ++i) {
    tick();
    most = std::max(most, tilt(flower(route, 2)));
  }
  EXPECT_NEAR(most, 2, 0.05) << "first its own way";
  EXPECT_NEAR(tilt(flower(route, 2)), -2, 0.01) << "then the other, where it stays";
  EXPECT_FALSE(route->bFly);
  // The recorder isn't cleared in this test, so this covers the ignored taps and the wiggle alike:
  // without a flight there is no input mask.
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
}

TEST_F(Route, TheResetFliesBackToTheStartFlowerAndTheSkipStraightToTheRedOneAsSkipped) {
  NewChasingButterfly* route = open();
  tapGameButton("btnStartMask/btnStart");
  fly(route, {1, 3});
  recorder.clear();
  tapGameButton("btnReset");
  // The reset uses an ordinary flight, with its flag and mask, so the position is checked only
  // after the flight time has passed.
  EXPECT_TRUE(route->bFly);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // during the flight: refused
  runFor(NewChasingButterfly::kFlightMask + 0.05);
  EXPECT_EQ(route->curPosIndex, 7);
  EXPECT_EQ(route->butterFly->gameObject()->parent(), flower(route, 7));
  EXPECT_EQ(glowing(route), "17");
  EXPECT_TRUE(recorder.analytics().empty()) << "no new start";
  fly(route, {1});
  EXPECT_EQ(route->curPosIndex, 1) << "play goes on";

  SaveManager::currentData.FinishTask(3759);  // the skip button asks the row's clue
  tapGameButton("btnSkip");
  runFor(2.85);
  EXPECT_EQ(route->curPosIndex, 4);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Butterfly", "ndo_finishminigame_skip Game_Butterfly"}))
      << "the reset cleared both flags, so the finish report sends the start first";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  // Three seconds outlast the 2.85 s in which a flight reaches its finish, so a second win would
  // have shown up in the counts.
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u) << "once won, no reset and no second skip";
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
}

TEST_F(Route, ShownAgainOffTheStartFlowerTheButterflyIsBackOnItAtOnceNotStarted) {
  NewChasingButterfly* route = open();
  const engine::Vec3 start = route->butterFly->gameObject()->worldPosition();
  tapGameButton("btnStartMask/btnStart");
  fly(route, {1, 2});
  leave();
  enter<NewChasingButterfly>(kRoute);
  EXPECT_EQ(route->curPosIndex, 7);
  EXPECT_FALSE(route->isStartGame);
  EXPECT_EQ(glowing(route), "17");
  EXPECT_EQ(route->butterFly->gameObject()->parent(), flower(route, 7));
  // The parent alone wouldn't prove the place, since a flight broken off could leave an offset
  // under the right flower. The world position is compared as well.
  const engine::Vec3 now = route->butterFly->gameObject()->worldPosition();
  EXPECT_NEAR(now.x, start.x, 1e-3);
  EXPECT_NEAR(now.y, start.y, 1e-3);
  tapOn(*flower(route, 1));
  EXPECT_FALSE(route->bFly) << "the start button again first";
}

TEST_F(Route, ABrokenTemplateIsNamedAndTheBoardIgnoresEveryTap) {
  std::string flowers, children;
  for (int i = 0; i < 7; ++i) {
    // The refs start without a comma because they open their array. The child objects below each
    // start with one because they follow two others.
    flowers += std::string(i ? "," : "") + R"({"ref":"f)" + std::to_string(i) + "\"}";
    children += R"(,{"name":"f)" + std::to_string(i) + R"(","components":[{"type":"Image"},{"type":"Button"}],
      "children":[{"name":"petal"}]})";
  }
  // The butterfly and both animators share one object, which has the components they need, so the
  // wiring resolves and the fault left is the glow. All seven flowers have just one child, and the
  // log names the first of them.
  addTemplate("BrokenRoute", R"({"name":"BrokenRoute","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"NewChasingButterfly","fields":{"butterFly":{"ref":"b","component":"Button"},
      "butterflyAni":{"ref":"b","component":"Animator"},"redFlowerAni":{"ref":"b","component":"Animator"},
      "lightTrans":{"ref":"l"},"flowers":[)" + flowers + R"(]}}],
    "children":[{"name":"b","components":[{"type":"Image"},{"type":"Button"},{"type":"Animator"}]},
      {"name":"l","components":[{"type":"CanvasGroup"},{"type":"NewTranSparency"}]})" + children + "]}");
  installTemplates();
  NewChasingButterfly* route = open("BrokenRoute");
  ASSERT_NE(route, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenRoute template, flowers[0]: no glow at child 1; the puzzle ignores input"));
  // The start is pressed first, so that the taps that follow aren't ignored merely because the
  // game hasn't started.
  tapGameButton("btnStartMask/btnStart");
  expectIgnoresInput(*route->gameObject()->find("f0"), 3);
}

}  // namespace
