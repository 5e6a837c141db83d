/*
 * Decodes pictures into RGBA bytes, answers pixel and alpha lookups on them, and provides the
 * shared asset lookup. Texture::load reads a file and hands its bytes to decode, which lets SDL
 * bring them into one pixel layout. A Sprite shares a texture and selects a rectangle of it.
 * Sprite coordinates run upwards while texture rows run downwards, and alphaAt converts between
 * them.
 */
#include "engine/ui/assets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/file_system.h"

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(std::max(0, width)), height_(std::max(0, height)), rgba_(std::move(rgba)) {
  // Pads with zeros or cuts to exactly width * height * 4 bytes, so that pixel() can index after
  // checking only x and y. A 2 x 3 texture holds 24 bytes.
  rgba_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Result<std::shared_ptr<Texture>> Texture::decode(std::string name, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return Error{"picture '" + name + "': no data"};
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Error{"picture '" + name + "': " + SDL_GetError()};
  // The 1 makes SDL_image close `rw`, on failure too, so it must not be closed here.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return Error{"picture '" + name + "': cannot decode: " + IMG_GetError()};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return Error{"picture '" + name + "': cannot convert: " + SDL_GetError()};
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  // Copied row by row because a surface's pitch may be larger than width * 4.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4], src + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  if (locked) SDL_UnlockSurface(rgba);
  int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return std::make_shared<Texture>(std::move(name), w, h, std::move(pixels));
}

Result<std::shared_ptr<Texture>> Texture::load(std::string name, const std::string& path) {
  auto bytes = fs().readAll(path);
  if (!bytes) return Error{"picture '" + name + "': " + bytes.error()};
  const std::string& data = *bytes;
  return decode(std::move(name), std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // In a texture 4 pixels wide, column 1 of row 2 begins at byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Sprite::Sprite(std::string name, TexturePtr texture)
    : name_(std::move(name)), texture_(std::move(texture)),
      rect_{0, 0, texture_ ? static_cast<float>(texture_->width()) : 0.0f,
            texture_ ? static_cast<float>(texture_->height()) : 0.0f} {}

Sprite::Sprite(std::string name, TexturePtr texture, Rect rect)
    : name_(std::move(name)), texture_(std::move(texture)), rect_(rect) {}

std::shared_ptr<Sprite> Sprite::fromTexture(TexturePtr texture) {
  // The name is copied before `texture` is moved from.
  std::string name = texture ? texture->name() : std::string();
  return std::make_shared<Sprite>(std::move(name), std::move(texture));
}

float Sprite::alphaAt(Vec2 uv) const {
  if (!texture_ || rect_.w <= 0 || rect_.h <= 0) return 0;
  if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return 0;
  // Pixel columns/rows of the sprite rect; the far edge belongs to the last pixel.
  int col = static_cast<int>(std::floor(rect_.x + uv.x * rect_.w));
  int rowUp = static_cast<int>(std::floor(rect_.y + uv.y * rect_.h));
  // For a rect at x 0 with width 4, uv.x = 1 gives column 4, which is clamped to 3.
  col = std::clamp(col, static_cast<int>(rect_.x), static_cast<int>(rect_.x + rect_.w) - 1);
  rowUp = std::clamp(rowUp, static_cast<int>(rect_.y), static_cast<int>(rect_.y + rect_.h) - 1);
  // Flips the row: in a texture 10 pixels high, row 0 from the bottom is row 9 from the top.
  return texture_->pixel(col, texture_->height() - 1 - rowUp).a;
}

float Material::getFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

Assets& assets() {
  static Assets instance;
  return instance;
}

}  // namespace engine
