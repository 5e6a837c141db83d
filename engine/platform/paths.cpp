/*
 * Keeps one process-wide Paths value behind a mutex. Readers get a copy and setPaths replaces the
 * whole value, so no reader sees a mix of old and new folders.
 */
#include "engine/platform/paths.h"

#include <mutex>

#include "engine/platform/file_system.h"

namespace engine {
namespace {

struct PathState {
  std::mutex mutex;
  Paths value;
};

PathState& state() {
  static PathState* s = new PathState;  // outlives every worker at exit
  return *s;
}

}  // namespace

std::string Paths::inPersistentData(std::string_view relative) const { return joinPath(persistentData, relative); }
std::string Paths::inPackage(std::string_view relative) const { return joinPath(package, relative); }

Paths paths() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.value;
}

void setPaths(Paths value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.value = std::move(value);
}

// The old value is copied before the new one is set; nested scopes must end in reverse order.
ScopedPaths::ScopedPaths(Paths value) : previous_(paths()) { setPaths(std::move(value)); }
ScopedPaths::~ScopedPaths() { setPaths(std::move(previous_)); }

}  // namespace engine
