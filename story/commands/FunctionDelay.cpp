/*
 * Turns one numeric cell into a pause between Busy and Done; the next row starts after it has
 * elapsed.
 */
#include "story/commands/FunctionDelay.h"

#include "story/FunctionParams.h"

FunctionDelay::FunctionDelay(const FunctionData& functionData)
    : FunctionBase(functionData), delayTime(FunctionParams::Number(functionData.para1)) {}

engine::Routine FunctionDelay::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  co_await engine::wait::seconds(delayTime);
  Done();
  co_await HandOn();
}
