/*
 * Plays the start sound, emits the hide request for one scene item and hands on after 0.1 s,
 * leaving the hiding itself to the event's listeners.
 */
#include "story/commands/FunctionInactiveItem.h"

#include "core/EventCenter.h"
#include "story/FunctionParams.h"

FunctionInactiveItem::FunctionInactiveItem(const FunctionData& functionData)
    : FunctionBase(functionData), sceneItemId(FunctionParams::Id(functionData.para1)) {}

engine::Routine FunctionInactiveItem::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  EventCenter::Emit(CustomType::InActive_Scene_Item, sceneItemId);
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
