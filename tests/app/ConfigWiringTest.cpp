// The program reads its build configuration before anything wakes: the content folder's game.json
// with --config laid over it, or it stops with a message naming the file and the key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game.h"
#include "app/options.h"
#include "core/GameConfig.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "support/common/temp_dir.h"

namespace {

using testing::HasSubstr;

// Runs the program's own option parsing and start-up against a temporary content folder, so the
// tests see the configuration just as a start-up step does. The exit code comes from parseOptions
// if it stops the run, otherwise from runGame. The current configuration is shared by the whole
// process, so TearDown puts the defaults back for the next test.
struct ConfigWiring : testing::Test {
  test::TempDir dir;
  std::ostringstream out, err;
  std::istringstream script;

  // The unnamed stream closes at the end of the statement, so the file is complete before a run
  // reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }

  int run(std::vector<std::string> extra, engine::Registry& registry) {
    std::vector<std::string> args{"game", "--headless", "--frames", "1", "--content", dir.path(), "--data",
                                  dir.file("data")};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers borrow from args, so they are taken only after the extra options are in; a
    // later insertion could move the strings.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    app::Options options;
    if (auto code = app::parseOptions(static_cast<int>(argv.size()), argv.data(), options, out, err)) return *code;
    engine::registerEngineCore(registry);
    return app::runGame(options, registry, out, err, script);
  }
  void TearDown() override { GameConfig::SetCurrent(GameConfig{}); }
};

TEST_F(ConfigWiring, TheOverlayIsInPlaceWhenTheStartUpStepsRun) {
  write("game.json", R"({"_appVer": 5, "adType": "AD", "lanAppDomain": ""})");
  write("over.json", R"({"_appVer": 9})");
  engine::Registry registry;
  // Stays empty if the start-up step never runs, which tells that case apart from a step that saw
  // default values.
  std::optional<GameConfig> seen;
  registry.addStartup("probe", [&seen](engine::World&, const engine::LaunchSettings&) { seen = GameConfig::Current(); });
  ASSERT_EQ(run({"--config", dir.file("over.json")}, registry), 0) << err.str();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->_appVer, 9);          // the overlay wins
  EXPECT_EQ(seen->adType, AdType::AD);  // the content's value stays where the overlay says nothing
  EXPECT_EQ(seen->lanAppDomain, "");
}

// A null overlay puts the bad value in game.json; otherwise it is in over.json. The message has to
// name the file that holds it as well as the key.
TEST_F(ConfigWiring, ABadValueStopsTheRunBeforeAnythingStarts) {
  struct Case {
    const char* gameJson;
    const char* overlay;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"adType": "Sometimes"})", nullptr, "adType"},
      {R"({})", R"({"_appVer": "3"})", "_appVer"},
      {R"({})", R"({"lanAppDomain": "file:///etc/"})", "lanAppDomain"},
      {R"({"loadtype": "AB_Local"})", nullptr, "loadtype: unknown key"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mentions);
    write("game.json", k.gameJson);
    // Left empty without an overlay, so an over.json written by an earlier case is not read.
    std::vector<std::string> extra;
    if (k.overlay) {
      write("over.json", k.overlay);
      extra = {"--config", dir.file("over.json")};
    }
    engine::Registry registry;
    bool started = false;
    registry.addStartup("probe", [&started](engine::World&, const engine::LaunchSettings&) { started = true; });
    // Drops the previous case's message, which could otherwise satisfy the checks below.
    err.str("");
    EXPECT_EQ(run(extra, registry), 2);
    EXPECT_FALSE(started);
    EXPECT_THAT(err.str(), HasSubstr(k.mentions));
    EXPECT_THAT(err.str(), HasSubstr(k.overlay ? "over.json" : "game.json"));
  }
}

}  // namespace
