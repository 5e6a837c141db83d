#pragma once
// Gated diagnostic log and near-scene visibility.
//
//   Utils::Log("播放音效:" + name);          // written when the build's LogType lists info lines
//   Utils::LogError(pos, gameObject());       // any value; a context object adds its path
//   Utils::SetLogType(LogType::LogAndError);  // GameDataManager does this when its logType is set
//   Utils::HideNearScene(panel);              // invisible, click-through, still active
//
// The gate reads an atomic copy of the log level, so it is safe from worker threads (the save writer
// logs through it) and never creates objects.
#include <atomic>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/LogType.h"
#include "core/NumberText.h"
#include "engine/core/math.h"
#include "engine/platform/log.h"

namespace engine {
class GameObject;
class Component;
}  // namespace engine

// A component an operation needs is not on the object.
class MissingComponentError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Text form of a logged value: texts as they are, numbers in decimal, vectors as "(x, y, z)".
namespace logtext {
inline std::string of(std::string_view s) { return std::string(s); }
inline std::string of(const std::string& s) { return s; }
inline std::string of(const char* s) { return s ? std::string(s) : std::string(); }
inline std::string of(bool b) { return b ? "True" : "False"; }
inline std::string of(float f) { return FloatToText(f); }
inline std::string of(double d) { return DoubleToText(d); }
inline std::string of(engine::Vec2 v) { return "(" + FloatToText(v.x) + ", " + FloatToText(v.y) + ")"; }
inline std::string of(engine::Vec3 v) {
  return "(" + FloatToText(v.x) + ", " + FloatToText(v.y) + ", " + FloatToText(v.z) + ")";
}
inline std::string of(engine::Color c) {
  return "RGBA(" + FloatToText(c.r) + ", " + FloatToText(c.g) + ", " + FloatToText(c.b) + ", " + FloatToText(c.a) + ")";
}
template <class T>
std::string of(const T& value) {
  if constexpr (std::is_integral_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}
}  // namespace logtext

class Utils {
 public:
  static LogType GetLogType() { return logType_.load(std::memory_order_relaxed); }
  static void SetLogType(LogType type) { logType_.store(type, std::memory_order_relaxed); }
  // Whether the current log type lets lines of this level through.
  static bool IsOpen(engine::LogLevel level);

  template <class T>
  static void Log(const T& message) { write(engine::LogLevel::Info, message, nullptr); }
  template <class T>
  static void Log(const T& message, const engine::GameObject* context) { write(engine::LogLevel::Info, message, context); }
  template <class T>
  static void LogWarning(const T& message) { write(engine::LogLevel::Warning, message, nullptr); }
  template <class T>
  static void LogWarning(const T& message, const engine::GameObject* context) {
    write(engine::LogLevel::Warning, message, context);
  }
  template <class T>
  static void LogError(const T& message) { write(engine::LogLevel::Error, message, nullptr); }
  template <class T>
  static void LogError(const T& message, const engine::GameObject* context) {
    write(engine::LogLevel::Error, message, context);
  }

  // Shows a near-scene panel: its near scene's OnShow, then its canvas group (added when missing)
  // blocks pointer input at alpha 1 and its sorting group (likewise) gets order 1.
  // A panel without a near-scene component throws MissingComponentError and is left unchanged.
  static void ShowNearScene(engine::GameObject* panel);
  // Hides it without deactivating: OnHide, canvas group alpha 0 and click-through, sorting order -50.
  static void HideNearScene(engine::GameObject* panel);

 private:
  template <class T>
  static void write(engine::LogLevel level, const T& message, const engine::GameObject* context) {
    if (!IsOpen(level)) return;
    writeLine(level, logtext::of(message), context);
  }
  static void writeLine(engine::LogLevel level, const std::string& text, const engine::GameObject* context);

  static inline std::atomic<LogType> logType_{LogType::Log};
};
