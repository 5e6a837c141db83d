#pragma once
// Table of puzzles: "MiniGame", read on first use.
#include <string>

#include "core/records/MiniGameData.h"
#include "core/tables/JsonTable.h"

class MiniGameTable : public JsonTable<MiniGameData> {
 public:
  std::string TableName() const override { return "MiniGame"; }
};
