/*
 * Maps task ids to scenes while the table is constructed, so a bad cell makes construction fail.
 */
#include "core/tables/SceneTable.h"

#include "core/Extension.h"

SceneTable::SceneTable() {
  size_t position = 0;
  for (const SceneData& row : Datas()) {
    // Counted before the skip, so errors give the true row number.
    ++position;
    if (row.destory.empty()) continue;
    int task = 0;
    try {
      task = Extension::ParseInt(row.destory);
    } catch (const FormatError& e) {
      CellError(position, "destory", e.what());
    }
    sceneTableDis[task].push_back(row.index);
  }
}
