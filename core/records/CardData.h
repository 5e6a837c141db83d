#pragma once
// Row of a card of the twenty-one deck ("game010").
#include <string>

#include "core/tables/JsonRows.h"

struct CardData : IJsonData {
  int type = 0;  // face picture index
  int value = 0;  // points
  int int1 = 0;  // first corner label picture (1-based)
  int int2 = 0;  // second corner label picture (1-based)

  static const JsonFieldList<CardData>& JsonFields() {
    using F = JsonField<CardData>;
    static const JsonFieldList<CardData> fields{
        F::Int("index", &CardData::index),
        F::Int("type", &CardData::type),
        F::Int("value", &CardData::value),
        F::Int("int1", &CardData::int1),
        F::Int("int2", &CardData::int2),
    };
    return fields;
  }
};
