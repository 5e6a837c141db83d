// The update documents: how server answers are read, how the local state files are written back,
// and which archive paths are accepted from outside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "resources/ArchivePath.h"
#include "resources/UpdateModels.h"
#include "support/common/temp_dir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Checks the parsers and writers of the update documents on literal JSON, then the state-file
// helpers on a temporary folder. Parsing hands back either a value or an error, while reading a
// state file yields an optional, so a damaged local file looks just like one that does not exist.
// Bad input meets two levels of strictness: a wrong JSON type rejects the whole document, a
// forbidden archive path loses only its own entry and leaves an error in the log. Writing follows
// a fixed key order, or insertion order for the lists, which lets the tests compare exact text.
TEST(UpdateModels, AppResourceDocumentKeepsNullsAndEmptyTextsApartAndWritesSevenKeysInOrder) {
  auto doc = AppResConfigModel::FromJson(R"({
      "updateDesc": "", "appResVer": 4, "unknownKey": [1, 2], "appName": null,
      "abPackages": {"init": ["config", "prefabs/ui"], "cp0": ["prefabs/cp0"]},
      "appResDownloadDomain": "https://cdn.example.com/res"})");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc->appResVer, 4);
  EXPECT_FALSE(doc->appName.has_value());
  EXPECT_EQ(doc->updateDesc, std::optional<std::string>(""));
  EXPECT_FALSE(doc->abDownloadConfig.has_value());
  ASSERT_NE(doc->Pack("init"), nullptr);
  EXPECT_THAT(*doc->Pack("init"), ElementsAre("config", "prefabs/ui"));
  EXPECT_EQ(doc->Pack("cp9"), nullptr);

  // The unknown key is dropped, and the two keys the input lacks, appStoreUrl and
  // abDownloadConfig, are written as null just like the explicit null of appName. The empty
  // updateDesc stays an empty text.
  EXPECT_EQ(engine::dumpJson(doc->ToJson()),
            R"({"appName":null,"appResVer":4,"appResDownloadDomain":"https://cdn.example.com/res",)"
            R"("appStoreUrl":null,"abDownloadConfig":null,"abPackages":{"init":["config","prefabs/ui"],"cp0":["prefabs/cp0"]},)"
            R"("updateDesc":""})");
  auto again = AppResConfigModel::FromJson(engine::dumpJson(doc->ToJson()));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(engine::dumpJson(again->ToJson()), engine::dumpJson(doc->ToJson()));
}

// Each row breaks one expectation. A number in quotes, a fraction and a value too large for a
// 32-bit int are refused rather than converted, and the type check reaches down to the single path
// inside a pack.
TEST(UpdateModels, AnythingButTheExpectedDocumentIsAnErrorValue) {
  const char* bad[] = {
      "<html><body>Sign in</body></html>",  // a captive portal page
      "",
      "[1,2]",
      R"({"appResVer": "3"})",
      R"({"appResVer": 3.5})",
      R"({"appResVer": 99999999999})",
      R"({"appName": 7})",
      R"({"abPackages": ["config"]})",
      R"({"abPackages": {"init": "config"}})",
      R"({"abPackages": {"init": [1]}})",
  };
  for (const char* text : bad) EXPECT_FALSE(AppResConfigModel::FromJson(text).ok()) << text;
  EXPECT_FALSE(AppVerUpdateModel::FromJson("{").ok());
  EXPECT_FALSE(AppVerUpdateModel::FromJson(R"({"appVer": true})").ok());
  auto ver = AppVerUpdateModel::FromJson(R"({"appVer": 5, "appStoreUrl": "https://store"})");
  ASSERT_TRUE(ver.ok());
  EXPECT_EQ(ver->appVer, 5);
  EXPECT_EQ(ver->appStoreUrl, std::optional<std::string>("https://store"));
}

// A path is accepted when it is relative, lower case and split by single forward slashes into real
// names. Dots inside a name are fine, as in "a-b_c.d/e", but "." or ".." as a whole segment is
// not.
TEST(UpdateModels, ArchivePathsFromTheServerAreCheckedBeforeUse) {
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"config", true}, {"prefabs/cp0", true}, {"sprites/ui/tips_pic/cp0", true}, {"a-b_c.d/e", true},
      {"../../etc/x", false}, {"/abs", false}, {"\\abs", false}, {"c:/x", false}, {"a//b", false},
      {"a/./b", false}, {"a/../b", false}, {"Prefabs/UI", false}, {"", false}, {"a/", false},
      {"a b", false}, {"a\\b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidArchivePath(c.path), c.ok) << c.path;

  // The capture has to exist before parsing, because the dropped paths show up only in the log:
  // the document itself still counts as good.
  engine::LogCapture log;
  auto doc = AppResConfigModel::FromJson(R"({"abPackages": {"cp1": ["prefabs/cp1", "../../etc/x", "/abs"]}})");
  ASSERT_TRUE(doc.ok());
  EXPECT_THAT(*doc->Pack("cp1"), ElementsAre("prefabs/cp1"));
  EXPECT_TRUE(log.contains("../../etc/x", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("/abs", engine::LogLevel::Error));

  auto list = ParseABList(R"({"config": {"abMD5": "ABCDEF0123456789ABCDEF0123456789", "abSize": 1.5},
                              "../../etc/x": {"abMD5": "00", "abSize": 1}})");
  ASSERT_TRUE(list.ok()) << list.error();
  EXPECT_EQ(list->size(), 1u);
  // The MD5 is folded to lower case on reading. File hashes are computed as lower-case hex, so an
  // upper-case entry kept as it stands would never match its file.
  EXPECT_EQ(list->find("config")->abMD5, "abcdef0123456789abcdef0123456789");
  EXPECT_DOUBLE_EQ(list->find("config")->abSize, 1.5);
}

TEST(UpdateModels, ArchiveListEntriesMustBeObjects) {
  EXPECT_FALSE(ParseABList(R"({"config": "abc"})").ok());
  EXPECT_FALSE(ParseABList(R"({"config": {"abMD5": 5}})").ok());
  EXPECT_FALSE(ParseABList(R"({"config": {"abSize": "big"}})").ok());
  // An absent field is tolerated where a wrongly typed one is not: the entry stays in the list
  // with an empty MD5.
  auto partial = ParseABList(R"({"config": {}})");
  ASSERT_TRUE(partial.ok());
  EXPECT_EQ(partial->find("config")->abMD5, "");
}

TEST(UpdateModels, StateFilesRoundTripAndUnreadableOnesCountAsAbsent) {
  test::TempDir dir;
  MD5List md5s;
  // "sound/cp0" goes in before "config" on purpose, so a writer that sorted its keys would fail
  // the text comparison below.
  md5s.set("sound/cp0", "900150983cd24fb0d6963f7d28e17f72");
  md5s.set("config", "d41d8cd98f00b204e9800998ecf8427e");
  ASSERT_TRUE(WriteStateFile(dir.file("abList.json"), MD5ListToJson(md5s)).ok());
  EXPECT_EQ(*engine::fs().readAll(dir.file("abList.json")),
            R"({"sound/cp0":"900150983cd24fb0d6963f7d28e17f72","config":"d41d8cd98f00b204e9800998ecf8427e"})");
  EXPECT_EQ(ReadStateFile<MD5List>(dir.file("abList.json"), &ParseMD5List), md5s);

  ChapterMarks marks;
  marks.set("cp1", true);
  marks.set("cp2", false);
  ASSERT_TRUE(WriteStateFile(dir.file("downloadChapter.json"), ChapterMarksToJson(marks)).ok());
  EXPECT_EQ(ReadStateFile<ChapterMarks>(dir.file("downloadChapter.json"), &ParseChapterMarks), marks);

  engine::LogCapture log;
  ASSERT_TRUE(engine::fs().writeAll(dir.file("broken.json"), R"({"config": )").ok());
  EXPECT_FALSE(ReadStateFile<MD5List>(dir.file("broken.json"), &ParseMD5List).has_value());
  EXPECT_TRUE(log.contains("broken.json", engine::LogLevel::Warning));
  EXPECT_FALSE(ReadStateFile<MD5List>(dir.file("missing.json"), &ParseMD5List).has_value());
  EXPECT_FALSE(ReadAppResConfigFile(dir.file("broken.json")).has_value());
}

}  // namespace
