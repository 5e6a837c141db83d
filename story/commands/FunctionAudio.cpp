/*
 * Plays the row's start sound and pauses 0.1 s between Busy and Done, then hands on.
 */
#include "story/commands/FunctionAudio.h"

FunctionAudio::FunctionAudio(const FunctionData& functionData) : FunctionBase(functionData) {}

engine::Routine FunctionAudio::CallFunc() {
  Busy();
  PlayEffectSound1();
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
