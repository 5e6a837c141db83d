/*
 * Logs a fixed marker and finishes at once; HandOn is not called, so nothing follows from here.
 */
#include "story/commands/FunctionShowInnerADTip.h"

#include "engine/platform/log.h"

FunctionShowInnerADTip::FunctionShowInnerADTip(const FunctionData& functionData) : FunctionBase(functionData) {}

void FunctionShowInnerADTip::ShowInnerADTip() { engine::log::info("ShowInnerADTip"); }

engine::Routine FunctionShowInnerADTip::CallFunc() {
  ShowInnerADTip();
  co_return;
}
