#pragma once
// The interface root: the five layer roots panels are placed under, the two input-blocking masks,
// the scene/screen and chapter fade covers, and the pooled tap effect. It is part of the launch
// scene (template "UIRoot"); every reference is set there.
//
//   UIContent::Instance()->AddPanel(panel, UILayer::UITip);        // keeps the panel's local placement
//   EventCenter::Emit(CustomType::ShowAnimationMask, true);          // block input during an animation
//   co_await EventCenter::EmitCoroutine(CustomType::LoadScene_Effect, black, 0.5f, 0.5f);
//   // ... resumes with the cover opaque; it fades out by itself while the scene changes behind it
//
// Bus: 28 ShowAnimationMask(bool), 29 ShowFadeMask(bool, also GameDataManager::playFadeAni),
// 38 ScreenFadeEffect(from, to, duration), and the routine listeners 37 LoadScene_Effect and
// 39 Chapter_Effect(colour, fade-in, fade-out). A fade that starts while another runs on the same
// cover takes it over (the older tween is stopped first), so two fades never fight over the colour.
// Main thread only.
#include <vector>

#include "core/Singleton.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/reflect.h"
#include "engine/ui/template.h"
#include "core/UILayer.h"

namespace engine {
class Image;
}

class UIContent : public Singleton<UIContent> {
 public:
  engine::Handle<engine::GameObject> sceneContent;
  engine::Handle<engine::GameObject> ui_view;
  engine::Handle<engine::GameObject> ui_dialogue;
  engine::Handle<engine::GameObject> ui_tip;
  engine::Handle<engine::GameObject> ui_guide;
  engine::Handle<engine::GameObject> animationMask;
  engine::Handle<engine::GameObject> fadeMask;
  engine::Handle<engine::GameObject> loadSceneEffect;
  engine::Handle<engine::GameObject> chapterEffect;
  engine::TemplatePtr clickEffectPrefab;
  engine::Handle<engine::GameObject> clickEffectContent;
  // Tap effects waiting to be reused, oldest returned first.
  std::vector<engine::Handle<engine::GameObject>> effectPools;
  // Time a tap effect stays before it goes back to the pool.
  static constexpr float kEffectSeconds = 0.67f;
  const engine::wait::Seconds waitFor{kEffectSeconds};

  // The root of a layer: Scene and any value outside 1..4 go to sceneContent.
  engine::GameObject* LayerRoot(UILayer layer) const;
  // Puts `go` under the root of `layer`, keeping its local placement.
  void AddPanel(engine::GameObject* go, UILayer layer);

  void ShowAnimationMask(bool show);
  void ShowFadeMask(bool show);
  engine::Routine LoadSceneEffect(engine::Color color, float fadeInTime, float fadeOutTime);
  void ScreenFadeEffect(engine::Color originColor, engine::Color endColor, float duration);
  engine::Routine ChapterEffect(engine::Color color, float fadeInTime, float fadeOutTime);
  // One tap effect at the screen point (pixels, origin bottom-left).
  void SpawnEffect(engine::Vec2 pos);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  engine::Routine fade(engine::Handle<engine::GameObject> cover, engine::tween::TweenRef* running, engine::Color color,
                       float fadeInTime, float fadeOutTime);
  engine::Routine returnEffect(engine::Handle<engine::GameObject> effect);
  engine::Image* coverImage(const engine::Handle<engine::GameObject>& cover, const char* what) const;

  engine::tween::TweenRef loadSceneTween_;
  engine::tween::TweenRef chapterTween_;
  bool warnedNoEffect_ = false;
};
