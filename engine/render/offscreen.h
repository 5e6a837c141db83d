#pragma once
// Pictures of frames without a display: the same drawing as the window (UiRenderer) through SDL's
// software renderer into a surface in memory. The headless driver's `screenshot FILE.png` uses it.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/result.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"

namespace engine::render {

class OffscreenRenderer {
 public:
  explicit OffscreenRenderer(std::shared_ptr<FontSet> fonts);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // Draws the World's current frame at its screen size. The surface (ARGB8888, rows from the top)
  // belongs to this object and stays valid until the next call.
  Result<SDL_Surface*> render(World& world);
  // Renders and writes the frame as PNG through engine::fs().
  Status screenshot(World& world, const std::string& file);

 private:
  void release();
  std::shared_ptr<FontSet> fonts_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<UiRenderer> ui_;
};

// PNG bytes of a surface.
Result<std::string> encodePng(SDL_Surface* surface);

// The colour at column x, row y (from the top) of a surface, 0..255 each.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
Rgba pixelAt(SDL_Surface* surface, int x, int y);

}  // namespace engine::render
