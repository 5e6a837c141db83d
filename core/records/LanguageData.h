#pragma once
// Row of a text shown to the player ("language").
#include <string>

#include "core/tables/JsonRows.h"

struct LanguageData : IJsonData {
  std::string cn;  // the Chinese text
  std::string en;  // not read

  static const JsonFieldList<LanguageData>& JsonFields() {
    using F = JsonField<LanguageData>;
    static const JsonFieldList<LanguageData> fields{
        F::Int("index", &LanguageData::index),
        F::Text("cn", &LanguageData::cn),
        F::Text("en", &LanguageData::en),
    };
    return fields;
  }
};
