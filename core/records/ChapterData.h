#pragma once
// Row of a chapter ("chapter").
#include <string>

#include "core/tables/JsonRows.h"

struct ChapterData : IJsonData {
  std::string name;  // text id of the chapter name, as decimal text
  std::string title;  // text id of the title, as decimal text
  std::string beginning;  // chapter-start panel template
  std::string ending;  // chapter-end panel template
  int firstScene = 0;  // scene the chapter starts in
  int firstTip = 0;  // first hint of the chapter's hint chain
  int next = 0;  // > 0 another chapter follows (id + 1), 0 none yet, -1 the story ends

  static const JsonFieldList<ChapterData>& JsonFields() {
    using F = JsonField<ChapterData>;
    static const JsonFieldList<ChapterData> fields{
        F::Int("index", &ChapterData::index),
        F::Text("name", &ChapterData::name),
        F::Text("title", &ChapterData::title),
        F::Text("beginning", &ChapterData::beginning),
        F::Text("ending", &ChapterData::ending),
        F::Int("firstScene", &ChapterData::firstScene),
        F::Int("firstTip", &ChapterData::firstTip),
        F::Int("next", &ChapterData::next),
    };
    return fields;
  }
};
