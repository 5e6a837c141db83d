#pragma once
// Animation (101): fires an animator trigger on a scene panel (`para1` the trigger, also the clip
// name; `para2` the scene; `para3` the animator's child path, "" the panel itself) under the animation
// mask and waits as long as the clip of that name lasts (1 s when there is none).
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionAnimation : public FunctionBase {
 public:
  explicit FunctionAnimation(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  std::string triggerName;
  int sceneID = 0;
  std::string animatorPath;
};
