/*
 * Parses both id lists once at construction, then emits the finish event before the cancel event,
 * so an id in both lists is announced as finished first.
 */
#include "story/commands/FunctionTask.h"

#include "core/EventCenter.h"
#include "story/FunctionParams.h"

FunctionTask::FunctionTask(const FunctionData& functionData)
    : FunctionBase(functionData),
      tasksId(FunctionParams::IdList(functionData.para1)),
      cancelTasks(FunctionParams::IdList(functionData.para2)) {}

engine::Routine FunctionTask::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  EventCenter::Emit(CustomType::Finish_Tasks, tasksId);
  EventCenter::Emit(CustomType::Cancel_Tasks, cancelTasks);
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
