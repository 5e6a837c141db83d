#pragma once
// Table of scenes: "Scene", read when the table is created.
#include <map>
#include <string>
#include <vector>

#include "core/records/SceneData.h"
#include "core/tables/JsonTable.h"

class SceneTable : public JsonTable<SceneData> {
 public:
  // Reads the text and builds sceneTableDis; throws TableReadError (a `destory` that is not a
  // task id is a cell error like any other).
  SceneTable();
  std::string TableName() const override { return "Scene"; }

  // Task id written in a scene's `destory` -> the scenes (file order) whose panels go when it finishes.
  // Rows whose `destory` is "" are not listed.
  std::map<int, std::vector<int>> sceneTableDis;
};
