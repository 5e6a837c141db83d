#pragma once
// Table of chapters: "chapter", read on first use.
#include <string>

#include "core/records/ChapterData.h"
#include "core/tables/JsonTable.h"

class ChapterTable : public JsonTable<ChapterData> {
 public:
  std::string TableName() const override { return "chapter"; }
};
