/*
 * Drives a World from an SDL window: opening it builds window, renderer and UI renderer in that
 * order, and each frame then handles events, ticks, draws, presents and waits. The World's screen
 * size is what ties input to picture, so it is brought up to date before events are converted and
 * again before drawing. Mouse and touch share one pointer, and whichever pressed first holds it
 * until its release. A quit request is only a flag on the World, which the loop checks between
 * steps.
 */
#include "engine/render/window.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/platform/executor.h"
#include "engine/platform/log.h"
#include "engine/render/mixer_backend.h"

namespace engine::render {

// Only stores its arguments. Everything that can fail happens in open(), which can return an
// error.
DesktopWindow::DesktopWindow(World& world, std::shared_ptr<FontSet> fonts, const WindowSettings& settings)
    : world_(world), fonts_(std::move(fonts)), settings_(settings) {}

Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(World& world, std::shared_ptr<FontSet> fonts,
                                                           const WindowSettings& settings) {
  if (!fonts) return Error{"the window needs a font"};
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return Error{std::string("cannot start the display: ") + SDL_GetError()};
  // Created only once SDL has started, because the destructor shuts the same subsystems down
  // again. From here on an early return cleans up through that destructor, which copes with a
  // window or renderer still null.
  std::unique_ptr<DesktopWindow> w(new DesktopWindow(world, std::move(fonts), settings));
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, settings.width), std::max(1, settings.height),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!w->window_) return Error{std::string("cannot open a window: ") + SDL_GetError()};
  Uint32 flags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, flags);
  // The software fallback asks for no vsync, so pace() alone holds the frame rate there.
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) return Error{std::string("cannot draw into the window: ") + SDL_GetError()};
  w->ui_ = std::make_unique<UiRenderer>(w->renderer_, w->fonts_);
  // Gives the World its real size before the first tick.
  w->syncScreenSize();
  return w;
}

DesktopWindow::~DesktopWindow() {
  // The UI renderer holds textures of the SDL renderer, and SDL frees those along with their
  // renderer, so it has to go first.
  ui_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopWindow::syncScreenSize() {
  int w = 0, h = 0;
  // A failed query or an empty size keeps the last good one, so the World is not handed a zero
  // that toWindow() would divide by.
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  if (w != world_.time().screenWidth() || h != world_.time().screenHeight()) world_.time().setScreenSize(w, h);
}

// Scales from window size to World screen size and flips y. With a 540x960 window and a 1080x1920
// screen, window point (0, 0) becomes (1, 1919).
Vec2 DesktopWindow::toScreen(float windowX, float windowY) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = static_cast<float>(world_.time().screenWidth()) / static_cast<float>(std::max(1, ww));
  const float sy = static_cast<float>(world_.time().screenHeight()) / static_cast<float>(std::max(1, wh));
  // The centre of the pixel the pointer is on.
  return {(windowX + 0.5f) * sx, static_cast<float>(world_.time().screenHeight()) - (windowY + 0.5f) * sy};
}

// Exact inverse of toScreen(), half-pixel shift included: (1, 1919) in the same example returns to
// (0, 0). The World's screen size must not be zero.
Vec2 DesktopWindow::toWindow(Vec2 screen) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = static_cast<float>(std::max(1, ww)) / static_cast<float>(world_.time().screenWidth());
  const float sy = static_cast<float>(std::max(1, wh)) / static_cast<float>(world_.time().screenHeight());
  return {screen.x * sx - 0.5f, (static_cast<float>(world_.time().screenHeight()) - screen.y) * sy - 0.5f};
}

// The position is remembered so that a press can be ended there when no release event arrives.
void DesktopWindow::pointerDown(Vec2 at) {
  last_ = at;
  world_.system<Input>().injectPointerDown(at);
}

void DesktopWindow::pointerMove(Vec2 at) {
  last_ = at;
  world_.system<Input>().injectPointerMove(at);
}

void DesktopWindow::pointerUp(Vec2 at) {
  last_ = at;
  // Frees the pointer, so the next press of either device is accepted.
  holder_ = Holder::None;
  world_.system<Input>().injectPointerUp(at);
}

void DesktopWindow::pumpEvents() {
  syncScreenSize();
  Input& input = world_.system<Input>();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      // The remaining events are still handled; frame() looks at the request afterwards.
      case SDL_QUIT: world_.requestQuit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          syncScreenSize();
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          world_.requestQuit();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && holder_ != Holder::None) {
          // With the holder cleared, a button or finger release that still arrives later is
          // ignored, and the Input does not get a second one.
          pointerUp(last_);  // a press the window will never see end
        }
        break;
      // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; the finger events stand for them.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && holder_ == Holder::None) {
          holder_ = Holder::Mouse;
          pointerDown(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        // Movement without a press is not passed on, so the Input sees drags but no hovering.
        if (e.motion.which != SDL_TOUCH_MOUSEID && holder_ == Holder::Mouse)
          pointerMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && holder_ == Holder::Mouse)
          pointerUp(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const Vec2 at{e.tfinger.x * static_cast<float>(world_.time().screenWidth()),
                      (1 - e.tfinger.y) * static_cast<float>(world_.time().screenHeight())};
        if (e.type == SDL_FINGERDOWN && holder_ == Holder::None) {
          holder_ = Holder::Finger;
          finger_ = e.tfinger.fingerId;
          // Further fingers fail the id check below and are ignored until this one lifts.
          pointerDown(at);
        } else if (holder_ == Holder::Finger && e.tfinger.fingerId == finger_) {
          if (e.type == SDL_FINGERMOTION) pointerMove(at);
          if (e.type == SDL_FINGERUP) pointerUp(at);
        }
        break;
      }
      case SDL_KEYDOWN:
        // A key held down counts once, however long it is held.
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE:
          case SDLK_AC_BACK: input.injectKey(Key::Back); break;
          case SDLK_h:
          case SDLK_AC_HOME: input.injectKey(Key::Home); break;
          default: break;
        }
        break;
      default: break;
    }
  }
}

void DesktopWindow::draw() {
  syncScreenSize();
  ui_->draw(world_);
}

void DesktopWindow::present() { SDL_RenderPresent(renderer_); }

Result<SDL_Surface*> DesktopWindow::readPixels() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return Error{SDL_GetError()};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return Error{SDL_GetError()};
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    // The message is copied before the surface is freed, since later SDL calls may replace it.
    std::string why = SDL_GetError();
    SDL_FreeSurface(s);
    return Error{"cannot read the window's pixels: " + why};
  }
  return s;
}

// Waits for a deadline that advances by whole periods instead of counting from now, so a late
// frame is made up by shorter waits. At 50 fps and 1,000,000 ticks per second the period is
// 20,000: reaching deadline 100,000 at 106,000 skips the wait, and the next deadline of 120,000
// leaves 14 ms.
void DesktopWindow::pace() {
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t period = frequency / static_cast<uint64_t>(std::max(1, settings_.fps));
  const uint64_t now = SDL_GetPerformanceCounter();
  if (nextFrame_ == 0 || now > nextFrame_ + 4 * period) {
    nextFrame_ = now + period;  // first frame, or far behind: start the rhythm again from now
    return;
  }
  // The delay is cut to whole milliseconds, but the deadline is not moved by that, so the loss
  // does not add up over frames.
  if (now < nextFrame_) SDL_Delay(static_cast<Uint32>((nextFrame_ - now) * 1000 / frequency));
  nextFrame_ += period;
}

void DesktopWindow::frame() {
  pumpEvents();
  // A quit found among the events ends the frame here, without another tick or picture.
  if (world_.quitRequested()) return;
  world_.tick();
  draw();
  present();
  pace();
}

void DesktopWindow::run() {
  while (!world_.quitRequested()) frame();
}

int runWindowed(World& world, const LaunchSettings& settings) {
  auto fonts = FontSet::openDefault();
  if (!fonts) {
    log::error("cannot start the window: " + fonts.error());
    return 2;
  }
  WindowSettings ws;
  ws.fps = settings.fps;
  // The screen size of headless runs, unless one was asked for, becomes the usual half-size window.
  if (settings.screenWidth != 1080 || settings.screenHeight != 1920) {
    ws.width = settings.screenWidth;
    ws.height = settings.screenHeight;
  }
  auto window = DesktopWindow::open(world, *fonts, ws);
  if (!window) {
    log::error("cannot start the window: " + window.error());
    return 2;
  }
  // Sound is attached only after the window has opened, so a failed start returns before touching
  // it.
  installMixerOutput(world);
  (*window)->run();
  // What the game has handed to the workers (a save being written) finishes before the window
  // goes; the snapshots still queued are written by the World's teardown (the save manager).
  executor().drain();
  return 0;
}

}  // namespace engine::render
