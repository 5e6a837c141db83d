#pragma once
// A request for a story chain: the first row and the task and hint lists finished when it ends
// (either may be absent). The interpreter's pending slot holds one; functionID 0 is an empty slot.
#include <utility>

#include "core/EventCenter.h"

struct FunctionStruct {
  int functionID = 0;
  IntList tasksID;
  IntList promptsID;

  FunctionStruct() = default;
  FunctionStruct(int id, IntList tasks, IntList prompts)
      : functionID(id), tasksID(std::move(tasks)), promptsID(std::move(prompts)) {}
};
