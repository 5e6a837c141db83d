#pragma once
// Row of a story command ("SI-Function").
#include <string>

#include "core/tables/JsonRows.h"

struct FunctionData : IJsonData {
  int function = 0;  // command kind (101..149)
  std::string para1;
  std::string para2;
  std::string para3;
  std::string para4;
  int next = 0;  // row run after this one; 0 ends the chain
  std::string audio1;  // effect played when the command starts; "" none
  std::string audio2;  // effect played when a changed scene shows; "" none

  static const JsonFieldList<FunctionData>& JsonFields() {
    using F = JsonField<FunctionData>;
    static const JsonFieldList<FunctionData> fields{
        F::Int("index", &FunctionData::index),
        F::Int("function", &FunctionData::function),
        F::Text("para1", &FunctionData::para1),
        F::Text("para2", &FunctionData::para2),
        F::Text("para3", &FunctionData::para3),
        F::Text("para4", &FunctionData::para4),
        F::Int("next", &FunctionData::next),
        F::Text("audio1", &FunctionData::audio1),
        F::Text("audio2", &FunctionData::audio2),
    };
    return fields;
  }
};
