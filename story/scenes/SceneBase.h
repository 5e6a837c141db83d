#pragma once
// Base of every scene component (main scenes, near scenes, puzzles): the panel registry calls
// Init(sceneId) each time it opens the panel.
#include "engine/core/component.h"

class SceneBase : public engine::Component {
 public:
  virtual void Init(int sceneId) = 0;
};
