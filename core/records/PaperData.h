#pragma once
// Row of a sheet or photograph side ("paper").
#include <string>

#include "core/tables/JsonRows.h"

struct PaperData : IJsonData {
  int type = 0;  // photograph: 0 front, else back
  std::string path;  // path of the side inside the panel
  int sceneId = 0;  // the near scene
  int languageId = 0;  // text id of the check button; 0 none

  static const JsonFieldList<PaperData>& JsonFields() {
    using F = JsonField<PaperData>;
    static const JsonFieldList<PaperData> fields{
        F::Int("index", &PaperData::index),
        F::Int("type", &PaperData::type),
        F::Text("path", &PaperData::path),
        F::Int("sceneId", &PaperData::sceneId),
        F::Int("languageId", &PaperData::languageId),
    };
    return fields;
  }
};
