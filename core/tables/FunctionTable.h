#pragma once
// Table of story command rows: "SI-Function", read on first use.
#include <string>

#include "core/records/FunctionData.h"
#include "core/tables/JsonTable.h"

class FunctionTable : public JsonTable<FunctionData> {
 public:
  std::string TableName() const override { return "SI-Function"; }
};
