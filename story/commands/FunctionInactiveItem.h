#pragma once
// InActiveItem (122): hides the scene item `para1`.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionInactiveItem : public FunctionBase {
 public:
  explicit FunctionInactiveItem(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int sceneItemId = 0;
};
