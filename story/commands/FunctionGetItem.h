#pragma once
// GetItem (111): puts item `para1` in the bag (announced unless `para3` is "2"). With `para2` not 0
// it waits until the item detail view closes, but only when this very Get_Item opened that view;
// otherwise (silent, item already recorded) it waits the default 0.1 s.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionGetItem : public FunctionBase {
 public:
  explicit FunctionGetItem(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int itemId = 0;
  bool needWait = false;
  bool announce = true;
};
