#include "app/game.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>

#include "app/driver.h"
#include "app/registration.h"
#include "core/CustomType.h"
#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/random.h"
#include "resources/Packer.h"

namespace app {

namespace {

engine::LogLevel levelOf(const std::string& name) {
  if (name == "warning") return engine::LogLevel::Warning;
  if (name == "error") return engine::LogLevel::Error;
  return engine::LogLevel::Info;
}

// Puts the bus trace hook back to off when the run ends.
struct TraceScope {
  bool on = false;
  ~TraceScope() {
    if (on) EventCenter::SetTraceHook(nullptr);
  }
};

}  // namespace

int runGame(int argc, const char* const* argv) {
  // "game pack SRC_DIR OUT_DIR" builds a content folder instead of running the game.
  if (argc >= 2 && std::string_view(argv[1]) == "pack") return RunPackCommand(argc, argv, std::cout, std::cerr);
  Options options;
  if (auto code = parseOptions(argc, argv, options, std::cout, std::cerr)) return *code;
  engine::Registry registry;
  registerAll(registry);
  return runGame(options, registry, std::cout, std::cerr, std::cin);
}

int runGame(const Options& options, const engine::Registry& registry, std::ostream& out, std::ostream& err,
            std::istream& scriptInput) {
  const engine::LaunchSettings& launch = options.launch;
  engine::log::setMinimumLevel(levelOf(options.logLevel));

  // The script is checked whole before anything starts.
  std::vector<Command> commands;
  if (!options.script.empty()) {
    std::string text;
    if (options.script == "-") {
      text.assign(std::istreambuf_iterator<char>(scriptInput), std::istreambuf_iterator<char>());
    } else {
      auto read = engine::fs().readAll(options.script);
      if (!read) {
        err << "--script: cannot read '" << options.script << "': " << read.error() << "\n";
        return 2;
      }
      text = std::move(*read);
    }
    auto parsed = parseScript(text);
    if (!parsed) {
      err << (options.script == "-" ? std::string("<stdin>") : options.script) << ": " << parsed.error() << "\n";
      return 1;
    }
    commands = std::move(*parsed);
  }

  // The build configuration (the content's game.json with --config laid over it) is in place before
  // any start-up step makes the scene's managers, which copy their values from it as they wake.
  auto config = GameConfig::Load(launch.contentDir, launch.configFile);
  if (!config) {
    err << (launch.configFile.empty() ? "configuration: " : "--config: ") << config.error() << "\n";
    return 2;
  }
  GameConfig::SetCurrent(std::move(*config));

  engine::Paths paths = engine::paths();
  paths.persistentData = launch.dataDir;
  paths.package = launch.contentDir;
  engine::ScopedPaths scopedPaths(paths);
  if (auto made = engine::fs().createDirectories(launch.dataDir); !made)
    engine::log::warning("cannot create the data folder: " + made.error(), launch.dataDir);
  engine::seedRandom(launch.seed);
  std::unique_ptr<engine::ScopedWallClock> fixedClock;
  if (!options.now.empty()) {
    auto clock = engine::makeFixedClock(options.now);
    if (!clock) {
      err << "--now: " << clock.error() << "\n";
      return 2;
    }
    fixedClock = std::make_unique<engine::ScopedWallClock>(std::shared_ptr<engine::WallClock>(std::move(*clock)));
  }

  int code = 0;
  {
    engine::World world;
    world.time().setFrameRate(launch.fps);
    world.time().setScreenSize(launch.screenWidth, launch.screenHeight);
    TraceScope trace;
    if (launch.traceEvents) {
      trace.on = true;
      EventCenter::SetTraceHook([&out, &world](CustomType id, const std::string& args) {
        out << "event " << world.time().frameCount() << ' ' << CustomTypeName(id);
        if (!args.empty()) out << ' ' << args;
        out << '\n';
      });
    }
    registry.runStartup(world, launch);

    if (!launch.headless) {
      if (!registry.windowedRunner()) {
        err << "this build has no window backend; run with --headless\n";
        return 2;
      }
      return registry.windowedRunner()(world, launch);
    }

    Driver driver(world, registry, out);
    if (!commands.empty() && !driver.run(commands)) {
      err << (options.script == "-" ? std::string("<stdin>") : options.script) << ": " << driver.error() << "\n";
      code = 1;
    }
    if (code == 0 && !driver.finished()) {
      if (options.frames) {
        world.runFrames(*options.frames);
      } else if (commands.empty()) {
        while (!world.quitRequested()) world.tick();
      }
    }
    out.flush();
  }
  return code;
}

}  // namespace app
