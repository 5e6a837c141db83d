/*
 * Starts a child process with its output wired to pipes, and adds the text helpers with which the
 * tests prepare its files and judge what it printed. A run is a single-threaded loop: spawn, then
 * poll both pipes until each reports its end, checking the kill moment and the time limit between
 * reads, and only then collect the exit status. Paths derive from the running test program's own
 * location, so the tests do not depend on the current folder. Failures to start are recorded as
 * test failures, and the caller still gets a GameRun with its defaults.
 */
#include "tests/app/GameProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <fstream>
#include <sstream>

extern char** environ;

namespace test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string gameBinary() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "game").string();
}

fs::path sampleContent() { return fs::path(gameBinary()).parent_path().parent_path() / "content" / "sample"; }

fs::path sourceFile(const std::string& relative) { return fs::path(GAME_SOURCE_DIR) / relative; }

// A file that cannot be opened reads as an empty string, so a caller that must tell missing from
// empty has to check first.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Counts without overlap, since the search resumes after each match: "aa" occurs once in "aaa".
// `what` must not be empty, because its length is what moves the search on.
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void expectGolden(const std::string& name, const std::string& actual) {
  const fs::path file = sourceFile("tests/app/golden/" + name);
  const char* update = std::getenv("INKSTORY_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << actual;
    std::cout << "rewrote " << file << "; read its diff before committing it\n";
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << file << " is missing; INKSTORY_UPDATE_GOLDEN=1 writes it";
  const std::string expected = readText(file);
  if (expected == actual) return;
  const std::vector<std::string> want = linesOf(expected), got = linesOf(actual);
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  ADD_FAILURE() << name << " differs from the transcript first at line " << at + 1 << ":\n  golden:     "
                << (at < want.size() ? want[at] : "(end)") << "\n  transcript: " << (at < got.size() ? got[at] : "(end)")
                << "\n(INKSTORY_UPDATE_GOLDEN=1 rewrites it after a deliberate change)";
}

// Starts the game with `args`, drains its output, and kills it as planned.
GameRun runGame(const std::vector<std::string>& args, const std::optional<KillPlan>& plan, const fs::path& cwd) {
  GameRun run;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which outlive the spawn call; posix_spawn takes
  // non-const pointers but leaves the texts unchanged.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its copies of the write ends, or the reads below would never see end of
  // file after the child exits.
  close(outPipe[1]);
  close(errPipe[1]);
  // posix_spawn returns the error number itself, hence strerror on its result and not on errno.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
  }

  run.pid = pid;
  const Clock::time_point started = Clock::now();
  const Clock::time_point giveUp = started + std::chrono::seconds(30);
  std::optional<Clock::time_point> killAt;
  if (plan && plan->duringLaunch) killAt = started + plan->delay;
  bool outOpen = true, errOpen = true;
  // Goes on after a kill too, so output still held in the pipes is collected before the run is
  // returned.
  while (outOpen || errOpen) {
    const Clock::time_point now = Clock::now();
    // The moment is fixed once, when `after` has been seen; `until` is not called before that.
    if (!killAt && plan && !plan->duringLaunch && run.out.find(plan->after) != std::string::npos &&
        (!plan->until || plan->until()))
      killAt = now + plan->delay;
    if (killAt && now >= *killAt && !run.killed) {
      kill(pid, SIGKILL);
      run.killed = true;
    }
    if (now >= giveUp && !run.killed) {
      kill(pid, SIGKILL);
      run.killed = true;
      run.timedOut = true;
    }
    int waitMs = 50;
    if (killAt && !run.killed)
      waitMs = static_cast<int>(std::max<int64_t>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(*killAt - now).count()));
    // poll ignores a negative descriptor, so a stream that has ended no longer wakes the loop.
    pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
    // The 50 ms cap keeps `until` and the time limit checked while the child is silent: a kill due
    // in 120 ms waits 50, one due in 7 waits 7. Under a millisecond the wait rounds down to 0 and
    // the loop polls without sleeping until the moment comes.
    if (poll(fds, 2, std::min(waitMs, 50)) < 0) continue;
    char buffer[8192];
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive with data still unread, so it leads to a read as well; only a read
      // that returns nothing closes the stream.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(got));
      } else {
        (i == 0 ? outOpen : errOpen) = false;
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code, so exitCode keeps its -1.
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

GameRun runGameIn(const fs::path& cwd, const std::vector<std::string>& args) {
  std::vector<std::string> command{gameBinary()};
  command.insert(command.end(), args.begin(), args.end());
  return runGame(command, std::nullopt, cwd);
}

}  // namespace test
