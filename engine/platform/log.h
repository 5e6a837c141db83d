#pragma once
// Thread-safe engine log. Lines go to the installed sinks (stderr by default); tests capture them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level;
  std::string text;     // message, prefixed with "[context] " when a context path was given
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

namespace log {
void info(std::string_view message, std::string_view context = {});
void warning(std::string_view message, std::string_view context = {});
void error(std::string_view message, std::string_view context = {});
void write(LogLevel level, std::string_view message, std::string_view context = {});

// Lines below this level are dropped before reaching any sink.
void setMinimumLevel(LogLevel level);
// Replaces the default stderr sink; nullptr restores it.
void setSink(std::shared_ptr<LogSink> sink);
}  // namespace log

// Collects every line while alive (tests). Restores the previous sink when destroyed.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<LogLine> lines() const;
  bool contains(std::string_view fragment, LogLevel level) const;
  bool contains(std::string_view fragment) const;
  size_t count(LogLevel level) const;
  void clear();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  std::shared_ptr<LogSink> previous_;
};

}  // namespace engine
