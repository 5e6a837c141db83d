/*
 * Converts log levels to and from text through one table indexed by the enumerator's number, so
 * both directions agree only while the table keeps the enum's order.
 */
#include "core/LogType.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 8> kNames = {"None", "All", "Log", "Warning",
                                                     "Error", "LogAndError", "LogAndWarning", "WarningAndError"};
}

std::string LogTypeName(LogType type) {
  const auto v = static_cast<int32_t>(type);
  if (v >= 0 && v < static_cast<int32_t>(kNames.size())) return std::string(kNames[static_cast<size_t>(v)]);
  return std::to_string(v);
}

bool ParseLogType(std::string_view name, LogType& out) {
  // Exact, case-sensitive match; without one, out is left as it was.
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<LogType>(i);
      return true;
    }
  }
  return false;
}
