/*
 * Reads the command line into an Options value and fills in the folders the user left out.
 * parseOptions lets CLI11 bind and check the flags, then handles the screen size and the fixed
 * time itself. The default folders are worked out last, so a value from the command line wins.
 */
#include "app/options.h"


#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/clock.h"

namespace app {

namespace fs = std::filesystem;

// Walks up from the executable's folder and takes the first content/sample it finds: a binary in
// /r/build/bin tries there, then /r/build, then /r. If the link can't be read or nothing is found,
// the result is under the working directory, without a check that it exists.
std::string defaultContentDir() {
  // The binary lives in <repo>/build*/bin/; the sample content in <repo>/content/sample.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      fs::path candidate = dir / "content" / "sample";
      if (fs::is_directory(candidate, ec)) return candidate.string();
    }
  }
  return (fs::current_path(ec) / "content" / "sample").string();
}

// An environment variable that is set but empty counts as unset. The temporary folder is the last
// resort.
std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "inkstory").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "inkstory").string();
  return (fs::temp_directory_path() / "inkstory").string();
}

namespace {

// For 1080x1920 the separator is at index 4, so stoi must use exactly 4 characters, then all of
// the rest; 10a80x5 is refused. Empty or overflowing numbers throw and are caught. w and h change
// only on success.
bool parseScreen(const std::string& text, int& w, int& h) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  try {
    size_t used = 0;
    int width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    std::string rest = text.substr(x + 1);
    int height = std::stoi(rest, &used);
    if (used != rest.size() || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    w = width;
    h = height;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::optional<int> parseOptions(int argc, const char* const* argv, Options& options, std::ostream& out,
                                std::ostream& err) {
  CLI::App cli{"A narrative puzzle adventure. Without --headless it opens a window."};
  cli.name("game");
  engine::LaunchSettings& l = options.launch;
  std::string screen;
  // -1 marks the option as not given, so --frames 0 still counts as a limit.
  int frames = -1;
  cli.add_option("--content", l.contentDir, "packed content folder (default: the sample content)");
  cli.add_option("--data", l.dataDir, "persistent data folder (default: $XDG_DATA_HOME/inkstory)");
  cli.add_option("--config", l.configFile, "JSON object laid over the content's game.json (docs/config.md)");
  cli.add_flag("--headless", l.headless, "run without a window, at a fixed frame step");
  cli.add_option("--frames", frames, "run N frames, then quit")->check(CLI::NonNegativeNumber);
  cli.add_option("--fps", l.fps, "fixed frame rate")->check(CLI::Range(1, 1000));
  cli.add_option("--seed", l.seed, "seed of the random streams");
  cli.add_option("--script", options.script, "driver commands from FILE, or - for standard input");
  cli.add_flag("--trace-events", l.traceEvents, "print every bus event as one transcript line");
  cli.add_option("--log-level", options.logLevel, "lowest log level shown")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  cli.add_option("--screen", screen, "screen size in pixels, WxH (default 1080x1920)");
  cli.add_option("--now", options.now, "fix the wall clock at an ISO 8601 date-time");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as a ParseError too; exit prints the matching text and picks the code.
    return cli.exit(e, out, err);
  }
  if (frames >= 0) options.frames = frames;
  if (!screen.empty() && !parseScreen(screen, l.screenWidth, l.screenHeight)) {
    err << "--screen: expected WxH with positive sizes, got '" << screen << "'\n";
    return 2;
  }
  if (!options.now.empty()) {
    auto parsed = engine::parseIso8601(options.now);
    if (!parsed) {
      err << "--now: " << parsed.error() << "\n";
      return 2;
    }
    l.nowMillis = parsed->millisSinceEpoch;
  }
  if (l.contentDir.empty()) l.contentDir = defaultContentDir();
  if (l.dataDir.empty()) l.dataDir = defaultDataDir();
  return std::nullopt;
}

}  // namespace app
