/*
 * Logs addresses under a mutex instead of launching anything, in two lists: those asked for and
 * those accepted.
 */
#include "support/common/recording_browser.h"

namespace test {

engine::Status RecordingBrowser::open(std::string_view url) {
  std::lock_guard lock(mutex_);
  // Recorded before either check, so refused addresses show up in requested() too; a forced
  // failure wins over the address check.
  requested_.emplace_back(url);
  if (fail_) return engine::Error{"no browser could be started"};
  if (!engine::isWebUrl(url)) return engine::Error{"not opened, not a web address: " + std::string(url)};
  opened_.emplace_back(url);
  return {};
}

std::vector<std::string> RecordingBrowser::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

void RecordingBrowser::failOpening(bool fail) {
  std::lock_guard lock(mutex_);
  fail_ = fail;
}

std::vector<std::string> RecordingBrowser::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

}  // namespace test
