#pragma once
// NearSceneLoad (135): as NearScene, but first closes every open near scene and puzzle
// (Change_NearScene), so the target is alone on the stack.
#include <string>
#include <vector>

#include "story/FunctionBase.h"
#include "story/FunctionParams.h"

class FunctionNearSceneLoad : public FunctionBase {
 public:
  explicit FunctionNearSceneLoad(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int nearSceneId = 0;
  SceneTransition transition;
};
