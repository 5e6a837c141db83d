#pragma once
// PreLoadScenePanel (136): builds the panel of scene `para1` ahead of time, inactive.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionPreLoadScenePanel : public FunctionBase {
 public:
  explicit FunctionPreLoadScenePanel(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int sceneID = 0;
};
