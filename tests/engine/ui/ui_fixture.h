#pragma once
// A canvas with a raycaster and helpers to place images on it, for raycast and pointer tests.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycast.h"

namespace enginetest {

// PNG bytes of a w x h picture; `alpha(x, y)` gives each pixel's alpha (0..255), y from the top.
inline std::vector<uint8_t> pngBytes(int w, int h, const std::function<uint8_t(int, int)>& alpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = px + y * s->pitch + x * 4;
      p[0] = 200;
      p[1] = 100;
      p[2] = 50;
      p[3] = alpha(x, y);
    }
  std::vector<uint8_t> buffer(1 << 16);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  IMG_SavePNG_RW(s, rw, 0);
  buffer.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return buffer;
}

class UiTest : public testing::Test {
 protected:
  UiTest() {
    canvas = world.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    canvas->addComponent<engine::GraphicRaycaster>();
  }

  // An image whose rect is centred on (x, y) of the canvas (screen = canvas + (540, 960) here).
  engine::Image* image(const std::string& name, engine::GameObject* parent, float x, float y, float w, float h) {
    engine::GameObject* o = (parent ? parent : canvas)->createChild(name);
    o->transform().localPosition = {x, y, 0};
    o->transform().sizeDelta = {w, h};
    return o->addComponent<engine::Image>();
  }
  engine::Image* fullScreen(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = (parent ? parent : canvas)->createChild(name);
    o->transform().anchorMin = {0, 0};
    o->transform().anchorMax = {1, 1};
    o->transform().sizeDelta = {0, 0};
    auto* img = o->addComponent<engine::Image>();
    img->color = {0, 0, 0, 0};  // invisible, still takes the pointer
    return img;
  }

  // Screen point of canvas point (x, y) on the default 1080 x 1920 screen.
  static engine::Vec2 at(float x, float y) { return {540 + x, 960 + y}; }

  std::string hitName(engine::Vec2 screen) {
    auto hit = engine::raycastUi(world, screen);
    return hit ? hit->object->name() : "<none>";
  }

  std::vector<std::string> drawOrder() {
    std::vector<std::string> names;
    for (const auto& item : engine::buildDrawList(world).items) names.push_back(item.object->name());
    return names;
  }

  void tap(engine::Vec2 p) {
    auto& in = world.system<engine::Input>();
    in.injectPointerDown(p);
    in.injectPointerUp(p);
    world.tick();
  }

  engine::World world;
  engine::GameObject* canvas;
};

}  // namespace enginetest
