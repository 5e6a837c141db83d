#pragma once
// Opens web pages in the player's browser. Only http and https addresses are opened: the address
// may come from a server document, and anything else (file:, javascript:, a program's option) must
// not reach the desktop's opener.
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/result.h"
#include "engine/platform/service.h"

namespace engine {

// True for "http://host..." or "https://host..." (scheme in any case) with a host, and no
// whitespace or control characters anywhere.
bool isWebUrl(std::string_view url);

class Browser {
 public:
  virtual ~Browser() = default;
  // Starts opening `url`; an address that isn't a web URL is refused with an error.
  virtual Status open(std::string_view url) = 0;
};

// Runs the desktop's opener ("xdg-open" found on PATH by default) with the address as its single
// argument, without a shell. Does not wait for the browser; the opener's exit is collected in the
// background.
class DesktopBrowser final : public Browser {
 public:
  explicit DesktopBrowser(std::vector<std::string> opener = {"xdg-open"});
  Status open(std::string_view url) override;

 private:
  std::vector<std::string> opener_;
};

// Logs the address instead of opening it (headless runs).
class LoggingBrowser final : public Browser {
 public:
  Status open(std::string_view url) override;
};

Browser& browser();
using ScopedBrowser = ScopedService<Browser>;

}  // namespace engine
