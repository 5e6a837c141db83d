#pragma once
// Table of the chains run when a scene shows: "Sc-Interact", read when the table is created.
#include <map>
#include <string>
#include <vector>

#include "core/records/ScInteractionData.h"
#include "core/tables/JsonTable.h"

class ScInteractionTable : public JsonTable<ScInteractionData> {
 public:
  ScInteractionTable();
  std::string TableName() const override { return "Sc-Interact"; }

  // Scene id -> its rows' ids in file order.
  std::map<int, std::vector<int>> sceneIdIndexDic;
};
