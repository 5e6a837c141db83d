#pragma once
// Table of the older story rows: "Story", read when the table is created. The launch does not create
// it and nothing uses it; it is kept so the format stays documented in code.
#include <map>
#include <string>

#include "core/records/AvgData.h"
#include "core/tables/JsonTable.h"

class AvgTable : public JsonTable<AvgData> {
 public:
  AvgTable();
  std::string TableName() const override { return "Story"; }

  // A row's `id` -> its `index`.
  std::map<int, int> IdIndexPairs;
};
