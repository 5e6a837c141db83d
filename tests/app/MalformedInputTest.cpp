// Malformed files from outside, met by the real program at launch: the log names the file and the
// place in it, and the program goes on. A bad table row stops the launch at the table step (the
// game keeps running, shows a notice with a retry and opens no view); a bad save gives way to the
// second save file or a new game, and the launch reaches the pre-login view.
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
  // The launch tables (with `replaced` texts instead of the fixture's) in the base archive "config";
  // `withInterface` adds the packed sample's views (archive "prefabs/ui") as a base archive.
  void content(const std::map<std::string, std::string>& replaced = {}, bool withInterface = false) {
    engine::ArchiveWriter config;
    for (const auto& entry : fs::directory_iterator(test::fixturePath("tables/launch"))) {
      const std::string name = entry.path().filename().string();
      auto it = replaced.find(name);
      config.add("config/" + name, it != replaced.end() ? it->second : test::readText(entry.path()));
    }
    auto bytes = config.finish();
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    test::writeText(dir("content/config"), *bytes);
    if (withInterface) test::writeText(dir("content/prefabs/ui"), test::readText(test::sampleContent() / "prefabs/ui"));
    test::writeText(dir("content/game.json"), std::string(R"({"loadType": "AB_Local", "_defaultABPackage": ["config")") +
                                                  (withInterface ? R"(, "prefabs/ui")" : "") + R"(], "appChannelType": "NoAd"})");
  }

  std::string dir(const std::string& relative) const { return (fs::path(tmp.path()) / relative).string(); }

  static std::string saveOf(int chapter) {
    engine::World world;  // a new game clears the data manager's pending lists
    GameData save(true);
    save.chapterId = chapter;
    return GameDataToXml(save);
  }

  test::GameRun launch(const std::string& script = "frames 30\ndump save\nframes 30\nquit\n") {
    test::writeText(dir("script.txt"), script);
    test::GameRun run = test::runGame({test::gameBinary(), "--headless", "--content", dir("content"), "--data",
                                       dir("data"), "--script", dir("script.txt")});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;  // the script ran to its end: the program went on
    return run;
  }

  test::TempDir tmp;
};

// The launch stops at the notice, which stays over the empty screen; its retry reads the tables
// again (still damaged here, so the notice comes back) and the first view never opens.
TEST_F(MalformedInput, ABadTableRowNamesTheFileTheRowAndTheKeyAndTheLaunchStopsAtTheNotice) {
  content({{"Scene.json", R"([{"index": 201, "path": "Scene201"}, {"index": "", "path": "Scene202"}])"}}, true);
  test::writeText(dir("data/save.xml"), saveOf(3));
  const test::GameRun run = launch(
      "frames 30\ndump tree UIRoot/ui_guide\nwait 5\ntap UIRoot/ui_guide/loadingTipsView/bg/btn_confirm\nframes 30\n"
      "dump tree UIRoot/ui_guide\ndump tree UIRoot/ui_view\nquit\n");
  EXPECT_THAT(run.err, HasSubstr("游戏数据加载失败: SceneTable (Scene.json): row 2, key \"index\""));
  EXPECT_EQ(test::countOf(run.err, "游戏数据加载失败: "), 2u) << run.err;  // at the launch and at the retry
  const std::string notice = "ui_guide [SortingGroup]\n  loadingTipsView [Image,LoadingTips]\n";
  EXPECT_EQ(test::countOf(run.out, notice), 2u) << run.out;
  EXPECT_THAT(run.out, HasSubstr("      btn_confirm [Image,Button]\n"));
  EXPECT_THAT(run.out, Not(HasSubstr("PreLoginView")));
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
