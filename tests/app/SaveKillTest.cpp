// Crash-safe saving, tested on the real program: the `game` binary runs headless on a small content
// folder, adds one bag item and asks for a save again and again, and is killed with SIGKILL at a
// random moment. The next launch must start and read exactly the progress of the save that was
// being written or of the one before it: never a mix of two, never a new game, never a damaged file.
//
// Which saves can have reached the disk is read from the killed run's log: the writer logs
// "存档开始" before it touches a file and writes one save at a time, so when it has started the
// k-th write the (k-1)-th is complete, and the k-th may or may not be.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataXml.h"
#include "core/SaveManager.h"
#include "engine/archive/archive_writer.h"
#include "engine/core/world.h"
#include "support/common/temp_dir.h"
#include "support/game/TableTexts.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::countOf;
using test::gameBinary;
using test::GameRun;
using test::KillPlan;
using test::runGame;
using test::writeText;
using test::readText;

constexpr int kKills = 200;
constexpr int kCyclesPerRun = 60;  // more than a run can get through before its kill
constexpr const char* kWriteStarted = "存档开始";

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
    ASSERT_EQ(run.err.find("存档读取失败"), std::string::npos) << run.err;
    ASSERT_EQ(run.err.find(SaveManager::kDamagedNotice), std::string::npos) << run.err;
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
    for (const std::string& name : leftovers()) {
      ASSERT_EQ(name.find(SaveManager::kDamagedSuffix), std::string::npos) << "a damaged save was set aside: " << name;
      EXPECT_NE(name.find(".tmp-" + std::to_string(run.pid) + "-"), std::string::npos)
          << "an earlier run's temporary file is still there: " << name;
    }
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
