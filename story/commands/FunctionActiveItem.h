#pragma once
// ActiveItem (121): shows the scene item `para1` (its object, picture and button).
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionActiveItem : public FunctionBase {
 public:
  explicit FunctionActiveItem(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int sceneItemId = 0;
};
