// Saving onto storage that fills up, on the real program and a real file system: the data folder is
// a small tmpfs (mounting it needs root; the test is skipped where it cannot mount), filled so
// that the new save2.xml fits but the replacement of save.xml does not. The run must log each
// failure without a completion line, tell the player once, and the next launch must read the
// newest whole copy (save2.xml), then save normally once there is room again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
using test::countOf;
using test::readText;
using test::writeText;
using testing::HasSubstr;
using testing::Not;

constexpr size_t kPage = 4096;
constexpr int kItemsBefore = 1800;  // the save on disk: about ten pages
constexpr int kItemsAdded = 1800;   // the run's save: about twenty

size_t pagesOf(size_t bytes) { return (bytes + kPage - 1) / kPage; }

class FullStorage : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(test::gameBinary())) << test::gameBinary() << " is not built";
    fs::create_directories(data());
    if (mount("tmpfs", data().c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs for the data folder (" << std::strerror(errno)
                   << "); mounting needs root";
    mounted_ = true;

    engine::ArchiveWriter config;
    for (const auto& entry : fs::directory_iterator(test::fixturePath("tables/launch")))
      config.add("config/" + entry.path().filename().string(), readText(entry.path()));
    auto bytes = config.finish();
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    writeText(content() / "config", *bytes);
    writeText(content() / "game.json",
              R"({"logType": "LogAndError", "loadType": "AB_Local", "_defaultABPackage": ["config"], "appChannelType": "NoAd"})");

    engine::World world;  // a new game clears the data manager's pending lists
    before_ = GameData(true);
    before_.chapterId = 2;
    before_.sceneId = 201;
    for (int i = 0; i < kItemsBefore; ++i) before_.bagList.push_back(10000 + i);
    after_ = before_;
    for (int i = 0; i < kItemsAdded; ++i) after_.bagList.push_back(20000 + i);
  }

  void TearDown() override {
    if (mounted_) umount2(data().c_str(), MNT_DETACH);
  }

  fs::path content() const { return fs::path(dir_.path()) / "content"; }
  fs::path data() const { return fs::path(dir_.path()) / "data"; }

  size_t freeBytes() const {
    struct statvfs s {};
    if (statvfs(data().c_str(), &s) != 0) return 0;
    return static_cast<size_t>(s.f_bavail) * s.f_frsize;
  }
  // Fills the data folder until only `pages` pages are free.
  void leaveFree(size_t pages) {
    const size_t free = freeBytes();
    ASSERT_GT(free, pages * kPage);
    std::ofstream(data() / "filler", std::ios::binary) << std::string(free - pages * kPage, 'f');
    ASSERT_EQ(freeBytes(), pages * kPage);
  }

  test::GameRun launch(const std::string& script) {
    const fs::path file = fs::path(dir_.path()) / "script.txt";
    writeText(file, script);
    test::GameRun run = test::runGame({test::gameBinary(), "--headless", "--content", content().string(), "--data",
                                       data().string(), "--log-level", "error", "--script", file.string()});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }

  static GameData read(const fs::path& file) {
    auto save = GameDataFromXml(readText(file));
    EXPECT_TRUE(save.ok()) << file << ": " << save.error();
    return save.ok() ? *save : GameData();
  }

  test::TempDir dir_;
  bool mounted_ = false;
  GameData before_, after_;
};

TEST_F(FullStorage, AFailedReplacementIsReportedOnceAndTheNextLaunchReadsTheNewerCopy) {
  writeText(data() / SaveManager::kSaveFileName, GameDataToXml(before_));
  writeText(data() / SaveManager::kSaveFileName2, GameDataToXml(before_));
  const size_t oldPages = pagesOf(GameDataToXml(before_).size());
  const size_t newPages = pagesOf(GameDataToXml(after_).size());
  ASSERT_GE(newPages, oldPages + 8) << "the run's save has to need clearly more room than the one on disk";
  // Room for the new save2.xml (with a page to spare for the preferences), but once it has
  // replaced the old one, not for the new save.xml beside it.
  leaveFree(newPages + (newPages - oldPages) / 2);

  // Two saves in one run: the first writes save2.xml and fails on save.xml, the second fails on
  // save2.xml already (the disk is still full). One streak, one notice.
  std::ostringstream script;
  script << "frames 10\n";
  for (int i = 0; i < kItemsAdded; ++i) script << "emit item " << (20000 + i) << "\n";
  // (The writer works on a thread in real time, which headless frames outrun: the waits are long in
  // game time so that the main thread sees each outcome.)
  script << "emit save\nwait 1000\nemit item 30000\nemit save\nwait 1000\nquit\n";
  const test::GameRun full = launch(script.str());
  EXPECT_EQ(countOf(full.err, "存档开始"), 2u) << full.err;
  EXPECT_EQ(countOf(full.err, "存档失败"), 2u) << full.err;
  EXPECT_THAT(full.err, HasSubstr("No space left on device"));
  EXPECT_THAT(full.err, Not(HasSubstr("存档完毕")));
  EXPECT_EQ(countOf(full.err, SaveManager::kSaveFailedNotice), 1u) << full.err;
  // The disk: the older save.xml, and save2.xml holding the first save of the run whole.
  EXPECT_EQ(read(data() / SaveManager::kSaveFileName), before_);
  EXPECT_EQ(read(data() / SaveManager::kSaveFileName2).bagList, after_.bagList);

  // With room again: the launch reads the newer copy, and its save is written whole.
  fs::remove(data() / "filler");
  const test::GameRun next = launch("frames 10\ndump save\nemit item 30001\nemit save\nwait 1000\nquit\n");
  const size_t xml = next.out.find("<?xml");
  ASSERT_NE(xml, std::string::npos);
  auto dumped = GameDataFromXml(next.out.substr(xml, next.out.find("</GameData>") + 11 - xml));
  ASSERT_TRUE(dumped.ok()) << dumped.error();
  EXPECT_EQ(dumped->bagList, after_.bagList);
  EXPECT_THAT(next.err, HasSubstr("存档完毕"));
  EXPECT_THAT(next.err, Not(HasSubstr("存档失败")));
  EXPECT_THAT(next.err, Not(HasSubstr(SaveManager::kSaveFailedNotice)));
  std::vector<int> saved = after_.bagList;
  saved.push_back(30001);
  EXPECT_EQ(read(data() / SaveManager::kSaveFileName).bagList, saved);
  EXPECT_EQ(readText(data() / SaveManager::kSaveFileName), readText(data() / SaveManager::kSaveFileName2));
}

}  // namespace
