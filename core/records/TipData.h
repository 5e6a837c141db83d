#pragma once
// Row of a hint ("Tip").
#include <string>

#include "core/tables/JsonRows.h"

struct TipData : IJsonData {
  int chapters = 0;  // not read
  int content = 0;  // picture number
  int msg = 0;  // text id of the hint
  int next = 0;  // next hint of the chain; -1 ends it
  int m_state = 0;  // not read
  bool isfinish = false;  // not read

  static const JsonFieldList<TipData>& JsonFields() {
    using F = JsonField<TipData>;
    static const JsonFieldList<TipData> fields{
        F::Int("index", &TipData::index),
        F::Int("chapters", &TipData::chapters),
        F::Int("content", &TipData::content),
        F::Int("msg", &TipData::msg),
        F::Int("next", &TipData::next),
        F::Int("m_state", &TipData::m_state),
        F::Bool("isfinish", &TipData::isfinish),
    };
    return fields;
  }
};
