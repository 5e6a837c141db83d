#pragma once
// Move (134): slides a scene panel (`para3`) to the local position `para1` (x,y) over `para2`
// seconds under the fade mask, after switching off the animators on the panel object itself.
#include <string>
#include <vector>

#include "story/FunctionBase.h"
#include <optional>

class FunctionMove : public FunctionBase {
 public:
  explicit FunctionMove(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  std::optional<std::vector<float>> movePos;  // no position when the cell was empty or malformed
  float time = 0;
  int sceneId = 0;
};
