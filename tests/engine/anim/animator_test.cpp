/*
 * Plays clips through an Animator in a world of 60 frames a second and checks event timing, curve
 * writes, states with triggers, and loading from templates. Tests put clips and states on a shared
 * object, step whole frames, then read the Receiver's call list or the animated objects. The first
 * frame after a state is entered shows its start time and the clock moves on from the next one, so
 * many tests step one frame before counting seconds. Seconds turn into frames by multiplying by
 * 60: 0.5 s is 30 frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/template.h"

namespace animtest {
namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimProperty;
using engine::GameObject;
using testing::ElementsAre;
using testing::IsEmpty;

// Runs `action` in its update on the given frame, and notes the world time then.
class Cue : public engine::Component {
 public:
  int64_t atFrame = 0;
  std::function<void()> action;
  double time = -1;

 protected:
  void update() override {
    // Equality with one frame number makes the action run once, and not at all if that frame has
    // already passed.
    if (world().time().frameCount() != atFrame) return;
    time = world().time().time();
    action();
  }
};

class AnimatorTest : public AnimTest {
 protected:
  Receiver* receiver = obj->addComponent<Receiver>();
};

TEST_F(AnimatorTest, AnEventAtHalfASecondCallsItsMethodOnceAtThatTime) {
  auto* a = obj->addComponent<Animator>();
  a->clips.push_back(clipWithEvent("open", 1, 0.5f, "Ping"));
  auto* cue = obj->addComponent<Cue>();
  cue->atFrame = 5;
  // Calling play from an update at a known frame fixes the start: 0.5 s is 30 frames, so the event
  // belongs to frame 35.
  cue->action = [a] { a->play("open"); };
  // The default state also plays from enabling; clear what it did before the cue.
  frames(4);
  receiver->calls.clear();
  receiver->frames.clear();
  seconds(2);
  ASSERT_THAT(receiver->calls, ElementsAre("Ping"));
  EXPECT_EQ(receiver->frames[0], 5 + 30) << "half a second after the frame that played it";
  EXPECT_NEAR(static_cast<double>(receiver->frames[0]) / 60 - cue->time, 0.5, 1e-6);
}

TEST_F(AnimatorTest, SpeedTwoHalvesTheTimeToAnEvent) {
  auto* a = obj->addComponent<Animator>();
  a->clips.push_back(clipWithEvent("open", 1, 0.5f, "Ping"));
  a->speed = 2;
  auto* cue = obj->addComponent<Cue>();
  cue->atFrame = 5;
  cue->action = [a] { a->play("open"); };
  frames(4);
  receiver->calls.clear();
  receiver->frames.clear();
  seconds(2);
  ASSERT_THAT(receiver->calls, ElementsAre("Ping"));
  // At speed 2 the event's 0.5 s pass in 0.25 s, or 15 frames, which gives frame 20.
  EXPECT_EQ(receiver->frames[0], 5 + 15);
}

TEST_F(AnimatorTest, StateSpeedMultipliesTheAnimatorSpeed) {
  auto* a = obj->addComponent<Animator>();
  a->clips.push_back(clipWithEvent("open", 1, 0.6f, "Ping"));
  // The third value is the state's own speed, 3 here: an event at 0.6 s is due after 0.2 s, or 12
  // frames.
  a->states.push_back({"opening", "open", 3});
  a->play("opening");
  frames(1);
  seconds(0.2f);
  EXPECT_THAT(receiver->calls, ElementsAre("Ping"));
}

TEST_F(AnimatorTest, EventsCarryNoIntOrTextArgumentsInTimeOrder) {
  auto* a = obj->addComponent<Animator>();
  AnimationClip c;
  c.name = "show";
  c.length = 1;
  // Listed as 0.9, 0 and 0.3 but delivered by time; the one at 0 fires on entering the clip.
  c.events = {{0.9f, "Say", std::string("end")}, {0.f, "Ping", {}}, {0.3f, "Count", 3}};
  a->clips.push_back(c);
  seconds(1.5f);
  EXPECT_THAT(receiver->calls, ElementsAre("Ping", "Count 3", "Say end"));
}

TEST_F(AnimatorTest, AnEventNobodyTakesOrWithTheWrongArgumentIsLoggedAndPlayGoesOn) {
  engine::LogCapture log;
  auto* a = obj->addComponent<Animator>();
  AnimationClip c;
  c.name = "show";
  c.length = 1;
  // Two events fail in different ways: nobody has Missing, which is a warning, and Count wants an
  // integer but gets text, which is an error. The Ping after them shows that play went on.
  c.events = {{0.1f, "Missing", {}}, {0.2f, "Count", std::string("three")}, {0.3f, "Ping", {}}};
  a->clips.push_back(c);
  seconds(1);
  EXPECT_TRUE(log.contains("'Missing'", engine::LogLevel::Warning));
  EXPECT_TRUE(log.contains("expected an integer", engine::LogLevel::Error));
  EXPECT_THAT(receiver->calls, ElementsAre("Ping"));
}

TEST_F(AnimatorTest, ALoopingClipFiresItsEventsEveryLoop) {
  auto* a = obj->addComponent<Animator>();
  a->clips.push_back(clipWithEvent("idle", 0.5f, 0.25f, "Ping", {}, true));
  frames(1);
  seconds(1.3f);
  EXPECT_EQ(receiver->calls.size(), 3u);  // at 0.25, 0.75 and 1.25 s
  EXPECT_FALSE(a->stateFinished());
  // Finished loops are counted in: 1.3 s of a 0.5 s clip gives 2.6, not 0.6.
  EXPECT_NEAR(a->normalizedTime(), 1.3f / 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, KeyedPropertiesDriveTheObjectTree) {
  GameObject* door = obj->createChild("door");
  auto* image = door->addComponent<engine::Image>();
  auto* group = obj->addComponent<engine::CanvasGroup>();
  auto* burn = door->addComponent<Burn>();
  GameObject* lamp = obj->createChild("lamp");
  AnimationClip c;
  c.name = "open";
  c.length = 2;
  c.curves.push_back(curve("door", AnimProperty::PositionX, {{0, 0}, {2, 200}}));
  c.curves.push_back(curve("door", AnimProperty::RotationZ, {{0, 0}, {2, 90}}));
  // Its first key is at 1 s, so the curve holds 1 until then and is at 2 after 1.5 s, halfway to
  // 3.
  c.curves.push_back(curve("door", AnimProperty::ScaleY, {{1, 1}, {2, 3}}));
  c.curves.push_back(curve("door", AnimProperty::ColorA, {{0, 1}, {2, 0}}));
  c.curves.push_back(curve("", AnimProperty::GroupAlpha, {{0, 0}, {1, 1}}));
  // An on/off property does not blend: at 1 s the lamp is still off, although a straight line
  // between the keys would be at about 0.67.
  c.curves.push_back(curve("lamp", AnimProperty::Active, {{0, 0}, {1.5f, 1}}));
  auto field = curve("door", AnimProperty::Field, {{0, 0}, {2, 1}});
  field.component = "AnimTestBurn";
  field.field = "burnSet";
  field.interpolation = engine::KeyInterpolation::Step;
  c.curves.push_back(field);
  auto* a = obj->addComponent<Animator>();
  a->clips.push_back(c);
  frames(1);  // the start: time 0
  EXPECT_FALSE(lamp->activeSelf());
  seconds(1);
  // One of two seconds has passed, so linear keys are at half: 100 of 200, 45 of 90 degrees, alpha
  // 0.5.
  EXPECT_NEAR(door->transform().localPosition.x, 100, 1e-3f);
  EXPECT_NEAR(door->transform().localRotation.eulerZ(), 45, 1e-3f);
  EXPECT_EQ(door->transform().localScale.y, 1) << "up to its first key a curve holds that key's value";
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
  EXPECT_EQ(image->color.r, 1) << "other channels untouched";
  EXPECT_NEAR(group->alpha, 1, 1e-4f);
  EXPECT_EQ(burn->burnSet, 0) << "stepped";
  EXPECT_FALSE(lamp->activeSelf());
  seconds(0.5f);
  EXPECT_TRUE(lamp->activeSelf());
  EXPECT_NEAR(door->transform().localScale.y, 2, 1e-3f);
  seconds(1);
  EXPECT_EQ(door->transform().localPosition.x, 200);
  EXPECT_EQ(burn->burnSet, 1);
  EXPECT_TRUE(a->stateFinished());
  // A finished clip writes nothing more: code may move what it animated.
  door->transform().localPosition.x = 7;
  frames(2);
  EXPECT_EQ(door->transform().localPosition.x, 7);
}

TEST_F(AnimatorTest, CurvesWithMissingTargetsAreLoggedAndSkipped) {
  engine::LogCapture log;
  AnimationClip c;
  c.name = "bad";
  c.length = 1;
  c.curves.push_back(curve("nowhere", AnimProperty::PositionX, {{0, 0}, {1, 5}}));
  auto notFloat = curve("", AnimProperty::Field, {{0, 0}, {1, 5}});
  notFloat.component = "AnimTestBurn";
  notFloat.field = "notAFloat";
  obj->addComponent<Burn>();
  c.curves.push_back(notFloat);
  c.curves.push_back(curve("", AnimProperty::ColorR, {{0, 0}, {1, 1}}));
  // The one good curve comes last, so the three bad ones before it must be skipped rather than
  // stop the clip.
  c.curves.push_back(curve("", AnimProperty::PositionY, {{0, 0}, {1, 5}}));
  auto* a = obj->addComponent<Animator>();
  a->clips.push_back(c);
  a->play("bad");
  seconds(1.1f);
  EXPECT_TRUE(log.contains("no object at 'nowhere'", engine::LogLevel::Warning));
  EXPECT_TRUE(log.contains("no float field 'notAFloat'", engine::LogLevel::Warning));
  EXPECT_TRUE(log.contains("no graphic", engine::LogLevel::Warning));
  EXPECT_EQ(obj->transform().localPosition.y, 5) << "the good curve still plays";
}

// ---- states and transitions ----

class StateMachineTest : public AnimatorTest {
 protected:
  // Builds three states around idle. Each clip has an event at time 0 that says its name, so the
  // call list is a record of the states entered.
  Animator* machine() {
    auto* a = obj->addComponent<Animator>();
    a->clips.push_back(clipWithEvent("idle", 1, 0, "Say", std::string("idle"), true));
    a->clips.push_back(clipWithEvent("jumpScare", 0.5f, 0, "Say", std::string("jump")));
    a->clips.push_back(clipWithEvent("fly", 2, 0, "Say", std::string("fly")));
    a->states = {{"idle", "", 1}, {"jumpScare", "", 1}, {"fly", "", 1}};
    // A transition is from, to, trigger and exit time. An empty from is not bound to one state,
    // and an empty trigger waits for the exit time, where 1 is the clip's end.
    a->transitions = {{"", "jumpScare", "jumpScare", 1}, {"jumpScare", "idle", "", 1}, {"idle", "fly", "fly", 1}};
    a->defaultState = "idle";
    return a;
  }
};

TEST_F(StateMachineTest, ATriggerMovesToItsStateAndAnExitTimeComesBack) {
  Animator* a = machine();
  frames(1);
  EXPECT_EQ(a->currentState(), "idle");
  a->setTrigger("jumpScare");
  frames(1);
  EXPECT_EQ(a->currentState(), "jumpScare");
  EXPECT_FALSE(a->isTriggerSet("jumpScare")) << "taken by the transition";
  // 30 frames are exactly the length of jumpScare, so the exit is taken in the frame that reaches
  // the end.
  seconds(0.5f);
  EXPECT_EQ(a->currentState(), "idle") << "back at the clip's end";
  EXPECT_THAT(receiver->calls, ElementsAre("Say idle", "Say jump", "Say idle"));
}

TEST_F(StateMachineTest, ATriggerWithoutATransitionFromHereWaitsUntilOneTakesIt) {
  Animator* a = machine();
  a->play("jumpScare");
  a->setTrigger("fly");  // only idle goes to fly
  frames(1);
  EXPECT_EQ(a->currentState(), "jumpScare");
  EXPECT_TRUE(a->isTriggerSet("fly"));
  // jumpScare ends after 0.5 s and the machine goes to idle, which then takes the trigger kept
  // since the start.
  seconds(0.6f);
  EXPECT_EQ(a->currentState(), "fly") << "idle took the waiting trigger";
  a->setTrigger("fly");
  a->resetTrigger("fly");
  EXPECT_FALSE(a->isTriggerSet("fly"));
}

TEST_F(StateMachineTest, PlayEntersAStateByNameAndUnknownStatesAreLogged) {
  engine::LogCapture log;
  Animator* a = machine();
  // The last argument is a share of the clip, not seconds: 0.5 of fly's 2 s starts at 1 s, and the
  // first frame has not moved on from there.
  a->play("fly", 0, 0.5f);
  frames(1);
  EXPECT_EQ(a->currentState(), "fly");
  EXPECT_NEAR(a->stateTime(), 1, 1e-5f) << "half of its two seconds";
  a->play("nope");
  EXPECT_EQ(a->currentState(), "fly");
  EXPECT_TRUE(log.contains("no state 'nope'", engine::LogLevel::Warning));
  EXPECT_TRUE(a->hasState("idle"));
  EXPECT_FALSE(a->hasState("nope"));
}

TEST_F(StateMachineTest, TheClipListKeepsItsOrderAndLengths) {
  Animator* a = machine();
  ASSERT_EQ(a->animationClips().size(), 3u);
  EXPECT_EQ(a->animationClips()[0].name, "idle");
  EXPECT_EQ(a->animationClips()[1].duration(), 0.5f);
  ASSERT_NE(a->findClip("fly"), nullptr);
  EXPECT_EQ(a->findClip("fly")->duration(), 2);
  EXPECT_EQ(a->findClip("none"), nullptr);
}

TEST_F(StateMachineTest, DisablingStopsWritesAndEnablingEntersTheDefaultStateThenATrigger) {
  GameObject* eye = obj->createChild("eye");
  Animator* a = machine();
  a->clips[2].curves.push_back(curve("eye", AnimProperty::PositionY, {{0, 0}, {2, 100}}));
  a->play("fly");
  seconds(1);
  a->setEnabled(false);
  eye->transform().localPosition.y = -5;  // a tween or script moves it now
  seconds(1);
  EXPECT_EQ(eye->transform().localPosition.y, -5);
  receiver->calls.clear();
  // Set while the animator is disabled, the trigger is kept. Enabling enters idle again instead of
  // going on with fly, and the trigger is taken in the same frame, before idle's event at 0 is
  // sent.
  a->setTrigger("jumpScare");
  a->setEnabled(true);
  frames(1);
  EXPECT_EQ(a->currentState(), "jumpScare");
  EXPECT_THAT(receiver->calls, ElementsAre("Say jump")) << "the default state's start was passed over";
}

TEST_F(StateMachineTest, WithoutStatesEveryClipIsAStateOfItsName) {
  auto* a = obj->addComponent<Animator>();
  a->clips.push_back(clipWithEvent("329", 1, 0.5f, "Ping"));
  a->clips.push_back(clipWithEvent("336_shake", 1, 0.5f, "Count", 336));
  frames(1);
  EXPECT_EQ(a->currentState(), "329") << "the first clip plays first";
  a->play("336_shake");
  frames(1);
  // Ping is missing because the first clip was left after one frame, well before its event at 0.5
  // s.
  seconds(0.5f);
  EXPECT_THAT(receiver->calls, ElementsAre("Count 336"));
}

// ---- templates ----

TEST_F(AnimatorTest, AnAnimatorWithInlineClipsComesFromATemplateAndClones) {
  // A key can be written as a [time, value] pair or as an object with both names; the curve uses
  // one of each.
  auto t = engine::Template::parse("Panel", R"({
    "name": "panel",
    "components": [
      {"type": "AnimTestReceiver"},
      {"type": "Animator", "fields": {
        "clips": [{"name": "open", "length": 1,
                   "curves": [{"path": "door", "property": "position.x", "keys": [[0, 0], {"time": 1, "value": 50}]}],
                   "events": [{"time": 0.5, "function": "Count", "arg": 7}, {"time": 1, "function": "Ping"}]}],
        "transitions": [{"from": "", "trigger": "open", "to": "open"}],
        "speed": 1}}],
    "children": [{"name": "door"}]
  })");
  GameObject* panel = engine::instantiate(*t);
  auto* a = panel->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->clips.size(), 1u);
  EXPECT_EQ(a->clips[0].curves[0].keys[1].value, 50);
  GameObject* copy = engine::cloneObject(*panel);
  ASSERT_EQ(copy->getComponent<Animator>()->clips[0].events.size(), 2u);
  frames(1);
  seconds(1);
  EXPECT_THAT(panel->getComponent<Receiver>()->calls, ElementsAre("Count 7", "Ping"));
  EXPECT_THAT(copy->getComponent<Receiver>()->calls, ElementsAre("Count 7", "Ping"));
  EXPECT_EQ(copy->find("door")->transform().localPosition.x, 50);

  // Written back, the clip reads the same.
  auto captured = engine::Template::capture(*panel, "Again");
  GameObject* again = engine::instantiate(*captured);
  EXPECT_TRUE(again->getComponent<Animator>()->clips[0].events[0].arg == engine::MethodArg(7));
}

TEST_F(AnimatorTest, AClipWithAnUnknownPropertyIsATemplateErrorNamingIt) {
  // Parsing alone accepts the bad property: it stands outside the try block, and the error comes
  // when the template is instantiated.
  auto t = engine::Template::parse("Panel", R"({
    "name": "panel",
    "components": [{"type": "Animator", "fields": {
      "clips": [{"name": "open", "curves": [{"path": "", "property": "position.w", "keys": [[0, 0]]}]}]}}]
  })");
  try {
    engine::instantiate(*t);
    // FAIL returns from the test, so the catch block is reached through the exception alone.
    FAIL() << "no error";
  } catch (const engine::TemplateError& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("position.w"));
    EXPECT_THAT(e.what(), testing::HasSubstr("Panel"));
  }
}

}  // namespace
}  // namespace animtest
