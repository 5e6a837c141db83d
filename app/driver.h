#pragma once
// The headless driver: runs a script of commands against the game, one per line, and writes the
// transcript (dumps) to an output stream. `#` starts a comment; blank lines are skipped.
//
//   frames N              run N frames
//   wait SECONDS          run round(SECONDS x fps) frames (also while the time scale is 0)
//   wait until PATH [SECONDS]
//                         run frames until the object is active, for at most SECONDS of real
//                         (wall-clock) time, default 60: for work that runs in real time (downloads,
//                         servers), which game time in a headless run outpaces; prints nothing
//   tap PATH              pointer down at the centre of the object's screen rect on the next
//                         frame, up one frame later (2 frames)
//   down X Y | move X Y | up X Y
//                         one pointer event at screen pixels (origin bottom-left), then 1 frame
//   drag FROM TO [FRAMES] down at FROM's centre (1 frame), FRAMES moves towards TO's centre
//                         (default 10, one per frame, the last one at TO), up at TO (1 frame)
//   key back|home         the key is pressed, then 1 frame
//   dump tree [PATH]      the active objects (under PATH), see engine::dumpTree
//   dump NAME [ARG]       a dump a layer registered (e.g. "dump save")
//   screenshot FILE       a picture of the frame, through the registered render backend
//   emit item ID          the bus event Get_Item(ID, no announcement): the item joins the pending
//                         bag changes, as a story command's would
//   emit save             the bus event Save_Data(with tasks, without scenes), as the end of a story
//                         chain sends it (lets a headless run save without playing to that point)
//   quit                  end the script (and the program)
//
// PATH is an object's full path, root name included. A PATH or FILE with spaces can be written in
// double quotes; for `tap`, `dump` and `screenshot` the rest of the line is taken as it stands.
// The whole script is checked before it runs: an unknown command or a malformed argument stops
// it with "line N: ..." before the first frame. A path that doesn't resolve stops it when reached.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/platform/result.h"

namespace engine {
class World;
}

namespace app {

struct Command {
  enum class Kind { Frames, Wait, WaitUntil, Tap, Down, Move, Up, Drag, Key, Dump, Screenshot, Emit, Quit };
  Kind kind;
  int line = 0;
  int count = 0;        // frames, drag steps, emitted item id
  float seconds = 0;    // wait; the real-time limit of wait until
  engine::Vec2 point;   // down/move/up
  std::string a, b;     // paths, dump name and argument, key name, file, emitted event ("item", "save")
};

// Checks and parses a whole script; the error names the line.
engine::Result<std::vector<Command>> parseScript(std::string_view text);

class Driver {
 public:
  Driver(engine::World& world, const engine::Registry& registry, std::ostream& out);

  // Runs the commands in order. False at the first failure, with error() = "line N: ...".
  bool run(const std::vector<Command>& commands);
  bool execute(const Command& command);
  const std::string& error() const { return error_; }
  // A `quit` ran (or the game asked to quit).
  bool finished() const { return quit_; }

  // How one frame is run: World::tick by default; a window's frame (events, tick, draw, present)
  // when the script drives a window.
  void setFrameStep(std::function<void()> step) { step_ = std::move(step); }
  // How `screenshot` takes its picture: the registered render backend by default.
  void setScreenshot(engine::Registry::ScreenshotProvider shot) { shot_ = std::move(shot); }
  // Seconds of real time from any fixed start, for the limit of `wait until`: the machine's
  // monotonic clock by default.
  void setRealClock(std::function<double()> clock) { realClock_ = std::move(clock); }

  static constexpr float kWaitUntilLimitSeconds = 60;

 private:
  bool fail(const Command& c, const std::string& message);
  void frames(int n);
  std::optional<engine::Vec2> centreOf(const Command& c, const std::string& path);

  engine::World& world_;
  const engine::Registry& registry_;
  std::ostream& out_;
  std::string error_;
  bool quit_ = false;
  std::function<void()> step_;
  engine::Registry::ScreenshotProvider shot_;
  std::function<double()> realClock_;
};

}  // namespace app
