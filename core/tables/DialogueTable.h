#pragma once
// Table of dialogue lines: "dialog", read on first use.
#include <string>

#include "core/records/DialogueData.h"
#include "core/tables/JsonTable.h"

class DialogueTable : public JsonTable<DialogueData> {
 public:
  std::string TableName() const override { return "dialog"; }
};
