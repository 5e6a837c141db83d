/*
 * Reads a JSON array of row objects as a stream of parser events and passes each value to a Sink,
 * without building a document. parse runs the parser over a Handler, which tracks the nesting,
 * asks the sink which field a key names and forwards the values that follow. The sink stores them
 * through the to... conversions, which report a misfit by returning false with a reason. The
 * Handler adds the table, row and key to that reason and stops the parser, and parse throws the
 * result as a TableReadError.
 */
#include "core/tables/JsonRows.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/Extension.h"
#include "engine/platform/json.h"
#include "engine/platform/quote.h"

namespace jsonrows {

namespace {

// The range test comes before any cast because converting an out-of-range double to int is
// undefined. 1e3 passes as 1000, while 3.5 and NaN are refused.
bool fitsInt(double d) {
  return std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int32_t>::min() &&
         d <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// Writes `out` only on success and `why` only on failure, so a refused value leaves the row's
// member as it was.
bool toInt(const Scalar& v, int& out, std::string& why) {
  switch (v.kind) {
    case Scalar::Kind::Int:
      if (v.i < std::numeric_limits<int32_t>::min() || v.i > std::numeric_limits<int32_t>::max()) {
        why = std::to_string(v.i) + " is out of the range of an integer";
        return false;
      }
      out = static_cast<int>(v.i);
      return true;
    // The parser reports non-negative integers as unsigned and negative ones as signed, so 5
    // arrives here and -5 in the Int case.
    case Scalar::Kind::UInt:
      if (v.u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        why = std::to_string(v.u) + " is out of the range of an integer";
        return false;
      }
      out = static_cast<int>(v.u);
      return true;
    // Numbers with a fraction or exponent arrive here, as do integers too long for 64 bits, which
    // fitsInt then refuses.
    case Scalar::Kind::Float:
      if (!fitsInt(v.d)) {
        why = std::string(v.text) + " is not an integer";
        return false;
      }
      out = static_cast<int>(v.d);
      return true;
    case Scalar::Kind::String:
      try {
        out = Extension::ParseInt(v.text);
        return true;
      } catch (const FormatError&) {
        why = "could not convert the text " + engine::quoted(v.text) + " to an integer";
        return false;
      }
    case Scalar::Kind::Null:
      why = "null can't be an integer";
      return false;
    case Scalar::Kind::Bool:
      why = "a boolean can't be an integer";
      return false;
  }
  return false;
}

// No range or precision check is made for integers: 16777217 becomes 16777216, the nearest float.
bool toFloat(const Scalar& v, float& out, std::string& why) {
  switch (v.kind) {
    case Scalar::Kind::Int: out = static_cast<float>(v.i); return true;
    case Scalar::Kind::UInt: out = static_cast<float>(v.u); return true;
    case Scalar::Kind::Float: out = static_cast<float>(v.d); return true;
    case Scalar::Kind::String:
      try {
        out = Extension::ParseFloat(v.text);
        return true;
      } catch (const FormatError&) {
        why = "could not convert the text " + engine::quoted(v.text) + " to a number";
        return false;
      }
    case Scalar::Kind::Null:
      why = "null can't be a number";
      return false;
    case Scalar::Kind::Bool:
      why = "a boolean can't be a number";
      return false;
  }
  return false;
}

// Has an answer for every kind, so it never fails and leaves the reason unused.
bool toText(const Scalar& v, std::string& out, std::string& /*why*/) {
  switch (v.kind) {
    case Scalar::Kind::String: out.assign(v.text); return true;
    case Scalar::Kind::Int: out = std::to_string(v.i); return true;
    case Scalar::Kind::UInt: out = std::to_string(v.u); return true;
    case Scalar::Kind::Float: out.assign(v.text); return true;
    case Scalar::Kind::Bool: out = v.b ? "True" : "False"; return true;
    case Scalar::Kind::Null: out.clear(); return true;
  }
  return true;
}

bool toBool(const Scalar& v, bool& out, std::string& why) {
  switch (v.kind) {
    case Scalar::Kind::Bool: out = v.b; return true;
    case Scalar::Kind::Int: out = v.i != 0; return true;
    case Scalar::Kind::UInt: out = v.u != 0; return true;
    case Scalar::Kind::Float: out = v.d != 0; return true;
    case Scalar::Kind::String: {
      // Case is folded first, so "True" as written by toText reads back as true. The text "1" is
      // refused although the number 1 is accepted.
      const std::string l = lower(v.text);
      if (l == "true" || l == "false") {
        out = l == "true";
        return true;
      }
      why = "could not convert the text " + engine::quoted(v.text) + " to a boolean";
      return false;
    }
    case Scalar::Kind::Null:
      why = "null can't be a boolean";
      return false;
  }
  return false;
}

std::string CellPlace(size_t row, std::string_view key) {
  return "row " + std::to_string(row) + ", key " + engine::quoted(key);
}

// Changes ASCII letters only and keeps the length, which findField relies on when it compares
// sizes; UTF-8 bytes of other letters pass through.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Both lists must be in the same order, since an index from either one is returned as the field.
// The exact pass runs first over the whole list: with names "ID" and "id", the key "id" gives 1,
// while "Id" falls to the second pass and gives 0.
int findField(const std::vector<std::string_view>& names, const std::vector<std::string>& lowerNames,
              std::string_view key) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == key) return static_cast<int>(i);
  }
  for (size_t i = 0; i < lowerNames.size(); ++i) {
    const std::string& n = lowerNames[i];
    if (n.size() != key.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k) {
      char c = key[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == n[k];
    }
    if (same) return static_cast<int>(i);
  }
  return -1;
}

namespace {

using Json = nlohmann::json;

// Depths: 0 outside, 1 inside the top array, 2 inside a row object, 3 inside an int-array field.
class Handler final : public nlohmann::json_sax<Json> {
 public:
  // Keeps a view of the table name and a reference to the sink, so both must outlive the handler.
  Handler(std::string_view table, Sink& sink) : table_(table), sink_(sink) {}

  // Holds the first failure, which parse reads once the parser has stopped.
  std::string error;

  bool null() override { return scalar(Scalar{}); }
  bool boolean(bool v) override {
    Scalar s;
    s.kind = Scalar::Kind::Bool;
    s.b = v;
    return scalar(s);
  }
  bool number_integer(number_integer_t v) override {
    Scalar s;
    s.kind = Scalar::Kind::Int;
    s.i = v;
    return scalar(s);
  }
  bool number_unsigned(number_unsigned_t v) override {
    Scalar s;
    s.kind = Scalar::Kind::UInt;
    s.u = v;
    return scalar(s);
  }
  bool number_float(number_float_t v, const string_t& raw) override {
    Scalar s;
    s.kind = Scalar::Kind::Float;
    s.d = v;
    // The text is a view of the parser's string, valid only during this call, so a sink that keeps
    // it must copy it, as toText does.
    s.text = raw;
    return scalar(s);
  }
  bool string(string_t& v) override {
    Scalar s;
    s.kind = Scalar::Kind::String;
    s.text = v;
    return scalar(s);
  }
  bool binary(binary_t&) override { return fail("binary values are not allowed"); }

  // Returning false from an event ends the parse. Under an ignored key, skip_ counts the open
  // containers: for {"x":{"a":[1]}} with x unknown it goes 1, 2, 1, 0, and everything between is
  // dropped.
  bool start_object(std::size_t) override {
    if (skip_ > 0) return ++skip_, true;
    switch (depth_) {
      case 0: return fail("the text is not a JSON array");
      case 1:
        // Counted when the row opens, so row_ is the number, from 1, of the row being read.
        ++row_;
        sink_.beginRow();
        depth_ = 2;
        field_ = -1;
        return true;
      case 2:
        if (field_ < 0) return ++skip_, true;
        return failField("an object can't be read into this field");
      default: return failField("an array of integers was expected");
    }
  }
  bool key(string_t& k) override {
    // Keys inside a skipped value must not reach the sink, or their values could land in a field
    // of the enclosing row.
    if (skip_ > 0) return true;
    key_ = k;
    field_ = sink_.field(k);
    return true;
  }
  bool end_object() override {
    if (skip_ > 0) return --skip_, true;
    // Nested objects are either skipped or refused, so an unskipped end is the end of a row.
    depth_ = 1;
    field_ = -1;
    return true;
  }
  bool start_array(std::size_t) override {
    if (skip_ > 0) return ++skip_, true;
    switch (depth_) {
      case 0: depth_ = 1; return true;
      case 1: return failRow("the row is not a JSON object");
      case 2:
        if (field_ < 0) return ++skip_, true;
        // The sink creates the list here, before depth 3 lets elements through, so an empty array
        // still leaves a list, unlike null.
        if (!sink_.beginArray(field_)) return failField("an array can't be read into this field");
        depth_ = 3;
        return true;
      default: return failField("an array of integers was expected");
    }
  }
  bool end_array() override {
    if (skip_ > 0) return --skip_, true;
    if (depth_ == 3) {
      depth_ = 2;
      field_ = -1;
      return true;
    }
    depth_ = 0;  // end of the top array
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    if (error.empty()) error = std::string(table_) + ": the text is not valid JSON: " + engine::jsonErrorText(ex);
    return false;
  }

 private:
  // At depth 2 the value completes its key and field_ is cleared; at depth 3 field_ stays, because
  // further elements belong to the same list.
  bool scalar(const Scalar& v) {
    if (skip_ > 0) return true;
    std::string why;
    switch (depth_) {
      case 0: return fail("the text is not a JSON array");
      case 1: return failRow("the row is not a JSON object");
      case 2:
        if (field_ < 0) return true;
        if (!sink_.scalar(field_, v, why)) return failField(why);
        field_ = -1;
        return true;
      default:
        if (!sink_.arrayElement(field_, v, why)) return failField(why);
        return true;
    }
  }
  // Returns false so that callers can report and stop in one statement.
  bool fail(const std::string& why) {
    if (error.empty()) error = std::string(table_) + ": " + why;
    return false;
  }
  // Used when a row failed to open, so row_ still counts the rows before it: in [{}, 5] it is 1
  // and the message says row 2.
  bool failRow(const std::string& why) { return fail("row " + std::to_string(row_ + 1) + ": " + why); }
  bool failField(const std::string& why) { return fail(CellPlace(row_, key_) + ": " + why); }

  std::string_view table_;
  Sink& sink_;
  int depth_ = 0;
  // Number of open containers inside an ignored value; above 0, all events but binary values and
  // parse errors are only counted or dropped.
  int skip_ = 0;
  // Sink index of the field awaiting a value, -1 when the key is ignored or no value is due.
  int field_ = -1;
  size_t row_ = 0;
  // A copy, since errors in later array elements still need to name the key.
  std::string key_;
};

}  // namespace

// Rows read before a failure stay in the sink, so a caller must discard it when this throws.
void parse(std::string_view text, std::string_view tableClass, Sink& sink) {
  Handler handler(tableClass, sink);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &handler);
  } catch (const std::exception& e) {
    handler.error = std::string(tableClass) + ": " + engine::jsonErrorText(e);
  }
  if (!ok || !handler.error.empty()) {
    throw TableReadError(handler.error.empty() ? std::string(tableClass) + ": the text could not be read"
                                               : handler.error);
  }
}

}  // namespace jsonrows
