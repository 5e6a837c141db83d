// The interface root: layer roots, masks, the fade covers and the pooled tap effect.
#include <gtest/gtest.h>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycast.h"
#include "engine/ui/widgets.h"
#include "support/game/UiTestEnv.h"
#include "ui/UIContent.h"

namespace {

// Starts every test with the tables loaded and then a fresh interface root. The tests drive that
// root through EventCenter events or injected pointer input, advance frames by hand, and read the
// result straight from the root's public objects.
class InterfaceRoot : public test::UiTestEnv {
 protected:
  InterfaceRoot() {
    loadTables();
    root = makeInterfaceRoot();
  }
  engine::Image* cover() { return root->loadSceneEffect->getComponent<engine::Image>(); }
  // Queues down and up together without advancing a frame, so nothing reacts until the caller
  // ticks. The position is in screen pixels, not canvas units.
  void press(engine::Vec2 screen) {
    auto& input = world().system<engine::Input>();
    input.injectPointerDown(screen);
    input.injectPointerUp(screen);
  }
  UIContent* root = nullptr;
};

// Awaits a bus routine and notes when it resumed and what the cover showed then.
struct Emitter : engine::Component {
  // -1 stands for "not resumed yet": world time is not negative, so the tests wait for a value >=
  // 0.
  double resumedAt = -1;
  float alphaAtResume = -1;
  // Must be set before the routine starts, because Run dereferences it as soon as the awaited
  // event finishes.
  engine::Image* watched = nullptr;
  // The colour is taken by value, so it lives in the coroutine's own frame and outlasts the
  // temporary passed by the caller. The alpha is read in the same step that resumes the routine,
  // before a later frame can change it.
  static engine::Routine Run(Emitter* self, CustomType id, engine::Color color, float in, float out) {
    co_await EventCenter::EmitCoroutine(id, color, in, out);
    self->resumedAt = self->world().time().time();
    self->alphaAtResume = self->watched->color.a;
  }
};

TEST_F(InterfaceRoot, PanelsGoUnderTheirLayerRootKeepingTheirPlacement) {
  // 1 to 4 each have their own root. 0 goes to the scene content, and so do 7 and -1, which stand
  // for values outside the known layers.
  const std::vector<std::pair<int, engine::GameObject*>> cases{
      {0, root->sceneContent.get()}, {7, root->sceneContent.get()}, {-1, root->sceneContent.get()},
      {1, root->ui_view.get()},      {2, root->ui_dialogue.get()},  {3, root->ui_tip.get()},
      {4, root->ui_guide.get()}};
  for (const auto& [layer, expected] : cases) {
    engine::GameObject* panel = world().createObject("panel");
    // Neither position nor scale is a default, so a reset while the parent changes would show up
    // in the checks below.
    panel->transform().localPosition = {5, -7, 0};
    panel->transform().localScale = {2, 2, 1};
    root->AddPanel(panel, static_cast<UILayer>(layer));
    EXPECT_EQ(panel->parent(), expected) << "layer " << layer;
    EXPECT_EQ(panel->transform().localPosition, (engine::Vec3{5, -7, 0})) << "layer " << layer;
    EXPECT_EQ(panel->transform().localScale, (engine::Vec3{2, 2, 1})) << "layer " << layer;
  }
}

TEST_F(InterfaceRoot, LaterLayersDrawAboveEarlierOnesWhateverThePanelsOwnOrder) {
  auto panelWithImage = [&](const char* name, UILayer layer) {
    engine::GameObject* panel = world().createObject(name);
    panel->addComponent<engine::Image>();
    root->AddPanel(panel, layer);
    return panel;
  };
  engine::GameObject* view = panelWithImage("view", UILayer::UIView);
  engine::GameObject* tip = panelWithImage("tip", UILayer::UITip);
  engine::GameObject* near = panelWithImage("near", UILayer::Scene);
  // The raised sorting order must count only within the scene layer: the view panel, which has no
  // sorting group, still has to be drawn later.
  near->addComponent<engine::SortingGroup>()->sortingOrder = 1;  // a near scene being shown
  // The mask starts hidden, so it has to be switched on to have a place in the draw list.
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::UiDrawList list = engine::buildDrawList(world());
  auto indexOf = [&](engine::GameObject* o) {
    for (size_t i = 0; i < list.items.size(); ++i)
      if (list.items[i].object == o) return static_cast<int>(i);
    return -1;
  };
  // An object that is not drawn yields -1, which would pass the first "less than" check. With this
  // one known to be >= 0, the rising chain below proves that the others were found too.
  ASSERT_GE(indexOf(near), 0);
  EXPECT_LT(indexOf(near), indexOf(view));
  EXPECT_LT(indexOf(view), indexOf(tip));
  EXPECT_LT(indexOf(tip), indexOf(root->loadSceneEffect.get()));
  EXPECT_LT(indexOf(root->loadSceneEffect.get()), indexOf(root->animationMask.get()));
}

TEST_F(InterfaceRoot, AShownMaskTakesEveryTapAndTheCoversTakeNone) {
  engine::GameObject* panel = world().createObject("button");
  panel->addComponent<engine::Image>();
  int clicks = 0;
  panel->addComponent<engine::Button>()->onClick.addListener([&] { ++clicks; });
  root->AddPanel(panel, UILayer::UITip);
  cover()->color = {0, 0, 0, 1};  // an opaque cover still lets taps through
  tick();
  tapOn(*panel);
  EXPECT_EQ(clicks, 1);
  // Each mask is hidden again before the next is shown, so each one is tested alone. The final tap
  // then proves the button was only blocked, not broken.
  for (CustomType mask : {CustomType::ShowAnimationMask, CustomType::ShowFadeMask}) {
    EventCenter::Emit(mask, true);
    tapOn(*panel);
    EXPECT_EQ(clicks, 1) << CustomTypeName(mask);
    EventCenter::Emit(mask, false);
  }
  tapOn(*panel);
  EXPECT_EQ(clicks, 2);
}

TEST_F(InterfaceRoot, MasksStartHiddenAndFollowTheirEventsAsPlainSwitches) {
  EXPECT_FALSE(root->animationMask->activeSelf());
  EXPECT_FALSE(root->fadeMask->activeSelf());

  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  // Shown twice and hidden once: a mask that counted its requests would stand at 2 - 1 = 1 and
  // stay visible.
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  EXPECT_TRUE(root->animationMask->activeSelf());
  EventCenter::Emit(CustomType::ShowAnimationMask, false);
  EXPECT_FALSE(root->animationMask->activeSelf()) << "the first off hides it however many ons came before";

  EventCenter::Emit(CustomType::ShowFadeMask, true);
  EXPECT_TRUE(root->fadeMask->activeSelf());
  EXPECT_TRUE(GameDataManager::Instance()->playFadeAni);
  EXPECT_FALSE(root->animationMask->activeSelf());
  EventCenter::Emit(CustomType::ShowFadeMask, false);
  EXPECT_FALSE(root->fadeMask->activeSelf());
  EXPECT_FALSE(GameDataManager::Instance()->playFadeAni);
}

TEST_F(InterfaceRoot, AwaitedSceneFadeResumesAtFullCoverAndFadesOutAfter) {
  auto* emitter = world().createObject("emitter")->addComponent<Emitter>();
  emitter->watched = cover();
  const bool activeBefore = root->loadSceneEffect->activeSelf();
  emitter->startRoutine(Emitter::Run(emitter, CustomType::LoadScene_Effect, {0.2f, 0.1f, 0, 1}, 0.5f, 0.5f));
  // No frame has run yet: the fade takes over red, green and blue and sets alpha to 0 within
  // startRoutine itself.
  EXPECT_EQ(cover()->color, (engine::Color{0.2f, 0.1f, 0, 0}));

  // Halfway through the fade in. Only the open range 0 to 1 is checked, so the test does not
  // depend on the easing curve.
  runFor(0.25);
  EXPECT_GT(cover()->color.a, 0.f);
  EXPECT_LT(cover()->color.a, 1.f);
  EXPECT_LT(emitter->resumedAt, 0) << "still fading in";

  runUntil([&] { return emitter->resumedAt >= 0; });
  EXPECT_NEAR(emitter->resumedAt, 0.5, 1e-3);
  EXPECT_FLOAT_EQ(emitter->alphaAtResume, 1.f);

  runFor(0.25);
  EXPECT_GT(cover()->color.a, 0.f);
  EXPECT_LT(cover()->color.a, 1.f);
  // 0.5 s in plus 0.5 s out ends at 1.0. The small tolerance allows for summed frame times that
  // land just below it.
  runUntil([&] { return now() >= 1.0 - 1e-4; });
  EXPECT_FLOAT_EQ(cover()->color.a, 0.f);
  EXPECT_EQ(cover()->color.r, 0.2f);
  // A fade changes the cover's colour only, not whether the object is active.
  EXPECT_EQ(root->loadSceneEffect->activeSelf(), activeBefore);
}

TEST_F(InterfaceRoot, ChapterFadeUsesItsOwnCover) {
  auto* emitter = world().createObject("emitter")->addComponent<Emitter>();
  engine::Image* chapterCover = root->chapterEffect->getComponent<engine::Image>();
  emitter->watched = chapterCover;
  emitter->startRoutine(Emitter::Run(emitter, CustomType::Chapter_Effect, {0, 0, 0, 1}, 1, 1));
  runUntil([&] { return emitter->resumedAt >= 0; });
  EXPECT_NEAR(emitter->resumedAt, 1.0, 1e-3);
  EXPECT_FLOAT_EQ(emitter->alphaAtResume, 1.f);
  EXPECT_FLOAT_EQ(cover()->color.a, 0.f) << "the scene cover is untouched";
  runFor(1.0);
  EXPECT_FLOAT_EQ(chapterCover->color.a, 0.f);
}

TEST_F(InterfaceRoot, ASecondFadeTakesTheCoverOverFromZero) {
  auto* first = world().createObject("first")->addComponent<Emitter>();
  first->watched = cover();
  first->startRoutine(Emitter::Run(first, CustomType::LoadScene_Effect, {0, 0, 0, 1}, 0.5f, 0.5f));
  runUntil([&] { return first->resumedAt >= 0; });
  // About 0.6 s in, so the first fade would still have some 0.4 s of falling alpha left, all of it
  // within the second one's 0.5 s rise.
  runFor(0.1);  // the first one is fading out

  auto* second = world().createObject("second")->addComponent<Emitter>();
  second->watched = cover();
  second->startRoutine(Emitter::Run(second, CustomType::LoadScene_Effect, {1, 1, 1, 1}, 0.5f, 0.5f));
  EXPECT_EQ(cover()->color, (engine::Color{1, 1, 1, 0}));
  float last = 0;
  // If the first fade were still writing to the cover, alpha would drop between two frames and
  // break the rising order.
  while (second->resumedAt < 0) {
    tick();
    EXPECT_GE(cover()->color.a, last) << "only the second fade moves the cover now";
    last = cover()->color.a;
  }
  EXPECT_FLOAT_EQ(second->alphaAtResume, 1.f);
}

TEST_F(InterfaceRoot, ScreenFadeAndSceneFadeShareTheCoverTheLaterOneDecides) {
  EventCenter::Emit(CustomType::ScreenFadeEffect, engine::Color{0, 0, 0, 1}, engine::Color{1, 0, 0, 1}, 1.0f);
  EXPECT_EQ(cover()->color, (engine::Color{0, 0, 0, 1}));
  runFor(0.2);
  auto* emitter = world().createObject("emitter")->addComponent<Emitter>();
  emitter->watched = cover();
  emitter->startRoutine(Emitter::Run(emitter, CustomType::LoadScene_Effect, {0, 0, 1, 1}, 0.3f, 0.3f));
  // The scene fade ends at about 0.2 + 0.3 + 0.3 = 0.8 s, before the screen fade's 1.0 s would be
  // up. Running on to 1.7 s shows that the replaced fade does not write its red at the end.
  runFor(1.5);
  EXPECT_EQ(cover()->color, (engine::Color{0, 0, 1, 0}));

  // The start of the story clears the cover: transparent black to transparent black.
  EventCenter::Emit(CustomType::ScreenFadeEffect, engine::Color{0, 0, 0, 0}, engine::Color{0, 0, 0, 0}, 0.1f);
  runFor(0.2);
  EXPECT_EQ(cover()->color, (engine::Color{0, 0, 0, 0}));
}

TEST_F(InterfaceRoot, TapEffectsArePooledAndTheOldestReturnedIsReusedFirst) {
  engine::GameObject* content = root->clickEffectContent.get();
  tick();
  press({540 + 100, 960 + 200});
  tick();
  ASSERT_EQ(content->childCount(), 1u);
  engine::GameObject* firstEffect = content->child(0);
  // The pixel (640, 1160) less the screen centre (540, 960) gives (100, 200) in canvas units.
  EXPECT_EQ(firstEffect->transform().localPosition, (engine::Vec3{100, 200, 0}));
  // The gaps stagger the taps so that the effects end one after another, yet are short enough that
  // all three are alive at once and none can be reused.
  runFor(0.2);
  press({540, 960});
  tick();
  runFor(0.2);
  press({540, 960});
  tick();
  EXPECT_EQ(content->childCount(), 3u);
  EXPECT_TRUE(root->effectPools.empty());

  // Counted from after the last tap, so even the youngest effect has run its full time.
  runFor(UIContent::kEffectSeconds);
  EXPECT_EQ(root->effectPools.size(), 3u);
  for (auto& effect : root->effectPools) EXPECT_FALSE(effect->activeSelf());
  // The pool is a queue: the first effect to finish waits at the front and is the next one taken.
  EXPECT_EQ(root->effectPools.front().get(), firstEffect);

  press({540 - 300, 960 - 400});
  tick();
  // Pooled effects stay children of the content while inactive, so the count remains 3 whether
  // they are in use or not.
  EXPECT_EQ(content->childCount(), 3u) << "no new effect is made";
  EXPECT_TRUE(firstEffect->activeSelf());
  // A reused effect is moved to the new tap and does not keep its old place at (100, 200).
  EXPECT_EQ(firstEffect->transform().localPosition, (engine::Vec3{-300, -400, 0}));
  EXPECT_EQ(root->effectPools.size(), 2u);
}

}  // namespace
