#pragma once
// Row of a book page ("book").
#include <string>

#include "core/tables/JsonRows.h"

// Which book a page belongs to.
enum class BookType : int32_t { XuShiMifa = 1, BaishiMifa = 2, YingChou = 3, BookQin = 4, BookJiLu = 5, BookLie = 6, BookZhi = 7 };

struct BookData : IJsonData {
  int book = 0;  // a BookType value
  int page = 0;  // place in the book (ascending)
  std::string path;  // not read
  std::string needTask;  // list: tasks needed to turn forward to this page
  std::string finishTask;  // list: tasks finished when shown
  int languageId = 0;  // text id of the check button; 0 none
  std::string finishTip;  // list: hints finished when shown

  static const JsonFieldList<BookData>& JsonFields() {
    using F = JsonField<BookData>;
    static const JsonFieldList<BookData> fields{
        F::Int("index", &BookData::index),
        F::Int("book", &BookData::book),
        F::Int("page", &BookData::page),
        F::Text("path", &BookData::path),
        F::Text("needTask", &BookData::needTask),
        F::Text("finishTask", &BookData::finishTask),
        F::Int("languageId", &BookData::languageId),
        F::Text("finishTip", &BookData::finishTip),
    };
    return fields;
  }
};
