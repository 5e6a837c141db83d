#pragma once
// Log level of the build: which of the gated log calls (Utils::Log / LogWarning / LogError) write.
#include <cstdint>
#include <string>
#include <string_view>

enum class LogType : int32_t {
  None = 0,
  All = 1,
  Log = 2,
  Warning = 3,
  Error = 4,
  LogAndError = 5,
  LogAndWarning = 6,
  WarningAndError = 7,
};

// Enumerator name ("LogAndError"); the decimal value for a value outside the enumeration.
std::string LogTypeName(LogType type);
// Name to value; false when no enumerator has that name.
bool ParseLogType(std::string_view name, LogType& out);
