/*
 * Forwards one parsed number as an event and hands on after 0.1 s, without waiting for the puzzle
 * to report back.
 */
#include "story/commands/FunctionGorogoa.h"

#include "core/EventCenter.h"
#include "story/FunctionParams.h"

FunctionGorogoa::FunctionGorogoa(const FunctionData& functionData)
    : FunctionBase(functionData), dialogueId(FunctionParams::Id(functionData.para1)) {}

engine::Routine FunctionGorogoa::CallFunc() {
  EventCenter::Emit(CustomType::GorogoaActive, dialogueId);
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
