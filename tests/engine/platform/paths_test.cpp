/*
 * Checks that a relative name is joined to its folder with a slash, and that an override of the
 * global paths ends with its scope, a nested one giving way to the override around it.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Paths, JoinInsideTheirFoldersAndScopesRestore) {
  // A copy, so it keeps the old folders while the overrides below are in force.
  engine::Paths before = engine::paths();
  {
    engine::ScopedPaths use({"/home/p/.local/share/inkstory", "/opt/inkstory/content", "com.example.ink"});
    engine::Paths p = engine::paths();
    EXPECT_EQ(p.packageId, "com.example.ink");
    EXPECT_EQ(p.inPersistentData("AssetBundle/cp1.ab"), "/home/p/.local/share/inkstory/AssetBundle/cp1.ab");
    EXPECT_EQ(p.inPackage("ConfigFile/chapter.json"), "/opt/inkstory/content/ConfigFile/chapter.json");
    {
      engine::ScopedPaths inner({"/tmp/d", "/tmp/c", "x"});
      EXPECT_EQ(engine::paths().persistentData, "/tmp/d");
    }
    EXPECT_EQ(engine::paths().persistentData, "/home/p/.local/share/inkstory");
  }
  EXPECT_EQ(engine::paths().persistentData, before.persistentData);
  EXPECT_EQ(engine::paths().package, before.package);
}

}  // namespace
