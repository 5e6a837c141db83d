/*
 * Fetches table texts through a replaceable source and routes read failures through a replaceable
 * handler. Both are process-wide and shared by all callers. ReadText only throws; GetDatas catches
 * that error and passes it to Fail, so a failure is reported once.
 */
#include "core/tables/JsonParse.h"

namespace {
// Created on first call, so it can be set during static initialisation.
JsonParse::TextSource& source() {
  static JsonParse::TextSource s;
  return s;
}
JsonParse::FailureHandler& failureHandler() {
  static JsonParse::FailureHandler h;
  return h;
}
}  // namespace

JsonParse& JsonParse::Instance() {
  static JsonParse instance;
  return instance;
}

void JsonParse::SetTextSource(TextSource s) { source() = std::move(s); }

void JsonParse::SetFailureHandler(FailureHandler handler) { failureHandler() = std::move(handler); }

// A moved-from std::function has an unspecified value, hence the explicit null.
JsonParse::Unreported::Unreported() : saved_(std::move(failureHandler())) { failureHandler() = nullptr; }

// Overwrites any handler set meanwhile; nested guards must end in reverse order.
JsonParse::Unreported::~Unreported() { failureHandler() = std::move(saved_); }

std::string JsonParse::TableLabel(std::string_view tableClass, std::string_view fileName) {
  return std::string(tableClass) + " (" + std::string(fileName) + ".json)";
}

void JsonParse::Fail(const std::string& message) {
  // A copy: the handler may replace itself while it runs.
  if (FailureHandler h = failureHandler()) h(message);
  throw TableReadError(message);
}

bool JsonParse::HasTextSource() { return static_cast<bool>(source()); }

std::string JsonParse::ReadText(const std::string& fileName, std::string_view tableClass) {
  // A copy: the source may be replaced while it runs.
  TextSource s = source();
  if (!s) throw TableReadError(std::string(tableClass) + ": no table text source for \"" + fileName + "\"");
  std::optional<std::string> text = s(fileName);
  if (!text) throw TableReadError(std::string(tableClass) + ": the table text \"" + fileName + "\" was not found");
  return std::move(*text);
}
