/*
 * Clears the interpreter's shared save flag, calls Done and hands on one frame later.
 */
#include "story/commands/FunctionNoSave.h"

#include "story/AvgManager.h"

FunctionNoSave::FunctionNoSave(const FunctionData& functionData) : FunctionBase(functionData) {}

engine::Routine FunctionNoSave::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  Avg().bSave = false;
  Done();
  co_await engine::wait::frame();
  co_await HandOn();
}
