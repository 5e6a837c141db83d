#pragma once
// Turns a table text (a JSON array of objects) into typed rows in one pass, without building a
// document tree.
//
//   struct ItemData : IJsonData {
//     std::string name; int icon = 0;
//     static const JsonFieldList<ItemData>& JsonFields() {
//       static const JsonFieldList<ItemData> f{JsonField<ItemData>::Int("index", &ItemData::index),
//                                              JsonField<ItemData>::Text("name", &ItemData::name), ...};
//       return f;
//     }
//   };
//   std::vector<ItemData> rows = ReadJsonRows<ItemData>(text, "ItemTable");   // throws TableReadError
//
// Keys: a key names the field of exactly that name, else the field whose name differs only in letter
// case; other keys are ignored (with whatever value they hold). Values:
//   int    a JSON integer, an integral JSON number, or a text holding a decimal integer
//   float  a JSON number or a numeric text
//   text   a JSON string, or a JSON number taken as written ("1.50" stays "1.50"); null keeps ""
//   bool   true/false, a number (non-zero is true) or the text "true"/"false"
//   int[]  a JSON array of integers; null keeps no list
// Anything else (an empty text for an int, null for an int, an object for a text, a row that is not
// an object, a text that is not a JSON array) is a TableReadError naming the table, row and key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContentError.h"
#include "core/EventCenter.h"

// The row interface of every content table: its id.
struct IJsonData {
  int index = 0;
};

enum class JsonFieldKind : uint8_t { Int, Float, Text, Bool, IntArray };

template <class T>
struct JsonField {
  std::string_view name;
  JsonFieldKind kind = JsonFieldKind::Int;
  int T::*intMember = nullptr;
  float T::*floatMember = nullptr;
  std::string T::*textMember = nullptr;
  bool T::*boolMember = nullptr;
  IntList T::*arrayMember = nullptr;

  static JsonField Int(std::string_view n, int T::*m) { return JsonField{n, JsonFieldKind::Int, m}; }
  static JsonField Float(std::string_view n, float T::*m) {
    JsonField f{n, JsonFieldKind::Float};
    f.floatMember = m;
    return f;
  }
  static JsonField Text(std::string_view n, std::string T::*m) {
    JsonField f{n, JsonFieldKind::Text};
    f.textMember = m;
    return f;
  }
  static JsonField Bool(std::string_view n, bool T::*m) {
    JsonField f{n, JsonFieldKind::Bool};
    f.boolMember = m;
    return f;
  }
  static JsonField IntArray(std::string_view n, IntList T::*m) {
    JsonField f{n, JsonFieldKind::IntArray};
    f.arrayMember = m;
    return f;
  }
};

template <class T>
using JsonFieldList = std::vector<JsonField<T>>;

namespace jsonrows {

// One JSON value as the reader met it.
struct Scalar {
  enum class Kind : uint8_t { Null, Bool, Int, UInt, Float, String } kind = Kind::Null;
  bool b = false;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  std::string_view text;  // String: the text; Float: the number as written
};

// Conversions of one value to a field type; they throw TableReadError-free FormatError-like
// messages through `fail`, which the reader turns into a TableReadError with the row and key.
bool toInt(const Scalar& v, int& out, std::string& why);
bool toFloat(const Scalar& v, float& out, std::string& why);
bool toText(const Scalar& v, std::string& out, std::string& why);
bool toBool(const Scalar& v, bool& out, std::string& why);

// Where a cell is, as errors name it: "row 2, key \"index\"" (rows count from 1).
std::string CellPlace(size_t row, std::string_view key);

// Index of the field named by `key` (exact, else ignoring ASCII case), or -1.
int findField(const std::vector<std::string_view>& names, const std::vector<std::string>& lowerNames,
              std::string_view key);
std::string lower(std::string_view s);

// The event-driven pass over the text. `Rows` implements the row callbacks (see ReadJsonRows).
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void beginRow() = 0;
  // Field index for a key, -1 to ignore it.
  virtual int field(std::string_view key) = 0;
  // A scalar for the current field; false with `why` set when it doesn't fit.
  virtual bool scalar(int field, const Scalar& v, std::string& why) = 0;
  // The current field receives an array: true when it is an int array (elements follow as
  // arrayElement calls), false when the field can't take one.
  virtual bool beginArray(int field) = 0;
  virtual bool arrayElement(int field, const Scalar& v, std::string& why) = 0;
  virtual std::string_view fieldName(int field) const = 0;
};

// Runs the pass; throws TableReadError("<tableClass>: ...") on malformed text or a value that doesn't fit.
void parse(std::string_view text, std::string_view tableClass, Sink& sink);

}  // namespace jsonrows

template <class T>
std::vector<T> ReadJsonRows(std::string_view text, std::string_view tableClass) {
  struct Rows final : jsonrows::Sink {
    const JsonFieldList<T>& fields = T::JsonFields();
    std::vector<T> rows;

    static const std::vector<std::string_view>& names() {
      static const std::vector<std::string_view> n = [] {
        std::vector<std::string_view> out;
        for (const auto& f : T::JsonFields()) out.push_back(f.name);
        return out;
      }();
      return n;
    }
    static const std::vector<std::string>& lowerNames() {
      static const std::vector<std::string> n = [] {
        std::vector<std::string> out;
        for (const auto& f : T::JsonFields()) out.push_back(jsonrows::lower(f.name));
        return out;
      }();
      return n;
    }

    void beginRow() override { rows.emplace_back(); }
    int field(std::string_view key) override { return jsonrows::findField(names(), lowerNames(), key); }
    bool scalar(int index, const jsonrows::Scalar& v, std::string& why) override {
      const JsonField<T>& f = fields[static_cast<size_t>(index)];
      T& row = rows.back();
      switch (f.kind) {
        case JsonFieldKind::Int: return jsonrows::toInt(v, row.*(f.intMember), why);
        case JsonFieldKind::Float: return jsonrows::toFloat(v, row.*(f.floatMember), why);
        case JsonFieldKind::Text: return jsonrows::toText(v, row.*(f.textMember), why);
        case JsonFieldKind::Bool: return jsonrows::toBool(v, row.*(f.boolMember), why);
        case JsonFieldKind::IntArray:
          if (v.kind == jsonrows::Scalar::Kind::Null) {
            (row.*(f.arrayMember)).reset();
            return true;
          }
          why = "an array of integers was expected";
          return false;
      }
      return false;
    }
    bool beginArray(int index) override {
      const JsonField<T>& f = fields[static_cast<size_t>(index)];
      if (f.kind != JsonFieldKind::IntArray) return false;
      (rows.back().*(f.arrayMember)).emplace();
      return true;
    }
    bool arrayElement(int index, const jsonrows::Scalar& v, std::string& why) override {
      const JsonField<T>& f = fields[static_cast<size_t>(index)];
      int value = 0;
      if (!jsonrows::toInt(v, value, why)) return false;
      (rows.back().*(f.arrayMember))->push_back(value);
      return true;
    }
    std::string_view fieldName(int index) const override { return fields[static_cast<size_t>(index)].name; }
  };
  Rows sink;
  jsonrows::parse(text, tableClass, sink);
  return std::move(sink.rows);
}
