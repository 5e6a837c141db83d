#pragma once
// ConditionJudge (123): the chain goes on, in the same step, only when every task of `para1` is
// finished and none of `para2` is; otherwise the chain ends here.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionConditionJudge : public FunctionBase {
 public:
  explicit FunctionConditionJudge(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  IntList trueLists;
  IntList falseLists;
};
