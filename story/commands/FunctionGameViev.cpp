/*
 * Emits one refresh event with the parsed id and hands on after 0.1 s, playing no start sound and
 * recording no kind.
 */
#include "story/commands/FunctionGameViev.h"

#include "core/EventCenter.h"
#include "story/FunctionParams.h"

FunctionGameViev::FunctionGameViev(const FunctionData& functionData)
    : FunctionBase(functionData), gameId(FunctionParams::Id(functionData.para1)) {}

engine::Routine FunctionGameViev::CallFunc() {
  Busy();
  EventCenter::Emit(CustomType::Refresh_GameView, gameId);
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
