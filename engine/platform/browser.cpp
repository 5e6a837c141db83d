/*
 * Hands web addresses to an external opener program or only logs them, in both cases after
 * isWebUrl has accepted them. browser() returns the replacement in the service slot if there is
 * one, otherwise one shared DesktopBrowser.
 */
#include "engine/platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/platform/log.h"

extern char** environ;

namespace engine {

bool isWebUrl(std::string_view url) {
  // Unsigned bytes keep values from 0x80 up, as in UTF-8 text, from turning negative and being
  // taken for control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      // Only the address is lowered, so the prefix must be given in lower case.
      if (c != prefix[i]) return false;
    }
    return true;
  };
  size_t rest;
  if (startsWithNoCase("https://")) rest = 8;
  else if (startsWithNoCase("http://")) rest = 7;
  else return false;
  std::string_view authority = url.substr(rest);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // The host is what follows any "user@"; it must not be empty.
  size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host.empty()) return false;
  if (host.front() == '[') {
    size_t close = host.find(']');
    // A bracketed IPv6 host needs something between the brackets, so "[]" is refused.
    return close != std::string_view::npos && close > 1;
  }
  // Refuses a port without a host, such as ":80".
  return host.find(':') != 0;
}

DesktopBrowser::DesktopBrowser(std::vector<std::string> opener) : opener_(std::move(opener)) {}

Status DesktopBrowser::open(std::string_view url) {
  if (!isWebUrl(url)) return Error{"not opened, not a web address: " + std::string(url)};
  if (opener_.empty()) return Error{"no opener program configured"};
  std::string address(url);
  std::vector<char*> argv;
  // These pointers refer to opener_ and address, which must stay unchanged until the spawn call
  // returns.
  for (auto& a : opener_) argv.push_back(a.data());
  argv.push_back(address.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, opener_[0].c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns its error code instead of setting errno.
  if (rc != 0) return Error{"cannot start " + opener_[0] + ": " + std::strerror(rc)};
  // Reap the opener when it exits so it doesn't linger as a zombie.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  // Success means that the opener started, not that it showed the page.
  return {};
}

Status LoggingBrowser::open(std::string_view url) {
  if (!isWebUrl(url)) return Error{"not opened, not a web address: " + std::string(url)};
  log::info("open url " + std::string(url));
  return {};
}

Browser& browser() {
  if (Browser* replacement = ServiceSlot<Browser>::current()) return *replacement;
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static DesktopBrowser* desktop = new DesktopBrowser;
  return *desktop;
}

}  // namespace engine
