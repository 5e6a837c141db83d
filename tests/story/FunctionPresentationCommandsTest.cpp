// Presentation commands: animator triggers and their clip time under the input mask, panel moves,
// screen fades and picture tints.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/platform/log.h"
#include "engine/ui/assets.h"
#include "engine/ui/graphic.h"
#include "tests/story/ChainFixture.h"

namespace {

using storytest::Lines;

// Each test writes its own SI-Function rows with table, loads them, builds the panels the rows
// name, starts one row by its index and lets the chain run to its end. The tables must be complete
// before loadTables, and the panels must stand before start, because several commands look up
// their target in that first step. Results are read from the trace, which keeps events with their
// arguments and times, and from the objects themselves. Waits are measured against now() taken
// just before start.
class Presentation : public storytest::ChainFixture {
 protected:
  void SetUp() override {
    table("Scene", R"([{"index":301,"path":"Room","type":0,"parent":0},{"index":302,"path":"Cellar","type":0,"parent":0},{"index":310,"path":"Lamp","type":1,"parent":301}])");
    table("language", R"([{"index":1,"cn":"甲"}])");
    addToast();
  }
  // Clips are appended in the order given and equal names are kept, so a test can check which of
  // two clips with one name decides the wait. The component belongs to holder, so the returned
  // pointer is good only while that object lives.
  engine::Animator* animatorWith(engine::GameObject* holder, std::vector<std::pair<const char*, float>> clips) {
    auto* animator = holder->addComponent<engine::Animator>();
    for (auto [name, length] : clips) {
      engine::AnimationClip clip;
      clip.name = name;
      clip.length = length;
      animator->clips.push_back(clip);
    }
    return animator;
  }
};

// The mask stays up for the length of the first clip whose name equals para1, or for one second
// when no clip has that name.
TEST_F(Presentation, AnimationWaitsForTheClipNamedLikeItsTrigger) {
  struct Case {
    const char* path;
    std::vector<std::pair<const char*, float>> clips;
    double duration;
  };
  // Idle 3 and Open 2 give 2.0, since Open matches. Idle alone gives the fallback of 1.0, not its
  // own 3. Two clips named Open give 0.5, the first one, not 4 or the sum of 4.5.
  for (const Case& c : {Case{"", {{"Idle", 3}, {"Open", 2}}, 2.0}, Case{"", {{"Idle", 3}}, 1.0},
                        Case{"Door", {{"Open", 0.5f}, {"Open", 4}}, 0.5}}) {
    table("SI-Function", std::string(R"([{"index":1,"function":101,"para1":"Open","para2":"301","para3":")") + c.path +
                             R"("}])");
    loadTables();
    engine::GameObject* room = addRootPanel(301);
    // An empty para3 means the animator on the scene panel itself; otherwise para3 names the child
    // that carries it.
    engine::GameObject* holder = *c.path ? room->createChild(c.path) : room;
    engine::Animator* animator = animatorWith(holder, c.clips);
    // Switched off first, so that finding it enabled after start shows that the command did it.
    animator->setEnabled(false);
    trace.clear();
    const double t0 = now();
    start(1);
    EXPECT_TRUE(animator->enabled()) << c.path;
    EXPECT_TRUE(animator->isTriggerSet("Open"));
    // The step is still open while the clip plays and is marked over only by the time the chain
    // has ended.
    EXPECT_FALSE(avg()->bFunctionOver);
    ASSERT_TRUE(runChains());
    EXPECT_EQ(trace.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask true", "ShowAnimationMask false"}));
    // The last mask event is the one that lifts the mask, so its distance from t0 is the whole
    // wait.
    EXPECT_NEAR(trace.last(CustomType::ShowAnimationMask)->time - t0, c.duration, 0.01) << c.path;
    EXPECT_TRUE(avg()->bFunctionOver);
    // Each pass adds panel 301 again, so the old one is destroyed and a tick is run before the
    // next pass.
    room->destroy();
    tick();
  }
}

// A missing target is an error in the log but does not hold the story: the mask goes up and down
// again and row 3 shows its toast, all inside start. Row 2 finds its scene and fails on the child
// Door, so it reports the animator and not the scene.
TEST_F(Presentation, AnimationOnAMissingSceneOrAnimatorGoesStraightOn) {
  table("SI-Function", R"([{"index":1,"function":101,"para1":"Open","para2":"302","para3":"","next":3},
                           {"index":2,"function":101,"para1":"Open","para2":"301","para3":"Door","next":3},
                           {"index":3,"function":103,"para1":"1"},
                           {"index":4,"function":101,"para1":"Open","para2":"303","para3":"","next":3}])");
  loadTables();
  addRootPanel(301);
  struct Case {
    int row;
    const char* error;
  };
  // 302 has a row and no panel; 303 has no row at all.
  for (Case c : {Case{1, "未找到动画状态机所在Scene302"}, Case{2, "未找到动画状态机Door"},
                 Case{4, "未找到动画状态机所在Scene303"}}) {
    // Created anew in each pass, so an error from an earlier case cannot satisfy this one.
    engine::LogCapture log;
    trace.clear();
    toasts.clear();
    const double t0 = now();
    start(c.row);
    EXPECT_TRUE(log.contains(c.error, engine::LogLevel::Error)) << c.row;
    // Read before the chain is run on: both mask events belong to the first step, so input is not
    // left blocked after a failure.
    EXPECT_EQ(trace.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask true", "ShowAnimationMask false"}));
    ASSERT_EQ(toasts.size(), 1u) << "the next row runs in the same step";
    // Compared exactly, because no time may pass between the failed row and the next one.
    EXPECT_EQ(toasts[0].time, t0);
    EXPECT_TRUE(runChains());
  }
}

// The tint replaces red, green and blue and leaves each picture its own alpha. Lamp is spared
// through para3, as scene 310 with that path under 301, and Keep through para4, by its object
// name.
TEST_F(Presentation, ColorTintsPicturesButNotTheSkippedChildren) {
  table("SI-Function", R"([{"index":1,"function":141,"para1":"301","para2":"0,0,0","para3":"310","para4":"Keep"}])");
  loadTables();
  engine::GameObject* room = addRootPanel(301);
  auto sprite = std::make_shared<engine::Sprite>("pic", nullptr);
  auto picture = [&](engine::GameObject* o, bool withSprite) {
    auto* image = o->addComponent<engine::Image>();
    if (withSprite) image->sprite = sprite;
    // Neither white nor the tint, so a changed picture differs from an untouched one; the alpha of
    // 0.4 shows whether transparency survives.
    image->color = {1, 0.5f, 1, 0.4f};
    return image;
  };
  engine::Image* lamp = picture(room->createChild("Lamp"), true);
  engine::Image* keep = picture(room->createChild("Keep"), true);
  engine::GameObject* wall = room->createChild("Wall");
  engine::Image* brick = picture(wall->createChild("Brick"), true);
  engine::GameObject* hidden = wall->createChild("Hidden");
  hidden->setActive(false);
  // The picture's parent is inactive, yet it must be tinted too, or it would show its old colour
  // once Hidden is switched on.
  engine::Image* hiddenImage = picture(hidden->createChild("Deep"), true);
  // An image without a sprite is left alone even though it lies in the tinted part of the tree.
  engine::Image* bare = picture(wall->createChild("Bare"), false);

  start(1);
  ASSERT_TRUE(runChains());
  // Exact comparison works here because both sides come from the same float literals and nothing
  // is blended.
  auto same = [](engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  const engine::Color untouched{1, 0.5f, 1, 0.4f}, tinted{0, 0, 0, 0.4f};
  EXPECT_TRUE(same(lamp->color, untouched));
  EXPECT_TRUE(same(keep->color, untouched));
  EXPECT_TRUE(same(brick->color, tinted));
  EXPECT_TRUE(same(hiddenImage->color, tinted));
  EXPECT_TRUE(same(bare->color, untouched));
  EXPECT_EQ(avg()->fType, FunctionType::Color);
}

// Two numbers do not make a colour: the command logs an error, leaves the picture alone and still
// lets the chain end.
TEST_F(Presentation, ColorWithTooFewNumbersTintsNothing) {
  table("SI-Function", R"([{"index":1,"function":141,"para1":"301","para2":"0,0","para3":"","para4":""}])");
  loadTables();
  engine::GameObject* room = addRootPanel(301);
  auto* image = room->createChild("Wall")->addComponent<engine::Image>();
  image->sprite = std::make_shared<engine::Sprite>("pic", nullptr);
  engine::LogCapture log;
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_TRUE(log.contains("颜色参数配置错误", engine::LogLevel::Error));
  // Red alone is enough to look at, since applying the given zeros would have changed it from 1 to
  // 0.
  EXPECT_EQ(image->color.r, 1);
  EXPECT_TRUE(idle());
}

// para2 is the first colour of the event, para3 the second and para1 the seconds. Text that does
// not give four numbers becomes opaque black: "0" turns into 0,0,0,1. The logged flag is kept per
// case, since 1,1,1 as para3 falls back without an error while "0" as para2 reports one.
TEST_F(Presentation, ScreenFadeColoursAndItsWait) {
  struct Case {
    const char* para2;
    const char* para3;
    const char* event;
    bool logged;
  };
  for (Case c : {Case{"0", "1,1,1,1", "ScreenFadeEffect [0,0,0,1] [1,1,1,1] 2", true},
                 Case{"0.5,0.5,0.5,1", "1,1,1", "ScreenFadeEffect [0.5,0.5,0.5,1] [0,0,0,1] 2", false},
                 Case{"", "x", "ScreenFadeEffect [0,0,0,1] [0,0,0,1] 2", true}}) {
    table("SI-Function", std::string(R"([{"index":7,"function":137,"para1":"2","para2":")") + c.para2 + R"(","para3":")" +
                             c.para3 + R"("}])");
    loadTables();
    engine::LogCapture log;
    trace.clear();
    const double t0 = now();
    start(7);
    // The fade event goes out inside start; only the wait of para1 seconds is left for runChains.
    EXPECT_EQ(trace.lines({CustomType::ScreenFadeEffect}), (Lines{c.event}));
    // The message carries the row's index, which is why the row is numbered 7 and not 1.
    EXPECT_EQ(log.contains("黑屏方法:7颜色参数配置错误", engine::LogLevel::Error), c.logged) << c.para2;
    ASSERT_TRUE(runChains());
    EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - t0, 2.0, 0.01);
  }
}

// The panel slides to para1 in para2 seconds. Its own animator is switched off for the move, while
// the animator on the child Bird keeps running.
TEST_F(Presentation, MoveSlidesThePanelUnderTheFadeMask) {
  table("SI-Function", R"([{"index":1,"function":134,"para1":"100,-40","para2":"0.5","para3":"301"},
                           {"index":2,"function":134,"para1":"","para2":"0.5","para3":"301"},
                           {"index":3,"function":134,"para1":"","para2":"0.5"}])");
  loadTables();
  engine::GameObject* room = addRootPanel(301);
  engine::Animator* own = animatorWith(room, {{"Idle", 1}});
  engine::Animator* child = animatorWith(room->createChild("Bird"), {{"Fly", 1}});
  start(1);
  EXPECT_FALSE(own->enabled());
  EXPECT_TRUE(child->enabled());
  ASSERT_TRUE(runChains());
  // Taken without a start time because the clock still stands at 0 when this chain starts.
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time, 0.5, 0.01);
  runFor(0.2);  // the tween counts from its first frame
  EXPECT_NEAR(room->transform().localPosition.x, 100, 1e-3);
  EXPECT_NEAR(room->transform().localPosition.y, -40, 1e-3);
  EXPECT_EQ(trace.lines({CustomType::ShowFadeMask}), (Lines{"ShowFadeMask true", "ShowFadeMask false"}));

  // No position: reported when built, nothing moves, the wait is the same.
  trace.clear();
  engine::LogCapture log;
  const double t0 = now();
  start(2);
  EXPECT_TRUE(log.contains("FunctionMove para1填写错误", engine::LogLevel::Error));
  ASSERT_TRUE(runChains());
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - t0, 0.5, 0.01);
  EXPECT_EQ(trace.lines({CustomType::ShowFadeMask}), (Lines{"ShowFadeMask true", "ShowFadeMask false"}));
  // Still the place reached by the first move, which shows that an empty para1 is not read as 0,0.
  EXPECT_NEAR(room->transform().localPosition.x, 100, 1e-3);

  // Without a scene either: still the mask and the wait.
  trace.clear();
  const double t1 = now();
  start(3);
  ASSERT_TRUE(runChains());
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - t1, 0.5, 0.01);
  EXPECT_EQ(trace.lines({CustomType::ShowFadeMask}), (Lines{"ShowFadeMask true", "ShowFadeMask false"}));
}

// The sound plays at the start of the wait. A chain with a delay in it asks for a save when it
// ends, even though the delay changes no data.
TEST_F(Presentation, DelayWaitsItsSecondsAndCountsForTheSave) {
  table("SI-Function", R"([{"index":1,"function":107,"para1":"0.7","audio1":"tick"}])");
  loadTables();
  start(1);
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"tick\""}));
  EXPECT_EQ(avg()->fType, FunctionType::Delay);
  ASSERT_TRUE(runChains());
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time, 0.7, 0.01);
  EXPECT_EQ(trace.lines({CustomType::Save_Data}), (Lines{"Save_Data true false"}));
}

}  // namespace
