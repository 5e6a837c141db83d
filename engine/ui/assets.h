#pragma once
// Pictures and the other shared assets that components name, and the process-wide lookup through
// which templates find them by name (the resource layer installs its resolvers; tests their own).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/result.h"

namespace engine {

// Decoded RGBA8 pixels, rows from the top. Decoding needs no display.
class Texture {
 public:
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);

  // PNG, JPEG and the other formats SDL2_image reads. Bad bytes are an error value.
  static Result<std::shared_ptr<Texture>> decode(std::string name, std::span<const uint8_t> bytes);
  static Result<std::shared_ptr<Texture>> load(std::string name, const std::string& path);  // through engine::fs()

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return rgba_; }
  // Pixel at column x, row y counted from the top; transparent black outside.
  Color pixel(int x, int y) const;

 private:
  std::string name_;
  int width_;
  int height_;
  std::vector<uint8_t> rgba_;
};
using TexturePtr = std::shared_ptr<Texture>;

// A picture: a rectangle of a texture (the whole of it by default).
class Sprite {
 public:
  Sprite(std::string name, TexturePtr texture);
  // `rect` in texture pixels, origin at the texture's lower left corner (y up).
  Sprite(std::string name, TexturePtr texture, Rect rect);

  static std::shared_ptr<Sprite> fromTexture(TexturePtr texture);

  const std::string& name() const { return name_; }
  const TexturePtr& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vec2 size() const { return {rect_.w, rect_.h}; }
  // Alpha at a point given as fractions of the picture (0,0 lower left, 1,1 upper right).
  float alphaAt(Vec2 uv) const;

 private:
  std::string name_;
  TexturePtr texture_;
  Rect rect_;
};
using SpritePtr = std::shared_ptr<Sprite>;

// A shader's settings as the game drives them: float properties by name. Headless they are only
// recorded; the renderer reads what it understands.
class Material {
 public:
  explicit Material(std::string name = "Default") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  void setFloat(const std::string& property, float value) { floats_[property] = value; }
  float getFloat(const std::string& property, float fallback = 0) const;
  bool hasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  std::string name_;
  std::map<std::string, float> floats_;
};
using MaterialPtr = std::shared_ptr<Material>;

// Resolvers by asset type. `find<T>` answers null for a name it doesn't know or a type without one.
class Assets {
 public:
  template <class T>
  using Resolver = std::function<std::shared_ptr<T>(const std::string& name)>;

  template <class T>
  void setResolver(Resolver<T> resolver) {
    if (!resolver) {
      resolvers_.erase(std::type_index(typeid(T)));
      return;
    }
    resolvers_[std::type_index(typeid(T))] = [r = std::move(resolver)](const std::string& name) {
      return std::static_pointer_cast<void>(r(name));
    };
  }

  template <class T>
  std::shared_ptr<T> find(const std::string& name) const {
    auto it = resolvers_.find(std::type_index(typeid(T)));
    if (it == resolvers_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second(name));
  }

  void clear() { resolvers_.clear(); }

 private:
  std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> resolvers_;
};

Assets& assets();

}  // namespace engine
