/*
 * Picks one book's pages out of the table by a linear scan, returning copies.
 */
#include "core/tables/BookTable.h"

std::vector<BookData> BookTable::GetBookData(int book) {
  std::vector<BookData> out;
  for (const BookData& row : Datas()) {
    if (row.book == book) out.push_back(row);
  }
  return out;
}
