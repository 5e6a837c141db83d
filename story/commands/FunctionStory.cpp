/*
 * Runs its sound and record steps first, then suspends on the bus routine; HandOn runs only after
 * it completes.
 */
#include "story/commands/FunctionStory.h"

#include "core/EventCenter.h"

FunctionStory::FunctionStory(const FunctionData& functionData) : FunctionBase(functionData) {}

engine::Routine FunctionStory::CallFunc() {
  PlayEffectSound1();
  RecordKind();
  co_await EventCenter::EmitCoroutine(CustomType::JumpTo_Story_Index);
  co_await HandOn();
}
