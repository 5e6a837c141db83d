// Malformed files from outside, met by the real program at launch: the log names the file and the
// place in it, and the program goes on. A bad table row stops the launch at the table step (the
// game keeps running, shows a notice and opens no view); a bad save gives way to the second save
// file or a new game, and the launch reaches the pre-login view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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
using testing::HasSubstr;
using testing::Not;

class MalformedInput : public testing::Test {
 protected:
  // The launch tables (with `replaced` texts instead of the fixture's) in the base archive "config".
  void content(const std::map<std::string, std::string>& replaced = {}) {
    engine::ArchiveWriter config;
    for (const auto& entry : fs::directory_iterator(test::fixturePath("tables/launch"))) {
      const std::string name = entry.path().filename().string();
      auto it = replaced.find(name);
      config.add("config/" + name, it != replaced.end() ? it->second : test::readText(entry.path()));
    }
    auto bytes = config.finish();
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    test::writeText(dir("content/config"), *bytes);
    test::writeText(dir("content/game.json"),
                    R"({"loadType": "AB_Local", "_defaultABPackage": ["config"], "appChannelType": "NoAd"})");
  }

  std::string dir(const std::string& relative) const { return (fs::path(tmp.path()) / relative).string(); }

  static std::string saveOf(int chapter) {
    engine::World world;  // a new game clears the data manager's pending lists
    GameData save(true);
    save.chapterId = chapter;
    return GameDataToXml(save);
  }

  test::GameRun launch() {
    test::writeText(dir("script.txt"), "frames 30\ndump save\nframes 30\nquit\n");
    test::GameRun run = test::runGame({test::gameBinary(), "--headless", "--content", dir("content"), "--data",
                                       dir("data"), "--script", dir("script.txt")});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;  // the script ran to its end: the program went on
    return run;
  }

  test::TempDir tmp;
};

TEST_F(MalformedInput, ABadTableRowNamesTheFileTheRowAndTheKeyAndTheLaunchStopsAtTheTables) {
  content({{"Scene.json", R"([{"index": 201, "path": "Scene201"}, {"index": "", "path": "Scene202"}])"}});
  test::writeText(dir("data/save.xml"), saveOf(3));
  const test::GameRun run = launch();
  EXPECT_THAT(run.err, HasSubstr("Scene.json"));
  EXPECT_THAT(run.err, HasSubstr("row 2, key \"index\""));
  EXPECT_THAT(run.err, HasSubstr("游戏数据加载失败"));
  EXPECT_THAT(run.err, Not(HasSubstr("PreLoginView")));
  EXPECT_EQ(test::readText(dir("data/save.xml")), saveOf(3));  // the save is untouched
}

TEST_F(MalformedInput, ABadSaveNamesTheFileAndThePlaceAndTheLaunchGoesOnWithTheSecondFile) {
  content();
  // Cut off inside an element: the reader reports where it stopped.
  const std::string good = saveOf(3);
  test::writeText(dir("data/save.xml"), good.substr(0, good.find("<chapterId>") + 14));
  test::writeText(dir("data/save2.xml"), saveOf(4));
  const test::GameRun run = launch();
  EXPECT_THAT(run.err, HasSubstr(dir("data/save.xml")));
  EXPECT_THAT(run.err, testing::ContainsRegex("at byte [0-9]+"));
  EXPECT_THAT(run.out, HasSubstr("<chapterId>4</chapterId>"));
  EXPECT_THAT(run.err, HasSubstr("PreLoginView"));  // the launch went on to the first view
  EXPECT_TRUE(fs::exists(dir("data/save.xml.bad")));
}

TEST_F(MalformedInput, ASaveOfTheWrongShapeNamesTheElementAndANewGameStartsWithANotice) {
  content();
  std::string wrong = saveOf(3);
  wrong.replace(wrong.find("<chapterId>3</chapterId>"), 24, "<chapterId>three</chapterId>");
  test::writeText(dir("data/save.xml"), wrong);
  const test::GameRun run = launch();
  EXPECT_THAT(run.err, HasSubstr(dir("data/save.xml")));
  EXPECT_THAT(run.err, HasSubstr("chapterId"));
  EXPECT_THAT(run.err, HasSubstr(SaveManager::kDamagedNotice));
  EXPECT_THAT(run.out, HasSubstr("<chapterId>1</chapterId>"));
  EXPECT_THAT(run.err, HasSubstr("PreLoginView"));
}

}  // namespace
