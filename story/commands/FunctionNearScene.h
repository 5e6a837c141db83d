#pragma once
// NearScene (132): opens the near scene or puzzle `para1` on top of the open ones, under the cover of
// `para2`/`para3`, waits `para4` seconds and asks for its show function.
#include <string>
#include <vector>

#include "story/FunctionBase.h"
#include "story/FunctionParams.h"

class FunctionNearScene : public FunctionBase {
 public:
  explicit FunctionNearScene(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int nearSceneId = 0;
  SceneTransition transition;
};
