// The content packer: folders to archives, the manifest and the server documents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/archive/archive.h"
#include "engine/archive/manifest.h"
#include "engine/platform/file_system.h"
#include "engine/platform/json.h"
#include "engine/platform/md5.h"
#include "resources/Packer.h"
#include "support/common/temp_dir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Packer : public testing::Test {
 protected:
  // Writes a source file, making its folders as needed. A failed assertion leaves only this
  // helper, not the test that called it.
  void put(const std::string& rel, const std::string& bytes) {
    std::string path = dir.file("src/" + rel);
    ASSERT_TRUE(engine::fs().createDirectories(engine::parentPath(path)).ok());
    ASSERT_TRUE(engine::fs().writeAll(path, bytes).ok());
  }
  std::string out(const std::string& rel = "") const { return rel.empty() ? dir.file("out") : dir.file("out/" + rel); }
  // A file that cannot be read gives "<missing>", so a comparison fails with a readable text.
  std::string read(const std::string& path) { return engine::fs().readAll(path).valueOr(std::string("<missing>")); }

  // A small source tree with one example of each rule: files at the top, nested folders, hidden
  // files, a chain of dependencies and one pack declared by hand.
  void sample() {
    put("game.json", R"({"loadType": "AB_Local"})");
    put("config/chapter.json", "[]");
    put("config/Scene.json", "[]");
    put("prefabs/ui/LoginView.prefab", R"({"name": "LoginView"})");
    put("prefabs/ui/dialogs/TipsView.prefab", R"({"name": "TipsView"})");
    put("prefabs/cp0/Well.prefab", R"({"name": "Well"})");
    put("sound/cp0/Rain.mp3", "ID3");
    put("sprites/ui/tips_pic/cp0/t.png", "png");
    put("sprites/common/a.png", "png");
    put(".DS_Store", "junk");
    put("prefabs/ui/.hidden.prefab", "junk");
    // "prefabs/cp0" needs "prefabs/ui", which in turn needs "sprites/common", so the manifest can
    // be checked for indirect dependencies.
    put("dependencies.json", R"({"prefabs/ui": ["sprites/common"], "prefabs/cp0": ["prefabs/ui"]})");
    put("packs.json", R"({"init": ["config", "prefabs/ui"]})");
  }

  test::TempDir dir;
};

TEST_F(Packer, EveryFolderWithFilesBecomesAnArchiveWithItsManifestAndServerDocuments) {
  sample();
  auto packed = PackContent(dir.file("src"), out());
  ASSERT_TRUE(packed.ok()) << packed.error();
  // The highest folder that directly holds files becomes the archive and takes in what lies below
  // it. So "dialogs" goes into "prefabs/ui", while "sprites/ui" has no files of its own and the
  // archive is "sprites/ui/tips_pic/cp0".
  EXPECT_THAT(packed->archives, ElementsAre("config", "prefabs/cp0", "prefabs/ui", "sound/cp0", "sprites/common",
                                            "sprites/ui/tips_pic/cp0"));
  // The other two files at the top steer the packing and are not copied; the hidden file is left
  // out as well.
  EXPECT_THAT(packed->copied, ElementsAre("game.json"));
  EXPECT_EQ(read(out("game.json")), R"({"loadType": "AB_Local"})");

  auto ui = engine::Archive::openFile(out("prefabs/ui"));
  ASSERT_TRUE(ui.ok()) << ui.error();
  EXPECT_THAT((*ui)->entries(), ElementsAre("prefabs/ui/LoginView.prefab", "prefabs/ui/dialogs/TipsView.prefab"));
  EXPECT_EQ(*(*ui)->read("prefabs/ui/LoginView.prefab"), R"({"name": "LoginView"})");

  auto android = engine::Archive::openFile(out("Android"));
  ASSERT_TRUE(android.ok());
  auto manifest = engine::Manifest::read(**android);
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  EXPECT_EQ(manifest->archives(), packed->archives);
  // Only "prefabs/ui" was declared; "sprites/common" comes in through it.
  EXPECT_THAT(manifest->dependencies("prefabs/cp0"), ElementsAre("prefabs/ui", "sprites/common"));

  auto list = engine::parseOrderedJson(read(out("archiveList.json")));
  ASSERT_TRUE(list.ok());
  EXPECT_EQ((*list)["prefabs/ui"]["abMD5"], engine::md5Hex(read(out("prefabs/ui"))));
  // Sizes have one decimal, so an archive of a few hundred bytes is listed as 0.0.
  EXPECT_EQ((*list)["prefabs/ui"]["abSize"], 0.0);
  // The archive that holds the manifest is not offered for download.
  EXPECT_FALSE(list->contains("Android"));

  auto packs = engine::parseOrderedJson(read(out("abPackages.json")));
  ASSERT_TRUE(packs.ok());
  // "init" comes from packs.json. "cp0" was declared nowhere: it gathers the archives whose last
  // folder is "cp0".
  EXPECT_EQ(packs->dump(), R"({"cp0":["prefabs/cp0","sound/cp0","sprites/ui/tips_pic/cp0"],"init":["config","prefabs/ui"]})");
}

// The list identifies archives by MD5, so bytes that changed from one packing to the next would
// make unchanged content look new.
TEST_F(Packer, PackingTwiceGivesTheSameBytes) {
  sample();
  ASSERT_TRUE(PackContent(dir.file("src"), out()).ok());
  std::string first = read(out("prefabs/ui")) + read(out("Android")) + read(out("archiveList.json"));
  ASSERT_TRUE(PackContent(dir.file("src"), out()).ok());
  EXPECT_EQ(read(out("prefabs/ui")) + read(out("Android")) + read(out("archiveList.json")), first);
}

TEST_F(Packer, SizesAreMegabytesWithOneDecimal) {
  // 3 MB and 200 KB are 3.195 MB, which rounds to the 3.2 expected below.
  std::string big(3 * 1024 * 1024 + 200 * 1024, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  put("sound/cp1/Long.mp3", big);  // stored, not compressed
  ASSERT_TRUE(PackContent(dir.file("src"), out()).ok());
  auto list = engine::parseOrderedJson(read(out("archiveList.json")));
  EXPECT_DOUBLE_EQ((*list)["sound/cp1"]["abSize"].get<double>(), 3.2);
}

TEST_F(Packer, RefusesContentThatWouldNotLoad) {
  // One fault per case: a folder name with capitals, a dependency on an absent archive,
  // dependencies of an absent archive, a pack with an absent archive, and a pack that is not a
  // list. The error has to name the entry at fault.
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    const char* mentions;
  } cases[] = {
      {{{"Prefabs/UI/LoginView.prefab", "{}"}}, "Prefabs/UI"},
      {{{"prefabs/ui/a.prefab", "{}"}, {"dependencies.json", R"({"prefabs/ui": ["sprites/gone"]})"}}, "sprites/gone"},
      {{{"prefabs/ui/a.prefab", "{}"}, {"dependencies.json", R"({"prefabs/none": []})"}}, "prefabs/none"},
      {{{"prefabs/ui/a.prefab", "{}"}, {"packs.json", R"({"init": ["sound/none"]})"}}, "sound/none"},
      {{{"prefabs/ui/a.prefab", "{}"}, {"packs.json", R"({"init": "config"})"}}, "init"},
  };
  for (const auto& c : cases) {
    (void)engine::fs().removeAll(dir.file("src"));
    // The source folder was emptied just before, so each case holds its own files and no fault of
    // the case before.
    for (const auto& [rel, bytes] : c.files) put(rel, bytes);
    auto packed = PackContent(dir.file("src"), dir.file("bad"));
    ASSERT_FALSE(packed.ok()) << c.mentions;
    EXPECT_THAT(packed.error(), HasSubstr(c.mentions));
  }
  EXPECT_FALSE(PackContent(dir.file("nothing"), out()).ok());
}

TEST_F(Packer, NeverClearsAFolderItDidNotWrite) {
  sample();
  // The output folder exists with a file the packer did not write, which must make it refuse and
  // leave that file alone.
  ASSERT_TRUE(engine::fs().createDirectories(out()).ok());
  ASSERT_TRUE(engine::fs().writeAll(out("notes.txt"), "mine").ok());
  auto packed = PackContent(dir.file("src"), out());
  ASSERT_FALSE(packed.ok());
  EXPECT_EQ(read(out("notes.txt")), "mine");

  // An existing folder is no obstacle once it is empty.
  ASSERT_TRUE(engine::fs().remove(out("notes.txt")).ok());
  ASSERT_TRUE(PackContent(dir.file("src"), out()).ok());
  // A folder it wrote is written again from scratch: an archive whose folder is gone goes too.
  ASSERT_TRUE(engine::fs().removeAll(dir.file("src/sprites/common")).ok());
  // The old text still names "sprites/common", and a dependency on a folder that is gone would be
  // refused.
  ASSERT_TRUE(engine::fs().writeAll(dir.file("src/dependencies.json"), "{}").ok());
  ASSERT_TRUE(PackContent(dir.file("src"), out()).ok());
  EXPECT_FALSE(engine::fs().exists(out("sprites/common")));
}

TEST_F(Packer, TheCommandTakesTwoFolders) {
  sample();
  std::ostringstream o, e;
  std::string src = dir.file("src"), dst = out();
  // The program name and the command come first, so the two folders are the third and fourth
  // arguments.
  const char* good[] = {"game", "pack", src.c_str(), dst.c_str()};
  EXPECT_EQ(RunPackCommand(4, good, o, e), 0);
  EXPECT_THAT(o.str(), HasSubstr("6 archives"));
  const char* missing[] = {"game", "pack", src.c_str()};
  // Without the second folder the command returns 2 and writes its usage to the error stream,
  // while a good run returns 0 and reports on the other one.
  EXPECT_EQ(RunPackCommand(3, missing, o, e), 2);
  EXPECT_THAT(e.str(), HasSubstr("usage"));
}

}  // namespace
