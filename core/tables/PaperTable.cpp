/*
 * Groups the row ids by scene once, during construction.
 */
#include "core/tables/PaperTable.h"

PaperTable::PaperTable() {
  for (const PaperData& row : Datas()) scenePaperDic[row.sceneId].push_back(row.index);
}
