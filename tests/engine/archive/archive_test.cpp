/*
 * Checks writing zip archives, reading them back, finding entries by loose names and reporting bad
 * input. Most tests build an archive with ArchiveWriter, open it from memory or a file, and
 * compare entries byte for byte. Problems come back as error values that name the file or entry
 * concerned. Files go through engine::fs(), which a test can replace with a file system in memory.
 */
#include "engine/archive/archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/archive/archive_writer.h"
#include "engine/platform/file_system.h"
#include "support/common/memory_file_system.h"
#include "support/common/temp_dir.h"

namespace {

using engine::Archive;
using engine::ArchiveWriter;
using testing::ElementsAre;
using testing::HasSubstr;

// Gives repeatable bytes that hardly compress, so the same size and seed produce the same data on
// each run.
std::string bytesOfSize(size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after a few steps. Seed
    // 1 gives 1103527590, which shifts to 16838 and leaves 198 as the byte.
    c = static_cast<char>(x >> 16);
  }
  return s;
}

// Adds the entries in the order given. A failure is recorded with EXPECT, since ASSERT can't be
// used in a function that returns a value; the caller then gets an empty string.
std::string zipOf(std::vector<std::pair<std::string, std::string>> entries) {
  ArchiveWriter w;
  for (auto& [name, bytes] : entries) w.add(name, bytes);
  auto out = w.finish();
  EXPECT_TRUE(out.ok()) << out.error();
  return out.valueOr(std::string());
}

// A failed ASSERT here leaves only this helper, and the calling test goes on.
void writeFile(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(engine::fs().createDirectories(engine::parentPath(path)).ok());
  ASSERT_TRUE(engine::fs().writeAll(path, bytes).ok());
}

TEST(Archive, WrittenArchiveReadsBackEveryEntryInOrder) {
  const std::string picture = bytesOfSize(70000, 7);  // stored, larger than one read chunk
  const std::string table = std::string(50000, 'a') + "{\"index\":1}";  // deflated
  std::string zip = zipOf({{"config/chapter.json", table},
                           {"sprites/ui/tips_pic/cp0/提示.png", picture},
                           {"sound/cp0/Rain.mp3", "ID3"}});

  auto archive = Archive::openMemory(zip, "test");
  ASSERT_TRUE(archive.ok()) << archive.error();
  EXPECT_THAT((*archive)->entries(),
              ElementsAre("config/chapter.json", "sprites/ui/tips_pic/cp0/提示.png", "sound/cp0/Rain.mp3"));
  EXPECT_EQ(*(*archive)->read("config/chapter.json"), table);
  EXPECT_EQ(*(*archive)->read("sprites/ui/tips_pic/cp0/提示.png"), picture);
  EXPECT_EQ(*(*archive)->entrySize("sound/cp0/Rain.mp3"), 3u);
  // The bound is 70000 + 5001 bytes. Storing both large entries unpacked would take over 120000.
  EXPECT_LT(zip.size(), picture.size() + table.size() / 10);  // the text entry really was compressed
}

TEST(Archive, PackingTheSameEntriesTwiceGivesTheSameBytes) {
  std::vector<std::pair<std::string, std::string>> entries = {{"a/LoginView.prefab", "{\"name\":\"x\"}"},
                                                              {"a/b.png", bytesOfSize(1000, 3)}};
  // Compares the whole archives, headers included, so anything that differed between the two calls
  // would show.
  EXPECT_EQ(zipOf(entries), zipOf(entries));
}

TEST(Archive, WriterRefusesDuplicateEntries) {
  ArchiveWriter w;
  w.add("a/x.json", "1");
  w.add("a/x.json", "2");
  // add() reports nothing here; the duplicate surfaces when the archive is finished.
  auto out = w.finish();
  ASSERT_FALSE(out.ok());
  EXPECT_THAT(out.error(), HasSubstr("a/x.json"));
}

TEST(Archive, EmptyArchiveIsAValidZip) {
  ArchiveWriter w;
  auto bytes = w.finish();
  ASSERT_TRUE(bytes.ok());
  auto archive = Archive::openMemory(*bytes);
  ASSERT_TRUE(archive.ok()) << archive.error();
  EXPECT_TRUE((*archive)->entries().empty());
}

TEST(Archive, OpensAnArchiveMadeByTheZipTool) {
  test::TempDir dir;
  writeFile(dir.file("src/prefabs/ui/LoginView.prefab"), "{\"name\":\"LoginView\"}");
  writeFile(dir.file("src/prefabs/ui/deep/TipsView.prefab"), std::string(20000, 't'));
  // Changing into the folder first makes the entry names start at "prefabs" rather than with the
  // temporary path.
  std::string command = "cd '" + dir.file("src") + "' && zip -q -r '" + dir.file("ui.zip") + "' prefabs";
  ASSERT_EQ(std::system(command.c_str()), 0) << "the zip tool is needed for this test";

  auto archive = Archive::openFile(dir.file("ui.zip"));
  ASSERT_TRUE(archive.ok()) << archive.error();
  // The tool also stores folder entries; they are not assets.
  EXPECT_THAT((*archive)->entries(),
              testing::UnorderedElementsAre("prefabs/ui/LoginView.prefab", "prefabs/ui/deep/TipsView.prefab"));
  // Lower case and no folder: the entry is matched by its stem, and the extension list must allow
  // its kind.
  auto entry = (*archive)->find("tipsview", {".prefab"});
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(*(*archive)->read(*entry), std::string(20000, 't'));
}

TEST(Archive, FindMatchesFullNameThenAnyCaseThenStem) {
  auto archive = Archive::openMemory(zipOf({{"prefabs/ui/LoginView.prefab", "p"},
                                            {"sprites/LoginView.png", "s"},
                                            {"a/door.open.png", "d"},
                                            {"A/Exact.txt", "upper"},
                                            {"a/exact.txt", "lower"}}));
  ASSERT_TRUE(archive.ok());
  const Archive& a = **archive;
  // An empty extension list accepts any kind, and nullopt means that nothing may match.
  struct Case {
    std::string name;
    std::vector<std::string> extensions;
    std::optional<std::string> expected;
  } cases[] = {
      {"LoginView", {}, "prefabs/ui/LoginView.prefab"},  // first entry with that stem
      {"loginview", {".png"}, "sprites/LoginView.png"},  // the kind chooses among same stems
      {"PREFABS/UI/LOGINVIEW.PREFAB", {}, "prefabs/ui/LoginView.prefab"},
      {"a/exact.txt", {}, "a/exact.txt"},  // an exact name beats an earlier any-case match
      {"door.open", {}, "a/door.open.png"},
      {"door", {}, std::nullopt},  // the stem drops only the last extension
      {"LoginView", {".mp3"}, std::nullopt},
      {"missing", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(a.find(c.name, c.extensions), c.expected) << c.name;
}

TEST(Archive, NameHelpers) {
  // The stem loses only the last extension, while the key is cut at the first dot. Extensions keep
  // their dot and come back in lower case, and a leading dot belongs to the name.
  EXPECT_EQ(engine::assetStem("a/b/door.open.png"), "door.open");
  EXPECT_EQ(engine::assetKey("a/b/door.open.png"), "door");
  EXPECT_EQ(engine::assetExtension("A/Song.MP3"), ".mp3");
  EXPECT_EQ(engine::assetExtension("a/noext"), "");
  EXPECT_EQ(engine::assetStem("a/.hidden"), ".hidden");
  EXPECT_EQ(engine::asciiLower("Chapter1/Screens/提示"), "chapter1/screens/提示");
}

TEST(Archive, BadInputsAreErrorsNamingTheSource) {
  test::TempDir dir;
  std::string zip = zipOf({{"a.json", std::string(5000, 'x')}});
  writeFile(dir.file("html"), "<html><body>Sign in to the Wi-Fi</body></html>");
  // A zip keeps its directory at the end, so the first half alone has no list of entries.
  writeFile(dir.file("half"), zip.substr(0, zip.size() / 2));
  for (const std::string& path : {dir.file("missing"), dir.file("html"), dir.file("half")}) {
    auto archive = Archive::openFile(path);
    ASSERT_FALSE(archive.ok()) << path;
    EXPECT_THAT(archive.error(), HasSubstr(path));
  }
  EXPECT_FALSE(Archive::openMemory("", "empty").ok());
  // Begins with the signature of a zip entry, so a check of the first bytes alone would not reject
  // it.
  EXPECT_FALSE(Archive::openMemory("PK\x03\x04 not really", "junk").ok());
}

TEST(Archive, CorruptedEntryFailsItsChecksumInsteadOfReturningGarbage) {
  std::string payload = bytesOfSize(4000, 11);
  ArchiveWriter w;
  // Stored without compression, so the payload appears unchanged in the zip and can be found by
  // its first 32 bytes.
  w.add("data.bin", payload, ArchiveWriter::Compression::Store);
  std::string zip = *w.finish();
  size_t at = zip.find(payload.substr(0, 32));
  ASSERT_NE(at, std::string::npos);
  // Offset 100 is inside the 4000-byte payload, so the headers stay intact. XOR with a nonzero
  // value is sure to change the byte.
  zip[at + 100] = static_cast<char>(zip[at + 100] ^ 0x5a);
  auto archive = Archive::openMemory(zip, "flipped");
  // Opening succeeds because the damage is noticed only when the entry is read.
  ASSERT_TRUE(archive.ok()) << archive.error();
  auto read = (*archive)->read("data.bin");
  ASSERT_FALSE(read.ok());
  EXPECT_THAT(read.error(), HasSubstr("data.bin"));
  EXPECT_FALSE((*archive)->read("not-there").ok());
}

TEST(Archive, ReplacingTheFileByRenameLeavesAnOpenArchiveIntact) {
  test::TempDir dir;
  // Equal sizes with different contents, so only the bytes can tell the old entry from the new
  // one.
  const std::string oldBody = bytesOfSize(30000, 1), newBody = bytesOfSize(30000, 2);
  writeFile(dir.file("prefabs/ui"), zipOf({{"v.bin", oldBody}}));
  auto archive = Archive::openFile(dir.file("prefabs/ui"));
  ASSERT_TRUE(archive.ok()) << archive.error();

  writeFile(dir.file("next"), zipOf({{"v.bin", newBody}, {"w.bin", "x"}}));
  // The rename gives the path to the new file, while the archive opened earlier must go on reading
  // the old one. Its entry is first read after the swap, so the contents can't come from an
  // earlier read() call.
  ASSERT_TRUE(engine::fs().rename(dir.file("next"), dir.file("prefabs/ui")).ok());

  EXPECT_EQ(*(*archive)->read("v.bin"), oldBody);
  auto reopened = Archive::openFile(dir.file("prefabs/ui"));
  ASSERT_TRUE(reopened.ok());
  EXPECT_EQ(*(*reopened)->read("v.bin"), newBody);
}

TEST(Archive, ReadsThroughAnInstalledFileLayer) {
  test::MemoryFileSystem memory;
  // Routes engine::fs() to the memory system for the rest of the test. That system is declared
  // first, so it outlives the scope.
  engine::ScopedFileSystem scope(memory);
  ASSERT_TRUE(memory.createDirectories("/pkg").ok());
  ASSERT_TRUE(memory.writeAll("/pkg/config", zipOf({{"config/Scene.json", "[]"}})).ok());
  auto archive = Archive::openFile("/pkg/config");
  ASSERT_TRUE(archive.ok()) << archive.error();
  EXPECT_EQ((*archive)->source(), "/pkg/config");
  EXPECT_EQ(*(*archive)->read("config/Scene.json"), "[]");
  EXPECT_FALSE(Archive::openFile("/pkg/none").ok());
}

}  // namespace
