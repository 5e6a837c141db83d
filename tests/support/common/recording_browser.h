#pragma once
// A browser for tests: records every address asked for, and like the real one opens (records as
// opened) only web addresses, refusing the rest with an error. With failOpening(true) it fails to
// open any address, as a system without a browser does.
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/browser.h"

namespace test {

class RecordingBrowser final : public engine::Browser {
 public:
  engine::Status open(std::string_view url) override;
  std::vector<std::string> requested() const;
  std::vector<std::string> opened() const;
  void failOpening(bool fail);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> requested_;
  std::vector<std::string> opened_;
  bool fail_ = false;
};

}  // namespace test
