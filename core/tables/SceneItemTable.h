#pragma once
// Table of scene items: "SceneItem", read on first use.
#include <string>

#include "core/records/SceneItemData.h"
#include "core/tables/JsonTable.h"

class SceneItemTable : public JsonTable<SceneItemData> {
 public:
  std::string TableName() const override { return "SceneItem"; }
};
