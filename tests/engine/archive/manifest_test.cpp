/*
 * Parses small JSON manifests and checks the dependency lists, the error messages and the round
 * trip through an archive built in memory. Parsing, building from items and reading from an
 * archive each hand back a result that holds either a manifest or an error text, so the tests
 * settle ok() before they reach for one or the other. Dependency queries then run on the manifest
 * alone.
 */
#include "engine/archive/manifest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/archive/archive.h"
#include "engine/archive/archive_writer.h"

namespace {

using engine::Manifest;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(Manifest, DependenciesAreTransitiveAndInManifestOrder) {
  auto m = Manifest::parse(R"({"archives": [
      {"path": "sprites/common"},
      {"path": "prefabs/ui", "dependencies": ["sprites/ui"]},
      {"path": "sprites/ui", "dependencies": ["sprites/common"]},
      {"path": "prefabs/cp0", "dependencies": ["prefabs/ui", "sound/cp0"]},
      {"path": "sound/cp0", "dependencies": []}]})");
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_THAT(m->archives(), ElementsAre("sprites/common", "prefabs/ui", "sprites/ui", "prefabs/cp0", "sound/cp0"));
  // prefabs/cp0 names only prefabs/ui and sound/cp0; prefabs/ui brings in sprites/ui, which brings
  // in sprites/common. The answer is sorted by place in the document, so sprites/common comes
  // first although it is found last.
  EXPECT_THAT(m->dependencies("prefabs/cp0"), ElementsAre("sprites/common", "prefabs/ui", "sprites/ui", "sound/cp0"));
  EXPECT_THAT(m->dependencies("prefabs/ui"), ElementsAre("sprites/common", "sprites/ui"));
  EXPECT_THAT(m->dependencies("sprites/common"), IsEmpty());
  // An unlisted path gives an empty list just like a listed one without dependencies; lists()
  // tells the two apart.
  EXPECT_THAT(m->dependencies("not/listed"), IsEmpty());
  EXPECT_TRUE(m->lists("sound/cp0"));
  // Paths match whole: a leading folder of a listed path does not count as listed.
  EXPECT_FALSE(m->lists("sound"));
}

TEST(Manifest, ACycleEndsAndNeverListsAnArchiveAsItsOwnDependency) {
  auto m = Manifest::parse(R"({"archives": [
      {"path": "a", "dependencies": ["b"]},
      {"path": "b", "dependencies": ["c"]},
      {"path": "c", "dependencies": ["a", "c"]}]})");
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_THAT(m->dependencies("a"), ElementsAre("b", "c"));
  // c names itself directly and is reached again through a and b, yet is left out of its own list.
  EXPECT_THAT(m->dependencies("c"), ElementsAre("a", "b"));
}

TEST(Manifest, RejectsBrokenDocumentsWithAMessageNamingTheFault) {
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {"not json", "JSON"},
      {"[]", "JSON object"},
      {R"({"archives": {}})", "archives"},
      {R"({"archives": [{"path": "prefabs/ui", "dependencies": ["sprites/gone"]}]})", "'prefabs/ui' depends on 'sprites/gone'"},
      {R"({"archives": [{"path": "../etc"}]})", "../etc"},
      {R"({"archives": [{"path": "/abs"}]})", "/abs"},
      {R"({"archives": [{"path": "a"}, {"path": "a"}]})", "twice"},
      {R"({"archives": [{"path": 3}]})", "path"},
      {R"({"archives": [{"path": "a", "dependencies": [1]}]})", "'a'"},
  };
  for (const auto& c : cases) {
    auto m = Manifest::parse(c.json);
    ASSERT_FALSE(m.ok()) << c.json;
    EXPECT_THAT(m.error(), HasSubstr(c.mentions)) << c.json;
  }
}

TEST(Manifest, WrittenManifestReadsBackFromItsArchive) {
  auto built = Manifest::fromItems({{"config", {}}, {"sprites/ui", {}}, {"prefabs/ui", {"sprites/ui"}}});
  ASSERT_TRUE(built.ok()) << built.error();
  engine::ArchiveWriter w;
  w.add(std::string(Manifest::kEntryName), built->toJson());
  auto archive = engine::Archive::openMemory(*w.finish(), "Android");
  ASSERT_TRUE(archive.ok());
  // The first star unwraps the result, the second the pointer it holds.
  auto read = Manifest::read(**archive);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->archives(), built->archives());
  EXPECT_THAT(read->dependencies("prefabs/ui"), ElementsAre("sprites/ui"));

  engine::ArchiveWriter empty;
  empty.add("other.json", "{}");
  auto withoutManifest = engine::Archive::openMemory(*empty.finish(), "Android");
  auto missing = Manifest::read(**withoutManifest);
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error(), HasSubstr("manifest.json"));
}

}  // namespace
