#pragma once
// The `game` command line.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/registry.h"

namespace app {

struct Options {
  engine::LaunchSettings launch;
  std::optional<int> frames;     // --frames N: run N frames (after the script, if any), then quit
  std::string script;            // --script FILE, or "-" for standard input
  std::string logLevel = "info";  // info | warning | error
  std::string now;               // --now ISO8601, as written
};

// Parses argv. Returns an exit code when the program should stop now (--help: 0, a bad option:
// non-zero, with the message written to `err`); nullopt to go on. Defaults are filled in for
// --content and --data.
std::optional<int> parseOptions(int argc, const char* const* argv, Options& options, std::ostream& out,
                                std::ostream& err);

// Default folders: the sample content next to the build, and $XDG_DATA_HOME/inkstory (or
// ~/.local/share/inkstory).
std::string defaultContentDir();
std::string defaultDataDir();

}  // namespace app
