/*
 * Hands the item over by event, then picks one of two waits by comparing the count of detail-view
 * openings before and after it.
 */
#include "story/commands/FunctionGetItem.h"

#include "core/EventCenter.h"
#include "story/AvgManager.h"
#include "story/FunctionParams.h"

FunctionGetItem::FunctionGetItem(const FunctionData& functionData)
    : FunctionBase(functionData),
      itemId(FunctionParams::Id(functionData.para1)),
      needWait(FunctionParams::Id(functionData.para2) != 0),
      announce(functionData.para3 != "2") {}

engine::Routine FunctionGetItem::CallFunc() {
  AvgManager& avg = Avg();
  Busy();
  RecordKind();
  // Must be read before the Emit: 3 then 4 means the view opened during the event, 3 then 3 means
  // it did not.
  const int openingsBefore = avg.ItemDetailOpenings();
  EventCenter::Emit(CustomType::Get_Item, itemId, announce);
  // Waiting for a view that never opened would hold the story forever.
  if (needWait && avg.ItemDetailOpenings() != openingsBefore) {
    co_await engine::wait::until([&avg] { return avg.bCloseItemDetail; });
  } else {
    co_await engine::wait::seconds(0.1f);
  }
  Done();
  co_await HandOn();
}
