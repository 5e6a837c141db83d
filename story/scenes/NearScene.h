#pragma once
// A closer view opened above a main scene (its panel lives under the main scene's panel). The
// interpreter shows and hides it through Utils::ShowNearScene / HideNearScene, which call OnShow /
// OnHide; the panel stays active while hidden. A plain close-up does nothing more; the book, paper,
// photo and screen kinds derive from it.
#include "core/INearScene.h"
#include "story/scenes/GameScene.h"

class NearScene : public GameScene, public INearScene {
 public:
  void OnShow() override {}
  void OnHide() override {}
};
