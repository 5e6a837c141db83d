#pragma once
// What the layers plug into the program at start: start-up steps, transcript dumps for the
// headless driver ("dump NAME"), the screenshot backend and the windowed front end. app/ makes one
// Registry, has every layer fill it (an explicit register function per layer; no self-registering
// statics), then runs the game with it. Tests build their own.
//
//   void registerCore(engine::Registry& r) {
//     r.addDump("save", [](engine::World&, std::string_view) { return saveAsXml(); });
//     r.addStartup("launch", [](engine::World& w, const engine::LaunchSettings& s) { ... });
//   }
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/result.h"

namespace engine {

class GameObject;
class World;

// The command line as the layers see it.
struct LaunchSettings {
  std::string contentDir;
  std::string dataDir;
  std::string configFile;
  nlohmann::json config = nlohmann::json::object();  // contents of --config: values by name
  bool headless = false;
  int fps = 60;
  uint64_t seed = 0;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool traceEvents = false;
  std::optional<int64_t> nowMillis;  // --now, when given
};

class Registry {
 public:
  // Returns the dump's text (lines separated by '\n'); throws to report a failure, which the
  // driver shows with the script line. `argument` is the rest of the command line, trimmed.
  using DumpProvider = std::function<std::string(World&, std::string_view argument)>;
  // Writes a picture of the current frame to `file`.
  using ScreenshotProvider = std::function<Status(World&, const std::string& file)>;
  // Runs once the World exists and the settings are applied, before the first frame.
  using StartupStep = std::function<void(World&, const LaunchSettings&)>;
  // Runs the game in a window until it quits; returns the exit code.
  using WindowedRunner = std::function<int(World&, const LaunchSettings&)>;

  // A second provider of one name replaces the first.
  void addDump(std::string name, DumpProvider provider);
  const DumpProvider* findDump(std::string_view name) const;
  std::vector<std::string> dumpNames() const;

  void setScreenshot(ScreenshotProvider provider) { screenshot_ = std::move(provider); }
  const ScreenshotProvider& screenshot() const { return screenshot_; }

  void addStartup(std::string name, StartupStep step);
  // In registration order. A step that throws is logged with its name and the next one runs.
  void runStartup(World& world, const LaunchSettings& settings) const;
  std::vector<std::string> startupNames() const;

  void setWindowedRunner(WindowedRunner runner) { windowed_ = std::move(runner); }
  const WindowedRunner& windowedRunner() const { return windowed_; }

 private:
  std::vector<std::pair<std::string, DumpProvider>> dumps_;
  std::vector<std::pair<std::string, StartupStep>> startup_;
  ScreenshotProvider screenshot_;
  WindowedRunner windowed_;
};

// The engine core's part: the "tree" dump.
void registerEngineCore(Registry& registry);

// Active objects under `root` (every active root when null), one per line, two spaces per level
// below the first, as "name [Component,...]" ("name" alone without components). Components are
// named by Component::typeName().
std::string dumpTree(World& world, const GameObject* root = nullptr);

}  // namespace engine
