#pragma once
// Table of book pages: "book", read on first use.
#include <string>
#include <vector>

#include "core/records/BookData.h"
#include "core/tables/JsonTable.h"

class BookTable : public JsonTable<BookData> {
 public:
  std::string TableName() const override { return "book"; }

  // A new list of the rows of `book`, in file order; empty when it has none.
  std::vector<BookData> GetBookData(int book);
};
