#pragma once
// The inner monologue (template "OSView", layer UITip): opened with [language id], it types the
// text at 0.15 s a character, keeps it 4 s, fades it out over 1 s and hides itself.
//
//   UIManager::OpenNormalPanel("OSView", UILayer::UITip, {29001});
#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "ui/ViewBase.h"

class OSView : public ViewBase {
 public:
  engine::Handle<engine::Text> textOS;
  int OSId = 0;

  static constexpr float kSecondsPerCharacter = 0.15f;
  static constexpr float kHoldSeconds = 4;
  static constexpr float kFadeSeconds = 1;

  void InitData(const ViewArgs& data) override;
  void ShowOS();

  void reflect(engine::Reflector& r);

 private:
  engine::tween::Sequence running_;
};
