#pragma once
// A request for a story chain: the first row and the task and hint lists finished when it ends
// (either may be absent). The interpreter's pending slot holds one; functionID 0 is an empty slot.
// `firstFunction`, when not 0, is a scene item's first-time function that the interpreter records
// as used when this chain actually starts (a request displaced from the slot records nothing).
#include <utility>

#include "core/EventCenter.h"

struct FunctionStruct {
  int functionID = 0;
  IntList tasksID;
  IntList promptsID;
  int firstFunction = 0;

  FunctionStruct() = default;
  FunctionStruct(int id, IntList tasks, IntList prompts, int first = 0)
      : functionID(id), tasksID(std::move(tasks)), promptsID(std::move(prompts)), firstFunction(first) {}
};
