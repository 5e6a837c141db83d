#pragma once
// DeleteItem (112): takes item `para1` out of the bag when every task of `para2` is finished (no list:
// always).
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionDeleteItem : public FunctionBase {
 public:
  explicit FunctionDeleteItem(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int itemId = 0;
  IntList finishTasks;
};
