#pragma once
// SceneLoad (131): replaces the main scene by `para1` under the cover of `para2`/`para3`, makes it the
// pending saved scene (saved with the chain's progress, dropped with it), waits `para4` seconds and
// asks for the new scene's show function (it runs once the chain has ended).
#include <string>
#include <vector>

#include "story/FunctionBase.h"
#include "story/FunctionParams.h"

class FunctionSceneLoad : public FunctionBase {
 public:
  explicit FunctionSceneLoad(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int sceneID = 0;
  SceneTransition transition;
};
