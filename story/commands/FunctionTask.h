#pragma once
// Task (105): finishes the tasks of `para1` and cancels those of `para2` (either may be no list).
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionTask : public FunctionBase {
 public:
  explicit FunctionTask(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  IntList tasksId;
  IntList cancelTasks;
};
