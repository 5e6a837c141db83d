#pragma once
// Table of bag items: "item", read on first use.
#include <string>

#include "core/records/ItemData.h"
#include "core/tables/JsonTable.h"

class ItemTable : public JsonTable<ItemData> {
 public:
  std::string TableName() const override { return "item"; }
};
