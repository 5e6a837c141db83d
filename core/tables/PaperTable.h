#pragma once
// Table of sheets and photograph sides: "paper", read when the table is created.
#include <map>
#include <string>
#include <vector>

#include "core/records/PaperData.h"
#include "core/tables/JsonTable.h"

class PaperTable : public JsonTable<PaperData> {
 public:
  PaperTable();
  std::string TableName() const override { return "paper"; }

  // Near-scene id -> its rows' ids in file order.
  std::map<int, std::vector<int>> scenePaperDic;
};
