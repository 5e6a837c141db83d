#include "core/tables/JsonParse.h"

namespace {
JsonParse::TextSource& source() {
  static JsonParse::TextSource s;
  return s;
}
}  // namespace

JsonParse& JsonParse::Instance() {
  static JsonParse instance;
  return instance;
}

void JsonParse::SetTextSource(TextSource s) { source() = std::move(s); }

bool JsonParse::HasTextSource() { return static_cast<bool>(source()); }

std::string JsonParse::ReadText(const std::string& fileName, std::string_view tableClass) {
  // A copy: the source may be replaced while it runs.
  TextSource s = source();
  if (!s) throw TableReadError(std::string(tableClass) + ": no table text source for \"" + fileName + "\"");
  std::optional<std::string> text = s(fileName);
  if (!text) throw TableReadError(std::string(tableClass) + ": the table text \"" + fileName + "\" was not found");
  return std::move(*text);
}
