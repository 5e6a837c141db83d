#pragma once
// Row of a bag item ("item").
#include <string>

#include "core/tables/JsonRows.h"

struct ItemData : IJsonData {
  std::string name;  // display name, as written
  int icon = 0;  // picture number in "PropIcon"
  int idxName = 0;  // not read
  int idxTips1 = 0;  // text id of the description
  int idxTips2 = 0;  // text id of the item hint

  static const JsonFieldList<ItemData>& JsonFields() {
    using F = JsonField<ItemData>;
    static const JsonFieldList<ItemData> fields{
        F::Int("index", &ItemData::index),
        F::Text("name", &ItemData::name),
        F::Int("icon", &ItemData::icon),
        F::Int("idxName", &ItemData::idxName),
        F::Int("idxTips1", &ItemData::idxTips1),
        F::Int("idxTips2", &ItemData::idxTips2),
    };
    return fields;
  }
};
