#include "app/game.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>

#include <SDL_image.h>

#include "app/driver.h"
#include "app/registration.h"
#include "core/CustomType.h"
#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/executor.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/random.h"
#include "engine/render/window.h"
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

std::string scriptName(const Options& options) {
  return options.script == "-" ? std::string("<stdin>") : options.script;
}

// A script played in a window: the driver runs the window's frames (events, tick, draw, present,
// paced to the frame rate), so what it taps is what the window shows and its screenshots are the
// window's own pixels. When the script ends without `quit` the window stays for the player.
int runScriptInWindow(engine::World& world, const Options& options, const engine::Registry& registry,
                      const std::vector<Command>& commands, std::ostream& out, std::ostream& err) {
  const engine::LaunchSettings& launch = options.launch;
  auto fonts = engine::render::FontSet::openDefault();
  if (!fonts) {
    err << "cannot start the window: " << fonts.error() << "\n";
    return 2;
  }
  engine::render::WindowSettings settings;
  settings.fps = launch.fps;
  if (launch.screenWidth != 1080 || launch.screenHeight != 1920) {
    settings.width = launch.screenWidth;
    settings.height = launch.screenHeight;
  }
  auto opened = engine::render::DesktopWindow::open(world, *fonts, settings);
  if (!opened) {
    err << "cannot start the window: " << opened.error() << "\n";
    return 2;
  }
  engine::render::DesktopWindow& window = **opened;
  Driver driver(world, registry, out);
  driver.setFrameStep([&window] { window.frame(); });
  driver.setScreenshot([&window](engine::World&, const std::string& file) -> engine::Status {
    window.draw();
    auto pixels = window.readPixels();
    if (!pixels) return engine::Error{pixels.error()};
    const int saved = IMG_SavePNG(*pixels, file.c_str());
    SDL_FreeSurface(*pixels);
    if (saved != 0) return engine::Error{std::string("cannot write the picture: ") + IMG_GetError()};
    return {};
  });
  int code = 0;
  if (!driver.run(commands)) {
    err << scriptName(options) << ": " << driver.error() << "\n";
    code = 1;
  }
  if (code == 0 && !driver.finished()) window.run();
  out.flush();
  // A save being written finishes before the window goes (the World's teardown writes the rest).
  engine::executor().drain();
  return code;
}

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
  // A run killed in the middle of replacing a file (the save, the preferences, the update state)
  // leaves its temporary file behind; without this each such crash would leave one more.
  if (size_t stale = engine::removeAbandonedTempFiles(engine::fs(), launch.dataDir))
    engine::log::info("removed " + std::to_string(stale) + " temporary files of an interrupted run", launch.dataDir);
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
      if (!commands.empty()) return runScriptInWindow(world, options, registry, commands, out, err);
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
