/*
 * Checks skeleton animations and particle systems through the state they expose, without drawing
 * anything. A skeleton plays one animation per track, can queue another behind it, keeps a list of
 * the accepted setAnimation calls and picks a flip-book frame from the track's time. Particle
 * systems pass play and pause down to child systems, while duration and looping are each system's
 * own. Tests advance the clock between the calls and the checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/effects.h"
#include "engine/platform/log.h"
#include "engine/ui/template.h"

namespace animtest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::SkeletonAnimation;
using Call = engine::SkeletonAnimation::Call;
using testing::ElementsAre;

class SkeletonTest : public AnimTest {
 protected:
  // Each entry holds a name, a length in seconds, the frame names and the frames per second. Only
  // "idle" has frames, so the others cover the case with nothing to show.
  SkeletonAnimation* bird() {
    auto* s = obj->addComponent<SkeletonAnimation>();
    s->animations = {{"idle", 1.2f, {"bird_idle_0", "bird_idle_1"}, 2}, {"fly", 0.8f, {}, 12}, {"hit", 0.3f, {}, 12}};
    return s;
  }
};

TEST_F(SkeletonTest, SetAnimationOnTrackZeroLoopedAndTintAreRecorded) {
  SkeletonAnimation* s = bird();
  s->setAnimation(0, "idle", true);
  s->setColor({1, 0, 0, 1});
  s->setAnimation(0, "fly", true);
  s->setColor({1, 1, 1, 1});
  EXPECT_THAT(s->calls(), ElementsAre(Call{0, "idle", true}, Call{0, "fly", true}));
  ASSERT_NE(s->current(0), nullptr);
  EXPECT_EQ(s->current(0)->animation, "fly");
  EXPECT_TRUE(s->current(0)->loop);
  EXPECT_EQ(s->color, (Color{1, 1, 1, 1}));
  // "fly" lasts 0.8 s, so two seconds span several loops. The track time keeps counting to 2 and
  // isn't wrapped to 0.4.
  seconds(2);
  EXPECT_FALSE(s->current(0)->complete) << "a looping animation never completes";
  EXPECT_NEAR(s->current(0)->time, 2, 1e-4f);
}

TEST_F(SkeletonTest, AOneShotCompletesAndTheQueuedAnimationFollows) {
  SkeletonAnimation* s = bird();
  s->setAnimation(1, "hit", false);
  // The queued animation waits for "hit" to run out: at 0.2 s it is still playing, at 0.3 s "idle"
  // has taken over.
  s->addAnimation(1, "idle", true);
  seconds(0.2f);
  EXPECT_EQ(s->current(1)->animation, "hit");
  seconds(0.1f);
  EXPECT_EQ(s->current(1)->animation, "idle");
  EXPECT_EQ(s->current(0), nullptr) << "track 0 was never set";
  s->clearTrack(1);
  EXPECT_EQ(s->current(1), nullptr);
}

TEST_F(SkeletonTest, UnknownAnimationsAreLoggedAndLeaveTheTrack) {
  engine::LogCapture log;
  SkeletonAnimation* s = bird();
  s->setAnimation(0, "idle", true);
  // A refused name returns null and isn't added to the recorded calls, so the count stays at 1.
  EXPECT_EQ(s->setAnimation(0, "dance", true), nullptr);
  EXPECT_TRUE(log.contains("no animation 'dance'", engine::LogLevel::Error));
  EXPECT_EQ(s->current(0)->animation, "idle");
  EXPECT_EQ(s->calls().size(), 1u);
}

TEST_F(SkeletonTest, FlipBookFramesFollowTheTrackTime) {
  SkeletonAnimation* s = bird();
  s->setAnimation(0, "idle", true);
  EXPECT_EQ(s->currentFrame(), "bird_idle_0");
  // At 2 frames per second, 0.6 s gives index 1. At 1.1 s the index is 2, which wraps to 0 with
  // two frames.
  seconds(0.6f);
  EXPECT_EQ(s->currentFrame(), "bird_idle_1");
  seconds(0.5f);
  EXPECT_EQ(s->currentFrame(), "bird_idle_0") << "wraps around";
  s->setAnimation(0, "fly", true);
  EXPECT_EQ(s->currentFrame(), "") << "no frames listed: nothing to show";
}

TEST_F(SkeletonTest, ATemplateSkeletonStartsItsAnimation) {
  auto t = engine::Template::parse("Bird", R"({"name": "birdItem", "components": [{"type": "SkeletonAnimation",
    "fields": {"animations": [{"name": "idle", "duration": 1}], "animationName": "idle", "loop": true,
               "color": [1, 0.5, 0.5, 1]}}]})");
  // The named animation is already on track 0 when instantiate() returns; no frame has to run
  // first.
  GameObject* o = engine::instantiate(*t);
  auto* s = o->getComponent<SkeletonAnimation>();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->current(0), nullptr);
  EXPECT_EQ(s->current(0)->animation, "idle");
  EXPECT_EQ(s->color, (Color{1, 0.5f, 0.5f, 1}));
}

TEST_F(AnimTest, ParticlesPlayStopAndCountTheirBursts) {
  GameObject* sparks = world.createObject("sparks");
  // Systems play on awake by default, so the object stays inactive until both have that switched
  // off.
  sparks->setActive(false);
  auto* p = sparks->addComponent<ParticleSystem>();
  p->playOnAwake = false;
  p->loop = false;
  p->duration = 0.5f;
  auto* child = sparks->createChild("glow")->addComponent<ParticleSystem>();
  child->playOnAwake = false;
  sparks->setActive(true);
  EXPECT_TRUE(p->isStopped());
  p->play();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_TRUE(child->isPlaying()) << "children play along";
  seconds(0.5f);
  EXPECT_TRUE(p->isStopped()) << "a one-shot stops after its duration";
  EXPECT_TRUE(child->isPlaying()) << "the looping child goes on";
  // The first call restarts the finished system and makes the count 2; the second leaves it alone.
  p->play();
  p->play();  // already playing: no new burst
  EXPECT_EQ(p->playCount(), 2);
  // Pausing before any time has passed keeps the clock at 0 through the next step, and pauses the
  // child too.
  p->pause();
  seconds(0.1f);
  EXPECT_TRUE(p->isPaused());
  EXPECT_FLOAT_EQ(p->time(), 0);
  // Passing false limits the stop to this system.
  p->stop(false);
  EXPECT_TRUE(p->isStopped());
  EXPECT_TRUE(child->isPaused()) << "paused with its parent, and not stopped with it";
}

TEST_F(AnimTest, ParticlesPlayOnAwakeByDefault) {
  auto* p = obj->addComponent<ParticleSystem>();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->playCount(), 1);
}

}  // namespace
}  // namespace animtest
