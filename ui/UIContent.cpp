/*
 * Runs the interface root: it sorts panels under layer roots, switches the masks, fades the covers
 * and shows tap effects. Most requests arrive over the event bus, to which awake subscribes and
 * from which onDestroy unsubscribes. Each cover has one stored tween, and whoever starts a new one
 * stops the old one first; a waiting fade compares that stored tween with its own to learn whether
 * it still owns the cover. Tap effects circulate between the scene and a pool, with a routine
 * bringing each one back.
 */
#include "ui/UIContent.h"

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace {
constexpr CustomType kAnimationMask = CustomType::ShowAnimationMask;
constexpr CustomType kFadeMask = CustomType::ShowFadeMask;
}  // namespace

void UIContent::reflect(engine::Reflector& r) {
  r.field("sceneContent", sceneContent);
  r.field("ui_view", ui_view);
  r.field("ui_dialogue", ui_dialogue);
  r.field("ui_tip", ui_tip);
  r.field("ui_guide", ui_guide);
  r.field("animationMask", animationMask);
  r.field("fadeMask", fadeMask);
  r.field("loadSceneEffect", loadSceneEffect);
  r.field("chapterEffect", chapterEffect);
  r.field("clickEffectPrefab", clickEffectPrefab);
  r.field("clickEffectContent", clickEffectContent);
}

// Replaces the singleton's duplicate check: the interface root is placed in the launch scene once.
void UIContent::awake() {
  // Every listener is registered under this object, so the single call in onDestroy removes them
  // all. Without that removal the bus would keep calling a destroyed component.
  EventCenter::AddEventListener(kAnimationMask, this, &UIContent::ShowAnimationMask);
  EventCenter::AddEventListener(kFadeMask, this, &UIContent::ShowFadeMask);
  EventCenter::AddEventListener(CustomType::ScreenFadeEffect, this, &UIContent::ScreenFadeEffect);
  EventCenter::AddCoroutineEventListener(CustomType::LoadScene_Effect, this, &UIContent::LoadSceneEffect);
  EventCenter::AddCoroutineEventListener(CustomType::Chapter_Effect, this, &UIContent::ChapterEffect);
  // Both masks start hidden, whatever the scene has saved, so that input is not blocked from the
  // outset.
  if (auto* m = animationMask.get()) m->setActive(false);
  if (auto* m = fadeMask.get()) m->setActive(false);
  effectPools.clear();
}

void UIContent::onDestroy() {
  EventCenter::RemoveListenersOf(this);
}

engine::GameObject* UIContent::LayerRoot(UILayer layer) const {
  switch (layer) {
    case UILayer::UIView: return ui_view.get();
    case UILayer::UIDialogue: return ui_dialogue.get();
    case UILayer::UITip: return ui_tip.get();
    case UILayer::UIGuide: return ui_guide.get();
    default: return sceneContent.get();
  }
}

void UIContent::AddPanel(engine::GameObject* go, UILayer layer) {
  if (!go) return;
  engine::GameObject* root = LayerRoot(layer);
  // With no root the panel keeps its present parent, and the error names the layer by its number.
  if (!root) {
    engine::log::error("UIContent: the root of layer " + std::to_string(static_cast<int>(layer)) + " is not set",
                       go->path());
    return;
  }
  go->setParent(root, false);
}

void UIContent::ShowAnimationMask(bool show) {
  if (auto* m = animationMask.get()) m->setActive(show);
}

void UIContent::ShowFadeMask(bool show) {
  if (auto* m = fadeMask.get()) m->setActive(show);
  // The flag follows the request even when no mask object is set.
  GameDataManager::Instance()->playFadeAni = show;
}

// Returns null, after logging, both for a cover that is unset or destroyed and for one without an
// Image; callers then leave without fading.
engine::Image* UIContent::coverImage(const engine::Handle<engine::GameObject>& cover, const char* what) const {
  engine::GameObject* o = cover.get();
  engine::Image* image = o ? o->getComponent<engine::Image>() : nullptr;
  if (!image) engine::log::error(std::string("UIContent: ") + what + " has no image to fade", gameObject()->path());
  return image;
}

// The handle is taken by value because the routine outlives the call that started it. `running`
// points at the member tween of the cover, shared by all fades on it.
engine::Routine UIContent::fade(engine::Handle<engine::GameObject> cover, engine::tween::TweenRef* running,
                                engine::Color color, float fadeInTime, float fadeOutTime) {
  engine::Image* image = coverImage(cover, "a fade cover");
  if (!image) co_return;
  // Stopped before the colour is set, or the older tween would go on writing to the same image.
  running->kill();
  // Only red, green and blue of the given colour count: a colour with alpha 0.5 still runs from 0
  // to 1 and back to 0.
  image->color = {color.r, color.g, color.b, 0};
  engine::tween::TweenHandle fadeIn = engine::tween::alpha(image, 1, fadeInTime);
  *running = fadeIn;
  // If a second fade starts 0.2 s into a 0.5 s wait, this one wakes at 0.5 s, finds the other's
  // tween stored and ends without touching the image.
  co_await engine::wait::seconds(fadeInTime);
  // Another fade took the cover over meanwhile: it decides from now on.
  if (!(*running == static_cast<engine::tween::TweenRef>(fadeIn))) co_return;
  // The cover may have been destroyed during the wait, which would leave `image` dangling.
  if (!cover.get()) co_return;
  // The emitter resumes now and changes the scene behind the cover, so it must be opaque here even
  // when the tween, which runs after the routines in a frame, has not reached its end yet.
  fadeIn.complete();
  image->color.a = 1;
  *running = engine::tween::alpha(image, 0, fadeOutTime);
}

engine::Routine UIContent::LoadSceneEffect(engine::Color color, float fadeInTime, float fadeOutTime) {
  return fade(loadSceneEffect, &loadSceneTween_, color, fadeInTime, fadeOutTime);
}

engine::Routine UIContent::ChapterEffect(engine::Color color, float fadeInTime, float fadeOutTime) {
  return fade(chapterEffect, &chapterTween_, color, fadeInTime, fadeOutTime);
}

// Uses the same cover and stored tween as LoadSceneEffect, so it takes over from a scene fade that
// is still waiting. Unlike that fade it uses the alpha of both colours and leaves the cover at
// `endColor`.
void UIContent::ScreenFadeEffect(engine::Color originColor, engine::Color endColor, float duration) {
  engine::Image* image = coverImage(loadSceneEffect, "the screen fade cover");
  if (!image) return;
  loadSceneTween_.kill();
  image->color = originColor;
  loadSceneTween_ = engine::tween::color(image, endColor, duration);
}

void UIContent::update() {
  auto& input = world().system<engine::Input>();
  // Tests the press itself, not what lies under it, so a press on empty space shows an effect too.
  if (input.pointerWentDown()) SpawnEffect(input.pointerPosition());
}

void UIContent::SpawnEffect(engine::Vec2 pos) {
  engine::GameObject* content = clickEffectContent.get();
  if (!content) return;
  engine::GameObject* effect = nullptr;
  // Stops at the first effect still alive: from a pool of destroyed, A, B it drops the first,
  // takes A and leaves B.
  while (!effectPools.empty() && !effect) {
    effect = effectPools.front().get();  // an effect destroyed meanwhile is dropped
    effectPools.erase(effectPools.begin());
  }
  if (effect) {
    effect->setActive(true);
  } else {
    // Only needed when the pool gave nothing. The flag keeps a missing template from logging an
    // error on every tap.
    if (!clickEffectPrefab) {
      if (!warnedNoEffect_) engine::log::error("UIContent: no tap effect template is set", gameObject()->path());
      warnedNoEffect_ = true;
      return;
    }
    effect = engine::instantiate(*clickEffectPrefab, content);
  }
  engine::Vec2 local;
  // If the point cannot be converted, the effect still shows, at the position it already has.
  if (engine::screenPointToLocalPointInRectangle(*content, pos, engine::Camera::main(world()), local))
    effect->transform().localPosition = {local.x, local.y, 0};
  // Started for new and reused effects alike; without it an effect would stay visible and never
  // reach the pool.
  startRoutine(returnEffect(effect->handle()));
}

// Holds a handle, not a pointer, since the effect can be destroyed during the wait. Returned
// effects join the back while SpawnEffect takes from the front: taps at 0 s and 0.3 s return at
// about 0.67 s and 0.97 s, so a tap at 1 s reuses the first.
engine::Routine UIContent::returnEffect(engine::Handle<engine::GameObject> effect) {
  co_await waitFor;
  engine::GameObject* o = effect.get();
  if (!o) co_return;
  effectPools.push_back(effect);
  o->setActive(false);
}
