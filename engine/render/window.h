#pragma once
// The desktop window: shows the World's frames, feeds the pointer and keys into engine::Input and
// paces the frame loop.
//
// Input: the mouse (left button) and the first finger of a touch screen are the primary pointer,
// converted from SDL's window coordinates (origin top-left, y down) to the Input's screen pixels
// (origin bottom-left, y up); Escape or the Android back key is Key::Back, H or the home key
// Key::Home. Closing the window asks the World to quit. The World's screen size follows the
// window's drawable size, so the camera letterboxes the portrait canvas into it and raycasts agree
// with what is drawn.
//
// Frames: one World::tick (the fixed frame step) per frame, presented with vsync where the driver
// offers it and capped at the frame rate in any case.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/platform/result.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"

namespace engine::render {

struct WindowSettings {
  int width = 540;
  int height = 960;
  std::string title = "InkStory";
  int fps = 60;
  bool vsync = true;
};

class DesktopWindow {
 public:
  // Starts SDL video and opens a resizable window with a renderer (accelerated, else software).
  static Result<std::unique_ptr<DesktopWindow>> open(World& world, std::shared_ptr<FontSet> fonts,
                                                     const WindowSettings& settings = {});
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Handles every pending event (see above).
  void pumpEvents();
  // Draws the World's current frame into the back buffer.
  void draw();
  // Shows what draw() drew.
  void present();
  // The pixels draw() drew, read back before present() (ARGB8888; the caller frees the surface).
  Result<SDL_Surface*> readPixels();
  // One frame: events, tick, draw, present, then the wait that keeps the frame rate.
  void frame();
  // Frames until the World asks to quit.
  void run();

  SDL_Window* window() const { return window_; }
  // The Input's screen pixels of a window point, and back (tests push SDL events with the latter).
  Vec2 toScreen(float windowX, float windowY) const;
  Vec2 toWindow(Vec2 screen) const;

 private:
  DesktopWindow(World& world, std::shared_ptr<FontSet> fonts, const WindowSettings& settings);
  void syncScreenSize();
  void pointerDown(Vec2 at);
  void pointerMove(Vec2 at);
  void pointerUp(Vec2 at);
  void pace();

  World& world_;
  std::shared_ptr<FontSet> fonts_;
  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<UiRenderer> ui_;
  enum class Holder { None, Mouse, Finger };
  Holder holder_ = Holder::None;
  SDL_FingerID finger_ = 0;
  Vec2 last_;
  uint64_t nextFrame_ = 0;
};

// The windowed front end: opens the default font (a missing one is an error at start, exit code 2),
// the window and the sound output, runs frames until the game quits, then waits for the work
// already handed to the worker threads (queued saves) before it returns 0. The World's own teardown
// afterwards writes what the game still had queued.
int runWindowed(World& world, const LaunchSettings& settings);

}  // namespace engine::render
