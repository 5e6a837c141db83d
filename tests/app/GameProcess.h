#pragma once
// Runs the built `game` program (beside the test program) as a child process for the end-to-end
// tests: its standard output and error are collected while it runs, and it can be killed with
// SIGKILL at a planned moment.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test {

// <dir of the test program>/game
std::string gameBinary();
// The packed sample, <build>/content/sample (the test programs are in <build>/bin).
std::filesystem::path sampleContent();
// A file of the source tree, by its path from the top.
std::filesystem::path sourceFile(const std::string& relative);
std::string readText(const std::filesystem::path& p);
// Creates the parent folders.
void writeText(const std::filesystem::path& p, const std::string& text);
size_t countOf(const std::string& text, const std::string& what);
std::vector<std::string> linesOf(const std::string& text);

// Compares a transcript with its golden file tests/app/golden/<name>, naming the first line that
// differs; with INKSTORY_UPDATE_GOLDEN=1 in the environment it rewrites the file instead (read its
// diff before committing it).
void expectGolden(const std::string& name, const std::string& actual);

struct GameRun {
  pid_t pid = 0;
  std::string out, err;
  int exitCode = -1;  // -1 when it did not exit by itself
  bool killed = false;
  bool timedOut = false;
};

// When to kill the run: `delay` after its launch (duringLaunch), or `delay` after its standard
// output first holds `after` (a dump it prints) and, when set, `until` answers true (asked every
// 50 ms from then on: a file the run writes on a worker, say).
struct KillPlan {
  bool duringLaunch = false;
  std::string after = "</GameData>";
  std::chrono::microseconds delay{0};
  std::function<bool()> until;
};

// Runs `args` (args[0] is the program) in the folder `cwd` (this process's own when empty), where
// the files a script names (screenshots) land. Without a plan the run ends by itself; it is killed
// after 30 seconds either way (timedOut).
GameRun runGame(const std::vector<std::string>& args, const std::optional<KillPlan>& plan = std::nullopt,
                const std::filesystem::path& cwd = {});
// Runs the game program with `args` (the program itself is added) in `cwd`, to its end.
GameRun runGameIn(const std::filesystem::path& cwd, const std::vector<std::string>& args);

}  // namespace test
