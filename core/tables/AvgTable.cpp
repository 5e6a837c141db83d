#include "core/tables/AvgTable.h"

AvgTable::AvgTable() {
  for (const AvgData& row : Datas()) IdIndexPairs.emplace(row.id, row.index);  // the first row of an id wins
}
