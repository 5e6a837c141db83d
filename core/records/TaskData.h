#pragma once
// Row of a task ("Task"; never read by the game).
#include <string>

#include "core/tables/JsonRows.h"

struct TaskData : IJsonData {
  std::string desc;  // description

  static const JsonFieldList<TaskData>& JsonFields() {
    using F = JsonField<TaskData>;
    static const JsonFieldList<TaskData> fields{
        F::Int("index", &TaskData::index),
        F::Text("desc", &TaskData::desc),
    };
    return fields;
  }
};
