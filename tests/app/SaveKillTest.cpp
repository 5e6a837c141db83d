// Crash-safe saving, tested on the real program: the `game` binary runs headless on a small content
// folder, adds one bag item and asks for a save again and again, and is killed with SIGKILL at a
// random moment. The next launch must start and read exactly the progress of the save that was
// being written or of the one before it: never a mix of two, never a new game, never a damaged file.
//
// Which saves can have reached the disk is read from the killed run's log: the writer logs
// "存档开始" before it touches a file and writes one save at a time, so when it has started the
// k-th write the (k-1)-th is complete, and the k-th may or may not be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataXml.h"
#include "core/SaveManager.h"
#include "engine/archive/archive_writer.h"
#include "engine/core/world.h"
#include "support/common/temp_dir.h"
#include "support/game/TableTexts.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 200;
constexpr int kCyclesPerRun = 60;  // more than a run can get through before its kill
constexpr const char* kWriteStarted = "存档开始";

std::string gameBinary() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "game").string();
}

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

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

struct GameRun {
  pid_t pid = 0;
  std::string out, err;
  bool killed = false;
  bool timedOut = false;
};

// How a run ends: killed a random time after its launch printed the save it read, or killed during
// the launch itself, or left to finish.
struct KillPlan {
  bool duringLaunch = false;
  std::chrono::microseconds delay{0};
};

// Starts the game with `args`, drains its output, and kills it as planned.
GameRun runGame(const std::vector<std::string>& args, const std::optional<KillPlan>& plan) {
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
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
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
  while (outOpen || errOpen) {
    const Clock::time_point now = Clock::now();
    if (!killAt && plan && !plan->duringLaunch && run.out.find("</GameData>") != std::string::npos)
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
    pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
    if (poll(fds, 2, std::min(waitMs, 50)) < 0) continue;
    char buffer[8192];
    for (int i = 0; i < 2; ++i) {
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
  return run;
}

// The save the launch read, as the first dump of the transcript shows it.
std::optional<GameData> dumpedSave(const std::string& out) {
  const size_t begin = out.find("<?xml");
  const size_t end = out.find("</GameData>");
  if (begin == std::string::npos || end == std::string::npos) return std::nullopt;
  auto data = GameDataFromXml(out.substr(begin, end + std::string("</GameData>").size() - begin));
  EXPECT_TRUE(data.ok()) << data.error();
  return data ? std::optional<GameData>(*data) : std::nullopt;
}

class SaveUnderKills : public testing::Test {
 protected:
  SaveUnderKills() {
    // Content: the launch tables in the one base archive "config", and the build settings.
    engine::ArchiveWriter config;
    for (const auto& entry : fs::directory_iterator(test::fixturePath("tables/launch")))
      config.add("config/" + entry.path().filename().string(), readText(entry.path()));
    auto bytes = config.finish();
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    writeText(content() / "config", bytes.valueOr(std::string()));
    writeText(content() / "game.json",
              R"({"logType": "LogAndError", "loadType": "AB_Local", "_defaultABPackage": ["config"], "appChannelType": "NoAd"})");
    // A game in chapter 2 (chapter 1 is never saved) with one item in the bag. (A new game clears
    // the data manager's pending lists, which needs a world.)
    engine::World world;
    GameData start(true);
    start.chapterId = 2;
    start.sceneId = 201;
    start.bagList = {7};
    writeText(data() / SaveManager::kSaveFileName, GameDataToXml(start));
    expected = {start};
  }

  fs::path content() const { return fs::path(dir.path()) / "content"; }
  fs::path data() const { return fs::path(dir.path()) / "data"; }

  // Run `index`: read the save, then cycles of one new item and one save request.
  std::vector<std::string> commandLine(int index) {
    std::ostringstream script;
    script << "frames 10\ndump save\n";
    for (int i = 1; i <= kCyclesPerRun; ++i) script << "emit item " << itemOf(index, i) << "\nemit save\nframes 1\n";
    script << "quit\n";
    const fs::path file = fs::path(dir.path()) / "script.txt";
    writeText(file, script.str());
    return {gameBinary(), "--headless", "--content", content().string(), "--data", data().string(),
            "--log-level", "error", "--script", file.string()};
  }
  static int itemOf(int run, int cycle) { return 1000 * (run + 1) + cycle; }

  // Files in the data folder that only an interrupted write leaves: set-aside damaged saves and the
  // temporary files of the atomic replace.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(data())) {
      const std::string name = entry.path().filename().string();
      if (name.find(SaveManager::kDamagedSuffix) != std::string::npos || name.find(".tmp-") != std::string::npos)
        found.push_back(name);
    }
    return found;
  }

  test::TempDir dir;
  // What the next launch may read: one save, or the two a kill left undecided.
  std::vector<GameData> expected;
};

TEST_F(SaveUnderKills, EveryLaunchAfterAKillReadsThePreviousOrTheNewSave) {
  ASSERT_TRUE(fs::exists(gameBinary())) << "the game program is built beside the tests: " << gameBinary();
  std::mt19937 random(20240501);
  std::uniform_int_distribution<int> afterDumpUs(0, 150000);
  std::uniform_int_distribution<int> duringLaunchUs(0, 60000);
  int killsDuringLaunch = 0, killsBeforeAWrite = 0, killsAfterAWriteStarted = 0, readPrevious = 0, readNew = 0;
  const Clock::time_point began = Clock::now();

  for (int index = 0; index <= kKills; ++index) {
    SCOPED_TRACE("launch " + std::to_string(index));
    std::optional<KillPlan> plan;
    if (index < kKills) {
      plan = KillPlan{};
      plan->duringLaunch = random() % 8 == 0;
      plan->delay = std::chrono::microseconds(plan->duringLaunch ? duringLaunchUs(random) : afterDumpUs(random));
    }
    const GameRun run = runGame(commandLine(index), plan);
    ASSERT_FALSE(run.timedOut) << "the game did not get through its launch:\n" << run.err;

    // The launch: it read one of the expected saves, and met no damaged file.
    EXPECT_EQ(run.err.find("存档读取失败"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(SaveManager::kDamagedNotice), std::string::npos) << run.err;
    const std::optional<GameData> read = dumpedSave(run.out);
    const size_t writes = countOf(run.err, kWriteStarted);
    if (!read) {
      // Killed before it printed what it read: no save was asked for, nothing changed.
      ASSERT_TRUE(plan && plan->duringLaunch) << "no save printed:\n" << run.out << run.err;
      ASSERT_EQ(writes, 0u);
      ++killsDuringLaunch;
      continue;
    }
    auto match = std::find(expected.begin(), expected.end(), *read);
    ASSERT_NE(match, expected.end()) << "launch " << index << " read a save that was never written:\n"
                                     << GameDataToXml(*read) << "\nexpected:\n" << GameDataToXml(expected.back());
    if (expected.size() == 2) (match == expected.begin() ? readPrevious : readNew)++;

    // What this run may have left: the save it was writing when killed, or the one before it.
    GameData base = *read;
    auto withItems = [&](size_t count) {
      GameData d = base;
      for (size_t i = 1; i <= count; ++i) d.bagList.push_back(itemOf(index, static_cast<int>(i)));
      return d;
    };
    if (writes == 0) {
      if (plan) ++killsBeforeAWrite;
      expected = {base};
    } else {
      if (plan) ++killsAfterAWriteStarted;
      expected = {withItems(writes - 1), withItems(writes)};
    }
    if (!run.killed) expected = {withItems(kCyclesPerRun)};  // finished: every save was written

    // Only the run just killed may have left the temporary files of the replaces it was doing
    // (the save, the preferences); the launch cleared away those of earlier kills.
    for (const std::string& name : leftovers())
      EXPECT_NE(name.find(".tmp-" + std::to_string(run.pid) + "-"), std::string::npos) << name;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  std::cout << "[ kills ] " << kKills << " kills in " << seconds << " s: " << killsDuringLaunch
            << " before the launch printed its save, " << killsBeforeAWrite << " before the first write, "
            << killsAfterAWriteStarted << " after writing began; of these the next launch read the save before the "
            << "one being written " << readPrevious << " times, the one being written " << readNew << " times\n";
  // The kills must have landed among the writes, or nothing was tested.
  EXPECT_GT(killsAfterAWriteStarted, kKills / 2);
}

}  // namespace
