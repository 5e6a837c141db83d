/*
 * Requests the item's removal by event when the task condition holds; the bag itself is not
 * touched here.
 */
#include "story/commands/FunctionDeleteItem.h"

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "story/FunctionParams.h"

FunctionDeleteItem::FunctionDeleteItem(const FunctionData& functionData)
    : FunctionBase(functionData),
      itemId(FunctionParams::Id(functionData.para1)),
      finishTasks(FunctionParams::IdList(functionData.para2)) {}

engine::Routine FunctionDeleteItem::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  if (SaveManager::currentData.IsTasksAllFinished(finishTasks)) EventCenter::Emit(CustomType::Delete_Item, itemId);
  // Reached with or without the event, so unmet tasks skip the removal and not the rest of the
  // chain.
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
