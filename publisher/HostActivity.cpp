/*
 * Holds the process-wide current activity in one mutex-guarded shared pointer, which the scoped
 * installer swaps and restores.
 */
#include "publisher/HostActivity.h"

#include <mutex>

namespace {
std::mutex& slotMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<HostActivity>& slot() {
  static std::shared_ptr<HostActivity> s;
  return s;
}
}  // namespace

// Returns a copy taken under the lock, so the caller's activity stays alive even if it is replaced
// meanwhile.
std::shared_ptr<HostActivity> HostActivity::Current() {
  std::lock_guard lock(slotMutex());
  return slot();
}

void HostActivity::SetCurrent(std::shared_ptr<HostActivity> activity) {
  std::lock_guard lock(slotMutex());
  slot() = std::move(activity);
}

ScopedHostActivity::ScopedHostActivity(std::shared_ptr<HostActivity> activity) : previous_(HostActivity::Current()) {
  HostActivity::SetCurrent(std::move(activity));
}

ScopedHostActivity::~ScopedHostActivity() { HostActivity::SetCurrent(std::move(previous_)); }
