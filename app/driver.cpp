/*
 * Turns script text into a list of checked commands and plays that list against a world.
 * parseScript cuts each line into a name and arguments with words and restArgument, and returns
 * either the full list or the first error. Driver::run then passes the commands to execute, which
 * advances the game through frames. That method is also where a quit asked for by the game reaches
 * quit_, which ends the script. A command that fails while running leaves its message in error_.
 */
#include "app/driver.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>

#include "core/CustomType.h"
#include "core/EventCenter.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/quote.h"

namespace app {

namespace {

// Returns a view into the same text, so the caller's buffer must stay alive. Dropping '\r' lets
// scripts with CRLF line ends parse like others.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits on blanks; "double quoted" words may hold blanks (\" and \\ escape).
engine::Result<std::vector<std::string>> words(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string w;
    // A quote opens a quoted word only at the start of a word; inside a bare word, as in a"b, it
    // is an ordinary character. An empty pair of quotes yields an empty word, so callers have to
    // check for empty paths.
    if (s[i] == '"') {
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char c = s[i++];
        if (c == '\\' && i < s.size()) {
          w += s[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          w += c;
        }
      }
      if (!closed) return engine::Error{"unterminated quote"};
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '\t') w += s[i++];
    }
    out.push_back(std::move(w));
  }
  return out;
}

// The rest of the line as one argument: a quoted word, or the text as it stands.
engine::Result<std::string> restArgument(std::string_view rest) {
  // Bare text keeps its inner blanks: Canvas/My Button comes back whole. Quoted text must be a
  // single word, so two quoted words in a row are refused.
  rest = trim(rest);
  if (!rest.empty() && rest.front() == '"') {
    auto w = words(rest);
    if (!w) return w.asError();
    if (w->size() != 1) return engine::Error{"expected one quoted argument"};
    return (*w)[0];
  }
  return std::string(rest);
}

// from_chars stops at the first character it can't use, so the end check refuses 12x, and an
// overflow shows up in ec. A refused negative has already been written to out, so out counts only
// when the result is true.
bool parseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

bool parseFloat(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars accepts inf and nan as floats, so isfinite has to refuse them here.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

engine::Result<std::vector<Command>> parseScript(std::string_view text) {
  std::vector<Command> out;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so error messages give the line's real
    // position in the script.
    ++lineNo;
    std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& m) -> engine::Result<std::vector<Command>> {
      return engine::Error{"line " + std::to_string(lineNo) + ": " + m};
    };
    size_t space = line.find_first_of(" \t");
    std::string name(line.substr(0, space));
    std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    auto argv = words(rest);
    if (!argv) return fail(argv.error());
    const auto& args = *argv;
    Command c{};
    c.line = lineNo;
    if (name == "frames") {
      c.kind = Command::Kind::Frames;
      if (args.size() != 1 || !parseInt(args[0], c.count)) return fail("usage: frames N (N >= 0)");
    } else if (name == "wait" && !args.empty() && args[0] == "until") {
      // This branch has to come before plain wait, which would try to read "until" as a number.
      c.kind = Command::Kind::WaitUntil;
      c.seconds = Driver::kWaitUntilLimitSeconds;
      if (args.size() < 2 || args.size() > 3 || args[1].empty() ||
          (args.size() == 3 && (!parseFloat(args[2], c.seconds) || c.seconds <= 0)))
        return fail("usage: wait until PATH [SECONDS] (SECONDS > 0)");
      c.a = args[1];
    } else if (name == "wait") {
      c.kind = Command::Kind::Wait;
      if (args.size() != 1 || !parseFloat(args[0], c.seconds) || c.seconds < 0)
        return fail("usage: wait SECONDS (SECONDS >= 0) | wait until PATH [SECONDS]");
    } else if (name == "tap") {
      c.kind = Command::Kind::Tap;
      auto path = restArgument(rest);
      if (!path || path->empty()) return fail("usage: tap PATH");
      c.a = *path;
    } else if (name == "down" || name == "move" || name == "up") {
      c.kind = name == "down" ? Command::Kind::Down : name == "move" ? Command::Kind::Move : Command::Kind::Up;
      if (args.size() != 2 || !parseFloat(args[0], c.point.x) || !parseFloat(args[1], c.point.y))
        return fail("usage: " + name + " X Y");
    } else if (name == "drag") {
      c.kind = Command::Kind::Drag;
      c.count = 10;
      if (args.size() < 2 || args.size() > 3) return fail("usage: drag PATH_FROM PATH_TO [FRAMES]");
      c.a = args[0];
      c.b = args[1];
      if (args.size() == 3 && (!parseInt(args[2], c.count) || c.count < 1))
        return fail("drag: FRAMES must be a whole number >= 1");
    } else if (name == "key") {
      c.kind = Command::Kind::Key;
      if (args.size() != 1 || (args[0] != "back" && args[0] != "home")) return fail("usage: key back|home");
      c.a = args[0];
    } else if (name == "dump") {
      c.kind = Command::Kind::Dump;
      if (args.empty()) return fail("usage: dump tree [PATH] | dump NAME [ARG]");
      c.a = args[0];
      // The first word is cut off and the rest goes on unsplit: dump tree Canvas/My Panel gives a
      // = tree and b = Canvas/My Panel. With no blank, find_first_of returns npos, min limits it
      // to the length, and b ends up empty.
      std::string_view after = trim(rest);
      after.remove_prefix(std::min(after.size(), after.find_first_of(" \t")));
      auto arg = restArgument(after);
      if (!arg) return fail(arg.error());
      c.b = *arg;
    } else if (name == "screenshot") {
      c.kind = Command::Kind::Screenshot;
      auto file = restArgument(rest);
      if (!file || file->empty()) return fail("usage: screenshot FILE");
      c.a = *file;
    } else if (name == "emit") {
      c.kind = Command::Kind::Emit;
      const bool item = args.size() == 2 && args[0] == "item" && parseInt(args[1], c.count) && c.count > 0;
      const bool save = args.size() == 1 && args[0] == "save";
      if (!item && !save) return fail("usage: emit item ID (ID >= 1) | emit save");
      c.a = args[0];
    } else if (name == "quit") {
      c.kind = Command::Kind::Quit;
      if (!args.empty()) return fail("quit takes no arguments");
    } else {
      return fail("unknown command " + engine::quoted(name));
    }
    out.push_back(std::move(c));
    if (end == text.size()) break;
  }
  return out;
}

Driver::Driver(engine::World& world, const engine::Registry& registry, std::ostream& out)
    : world_(world), registry_(registry), out_(out), realClock_([] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

bool Driver::fail(const Command& c, const std::string& message) {
  error_ = "line " + std::to_string(c.line) + ": " + message;
  return false;
}

// The quit request is looked at before each frame, so the frames left after it are dropped. It is
// copied to quit_ even when n is 0.
void Driver::frames(int n) {
  for (int i = 0; i < n && !world_.quitRequested(); ++i) {
    if (step_) step_();
    else world_.tick();
  }
  if (world_.quitRequested()) quit_ = true;
}

// An empty result means fail has already filled error_, so callers just return false. Otherwise
// half the size is added to the rect's corner: x 100 and w 50 give 125.
std::optional<engine::Vec2> Driver::centreOf(const Command& c, const std::string& path) {
  engine::GameObject* o = world_.find(path);
  if (!o) {
    fail(c, "no object at path " + engine::quoted(path));
    return std::nullopt;
  }
  if (!o->activeInHierarchy()) {
    fail(c, "object " + engine::quoted(path) + " is not active");
    return std::nullopt;
  }
  auto rect = world_.system<engine::Input>().screenRect(*o);
  if (!rect) {
    fail(c, "object " + engine::quoted(path) + " has no screen rect");
    return std::nullopt;
  }
  return engine::Vec2{rect->x + rect->w / 2, rect->y + rect->h / 2};
}

bool Driver::execute(const Command& c) {
  auto& input = world_.system<engine::Input>();
  using K = Command::Kind;
  switch (c.kind) {
    case K::Frames: frames(c.count); return true;
    case K::Wait: {
      float fps = 1.0f / world_.time().frameDelta();
      // At 30 fps, 0.5 s gives 15 frames. Rounding keeps a product that lands just below a whole
      // number from losing a frame.
      frames(static_cast<int>(std::lround(c.seconds * fps)));
      return true;
    }
    case K::WaitUntil: {
      const double until = realClock_() + c.seconds;
      for (;;) {
        // The path is looked up again on each pass because a frame may create, destroy or switch
        // the object. Checking it before quit_ and the clock means an object already active costs
        // no frame, and one that became active in the last frame still counts.
        const engine::GameObject* o = world_.find(c.a);
        if (o && o->activeInHierarchy()) return true;
        if (quit_) return fail(c, "wait until: the game ended before " + engine::quoted(c.a) + " was active");
        if (realClock_() >= until)
          return fail(c, "wait until: " + engine::quoted(c.a) + " was not active within " +
                             std::to_string(static_cast<int>(std::ceil(c.seconds))) + " s");
        frames(1);
      }
    }
    case K::Tap: {
      auto at = centreOf(c, c.a);
      if (!at) return false;
      // The point is computed once, so the release lands where the press did even if the object
      // moves. The frame between them lets the game see two separate events.
      input.injectPointerDown(*at);
      frames(1);
      input.injectPointerUp(*at);
      frames(1);
      return true;
    }
    case K::Down: input.injectPointerDown(c.point); frames(1); return true;
    case K::Move: input.injectPointerMove(c.point); frames(1); return true;
    case K::Up: input.injectPointerUp(c.point); frames(1); return true;
    case K::Drag: {
      auto from = centreOf(c, c.a);
      if (!from) return false;
      // Both ends are resolved before the pointer goes down, so a bad path can't leave it pressed.
      auto to = centreOf(c, c.b);
      if (!to) return false;
      input.injectPointerDown(*from);
      frames(1);
      for (int i = 1; i <= c.count; ++i) {
        // With 10 steps from x 100 to x 200 the moves land on 110, 120 and so on; the last t is
        // exactly 1. Both ends stay as measured before the press, even if the objects move during
        // the drag.
        float t = static_cast<float>(i) / static_cast<float>(c.count);
        input.injectPointerMove(*from + (*to - *from) * t);
        frames(1);
      }
      input.injectPointerUp(*to);
      frames(1);
      return true;
    }
    case K::Key:
      input.injectKey(c.a == "back" ? engine::Key::Back : engine::Key::Home);
      frames(1);
      return true;
    case K::Dump: {
      const auto* provider = registry_.findDump(c.a);
      if (!provider) return fail(c, "no dump named " + engine::quoted(c.a));
      try {
        std::string text = (*provider)(world_, c.b);
        out_ << text;
        if (!text.empty() && text.back() != '\n') out_ << '\n';
        out_.flush();
      } catch (const std::exception& e) {
        return fail(c, "dump " + c.a + ": " + e.what());
      }
      return true;
    }
    case K::Screenshot: {
      const auto& shot = shot_ ? shot_ : registry_.screenshot();
      if (!shot) return fail(c, "screenshot needs a render backend, and this run has none");
      engine::Status s = shot(world_, c.a);
      if (!s) return fail(c, "screenshot " + engine::quoted(c.a) + ": " + s.error());
      return true;
    }
    case K::Emit:
      if (c.a == "item") EventCenter::Emit(CustomType::Get_Item, c.count, false);
      else EventCenter::Emit(CustomType::Save_Data, true, false);
      return true;
    case K::Quit: quit_ = true; return true;
  }
  return fail(c, "unhandled command");
}

bool Driver::run(const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    // A quit isn't a failure: the remaining commands are skipped and the result is true. quit_ is
    // not reset, so a later run on the same driver plays nothing.
    if (quit_) break;
    if (!execute(c)) return false;
  }
  return true;
}

}  // namespace app
