#pragma once
// Draws a World's UI with an SDL renderer: the frame the main camera shows at the World's screen
// size (Time::screenWidth/Height), in the UI's drawing order (engine/ui/raycast.h), so what is drawn
// on top is what the pointer hits. The 9:16 portrait canvas is fitted into the screen: bars above
// and below on a taller screen (letterbox), left and right on a wider one (pillarbox); nothing draws
// into the bars.
//
// Images draw their sprite (or, without one, a flat rectangle of their colour; Filled images their
// fill; Tiled ones repeat the picture at its pixel size), raw images their texture through the UV
// window (repeating outside 0..1), text labels their rich text with the faces of a FontSet. Canvas
// groups' alpha multiplies everything below them (a hidden group draws nothing); masks clip to their
// rect's screen box. The immediate-mode buttons of the UI event system draw last.
//
//   render::UiRenderer r(sdlRenderer, fonts);
//   r.draw(world);  // the target must be world.time().screenWidth() x screenHeight()
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/ui/raycast.h"

namespace engine {
class Texture;
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace engine::render {

// Where the portrait canvas lands on a screen of the World's size, in pixels with the origin at the
// top-left (SDL's way).
SDL_Rect canvasArea(World& world);

class UiRenderer {
 public:
  UiRenderer(SDL_Renderer* target, std::shared_ptr<FontSet> fonts);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void draw(World& world);

  SDL_Renderer* target() const { return target_; }
  FontSet& fonts() { return *fonts_; }
  // Layout metrics of a face through this renderer's glyph cache.
  GlyphMetricsSource& metrics(FontFace& face);

 private:
  struct Map;  // label or image space -> target pixels
  struct Glyph {
    float advance = 0;  // pixels
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0, offsetX = 0, ascent = 0;
    bool rendered = false;
    uint64_t lastUsed = 0;
  };
  struct GlyphKey {
    const FontFace* face;
    uint64_t code;  // char, pixel size and style packed
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const { return std::hash<uint64_t>()(k.code) ^ std::hash<const void*>()(k.face); }
  };
  struct Picture {
    std::weak_ptr<Texture> source;
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    bool failed = false;
  };
  class FaceMetrics;
  struct ParsedText {
    std::string source;
    TextStyle base;
    bool rich = true;
    std::vector<TextRun> runs;
    uint64_t lastUsed = 0;
  };

  void drawImage(const Image& image, Rect rect, const Map& map, SDL_Color color);
  void drawRawImage(const RawImage& image, Rect rect, const Map& map, SDL_Color color);
  void drawText(const Text& text, Rect rect, const Map& map, float alpha);
  void drawGui(World& world);
  // A quad of `local` (own space, y up) showing the texture window u0..u1, v0..v1 (v from the top).
  void quad(SDL_Texture* texture, const Map& map, Rect local, float u0, float v0, float u1, float v1, SDL_Color color);
  // The rect tiled with the texture window: `uv` in repeats of the window (x, y, w, h; y up).
  void copy(SDL_Texture* texture, const Map& map, Rect local, float u0, float v0, float u1, float v1, SDL_Color color);
  void tiled(SDL_Texture* texture, const Map& map, Rect local, Rect uv, Rect window, SDL_Color color);
  void fan(SDL_Texture* texture, const Map& map, const std::vector<Vec2>& local, const std::vector<Vec2>& uv,
           SDL_Color color);
  void flush();
  void setClip(const SDL_Rect& clip);
  SDL_Texture* pictureTexture(const std::shared_ptr<Texture>& texture);
  Glyph& glyph(FontFace& face, char32_t c, int pixelSize, bool bold, bool italic, bool needTexture);
  void evict();

  SDL_Renderer* target_;
  std::shared_ptr<FontSet> fonts_;
  uint64_t frame_ = 0;
  UiDrawList list_;
  TextLayout layout_;
  std::vector<TextRun> runs_;
  SDL_Rect area_{0, 0, 0, 0};
  SDL_Rect clip_{0, 0, 0, 0};
  // The pending batch: consecutive triangles of one texture under one clip.
  SDL_Texture* batchTexture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::unordered_map<const Texture*, Picture> pictures_;
  std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
  std::unordered_map<const FontFace*, std::unique_ptr<FaceMetrics>> faceMetrics_;
  std::unordered_map<const Text*, ParsedText> parsed_;  // labels drawn lately (an entry found stale is parsed again)
};

}  // namespace engine::render
