#include "core/tables/SceneTable.h"

#include "core/Extension.h"

SceneTable::SceneTable() {
  for (const SceneData& row : Datas()) {
    if (row.destory.empty()) continue;
    sceneTableDis[Extension::ParseInt(row.destory)].push_back(row.index);
  }
}
