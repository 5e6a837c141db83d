/*
 * Draws a World's frame into a surface in memory and turns surfaces into PNG bytes or single
 * colours. render() builds the surface, a software renderer on it and a UiRenderer as one set,
 * which later calls reuse until the screen size changes. screenshot() chains render(), encodePng()
 * and the file write, and stops at the first failure.
 */
#include "engine/render/offscreen.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/platform/file_system.h"

namespace engine::render {

OffscreenRenderer::OffscreenRenderer(std::shared_ptr<FontSet> fonts) : fonts_(std::move(fonts)) {}

OffscreenRenderer::~OffscreenRenderer() { release(); }

// Tears down in reverse order of creation, because the renderer draws into the surface. The
// pointers go back to null, so a second call does nothing and render() builds afresh.
void OffscreenRenderer::release() {
  ui_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = nullptr;
}

Result<SDL_Surface*> OffscreenRenderer::render(World& world) {
  const int w = world.time().screenWidth(), h = world.time().screenHeight();
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
    return Error{"the screen is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; nothing to draw"};
  // A new size replaces all three objects, so a surface returned earlier dangles from here on. At
  // an unchanged size the cached textures survive.
  if (!surface_ || surface_->w != w || surface_->h != h) {
    release();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return Error{std::string("cannot make a ") + std::to_string(w) + " x " + std::to_string(h) +
                                " picture: " + SDL_GetError()};
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      // Copied before release(), whose SDL calls may replace the error text.
      std::string why = SDL_GetError();
      release();
      return Error{"cannot start the software renderer: " + why};
    }
    ui_ = std::make_unique<UiRenderer>(renderer_, fonts_);
  }
  ui_->draw(world);
  // SDL queues drawing commands; presenting carries them out, so the surface holds the finished
  // frame.
  SDL_RenderPresent(renderer_);
  return surface_;
}

Status OffscreenRenderer::screenshot(World& world, const std::string& file) {
  auto surface = render(world);
  if (!surface) return surface.asError();
  auto png = encodePng(*surface);
  if (!png) return png.asError();
  if (Status s = fs().writeAll(file, *png); !s) return Error{"cannot write '" + file + "': " + s.error()};
  return {};
}

namespace {

// An SDL stream that appends to a string.
struct Sink {
  static size_t write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of objects written, not bytes.
    return count;
  }
  static Sint64 size(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
  static Sint64 seek(SDL_RWops* rw, Sint64, int) { return size(rw); }
  static size_t read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static int close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
};

}  // namespace

Result<std::string> encodePng(SDL_Surface* surface) {
  if (!surface) return Error{"no picture to encode"};
  std::string out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return Error{std::string("cannot encode PNG: ") + SDL_GetError()};
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->write = Sink::write;
  rw->size = Sink::size;
  rw->seek = Sink::seek;
  rw->read = Sink::read;
  rw->close = Sink::close;
  // The 1 makes the save close the stream, which frees rw through Sink::close; the string stays
  // ours.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0) return Error{std::string("cannot encode PNG: ") + IMG_GetError()};
  return out;
}

// A null surface or a position outside it gives transparent black, 0 in all four channels.
Rgba pixelAt(SDL_Surface* surface, int x, int y) {
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {};
  const bool lock = SDL_MUSTLOCK(surface);
  if (lock) SDL_LockSurface(surface);
  // Rows are pitch bytes apart, which can exceed width times pixel size.
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
  const int bpp = surface->format->BytesPerPixel;
  Uint32 value = 0;
  std::memcpy(&value, row + static_cast<size_t>(x) * bpp, static_cast<size_t>(std::min(bpp, 4)));
  if (lock) SDL_UnlockSurface(surface);
  Rgba out;
  SDL_GetRGBA(value, surface->format, &out.r, &out.g, &out.b, &out.a);
  return out;
}

}  // namespace engine::render
