// The sample playthrough killed with SIGKILL at random moments of both launches (the first, from an
// empty data folder through chapter 1 into chapter 2, and the second, resumed from the first one's
// save), each followed by a relaunch. Every relaunch must start, reach a scene, meet no damaged
// file, and read a save that the killed run had finished or was writing: progress saved before the
// kill is never lost.
//
// The writer logs "存档开始" before it touches a file and then the size and MD5 of the document it
// writes, one save at a time; so when the k-th write has started the (k-1)-th is complete, and the
// disk holds the (k-1)-th document or the k-th.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataXml.h"
#include "core/SaveManager.h"
#include "engine/platform/md5.h"
#include "support/common/temp_dir.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::countOf;
using test::GameRun;
using test::KillPlan;
using test::readText;

constexpr int kKillsPerLaunch = 60;
constexpr const char* kWriteStarted = "存档开始";

using test::sampleContent;
std::string script(const std::string& name) { return test::sourceFile("tests/app/scripts/" + name).string(); }

std::vector<std::string> gameArgs(const fs::path& data, const std::string& scriptFile) {
  return {test::gameBinary(), "--headless", "--screen", "540x960", "--now", "2026-03-01T10:00:00+08:00", "--seed", "7",
          "--content", sampleContent().string(), "--data", data.string(), "--script", scriptFile};
}

// The MD5s of the documents the run's writer took up, in order.
std::vector<std::string> writtenDocuments(const std::string& log) {
  static const std::regex line("存档 [0-9]+ 字节, md5 ([0-9a-f]{32})");
  std::vector<std::string> md5s;
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) md5s.push_back((*it)[1]);
  return md5s;
}

// The document a launch reads from `data`: save2.xml (the newer of the two) when it reads, else
// save.xml; "" when neither.
std::string documentOnDisk(const fs::path& data) {
  for (const char* name : {SaveManager::kSaveFileName2, SaveManager::kSaveFileName}) {
    const fs::path file = data / name;
    if (!fs::exists(file)) continue;
    const std::string text = readText(file);
    if (GameDataFromXml(text)) return text;
  }
  return "";
}

// A relaunch: the save it reads, printed before anything can change it, then on past the login
// into the saved scene (or the first one of a new game).
class SampleUnderKills : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(test::gameBinary())) << test::gameBinary() << " is not built";
    ASSERT_TRUE(fs::exists(sampleContent() / "Android")) << "the sample is not packed: " << sampleContent();
    checkScript_ = fs::path(dir_.path()) / "relaunch.txt";
    test::writeText(checkScript_,
                    "frames 2\ndump save\nwait 1\ntap UIRoot/ui_view/PreLoginView/btnNext\nwait 3\n"
                    "tap UIRoot/ui_view/LoginView/btn_login\nwait 8\ndump tree UIRoot/sceneContent\ndump tree UIRoot/ui_tip\nquit\n");
  }

  // Copies the data folder (what the kill left), relaunches on the copy, and checks what it read.
  void expectRelaunchReads(const fs::path& data, const std::vector<std::string>& allowed) {
    const std::string onDisk = documentOnDisk(data);
    const std::string diskMd5 = onDisk.empty() ? "" : engine::md5Hex(onDisk);
    EXPECT_THAT(allowed, testing::Contains(diskMd5)) << "the disk holds a save that was never written, or lost one";
    const GameRun run = test::runGame(gameArgs(data, checkScript_.string()), std::nullopt, dir_.path());
    ASSERT_FALSE(run.timedOut) << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("存档读取失败"), std::string::npos) << "a damaged save file";
    EXPECT_EQ(run.err.find(SaveManager::kDamagedNotice), std::string::npos) << "the player was told the save was damaged";
    const size_t begin = run.out.find("<?xml"), end = run.out.find("</GameData>");
    ASSERT_NE(begin, std::string::npos) << "the relaunch printed no save";
    auto read = GameDataFromXml(run.out.substr(begin, end + 11 - begin));
    ASSERT_TRUE(read) << read.error();
    if (onDisk.empty()) {
      EXPECT_EQ(read->chapterId, 1) << "a new game was expected";
    } else {
      auto expected = GameDataFromXml(onDisk);
      ASSERT_TRUE(expected);
      EXPECT_TRUE(*read == *expected) << "the relaunch read something else than the disk holds:\n" << onDisk;
    }
    // The login leads on: into the saved scene (any first scene for a new game), or to the end
    // panel once the last chapter is done.
    const std::string shown = run.out.substr(end);
    if (read->currentChapterFinish == 1) {
      EXPECT_THAT(shown, testing::HasSubstr("\n  ChapterEnd [Image,ChapterEnd]\n")) << "no chapter end after the login";
    } else if (read->sceneId > 0) {
      EXPECT_THAT(shown, testing::HasSubstr("\n  Scene" + std::to_string(read->sceneId) + " [GameScene]\n"))
          << "the relaunch did not reach the saved scene";
    } else {
      EXPECT_THAT(shown, testing::ContainsRegex("\n  Scene[0-9]+ \\[GameScene\\]\n")) << "a new game reached no scene";
    }
  }

  // Kills the launch of `scriptFile` on a copy of `start` at random moments over its whole length.
  void killThroughout(const fs::path& start, const std::string& scriptFile, const std::string& before) {
    const fs::path reference = fs::path(dir_.path()) / "reference";
    fs::remove_all(reference);
    if (fs::exists(start)) fs::copy(start, reference, fs::copy_options::recursive);
    const Clock::time_point began = Clock::now();
    const GameRun whole = test::runGame(gameArgs(reference, scriptFile), std::nullopt, dir_.path());
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_GT(countOf(whole.err, kWriteStarted), 0u) << "the launch saves nothing; nothing would be tested";

    std::mt19937 random(20261227);
    std::uniform_int_distribution<int64_t> moment(0, length.count() * 11 / 10);
    int afterAWrite = 0;
    for (int kill = 0; kill < kKillsPerLaunch; ++kill) {
      SCOPED_TRACE("kill " + std::to_string(kill));
      const fs::path data = fs::path(dir_.path()) / ("kill" + std::to_string(kill));
      fs::remove_all(data);
      if (fs::exists(start)) fs::copy(start, data, fs::copy_options::recursive);
      KillPlan plan;
      plan.duringLaunch = true;
      plan.delay = std::chrono::microseconds(moment(random));
      const GameRun run = test::runGame(gameArgs(data, scriptFile), plan, dir_.path());
      ASSERT_FALSE(run.timedOut) << run.err;
      const std::vector<std::string> written = writtenDocuments(run.err);
      const size_t started = countOf(run.err, kWriteStarted);
      ASSERT_LE(written.size(), started);
      // Before the k-th write began the (k-1)-th had finished; the k-th may be on disk if its
      // document was named.
      std::vector<std::string> allowed;
      if (started == 0) {
        allowed.push_back(before);
      } else {
        ++afterAWrite;
        allowed.push_back(started >= 2 ? written[started - 2] : before);
        if (written.size() == started) allowed.push_back(written.back());
      }
      if (!run.killed) allowed = {written.empty() ? before : written.back()};
      expectRelaunchReads(data, allowed);
      if (HasFatalFailure()) return;
      fs::remove_all(data);
    }
    std::cout << "[ kills ] " << kKillsPerLaunch << " kills over " << length.count() / 1000.0 << " ms; "
              << afterAWrite << " after a write began\n";
    EXPECT_GT(afterAWrite, 0) << "no kill landed among the saves";
  }

  test::TempDir dir_;
  fs::path checkScript_;
};

TEST_F(SampleUnderKills, TheFirstLaunchKilledAnywhereRelaunchesWithWhatItSaved) {
  killThroughout(fs::path(dir_.path()) / "empty", script("sample_first_launch.txt"), "");
}

TEST_F(SampleUnderKills, TheResumedLaunchKilledAnywhereRelaunchesWithWhatItSaved) {
  const fs::path start = fs::path(dir_.path()) / "after-first";
  const GameRun first = test::runGame(gameArgs(start, script("sample_first_launch.txt")), std::nullopt, dir_.path());
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string saved = documentOnDisk(start);
  ASSERT_FALSE(saved.empty()) << "the first launch left no save";
  killThroughout(start, script("sample_second_launch.txt"), engine::md5Hex(saved));
}

}  // namespace
