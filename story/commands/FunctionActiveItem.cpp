/*
 * Emits the event that shows one scene item, pauses briefly, then hands on to the next row.
 */
#include "story/commands/FunctionActiveItem.h"

#include "core/EventCenter.h"
#include "story/FunctionParams.h"

FunctionActiveItem::FunctionActiveItem(const FunctionData& functionData)
    : FunctionBase(functionData), sceneItemId(FunctionParams::Id(functionData.para1)) {}

engine::Routine FunctionActiveItem::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  EventCenter::Emit(CustomType::Active_Scene_Item, sceneItemId);
  // Done follows the wait, so item taps stay refused for this 0.1 s.
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
