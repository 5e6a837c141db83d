#pragma once
// Table of texts: "language", read on first use.
#include <string>

#include "core/records/LanguageData.h"
#include "core/tables/JsonTable.h"

class LanguageTable : public JsonTable<LanguageData> {
 public:
  std::string TableName() const override { return "language"; }
};
