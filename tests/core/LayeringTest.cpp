// The two bottom layers stand on what lies below them only: the engine includes nothing of the
// game, and core/ includes only the engine and itself (the layers above reach core through its
// hooks, never the other way round).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every quoted include of the sources below `folder` whose first path part is not in `allowed`,
// as "file:line: include".
std::vector<std::string> includesOutside(const std::string& folder, const std::vector<std::string>& allowed) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
  std::vector<std::string> found;
  const fs::path root = fs::path(GAME_SOURCE_DIR) / folder;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      bool ok = false;
      for (const std::string& a : allowed) ok = ok || m[1] == a;
      if (!ok) found.push_back(fs::relative(entry.path(), GAME_SOURCE_DIR).string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  return found;
}

TEST(Layering, TheEngineAndCoreIncludeNothingFromTheLayersAboveThem) {
  struct Case {
    const char* folder;
    std::vector<std::string> allowed;
  };
  const Case cases[] = {{"engine", {"engine"}}, {"core", {"engine", "core"}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(fs::is_directory(fs::path(GAME_SOURCE_DIR) / c.folder)) << c.folder;
    EXPECT_EQ(includesOutside(c.folder, c.allowed), std::vector<std::string>{}) << c.folder;
  }
}

}  // namespace
