#pragma once
// A content table: the rows of one table text, read on first use, and lookup by id.
//
//   class ChapterTable : public JsonTable<ChapterData> {
//    public:
//     std::string TableName() const override { return "chapter"; }
//   };
//   const ChapterData& c = table.GetData(1);   // MissingRowError "ChapterTable未正确配置index1" if absent
//
// Rows never change once read, and the table keeps them for its whole life, so references to rows
// stay valid as long as the table (JsonManager keeps replaced tables alive). A failed read leaves the
// rows absent; the next use reads the text again.
#include <optional>
#include <string>
#include <vector>

#include "core/ContentError.h"
#include "core/TypeName.h"
#include "core/tables/JsonParse.h"

template <class T>
class JsonTable {
 public:
  virtual ~JsonTable() = default;

  // Asset name of the table text.
  virtual std::string TableName() const = 0;

  // All rows in file order.
  const std::vector<T>& Datas() {
    if (!_datas) _datas = JsonParse::Instance().GetDatas<T>(TableName(), ClassName());
    return *_datas;
  }

  // The first row, in file order, whose index is `index`.
  const T& GetData(int index) {
    for (const T& row : Datas()) {
      if (row.index == index) return row;
    }
    throw MissingRowError(ClassName() + "未正确配置index" + std::to_string(index));
  }

  // Whether the rows have been read.
  bool IsRead() const { return _datas.has_value(); }

  // The class name used in errors ("ChapterTable").
  std::string ClassName() const { return PlainTypeName(typeid(*this)); }

 protected:
  // A cell that an index map reads and that does not fit (row counted from 1): reported and raised
  // like a cell error of the reading, "SceneTable (Scene.json): row 2, key \"destory\": why".
  [[noreturn]] void CellError(size_t row, std::string_view key, const std::string& why) const {
    JsonParse::Fail(JsonParse::TableLabel(ClassName(), TableName()) + ": " + jsonrows::CellPlace(row, key) + ": " + why);
  }

  std::optional<std::vector<T>> _datas;
};
