/*
 * Indexes the row ids by scene once, during construction.
 */
#include "core/tables/ScInteractionTable.h"

ScInteractionTable::ScInteractionTable() {
  for (const ScInteractionData& row : Datas()) sceneIdIndexDic[row.scene].push_back(row.index);
}
