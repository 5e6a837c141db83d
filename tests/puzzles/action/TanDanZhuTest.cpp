// The marble game: the motion rules as tables (wall turns, speeds passed on, the strike speed, the
// power bar, the length of a shot) and the board's rules, then the game from its sample template,
// opened as the story opens it, shot through the pointer with the kinematic marbles' contacts
// reported by the real physics: the strike and the launch, the cancel zone, passing speed on, the
// targets and cups, the lives and the hazards, the win, the skip, reopening, and a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "puzzles/action/DanZhuBullet.h"
#include "puzzles/action/HoodleShoot.h"
#include "puzzles/action/TanDanZhu.h"
#include "puzzles/common/WorldUnits.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;

// The table holds two laws: upWall and downWall negate the heading, while leftWall and rightWall
// give 180 minus it. For leftWall at 240 that is -60, which the table writes as 300.
TEST(MarbleMotion, AWallMirrorsTheHeadingOfAMarbleThatMeetsIt) {
  struct Case {
    const char* wall;
    float heading, after;  // degrees, counter-clockwise from world right
  };
  const Case cases[] = {
      {"upWall", 30, -30},     {"upWall", 150, -150},   {"upWall", 90, -90},
      {"downWall", -30, 30},   {"downWall", -150, 150}, {"leftWall", 120, 60},
      {"leftWall", 240, 300},  {"rightWall", 60, 120},  {"rightWall", -60, 240},
      {"middleWall", 30, 30},  // a wall of another name turns nothing
  };
  for (const Case& c : cases) {
    // WallTurn answers a turn to add to the heading, not the new heading. The remainder compares
    // modulo 360, so -120 passes for the 240 expected of rightWall at -60.
    const float turned = c.heading + MarbleMotion::WallTurn(c.wall, c.heading);
    EXPECT_NEAR(std::remainder(turned - c.after, 360.0f), 0, 1e-3) << c.wall << " " << c.heading;
  }
}

TEST(MarbleMotion, SpeedsPassedOnStrikeSpeedsAndTheLengthOfAShot) {
  struct Struck {
    float own, striker, after;
  };
  // A marble at rest takes 0.7 of the striker's speed, so 40 gives 28. A speed a little below zero
  // counts as rest, so -0.4 struck at 10 gives 7, while a marble still moving at 12 keeps its 12.
  for (const Struck& c : {Struck{0, 40, 28}, Struck{-0.4f, 10, 7}, Struck{12, 40, 12}})
    EXPECT_FLOAT_EQ(MarbleMotion::StruckSpeed(c.own, c.striker), c.after) << c.own << " " << c.striker;
  struct Strike {
    float power;
    int speed;
  };
  // Both thresholds belong to the faster side: 0.3 already gives 2 and 0.6 already gives 3. A
  // power of 1.05, past the top of the bar, still gives 3.
  for (const Strike& c : {Strike{0, 1}, Strike{0.29f, 1}, Strike{0.3f, 2}, Strike{0.59f, 2}, Strike{0.6f, 3}, Strike{1.05f, 3}})
    EXPECT_EQ(MarbleMotion::StrikeSpeed(c.power), c.speed) << c.power;
  // A full-power shot: 167 steps of 0.02 s, about 92 of the rules' world units.
  float speed = MarbleMotion::kShotSpeed, run = 0;
  int steps = 0;
  // The distance is added before the decay, so the first step runs at the full shot speed and the
  // last at whatever is still above zero. Decaying first would shorten the run. The ratio of
  // kShotSpeed to kShotDecay fixes the number of steps.
  for (; speed > 0; ++steps, speed -= MarbleMotion::kShotDecay) run += MarbleMotion::StepDistance(0.02f, speed, 1);
  EXPECT_EQ(steps, 167);
  EXPECT_NEAR(run, 92.3, 0.1);
  // RuleWorld turns the rules' units into canvas units at 24 to one: 92.3 times 24 is about 2215.
  EXPECT_NEAR(RuleWorld(run), 2215, 3) << "canvas units";
}

TEST(PowerBar, ThePowerSwingsUpToOneAndBackDownToZero) {
  float power = 0;
  bool rising = true;
  std::vector<std::pair<float, bool>> seen;
  // The power moves by one per second and the direction flips in the same step that reaches an
  // end. From 0.75, a step of 0.8 falls to -0.05 and is kept there unclamped, now rising, so the
  // next 0.3 gives 0.25 and not 0.3.
  for (float dt : {0.5f, 0.5f, 0.25f, 0.8f, 0.3f, 0.1f}) {
    PowerBar::Step(power, rising, dt);
    seen.emplace_back(power, rising);
  }
  const std::vector<std::pair<float, bool>> expected{{0.5f, true},  {1.0f, false}, {0.75f, false},
                                                     {-0.05f, true}, {0.25f, true}, {0.35f, true}};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i].first, expected[i].first, 1e-5) << i;
    EXPECT_EQ(seen[i].second, expected[i].second) << i;
  }
}

TEST(TanDanZhuRules, EachTargetFillsOnceAndTheLivesRunOut) {
  TanDanZhuRules rules;
  // The size of isCollision is the number of targets, so with three of them both 3 and -1 are out
  // of range and are refused without a change.
  rules.isCollision.assign(3, false);
  EXPECT_TRUE(rules.ChangGameItem(1));
  EXPECT_FALSE(rules.ChangGameItem(1)) << "a target holding a marble takes nothing more";
  EXPECT_FALSE(rules.ChangGameItem(3));
  EXPECT_FALSE(rules.ChangGameItem(-1));
  EXPECT_FALSE(rules.AllFilled());
  EXPECT_TRUE(rules.ChangGameItem(0));
  EXPECT_TRUE(rules.ChangGameItem(2));
  EXPECT_TRUE(rules.AllFilled());
  // RemNum takes one life and answers whether none is left: 3 goes to 2 and then 1 with false, and
  // to 0 with true. It does not stop at zero, which is why the fourth call leaves -1.
  EXPECT_FALSE(rules.RemNum());
  EXPECT_FALSE(rules.RemNum());
  EXPECT_TRUE(rules.RemNum());
  EXPECT_TRUE(rules.RemNum()) << "a life lost while the reset is pending";
  EXPECT_EQ(rules.num, -1);
  // One Reset restores both halves of the state, the three lives and the empty targets.
  rules.Reset();
  EXPECT_EQ(rules.num, 3);
  EXPECT_FALSE(rules.AllFilled());
}

// ---------------------------------------------------------------- the game

constexpr int kMarbles = 31203;
// Two ids of this row matter to the tests below: 3723 is finished by hand before the skip button
// is tapped, and 3724 is the task a win reports and stores in the save.
const char* const kRow =
    R"([{"index":31203,"skip":1,"reset":1,"autoReset":1,"needTask":"3723","finishTask":"3724","finishTip":"","take":"","give":""}])";

// The fixture drives the game through the pointer and reads its parts directly. The arrow and cue
// pointers belong to the opened game and are filled in by open(), so a test that enters a game
// another way must set both before it calls aimAndRelease or shoot.
class Marbles : public test::PuzzleTestEnv {
 protected:
  TanDanZhu* open(const std::string& templateName = "TanDanZhu") {
    openRoom({{kMarbles, templateName}}, kRow);
    TanDanZhu* game = enter<TanDanZhu>(kMarbles);
    // Without a game the two pointers stay null, and the null result is left for the test to
    // assert on.
    if (game) {
      arrow = game->shoot.get();
      cue = game->gameObject()->find(DanZhuBullet::kCueName);
    }
    return game;
  }
  engine::Input& input() { return world().system<engine::Input>(); }
  engine::GameObject* part(TanDanZhu* game, const std::string& path) { return game->gameObject()->find(path); }
  // Presses the arrow's button, drags the finger to the side opposite `heading` (degrees), holds and
  // lets go there (or at `release` when given). Stops right after the release.
  void aimAndRelease(TanDanZhu* game, float heading, float hold, std::optional<engine::Vec2> release = std::nullopt) {
    input().injectPointerDown(screenCentre(*part(game, "arrowContrnt/arrowbutt")));
    tick();
    runFor(0.15);  // past the button's interval: the power bar runs
    const engine::Vec2 from = screenCentre(*cue);
    const float a = heading / 57.29578f;
    // The finger goes 200 units from the cue marble, opposite to the heading. For 90 degrees the
    // cosine is 0 and the sine 1, so it lands 200 straight below and the arrow points up.
    const engine::Vec2 finger{from.x - std::cos(a) * 200, from.y - std::sin(a) * 200};
    input().injectPointerMove(finger);
    tick();
    runFor(hold);
    // When a release point is given, the finger has already aimed from the first position and now
    // travels on, so the shot has a heading before it is let go. The tick after the move lets the
    // game see the new position before the finger lifts.
    input().injectPointerMove(release.value_or(finger));
    tick();
    input().injectPointerUp(release.value_or(finger));
    tick();
  }
  // A whole shot: aimed, released, and played out until the arrow shows again.
  void shoot(TanDanZhu* game, float heading, float hold) {
    aimAndRelease(game, heading, hold);
    // Four seconds suit shots that meet a marble and so end early. An unhindered shot rolls for
    // 167 steps of 0.02 s, or 3.34 s, and the arrow needs another second to return, so such a test
    // must wait longer.
    runFor(4);
  }
  // A marble travels along its up vector, so that vector's angle is its heading. The result lies
  // between -180 and 180, so a check close to 180 could see either sign.
  static float heading(const engine::GameObject& o) {
    const engine::Vec3 up = o.up();
    return std::atan2(up.y, up.x) * 57.29578f;
  }
  DanZhuBullet* marble(TanDanZhu* game, size_t i) { return game->buletList[i]->getComponent<DanZhuBullet>(); }
  float cupAlpha(TanDanZhu* game, const std::string& path) {
    return part(game, path)->getComponent<engine::CanvasGroup>()->alpha;
  }

  HoodleShoot* arrow = nullptr;
  engine::GameObject* cue = nullptr;
};

TEST_F(Marbles, AShotStrikesAtItsPowersSpeedLaunchesUnderTheMaskAndTheArrowReturnsASecondAfterTheStop) {
  TanDanZhu* game = open();
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(game->inert());
  EXPECT_FALSE(part(game, "arrowContrnt/arrowbutt/arrowbuttBg")->activeSelf()) << "the stick is hidden at first";
  recorder.clear();
  aimAndRelease(game, 150, 0.1f);  // up-left, past every marble and hole
  // The bar is already running before the hold starts, so a hold of 0.1 s ends near 0.15. The
  // other holds in these tests gain about the same 0.05.
  EXPECT_NEAR(arrow->power, 0.15f, 0.03f);
  EXPECT_EQ(game->shoot->qiuGan->speed, 1) << "below 0.3";
  EXPECT_NEAR(heading(*game->shoot->gameObject()), 150, 1) << "the arrow points away from the finger";
  EXPECT_TRUE(part(game, "arrowContrnt/sliderContentNew/Slider")->activeSelf());
  // The release starts the strike first; isShoot turns true at the launch that follows, so the
  // speed and the mask can be checked from here on.
  ASSERT_TRUE(runUntil([&] { return arrow->isShoot; }, 2));
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask}),
            (Lines{"Play_EffectSound \"Minigame-chopstick\"", "ShowAnimationMask true"}));
  EXPECT_FALSE(part(game, "arrowContrnt/arrowbutt/arrowbuttBg")->activeSelf());
  EXPECT_FLOAT_EQ(arrow->group()->alpha, 0);
  EXPECT_NEAR(heading(*cue), 150, 1) << "the cue marble takes the arrow's angle";
  int steps = 0;
  float last = arrow->m_bulletSpeed;
  while (arrow->isShoot && steps < 400) {
    tick();
    // A frame of a 60th of a second is shorter than a physics step of 0.02 s, so some frames decay
    // nothing. Counting changes of the speed counts physics steps, and the result must equal the
    // 167 of the rules' own table.
    if (arrow->m_bulletSpeed != last) {
      ++steps;
      last = arrow->m_bulletSpeed;
    }
  }
  EXPECT_EQ(steps, 167);
  const double stopped = now();
  // Clearing here makes the next ShowAnimationMask the one that ends the shot, not the one raised
  // at the launch.
  recorder.clear();
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::ShowAnimationMask) > 0; }, 2));
  EXPECT_NEAR(now() - stopped, 1.0, 2.0 / 60);
  EXPECT_FLOAT_EQ(arrow->group()->alpha, 1);
  EXPECT_EQ(arrow->gameObject()->worldPosition(), cue->worldPosition()) << "the arrow on the marble where it stopped";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty()) << "a shot alone reports no start";
}

TEST_F(Marbles, TheStrikeSpeedFollowsThePowerAtTheRelease) {
  TanDanZhu* game = open();
  struct Case {
    float hold;
    int speed;
  };
  // The first hold brings the power to about 0.35, which is speed 2. The second adds about 0.45 to
  // that and reaches 0.8, speed 3; from an empty bar it would give only 2. The order of the cases
  // therefore matters.
  for (const Case& c : {Case{0.3f, 2}, Case{0.4f, 3}}) {  // the power carries on from the last shot
    aimAndRelease(game, 200, c.hold);
    EXPECT_EQ(game->shoot->qiuGan->speed, c.speed) << arrow->power;
    // This is longer than shoot() waits, because a shot that meets nothing needs 3.34 s of rolling
    // plus the second before the arrow is back.
    runFor(6);
  }
}

TEST_F(Marbles, AReleaseInTheCancelZonePlaysTheStrikeAndItsSoundOnly) {
  TanDanZhu* game = open();
  const engine::Vec3 start = cue->worldPosition();
  recorder.clear();
  // The finger aims upward first and is then carried to the zone, so it is the place of the
  // release that cancels, not the aim.
  aimAndRelease(game, 90, 0.2f, screenCentre(*part(game, "arrowContrnt/cancel")));
  EXPECT_TRUE(arrow->isCancel);
  runFor(1);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask}),
            (Lines{"Play_EffectSound \"Minigame-chopstick\""}));
  // The strike has had a full second to finish, so a launch that was merely late would show here.
  EXPECT_FALSE(arrow->isShoot);
  EXPECT_EQ(cue->worldPosition(), start);
  EXPECT_FLOAT_EQ(arrow->group()->alpha, 1);
}

TEST_F(Marbles, TheStruckMarbleTakesSevenTenthsOfTheCuesSpeedTheCueRollsOnAtFiveAndAFillStopsIt) {
  TanDanZhu* game = open();
  DanZhuBullet* ball1 = marble(game, 1);
  aimAndRelease(game, 90, 0.5f);  // straight up at the middle marble
  float before = arrow->m_bulletSpeed;
  // The condition stores the cue's speed on each frame before the contact. Once the contact has
  // happened that speed is already replaced by 5, so the value at the impact has to be worked out
  // from the last one stored.
  ASSERT_TRUE(runUntil([&] {
    if (ball1->isMove) return true;
    before = arrow->m_bulletSpeed;
    return false;
  }, 3));
  // One physics step at most per frame: the cue's speed at the contact is one decay below `before`.
  EXPECT_NEAR(ball1->m_bulletSpeed, MarbleMotion::kPassedOn * (before - MarbleMotion::kShotDecay), 1e-3)
      << "the struck marble's side ran first and read the cue marble's speed";
  EXPECT_NEAR(heading(*ball1->gameObject()), 90, 2) << "away from the cue marble";
  EXPECT_FLOAT_EQ(arrow->m_bulletSpeed, MarbleMotion::kCueAfterHit);
  EXPECT_TRUE(arrow->isShoot);
  // The contact turns both marbles: the struck one leaves at 90 and the cue at -90, still within
  // the same shot.
  EXPECT_NEAR(heading(*cue), -90, 2) << "the cue marble rolls back";
  // A marble that is moving keeps its speed when struck.
  const float moving = ball1->m_bulletSpeed;
  // From rest a striker at 40 would pass on 28; a marble already under way ignores it.
  ball1->SetMoveData(40);
  EXPECT_FLOAT_EQ(ball1->m_bulletSpeed, moving);

  ASSERT_TRUE(runUntil([&] { return !ball1->gameObject()->activeSelf(); }, 3)) << "into target 1";
  // The object marble fills the target, yet it is the cue's speed that drops, so one fill brings
  // the whole shot to an early end.
  EXPECT_FLOAT_EQ(arrow->m_bulletSpeed, MarbleMotion::kAfterFill);
  int steps = 0;
  while (arrow->isShoot && steps < 60) {
    tick();
    ++steps;
  }
  // Four physics steps take 0.08 s, which is just under five frames; six leaves room for how the
  // steps fall between frames.
  EXPECT_LE(steps, 6) << "about four physics steps";
}

TEST_F(Marbles, AFilledTargetFillsItsCupReportsTheStartAndTakesNothingMore) {
  TanDanZhu* game = open();
  recorder.clear();
  shoot(game, 90, 0.5f);
  // The two marble sounds are the two sides of one contact. The start of the game is reported
  // here, after the first fill, and not at the shot, and the mask goes up again while the cup
  // changes.
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask, CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Minigame-chopstick\"", "ShowAnimationMask true",
                   "Play_EffectSound \"Minigame-Marbles\"", "Play_EffectSound \"Minigame-Marbles\"",
                   "ShowAnimationMask true", "Play_EffectSound \"Change_cup\"", "analytics ndo_startminigame Game_TanDanZhu",
                   "ShowAnimationMask false", "ShowAnimationMask false"}));
  EXPECT_FALSE(game->buletList[1]->activeSelf());
  EXPECT_FLOAT_EQ(game->buletList[1]->getComponent<engine::CanvasGroup>()->alpha, 0);
  // A filled marble is inactive, transparent and closed to raycasts, three states that a reset has
  // to undo together.
  EXPECT_FALSE(game->buletList[1]->getComponent<engine::CanvasGroup>()->blocksRaycasts);
  EXPECT_NEAR(cupAlpha(game, "beiZi/filled/cup1"), 1, 0.05);
  EXPECT_NEAR(cupAlpha(game, "beiZi/empty/cup1"), 0, 0.05);
  EXPECT_NEAR(cupAlpha(game, "beiDi/base1"), 0, 0.05);
  EXPECT_TRUE(part(game, "beiZi/filled/cup1/marble")->activeSelf());
  EXPECT_EQ(part(game, "gameContent/1")->getComponent<engine::Image>()->color, TanDanZhu::kFilledTint);
  // A further marble is refused through the game's own method too, so the cup cannot change twice.
  EXPECT_FALSE(game->ChangGameItem(1));
}

TEST_F(Marbles, WhileTheTargetsDoNotAcceptAMarblePassesOver) {
  TanDanZhu* game = open();
  // This flag alone stops the fill: the shot is the same one that fills target 1 in the test
  // before.
  game->isChangeColor = false;
  shoot(game, 90, 0.5f);
  EXPECT_TRUE(game->buletList[1]->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 3u) << "the strike and the two sides of the marbles' meeting";
  EXPECT_FALSE(game->rules.isCollision[1]);
}

TEST_F(Marbles, ThreeAimedShotsFillTheTargetsAndFinishThenPressesDoNothing) {
  TanDanZhu* game = open();
  // The cue stays where a shot leaves it, so each heading is aimed from the resting place of the
  // shot before. Changing one shot moves the start of the later ones.
  shoot(game, 90, 0.5f);
  shoot(game, 166, 0.05f);
  recorder.clear();
  shoot(game, 0, 0.05f);
  EXPECT_TRUE(game->isWin);
  const Lines finish = recorder.lines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Play_EffectSound,
                                       CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  // The tail drops the sounds of the shot itself. Should the task line be absent, find gives the
  // end and the tail is empty, so the comparison fails cleanly.
  const Lines tail(std::find(finish.begin(), finish.end(), "Finish_Tasks [3724]"), finish.end());
  EXPECT_EQ(tail, (Lines{"Finish_Tasks [3724]", "Finish_MiniGame 31203", "Play_EffectSound \"Applause\"",
                         "analytics ndo_finishminigame Game_TanDanZhu", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_TRUE(recorder.logged("游戏成功！！！"));
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(3724));
  // The panel has closed; a press on the arrow now does nothing.
  arrow->Charge();
  arrow->Release();
  EXPECT_FALSE(arrow->isSlider);
  EXPECT_FALSE(part(game, "arrowContrnt/arrowbutt/arrowbuttBg")->activeSelf());
}

TEST_F(Marbles, TheCueMarbleInAHazardCostsALifeAndTheThirdResetsTheBoardASecondLater) {
  TanDanZhu* game = open();
  shoot(game, 90, 0.5f);  // a target filled first: the reset empties it again
  // This is the start position the arrow keeps for the cue marble. It is not where the cue stands
  // now, as the first shot has already moved it.
  const engine::Vec3 start = game->shoot->bulletPosition;
  const std::string lives = "num";
  const engine::Vec3 hazard = part(game, "hazardLeft")->worldPosition();
  for (int life = 2; life >= 1; --life) {
    const engine::Vec3 from = cue->worldPosition();
    // The heading is worked out again for each life, because the first shot starts from where the
    // cue came to rest and the second from its start position.
    aimAndRelease(game, std::atan2(hazard.y - from.y, hazard.x - from.x) * 57.29578f, 0.05f);
    ASSERT_TRUE(runUntil([&] { return game->rules.num == life; }, 3));
    EXPECT_EQ(part(game, lives)->getComponent<engine::Text>()->text, std::to_string(life));
    EXPECT_EQ(cue->worldPosition(), start) << "back at its start at once";
    EXPECT_EQ(arrow->gameObject()->worldPosition(), start);
    EXPECT_FALSE(game->isRem);
    runFor(2);
  }
  recorder.clear();
  aimAndRelease(game, 193, 0.05f);
  // The third loss differs from the first two: the count reaches 0 and stays there for a second
  // before the board is put back, so the test can catch it in between.
  ASSERT_TRUE(runUntil([&] { return game->rules.num == 0; }, 3));
  EXPECT_TRUE(recorder.logged("游戏失败"));
  EXPECT_TRUE(recorder.notes("toast").empty());
  const double lost = now();
  ASSERT_TRUE(runUntil([&] { return game->rules.num == 3; }, 2));
  EXPECT_NEAR(now() - lost, 1.0, 2.0 / 60);
  EXPECT_EQ(part(game, lives)->getComponent<engine::Text>()->text, "3");
  EXPECT_TRUE(game->buletList[1]->activeSelf());
  EXPECT_EQ(game->buletList[1]->worldPosition(), game->buletPosList[1]);
  EXPECT_FALSE(game->rules.isCollision[1]);
  // The reset frees the target but leaves its tint, so the colour cannot be used to tell whether a
  // target is filled; isCollision can.
  EXPECT_EQ(part(game, "gameContent/1")->getComponent<engine::Image>()->color, TanDanZhu::kFilledTint) << "still blue";
  EXPECT_FLOAT_EQ(cupAlpha(game, "beiZi/filled/cup1"), 0);
  EXPECT_FLOAT_EQ(cupAlpha(game, "beiZi/empty/cup1"), 1);
  EXPECT_FALSE(game->gameIsPlaying);
  EXPECT_FALSE(root->animationMask.get()->activeSelf());
}

TEST_F(Marbles, AnObjectMarbleInAHazardResetsTheBoardAfterAThirdOfASecond) {
  TanDanZhu* game = open();
  DanZhuBullet* ball0 = marble(game, 0);
  const engine::Vec3 hazard = part(game, "hazardLeft")->worldPosition();
  const engine::Vec3 from = ball0->gameObject()->worldPosition();
  // FaceWorld takes a direction, not a point, hence the difference of the two positions. The
  // marble is set moving by hand, with no cue shot and no arrow involved.
  ball0->FaceWorld(hazard.x - from.x, hazard.y - from.y);
  ball0->power = 1;
  ball0->m_bulletSpeed = 40;
  ball0->isMove = true;
  ASSERT_TRUE(runUntil([&] { return recorder.logged("游戏失败"); }, 3));
  const double lost = now();
  ASSERT_TRUE(runUntil([&] { return ball0->gameObject()->worldPosition() == game->buletPosList[0]; }, 1));
  // The wait is 0.3 s here against the full second after the last life is lost.
  EXPECT_NEAR(now() - lost, 0.3, 2.0 / 60);
  EXPECT_FALSE(ball0->isMove);
  EXPECT_EQ(game->rules.num, 3);
}

TEST_F(Marbles, EveryShotStartsAtFullSpeedEvenAfterALateFill) {
  TanDanZhu* game = open();
  // A fill writes this low speed even when no shot is running. Launching has to set the full speed
  // itself, or the next shot would stop after a few steps.
  arrow->m_bulletSpeed = MarbleMotion::kAfterFill;  // as a target filled after the last shot ended
  aimAndRelease(game, 200, 0.1f);
  ASSERT_TRUE(runUntil([&] { return arrow->isShoot; }, 2));
  EXPECT_FLOAT_EQ(arrow->m_bulletSpeed, MarbleMotion::kShotSpeed);
}

TEST_F(Marbles, TheSkipHidesTheMarblesFillsTheCupsAndFinishesAsSkipped) {
  TanDanZhu* game = open();
  SaveManager::currentData.FinishTask(3723);  // the skip button's clue
  recorder.clear();
  tapGameButton("btnSkip");
  for (const auto& m : game->buletList) EXPECT_FALSE(m->activeSelf());
  // No target was filled before the skip, so the start has not been reported yet and goes out
  // together with the skip's own finish line.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::Finish_MiniGame}),
            (Lines{"Play_EffectSound \"Change_cup\"", "Play_EffectSound \"Change_cup\"", "Play_EffectSound \"Change_cup\"",
                   "Finish_MiniGame 31203", "Play_EffectSound \"Applause\"", "analytics ndo_startminigame Game_TanDanZhu",
                   "analytics ndo_finishminigame_skip Game_TanDanZhu"}));
  EXPECT_FALSE(game->isWin) << "the skip marks no target";
  recorder.clear();
  // The panel closes with a delay after the finish; 2.1 s is long enough to see it.
  runFor(2.1);
  EXPECT_EQ(recorder.lines({CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}),
            (Lines{"InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(root->animationMask.get()->activeSelf());
}

TEST_F(Marbles, ShowingTheBoardAgainKeepsItAsThePlayerLeftIt) {
  TanDanZhu* game = open();
  shoot(game, 90, 0.5f);
  const engine::Vec3 rest = cue->worldPosition();
  leave();
  // The same game object is shown again, so the pointer from the first opening stays valid.
  enter<TanDanZhu>(kMarbles);  // the row resets at every opening; the board does not take it
  EXPECT_EQ(cue->worldPosition(), rest);
  EXPECT_FALSE(game->buletList[1]->activeSelf());
  EXPECT_TRUE(game->rules.isCollision[1]);
}

TEST_F(Marbles, ABrokenTemplateIsNamedAndATargetWithoutAnIndexNeverFills) {
  nlohmann::json oneGroup = sampleTemplate("TanDanZhu");
  // The log lines quote the template's name, so each altered copy gets a name of its own.
  oneGroup["name"] = "OneCupGroup";
  for (auto& child : oneGroup["children"])
    if (child["name"] == "beiZi") child["children"].erase(1);
  addTemplate("OneCupGroup", oneGroup.dump());
  nlohmann::json unnamed = sampleTemplate("TanDanZhu");
  unnamed["name"] = "UnnamedTarget";
  for (auto& child : unnamed["children"])
    if (child["name"] == "gameContent") child["children"][1]["name"] = "middle";
  addTemplate("UnnamedTarget", unnamed.dump());
  installTemplates();

  openRoom({{kMarbles, "OneCupGroup"}, {kMarbles + 1, "UnnamedTarget"}},
           R"([{"index":31203,"skip":1,"reset":1,"finishTask":"3724"},{"index":31204,"skip":1,"reset":1,"finishTask":"3724"}])");
  TanDanZhu* broken = enter<TanDanZhu>(kMarbles);
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(recorder.logged("OneCupGroup template, beiZi: two groups of three cups are needed"));
  EXPECT_TRUE(broken->inert());
  // The skip arrives as an event and the charge as a direct call, so both ways into the game are
  // shown to be closed.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  broken->shoot->Charge();
  EXPECT_FALSE(broken->shoot->isSlider);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);

  leave();
  TanDanZhu* game = enter<TanDanZhu>(kMarbles + 1);
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(recorder.logged("UnnamedTarget template, gameContent/middle: a target is named by its index; it never fills"));
  EXPECT_FALSE(game->inert());
  arrow = game->shoot.get();
  cue = game->gameObject()->find(DanZhuBullet::kCueName);
  // With intact names this same shot fills target 1 and hides the marble.
  shoot(game, 90, 0.5f);
  EXPECT_TRUE(game->buletList[1]->activeSelf()) << "it met the target and stayed in play";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

}  // namespace
