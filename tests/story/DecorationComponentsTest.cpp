// Decorations: their template fields, the portrait camera fit, the re-parenting warnings, the
// whitening once task 3076 is done, the relays of animation events, and the timed motions (which
// run their logic and keep their state even where the project has no art for them).
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/assets.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/registry.h"
#include "engine/ui/template.h"
#include "story/StoryComponents.h"
#include "story/decorations/AnimDecorations.h"
#include "story/decorations/SceneDecorations.h"
#include "story/fades/NewTranSparency.h"
#include "support/common/scripted_random.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"

namespace {

using ::testing::ElementsAre;

// Puts decoration components on bare objects in the test world, steps frames of a tenth of a
// second and reads the result from the object or its graphics. Where a component draws random
// numbers, the test queues the values first, routes cosmetic randomness to them for its own scope,
// and can then check the ranges that were asked for. Components that act when they are enabled sit
// on an inactive object until their fields are set. Tween tests spend one tick on the start value
// before they measure time.
class Decorations : public test::StoryTestEnv {
 protected:
  // Templates and registry calls find components by type name, so they must be registered first.
  // gtest builds a new fixture for every test, which means this registration is repeated and has
  // to tolerate that.
  Decorations() {
    registerStoryComponents(engine::ComponentRegistry::global());
    loadTables();
  }
  engine::GameObject* object(const std::string& name, engine::GameObject* parent = nullptr) {
    return world().createObject(name, parent);
  }
  // One opaque white pixel, enough for an image to count as having a picture.
  static engine::SpritePtr picture() {
    return std::make_shared<engine::Sprite>("pic", std::make_shared<engine::Texture>("pic", 1, 1, std::vector<uint8_t>(4, 255)));
  }
};

TEST_F(Decorations, TemplatesSetTheirFieldsByName) {
  auto tpl = engine::Template::parse("Deco", R"({
    "name": "Deco",
    "components": [
      {"type": "shakeCommon", "fields": {"range": 8, "speedRandom": [3, 4]}},
      {"type": "NewTranSparency", "fields": {"wait_time": 0.5, "time": 2}},
      {"type": "matAnimControl", "fields": {"matName": "_glow", "valueSet": 0.25}},
      {"type": "MakeChildSet", "fields": {"cake": {"ref": "cake"}, "package": {"ref": "bag"}}}
    ],
    "children": [
      {"name": "cake", "components": [{"type": "MakeChild", "fields": {"parentObject": {"ref": "plate"}}}]},
      {"name": "bag"},
      {"name": "plate"}
    ]})");
  // The cake refers to the plate, which stands after it in the list of children, so references can
  // be resolved only once the whole tree exists.
  engine::GameObject* deco = engine::instantiate(*tpl);
  auto* shake = deco->getComponent<shakeCommon>();
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->range, 8);
  EXPECT_EQ(shake->speedRandom, (engine::Vec2{3, 4}));
  EXPECT_EQ(deco->getComponent<NewTranSparency>()->wait_time, 0.5f);
  EXPECT_EQ(deco->getComponent<NewTranSparency>()->time, 2);
  EXPECT_EQ(deco->getComponent<matAnimControl>()->matName, "_glow");
  auto* set = deco->getComponent<MakeChildSet>();
  // References arrive as handles, compared here with the objects found by name in the new copy
  // rather than with anything in the template.
  EXPECT_EQ(set->cake.get(), deco->findChild("cake"));
  EXPECT_EQ(set->package.get(), deco->findChild("bag"));
  EXPECT_EQ(deco->findChild("cake")->getComponent<MakeChild>()->parentObject.get(), deco->findChild("plate"));
}

// The frame is 9 wide to 16 high and is fitted by shrinking one side of the viewport. Both sides
// stay at 1 or below: a larger value would push part of the picture off the screen.
TEST_F(Decorations, CameraFitKeepsTheWhole916FrameOnScreen) {
  struct Case {
    int w, h;
    engine::Rect viewport;
  };
  const Case cases[] = {
      {1080, 1920, {0, 0, 1, 1}},
      {1080, 2400, {0, 0.1f, 1, 0.8f}},
      {1920, 1080, {0.341796875f, 0, 0.31640625f, 1}},
      {1536, 2048, {0.125f, 0, 0.75f, 1}},  // a squat tablet: bars left and right, never cropped
      {720, 1280, {0, 0, 1, 1}},
  };
  // For 1080x2400 the frame is 1080 * 16 / 9 = 1920 high, 0.8 of the screen, leaving 0.1 above and
  // below. For 1920x1080 it is 1080 * 9 / 16 = 607.5 wide, 0.31640625 of the screen, and half of
  // the rest goes to the left.
  for (const Case& c : cases) {
    engine::Rect v = CameraCtl::Viewport(c.w, c.h);
    EXPECT_FLOAT_EQ(v.x, c.viewport.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.y, c.viewport.y) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.w, c.viewport.w) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.h, c.viewport.h) << c.w << "x" << c.h;
    EXPECT_LE(v.w, 1.0f);
    EXPECT_LE(v.h, 1.0f);
  }

  // The size is set before the component exists, so its first frame already computes the viewport
  // for this screen.
  world().time().setScreenSize(1080, 2400);
  engine::GameObject* rig = object("rig");
  auto* camera = rig->addComponent<engine::Camera>();
  // The component sits on a child while the camera is on the parent, so it has to find the camera
  // above itself.
  object("fit", rig)->addComponent<CameraCtl>();
  tick();
  EXPECT_FLOAT_EQ(camera->viewportRect.y, 0.1f);
  EXPECT_FLOAT_EQ(camera->viewportRect.h, 0.8f);
}

// Values select one of the set's objects: 0 is the cake, 1 the knife, and 4 matches nothing. A
// wrong value or an object without MakeChild gives a warning and leaves the hierarchy as it was.
TEST_F(Decorations, MakeChildSetWarnsForAnUnknownValueAndAMissingScript) {
  engine::GameObject* root = object("root");
  engine::GameObject* plate = object("plate", root);
  plate->transform().localPosition = {100, 0, 0};
  engine::GameObject* cake = object("cake", root);
  cake->transform().localPosition = {30, 40, 0};
  engine::GameObject* knife = object("knife", root);
  cake->addComponent<MakeChild>()->parentObject = plate->handle();
  auto* set = root->addComponent<MakeChildSet>();
  set->cake = cake->handle();
  set->weapon_knife = knife->handle();

  engine::LogCapture log;
  set->ToChildSet(4);
  EXPECT_TRUE(log.contains("无效的子对象枚举", engine::LogLevel::Warning));
  EXPECT_EQ(cake->parent(), root);
  // The knife has no MakeChild, so there is no record of which parent it should get.
  set->ToChildSet(1);
  EXPECT_TRUE(log.contains("脚本不存在", engine::LogLevel::Warning));
  EXPECT_EQ(knife->parent(), root);

  set->ToChildSet(0);
  EXPECT_EQ(cake->parent(), plate);
  // The plate is at x 100, so keeping the world position means the cake's local x turns from 30
  // into -70.
  EXPECT_EQ(cake->worldPosition(), (engine::Vec3{30, 40, 0})) << "keeps its place on the screen";
}

// The opposite rule to MakeChild: the local position is kept, so the cup jumps with its parent. At
// (5, 6) under the hand at x 200 it appears at x 205.
TEST_F(Decorations, MakeParentMovesItsChildInAndOutKeepingTheLocalPlacement) {
  engine::GameObject* stage = object("stage");
  engine::GameObject* hand = object("hand", stage);
  hand->transform().localPosition = {200, 0, 0};
  engine::GameObject* scenery = object("scenery", stage);
  object("a", scenery);
  object("b", scenery);
  engine::GameObject* cup = object("cup", stage);
  cup->transform().localPosition = {5, 6, 0};
  auto* mover = hand->addComponent<MakeParent>();
  mover->childObject = cup->handle();
  mover->scencsObject = scenery->handle();
  // The place among the scenery's children on the way out: index 1 puts the cup between a and b,
  // which matters because siblings are drawn in order.
  mover->m_IndexNumber = 1;
  tick();
  mover->toParent();
  EXPECT_EQ(cup->parent(), hand);
  EXPECT_EQ(cup->transform().localPosition, (engine::Vec3{5, 6, 0}));
  mover->outParent();
  EXPECT_EQ(cup->parent(), scenery);
  EXPECT_EQ(cup->siblingIndex(), 1);
  EXPECT_EQ(cup->transform().localPosition, (engine::Vec3{5, 6, 0}));
}

TEST_F(Decorations, NoChangeColorWhitensPicturesOnceTask3076CountsAsDone) {
  // Builds five graphics that differ in one respect each: plain, inactive, fully transparent,
  // without a sprite, and a raw image. The vector keeps that order, and the checks below rely on
  // it.
  auto build = [&](const std::string& name) {
    engine::GameObject* root = object(name);
    // Kept inactive until the tree is complete, so NoChangeColor does its work with every child
    // already in place.
    root->setActive(false);
    auto* lit = root->addComponent<engine::Image>();
    lit->sprite = picture();
    lit->color = {0.3f, 0.3f, 0.3f, 0.8f};
    engine::GameObject* hidden = object("hidden", root);
    hidden->setActive(false);
    auto* inactive = hidden->addComponent<engine::Image>();
    inactive->sprite = picture();
    inactive->color = {0.1f, 0.2f, 0.3f, 1};
    auto* clear = object("clear", root)->addComponent<engine::Image>();
    clear->sprite = picture();
    clear->color = {0.5f, 0.5f, 0.5f, 0};
    auto* flat = object("flat", root)->addComponent<engine::Image>();
    flat->color = {0.5f, 0.5f, 0.5f, 1};
    auto* raw = object("raw", root)->addComponent<engine::RawImage>();
    raw->texture = picture()->texture();
    raw->color = {0.2f, 0.2f, 0.2f, 1};
    root->addComponent<NoChangeColor>();
    root->setActive(true);
    return std::vector<engine::Graphic*>{lit, inactive, clear, flat, raw};
  };
  const engine::Color white{1, 1, 1, 1};

  auto before = build("before");
  EXPECT_EQ(before[0]->color, (engine::Color{0.3f, 0.3f, 0.3f, 0.8f})) << "nothing before the task";

  SaveManager::currentData.FinishTask(NoChangeColor::kTask);  // pending only
  // Guards the premise: the task is not yet in the finished list, so the whitening below shows
  // that a pending task is enough.
  ASSERT_TRUE(SaveManager::currentData.finishTask.empty());
  auto after = build("after");
  // White includes the alpha: this image goes from 0.8 to fully opaque.
  EXPECT_EQ(after[0]->color, white);
  EXPECT_EQ(after[1]->color, white) << "inactive images too";
  EXPECT_EQ(after[2]->color, (engine::Color{0.5f, 0.5f, 0.5f, 0})) << "an invisible image keeps its colour";
  EXPECT_EQ(after[3]->color, (engine::Color{0.5f, 0.5f, 0.5f, 1})) << "an image without a picture keeps its colour";
  EXPECT_EQ(after[4]->color, white);
}

// Animation clips call methods by name, and the registry call does the same here. It returns true
// when the name was found, so a renamed or unregistered method fails at once.
TEST_F(Decorations, AnimationEventsBecomeBusEvents) {
  engine::GameObject* o = object("anim");
  auto* relay = o->addComponent<AnimationEventListener>();
  test::EventTrace trace;
  auto& registry = engine::ComponentRegistry::global();
  EXPECT_TRUE(registry.invoke(*relay, "PlayEffectSound", std::string("Door_open")));
  EXPECT_TRUE(registry.invoke(*relay, "StopEffectSound", std::string("Rain")));
  EXPECT_TRUE(registry.invoke(*relay, "ShowChapterEndBtn"));
  // The names do not map one to one: StopEffectSound ends up as the event that stops a looping
  // sound.
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"Play_EffectSound \"Door_open\"", "Stop_EffectSoundLoop \"Rain\"",
                                                     "ShowChapterEndBtn"}));
}

TEST_F(Decorations, SelfCloseTextChangeAndPlayOtherAnimAct) {
  engine::GameObject* o = object("o");
  o->addComponent<AnimSelfClose>()->SelfClose();
  EXPECT_FALSE(o->activeSelf());

  engine::GameObject* label = object("label");
  auto* text = label->addComponent<engine::Text>();
  auto* changer = label->addComponent<AnimTextChange>();
  // The changer holds a handle to the label and does not look it up by itself, so the reference
  // must be set before the call.
  changer->text = text->handleAs<engine::Text>();
  changer->TextChange("第二幕");
  EXPECT_EQ(text->text, "第二幕");

  engine::GameObject* puppet = object("puppet");
  auto* animator = puppet->addComponent<engine::Animator>();
  engine::AnimationClip idle;
  idle.name = "idle";
  idle.length = 1;
  engine::AnimationClip jump = idle;
  jump.name = "jump";
  animator->clips = {idle, jump};
  auto* player = object("caller")->addComponent<PlayOtherAnim>();
  player->AnimObject = puppet->handle();
  engine::LogCapture log;
  player->PlayOtherAnimator("jump");
  EXPECT_TRUE(log.contains("加载成功"));
  // The state has changed by the time the call returns; no frame is needed in between.
  EXPECT_EQ(animator->currentState(), "jump");
}

TEST_F(Decorations, GlowAlternatesItsTwoScalesEverySecond) {
  engine::GameObject* o = object("glow");
  // Inactive while the two scales are set, so the first leg does not start with default values.
  o->setActive(false);
  auto* glow = o->addComponent<Effect_Glow>();
  glow->tempValue = 1.2f;
  glow->scaleValue = 0.8f;
  o->setActive(true);
  tick();  // the first leg's first frame (its start value)
  std::vector<float> scales;
  std::vector<float> targets;
  // After second 1 the scale has reached 1.2 and the target is already 0.8; after second 2 it is
  // the other way round. Reading both at the same moment shows that a leg's end and the next one's
  // start share a frame.
  for (int second = 1; second <= 4; ++second) {
    runFor(1.0);
    scales.push_back(o->transform().localScale.x);
    targets.push_back(glow->target());
  }
  EXPECT_THAT(scales, ElementsAre(::testing::FloatNear(1.2f, 1e-4f), ::testing::FloatNear(0.8f, 1e-4f),
                                  ::testing::FloatNear(1.2f, 1e-4f), ::testing::FloatNear(0.8f, 1e-4f)));
  EXPECT_THAT(targets, ElementsAre(0.8f, 1.2f, 0.8f, 1.2f)) << "each leg starts the next one when it ends";
}

TEST_F(Decorations, ShakeRocksBetweenItsLimitsWithFreshSpeeds) {
  test::ScriptedRandom dice;
  // Speeds in degrees per second: 20 for the way up, 10 for the way back, and 30 in reserve for
  // the turn at the lower limit.
  dice.queueFloats({20, 10, 30});
  engine::ScopedCosmeticRandom use(dice);
  engine::GameObject* o = object("bell");
  o->transform().localRotation = engine::Quat::fromEulerZ(10);
  auto* shake = o->addComponent<shakeCommon>();
  // The limits lie 5 degrees to either side of the starting angle of 10, so the swing runs from 5
  // to 15.
  shake->range = 5;
  shake->speedRandom = {10, 30};
  std::vector<float> angles;
  for (int i = 0; i < 6; ++i) {
    tick();
    angles.push_back(shake->angle());
  }
  // 10 fps: +2 a frame up to the limit 15, then -1 a frame from it, the next draw at 5.
  EXPECT_THAT(angles, ElementsAre(::testing::FloatNear(12, 1e-3f), ::testing::FloatNear(14, 1e-3f),
                                  ::testing::FloatNear(15, 1e-3f), ::testing::FloatNear(14, 1e-3f),
                                  ::testing::FloatNear(13, 1e-3f), ::testing::FloatNear(12, 1e-3f)));
  EXPECT_NEAR(o->transform().localRotation.euler().z, 12, 1e-3);
  // One draw at the start and one at the upper limit. The lower limit is not reached within six
  // frames, so the third value stays unused.
  EXPECT_EQ(dice.requests().size(), 2u);
  EXPECT_EQ(dice.requests()[0], test::floatRange(10, 30));
}

TEST_F(Decorations, LightFadesToZeroFirstThenDriftsToRandomLevels) {
  test::ScriptedRandom dice;
  dice.queueFloats({1.5f, 1.2f});
  engine::ScopedCosmeticRandom use(dice);
  engine::GameObject* o = object("lamp");
  auto* light = o->addComponent<engine::Light2D>();
  light->intensity = 0.3f;
  auto* flicker = o->addComponent<LightIntensity>();
  // 0.1 a frame down to the first target, 0; the step that reaches it may pass it a little.
  ASSERT_TRUE(runUntil([&] { return flicker->wantsTarget(); }, 1.0));
  // Three subtractions of 0.1 from 0.3 need not give exactly 0 in floating point, hence the small
  // tolerance above zero and the bound of one step below it.
  EXPECT_LE(light->intensity, 1e-6f);
  EXPECT_GT(light->intensity, -0.1f);
  // Later checks are measured from this value, since its exact amount depends on rounding.
  const float reached = light->intensity;
  tick();
  EXPECT_FLOAT_EQ(flicker->target(), 1.5f);
  EXPECT_EQ(light->intensity, reached) << "the frame that draws a target does not move the light";
  tick();
  EXPECT_NEAR(light->intensity, reached + 0.1f, 1e-5);
  // One draw in total: the first target of 0 is built in and takes nothing from the random source.
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>{test::floatRange(1.2f, 1.9f)}));
}

TEST_F(Decorations, IdleBreathingFollowsTheSineOfItsPhase) {
  test::ScriptedRandom dice;
  // The first value is the starting speed, the second the speed taken after a full turn.
  dice.queueFloats({5, 1});
  engine::ScopedCosmeticRandom use(dice);
  engine::GameObject* o = object("leaf");
  o->transform().sizeDelta = {100, 200};
  auto* idle = o->addComponent<AnimIdle>();
  idle->widthAdd = 20;
  idle->heightAdd = 10;
  idle->speed = {1, 6};
  tick();
  EXPECT_FLOAT_EQ(idle->phase(), 0.5f);
  // Maps the sine from -1..1 to 0..1, so the size grows from its base and does not shrink below
  // it. At phase 0.5 this is about 0.74, giving a width near 114.8 and a height near 207.4.
  const float t = std::sin(0.5f) * 0.5f + 0.5f;
  EXPECT_FLOAT_EQ(o->transform().sizeDelta.x, 100 + 20 * t);
  EXPECT_FLOAT_EQ(o->transform().sizeDelta.y, 200 + 10 * t);
  // Together with the first tick this makes 13 steps of 0.5, a phase of 6.5. The turn at about
  // 6.283 is therefore passed in the last step, and the phase must have wrapped by the check.
  for (int i = 0; i < 12; ++i) tick();  // passes a full turn (2π) at 0.5 a frame
  EXPECT_FLOAT_EQ(idle->currentSpeed(), 1) << "a new speed after a full turn";
  EXPECT_LT(idle->phase(), 6.2831855f);
}

// Two drivers write to the same image, one to a fixed property and one to a property named by its
// field. They must share one material, or the later one would discard what the other has set.
TEST_F(Decorations, MaterialDriversCopyTheirSettingEveryFrame) {
  engine::GameObject* o = object("ghost");
  auto* image = o->addComponent<engine::Image>();
  auto* burn = o->addComponent<burnValue>();
  auto* mat = o->addComponent<matAnimControl>();
  mat->matName = "_edge";
  burn->burnSet = 0.25f;
  mat->valueSet = 3;
  tick();
  // The test assigns no material, so it has to come from the components.
  ASSERT_TRUE(image->material);
  EXPECT_EQ(image->material->getFloat("_dissolve"), 0.25f);
  EXPECT_EQ(image->material->getFloat("_edge"), 3);
  burn->burnSet = 0.75f;  // what an animation clip does to the setting
  tick();
  EXPECT_EQ(image->material->getFloat("_dissolve"), 0.75f);
}

TEST_F(Decorations, ScrollingBackgroundMovesItsTextureWindow) {
  engine::GameObject* o = object("sky");
  auto* raw = o->addComponent<engine::RawImage>();
  raw->uvRect = {0, 0, 0.5f, 1};
  auto* scroll = o->addComponent<Test_BgScroll>();
  scroll->ri = raw->handleAs<engine::RawImage>();
  // Distances per second in texture units: ten frames of 0.1 seconds add up to exactly this
  // offset, and a negative direction runs below zero without wrapping.
  scroll->move = {0.1f, -0.2f};
  runFor(1.0);
  EXPECT_NEAR(raw->uvRect.x, 0.1f, 1e-4);
  EXPECT_NEAR(raw->uvRect.y, -0.2f, 1e-4);
  EXPECT_EQ(raw->uvRect.w, 0.5f);
}

TEST_F(Decorations, BudsShakeSwaysTheShownPlantAndGivesLeavesTriggers) {
  test::ScriptedRandom dice;
  // Drawn in the order flower, first leaf, second leaf. The hidden bud takes no value, otherwise
  // the leaves would get different speeds.
  dice.queueFloats({0.5f, 0.7f, 1.1f});
  engine::ScopedCosmeticRandom use(dice);
  engine::GameObject* plant = object("plant");
  engine::GameObject* flowers = object("flowers", plant);
  engine::GameObject* buds = object("buds", plant);
  engine::GameObject* leaves = object("leaves", plant);
  engine::GameObject* flower = object("f1", flowers);
  engine::GameObject* bud = object("b1", buds);
  engine::GameObject* leafA = object("l1", leaves);
  engine::GameObject* leafB = object("l2", leaves);
  auto* shake = plant->addComponent<budsShake>();
  shake->clipShake.name = "sway";
  shake->clipShake.length = 2;
  shake->flowers = flowers->handle();
  shake->buds = buds->handle();
  shake->leaves = leaves->handle();
  // Chooses between the two groups: true shows the flowers and hides the buds, and the leaves sway
  // along in this state.
  shake->flowering = true;
  tick();
  EXPECT_TRUE(flowers->activeSelf());
  EXPECT_FALSE(buds->activeSelf());
  EXPECT_EQ(bud->getComponent<engine::Animation>(), nullptr);
  for (engine::GameObject* swaying : {flower, leafA, leafB}) {
    auto* player = swaying->getComponent<engine::Animation>();
    ASSERT_NE(player, nullptr) << swaying->name();
    EXPECT_TRUE(player->isPlaying("sway"));
    // The clip was set up with a name and a length only, so looping is switched on by the
    // component.
    EXPECT_TRUE(player->state("sway")->loop);
  }
  EXPECT_FLOAT_EQ(flower->getComponent<engine::Animation>()->state("sway")->speed, 0.5f);
  EXPECT_FLOAT_EQ(leafB->getComponent<engine::Animation>()->state("sway")->speed, 1.1f);
  for (engine::GameObject* leaf : {leafA, leafB}) {
    auto* trigger = leaf->getComponent<engine::CircleCollider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    // With a radius of 50 and its centre 50 above the pivot, the circle reaches from the leaf's
    // pivot up to 100.
    EXPECT_EQ(trigger->offset(), (engine::Vec2{0, 50}));
    EXPECT_EQ(trigger->radius(), 50);
  }
  EXPECT_EQ(flower->getComponent<engine::CircleCollider2D>(), nullptr);
  EXPECT_EQ(dice.requests()[0], test::floatRange(0.2f, 1.2f));
}

TEST_F(Decorations, EyeGlassStopsItsStateMachineAndBobsEachChild) {
  test::ScriptedRandom dice;
  // Two draws per child, first the height and then the seconds for one leg: the left one moves 20
  // in 4 seconds, the right one 15 in 3.
  dice.queueFloats({20, 4, 15, 3});
  engine::ScopedCosmeticRandom use(dice);
  engine::GameObject* glass = object("glass");
  auto* animator = glass->addComponent<engine::Animator>();
  engine::GameObject* left = object("left", glass);
  engine::GameObject* right = object("right", glass);
  right->transform().localPosition = {0, 10, 0};
  glass->addComponent<eyeGlassMove>()->eyeGlass();
  // The state machine must be off while the tweens move the children, so that just one of them
  // sets their positions.
  EXPECT_FALSE(animator->enabled());
  tick();  // the tweens' first frame
  runFor(4.0);
  EXPECT_NEAR(left->transform().localPosition.y, 20, 1e-3) << "up by its offset at the end of its first leg";
  runFor(4.0);
  EXPECT_NEAR(left->transform().localPosition.y, 0, 1e-3) << "and back down";
  // After 8 seconds the right child is past two legs of 3 seconds and still moving, so the bobbing
  // repeats without end.
  EXPECT_TRUE(engine::tween::isTweening(right));
  // Height and duration are drawn child by child. Drawing all heights first would hand the queued
  // values to the wrong children.
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>{test::floatRange(15, 30), test::floatRange(3, 6),
                                                               test::floatRange(15, 30), test::floatRange(3, 6)}));
}

TEST_F(Decorations, ColourChangeLoopsBackAndForth) {
  engine::GameObject* o = object("lantern");
  auto* image = o->addComponent<engine::Image>();
  image->color = {1, 1, 1, 1};
  auto* change = o->addComponent<AnimColorChange>();
  change->time = 1;
  // Red stays at 1 in both colours while green goes from 1 to 0, so green alone shows how far the
  // change has come.
  change->color = {1, 0, 0, 1};
  tick();  // start
  runFor(1.0);
  EXPECT_NEAR(image->color.g, 0, 1e-3);
  runFor(1.0);
  // The second leg runs back to the starting colour; a loop that restarted instead would end at 0
  // again.
  EXPECT_NEAR(image->color.g, 1, 1e-3);
  runFor(0.5);
  EXPECT_NEAR(image->color.g, 0.5f, 1e-3) << "in-out sine is halfway at half time";
}

}  // namespace
