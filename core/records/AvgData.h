#pragma once
// Row of a row of the older story table ("Story"; not used).
#include <string>

#include "core/tables/JsonRows.h"

struct AvgData : IJsonData {
  int id = 0;
  int type = 0;
  int para1 = 0;
  std::string para2;
  int next = 0;

  static const JsonFieldList<AvgData>& JsonFields() {
    using F = JsonField<AvgData>;
    static const JsonFieldList<AvgData> fields{
        F::Int("index", &AvgData::index),
        F::Int("id", &AvgData::id),
        F::Int("type", &AvgData::type),
        F::Int("para1", &AvgData::para1),
        F::Text("para2", &AvgData::para2),
        F::Int("next", &AvgData::next),
    };
    return fields;
  }
};
