#pragma once
// A World with a root canvas and an offscreen renderer, and probes of the pictures it draws.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/offscreen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace enginetest {

// The default face, opened once for the whole program (it is read into memory).
inline std::shared_ptr<engine::render::FontSet> testFonts() {
  static std::shared_ptr<engine::render::FontSet> fonts = [] {
    auto opened = engine::render::FontSet::openDefault();
    if (!opened) ADD_FAILURE() << "no font for the render tests: " << opened.error();
    return opened ? *opened : nullptr;
  }();
  return fonts;
}

inline bool near3(const engine::render::Rgba& a, const engine::render::Rgba& b, int tolerance) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

inline bool near(const engine::render::Rgba& a, const engine::render::Rgba& b) { return near3(a, b, 3); }

inline std::string describe(const engine::render::Rgba& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Pixels of `s` in [x0, x1) x [y0, y1) (rows from the top) for which `pick` holds.
inline int countPixels(SDL_Surface* s, int x0, int y0, int x1, int y1,
                       const std::function<bool(const engine::render::Rgba&)>& pick) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pick(engine::render::pixelAt(s, x, y))) ++n;
  return n;
}

class RenderTest : public testing::Test {
 protected:
  RenderTest() {
    canvas = world.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
  }

  // An image centred on canvas point (x, y).
  engine::Image* image(const std::string& name, engine::GameObject* parent, float x, float y, float w, float h,
                       engine::Color color) {
    engine::GameObject* o = (parent ? parent : canvas)->createChild(name);
    o->transform().localPosition = {x, y, 0};
    o->transform().sizeDelta = {w, h};
    auto* img = o->addComponent<engine::Image>();
    img->color = color;
    return img;
  }

  SDL_Surface* render() {
    auto frame = shots.render(world);
    EXPECT_TRUE(frame) << frame.error();
    return frame ? *frame : nullptr;
  }

  // The pixel under canvas point (x, y) on the default 1080 x 1920 screen (one pixel per unit).
  static engine::render::Rgba at(SDL_Surface* s, float x, float y) {
    return engine::render::pixelAt(s, static_cast<int>(540 + x), static_cast<int>(960 - y));
  }

  engine::World world;
  engine::GameObject* canvas;
  engine::render::OffscreenRenderer shots{testFonts()};
};

inline const engine::render::Rgba kBlack{0, 0, 0, 255};
inline const engine::render::Rgba kRed{255, 0, 0, 255};
inline const engine::render::Rgba kGreen{0, 255, 0, 255};
inline const engine::render::Rgba kBlue{0, 0, 255, 255};
inline const engine::render::Rgba kWhite{255, 255, 255, 255};

}  // namespace enginetest
