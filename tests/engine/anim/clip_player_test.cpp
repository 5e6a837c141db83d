/*
 * Checks how an Animation component stores clips by name, plays them and turns the object. Each
 * test makes a clip with sway(), registers it, moves the clock and reads the Z angle, which is
 * easy to predict because it peaks halfway. Loop and speed are set on the per-name state, not on
 * the clip.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animation.h"
#include "engine/platform/log.h"

namespace animtest {
namespace {

using engine::Animation;
using engine::AnimationClip;
using engine::AnimProperty;
using engine::GameObject;
using testing::ElementsAre;

// Swings from 0 to the given angle and back: length 1 and angle 10 give 0 at 0 s, 10 at 0.5 s and
// 0 at 1 s.
AnimationClip sway(std::string name, float length, float to) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.curves.push_back(curve("", AnimProperty::RotationZ, {{0, 0}, {length / 2, to}, {length, 0}}));
  return c;
}

TEST_F(AnimTest, AClipAddedAtRunTimePlaysByNameLoopingAtItsOwnSpeed) {
  AnimationClip shake = sway("leafShake", 1, 10);
  auto* a = obj->addComponent<Animation>();
  a->addClip(shake, shake.name);
  ASSERT_NE(a->state("leafShake"), nullptr);
  a->state("leafShake")->loop = true;
  a->state("leafShake")->speed = 0.5f;
  EXPECT_TRUE(a->play("leafShake"));
  frames(1);
  seconds(1);
  EXPECT_NEAR(obj->transform().localRotation.eulerZ(), 10, 1e-3f) << "half the clip at half speed";
  // Two more seconds at half speed are one whole clip length, so 1.5 wraps to 0.5 and the peak
  // comes round again.
  seconds(2);
  EXPECT_TRUE(a->isPlaying("leafShake"));
  EXPECT_NEAR(obj->transform().localRotation.eulerZ(), 10, 1e-3f) << "one loop later";
}

TEST_F(AnimTest, AOneShotClipEndsAndItsLengthCanBeRead) {
  auto* a = obj->addComponent<Animation>();
  AnimationClip right = sway("clipR", 0.8f, -15);
  // The event sits exactly on the clip's end, so it must still fire in the step that finishes the
  // clip.
  right.events.push_back({0.8f, "Ping", {}});
  auto* r = obj->addComponent<Receiver>();
  a->addClip(right, "clipR");
  EXPECT_FLOAT_EQ(a->findClip("clipR")->duration(), 0.8f);
  EXPECT_FLOAT_EQ(a->state("clipR")->length, 0.8f);
  a->play("clipR");
  frames(1);
  seconds(0.8f);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_THAT(r->calls, ElementsAre("Ping"));
  EXPECT_NEAR(obj->transform().localRotation.eulerZ(), 0, 1e-3f);
  // The boat's passers-by lose their clip player once it has swayed.
  a->destroy();
  frames(1);
  EXPECT_EQ(obj->getComponent<Animation>(), nullptr);
}

TEST_F(AnimTest, AddingUnderAnExistingNameReplacesAndRemovingStops) {
  auto* a = obj->addComponent<Animation>();
  a->addClip(sway("x", 1, 10), "move");
  // The name given to addClip is the key, not the clip's own: "x" and "y" share "move", and the
  // length of 2 shows that the later one won.
  a->addClip(sway("y", 2, 20), "move");
  EXPECT_EQ(a->clipCount(), 1);
  EXPECT_FLOAT_EQ(a->findClip("move")->duration(), 2);
  a->play("move");
  a->removeClip("move");
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->clipCount(), 0);
}

TEST_F(AnimTest, TheDefaultClipPlaysAutomaticallyAndUnknownNamesAreLogged) {
  engine::LogCapture log;
  GameObject* host = world.createObject("host");
  // Keeps the component from starting before its clip list and default name are filled in.
  host->setActive(false);
  auto* a = host->addComponent<Animation>();
  a->clips.push_back(sway("idle", 1, 30));
  a->clip = "idle";
  host->setActive(true);
  frames(1);  // start plays it
  seconds(0.5f);
  EXPECT_NEAR(host->transform().localRotation.eulerZ(), 30, 1e-3f);
  // A failed play() must not disturb what is running, so "idle" is still the playing clip
  // afterwards.
  EXPECT_FALSE(a->play("none"));
  EXPECT_TRUE(log.contains("no clip 'none'", engine::LogLevel::Warning));
  EXPECT_EQ(a->playingClip(), "idle");
}

}  // namespace
}  // namespace animtest
