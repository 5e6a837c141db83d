/*
 * Filters each message by a minimum level, builds a LogLine from it and hands that line to the one
 * installed sink. The sink pointer and the level sit in one process-wide LogState, and its mutex
 * is held while the sink runs. LogCapture installs itself as that sink and puts back the one it
 * found, so nested captures must be destroyed in reverse order of creation.
 */
#include "engine/platform/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

class StderrSink : public LogSink {
 public:
  void write(const LogLine& line) override {
    // Indexed by the numeric LogLevel, so the order must follow the enum.
    static const char* names[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(line.level)], line.text.c_str());
  }
};

struct LogState {
  std::mutex mutex;
  std::shared_ptr<LogSink> sink = std::make_shared<StderrSink>();
  std::atomic<int> minimum{0};
};

LogState& state() {
  // Never destroyed: worker threads may still log while statics are torn down at exit.
  static LogState* s = new LogState;
  return *s;
}

}  // namespace

namespace log {

void write(LogLevel level, std::string_view message, std::string_view context) {
  auto& s = state();
  // Tested before formatting and locking, so a dropped line costs neither.
  if (static_cast<int>(level) < s.minimum.load(std::memory_order_relaxed)) return;
  LogLine line{level, {}};
  if (!context.empty()) {
    // The 3 covers the brackets and the space: "ui" and "ready" give "[ui] ready", 2 + 5 + 3 = 10
    // bytes.
    line.text.reserve(context.size() + message.size() + 3);
    line.text.append("[").append(context).append("] ");
  }
  line.text.append(message);
  // Keeps lines from different threads apart and the sink in place during the call. The mutex
  // isn't recursive, so a sink that logs from its own write() would deadlock.
  std::lock_guard lock(s.mutex);
  s.sink->write(line);
}

void info(std::string_view m, std::string_view c) { write(LogLevel::Info, m, c); }
void warning(std::string_view m, std::string_view c) { write(LogLevel::Warning, m, c); }
void error(std::string_view m, std::string_view c) { write(LogLevel::Error, m, c); }

void setMinimumLevel(LogLevel level) { state().minimum.store(static_cast<int>(level)); }

void setSink(std::shared_ptr<LogSink> sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The old sink may be destroyed here, under the lock, so its destructor must not log either.
  s.sink = sink ? std::move(sink) : std::make_shared<StderrSink>();
}

std::shared_ptr<LogSink> currentSink() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.sink;
}

}  // namespace log

struct LogCapture::Impl : LogSink {
  // Separate from the log's mutex, because the query methods read `lines` without taking that one.
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
  void write(const LogLine& line) override {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  }
};

namespace log {
std::shared_ptr<LogSink> currentSink();
}

LogCapture::LogCapture() : impl_(std::make_shared<Impl>()), previous_(log::currentSink()) { log::setSink(impl_); }

LogCapture::~LogCapture() { log::setSink(previous_); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lines;
}

bool LogCapture::contains(std::string_view fragment, LogLevel level) const {
  std::lock_guard lock(impl_->mutex);
  // The match is case-sensitive and also covers the "[context] " prefix.
  for (const auto& l : impl_->lines)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::contains(std::string_view fragment) const {
  std::lock_guard lock(impl_->mutex);
  for (const auto& l : impl_->lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::count(LogLevel level) const {
  std::lock_guard lock(impl_->mutex);
  size_t n = 0;
  for (const auto& l : impl_->lines) n += l.level == level;
  return n;
}

void LogCapture::clear() {
  std::lock_guard lock(impl_->mutex);
  impl_->lines.clear();
}

}  // namespace engine
