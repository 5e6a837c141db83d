#pragma once
// Table of the card deck: "game010", read on first use.
#include <string>

#include "core/records/CardData.h"
#include "core/tables/JsonTable.h"

class CardTable : public JsonTable<CardData> {
 public:
  std::string TableName() const override { return "game010"; }
};
