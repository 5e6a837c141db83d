/*
 * Draws one frame of a World's UI through an SDL renderer. draw() clears the target, walks the
 * draw list with a clip and a map for each item, hands each graphic to its own drawing method,
 * then puts the immediate GUI on top. Those methods end in quad() or fan(), which either collect
 * triangles in a shared batch or copy a picture at once. The batch is flushed before the texture
 * or clip changes and before a copy, so later items cover earlier ones. Glyphs, pictures and
 * parsed markup are cached under the frame number of their last use, and evict() drops stale ones
 * once the frame is drawn.
 */
#include "engine/render/renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/ui/assets.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::render {

// ---- mapping -----------------------------------------------------------------------------------

// Own space (y up) to target pixels (y down): X = m00 x + m01 y + m02, Y = m10 x + m11 y + m12.
struct UiRenderer::Map {
  float m00 = 1, m01 = 0, m02 = 0, m10 = 0, m11 = 1, m12 = 0;

  // Chains the placement (own space to world), the camera's scale and offset, and the flip to y
  // down. With s = 100, an unturned placement at (2, 1), the camera at (0, 0), centre pixel (400,
  // 300) and height 600, m02 is 600 and m12 is 600 - (100 + 300) = 200. Own y = 0.5 then lands at
  // 150, higher on the screen.
  static Map of(const RectPlacement& p, const CameraView& view, int screenHeight) {
    const float s = view.pixelsPerUnit();
    const Vec2 c = view.centerPixel();
    Map m;
    m.m00 = s * p.a;
    m.m01 = s * p.b;
    m.m02 = s * (p.tx - view.position.x) + c.x;
    m.m10 = -s * p.c;
    m.m11 = -s * p.d;
    m.m12 = static_cast<float>(screenHeight) - (s * (p.ty - view.position.y) + c.y);
    return m;
  }
  SDL_FPoint apply(float x, float y) const { return {m00 * x + m01 * y + m02, m10 * x + m11 * y + m12}; }
  // Target pixels per own unit (the square root of the area scale).
  float scale() const { return std::sqrt(std::fabs(m00 * m11 - m01 * m10)); }
  // The target-pixel box covered by `r`.
  SDL_Rect box(Rect r) const {
    // All four corners are needed because the map may turn or mirror the rect; the result is the
    // upright box around them.
    SDL_FPoint pts[4] = {apply(r.x, r.y), apply(r.x + r.w, r.y), apply(r.x + r.w, r.y + r.h), apply(r.x, r.y + r.h)};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const SDL_FPoint& q : pts) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    // Halves round upwards on both sides of zero (10.5 to 11, -10.5 to -10), so an edge shared by
    // two boxes lands on the same pixel and the rounding does not change with the sign.
    int ix0 = static_cast<int>(std::floor(x0 + 0.5f)), iy0 = static_cast<int>(std::floor(y0 + 0.5f));
    int ix1 = static_cast<int>(std::floor(x1 + 0.5f)), iy1 = static_cast<int>(std::floor(y1 + 0.5f));
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
  }
};

namespace {

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{0, 0, 0, 0};
  // Without an overlap SDL may leave other numbers in out, so callers get a plain empty rect to
  // test for.
  if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
  return out;
}

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color toSdl(Color c, float alpha) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)}; }

}  // namespace

// The canvas is as high as the camera's view and takes its width from the reference aspect,
// centred on the view and cut to the screen. With orthographicSize 5 and 60 pixels per unit it is
// 600 pixels high; a 4:3 reference would make it 800 wide.
SDL_Rect canvasArea(World& world) {
  CameraView view = CameraView::of(Camera::main(world), world);
  const float s = view.pixelsPerUnit();
  const float high = 2 * view.orthographicSize * s;
  const float wide = high * kReferenceCanvasSize.x / kReferenceCanvasSize.y;
  const Vec2 c = view.centerPixel();
  // The centre pixel counts y from the bottom, so the top edge is measured down from the screen
  // height.
  const float top = static_cast<float>(view.screenHeight) - (c.y + high * 0.5f);
  int x0 = static_cast<int>(std::lround(c.x - wide * 0.5f)), x1 = static_cast<int>(std::lround(c.x + wide * 0.5f));
  int y0 = static_cast<int>(std::lround(top)), y1 = static_cast<int>(std::lround(top + high));
  SDL_Rect area{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  return intersect(area, SDL_Rect{0, 0, view.screenWidth, view.screenHeight});
}

// ---- metrics -----------------------------------------------------------------------------------

class UiRenderer::FaceMetrics : public GlyphMetricsSource {
 public:
  // Measures text for one face out of the same glyph cache that drawing uses, so layout and
  // drawing agree on the advances. Both references must outlive this object.
  FaceMetrics(UiRenderer& owner, FontFace& face) : owner_(owner), face_(face) {}

  LineMetrics lineMetrics(int pixelSize, bool bold, bool italic) override {
    // The size sits above two style bits: 20 pixels bold gives 20 * 4 + 1 = 81.
    uint32_t key = static_cast<uint32_t>(pixelSize) << 2 | (bold ? 1u : 0u) | (italic ? 2u : 0u);
    auto it = lines_.find(key);
    if (it != lines_.end()) return it->second;
    LineMetrics m;
    if (TTF_Font* font = face_.at(pixelSize, bold, italic)) {
      m.ascent = static_cast<float>(TTF_FontAscent(font));
      // SDL_ttf reports the descent as a negative number below the baseline; layout gets it as a
      // positive distance.
      m.descent = static_cast<float>(-TTF_FontDescent(font));
      m.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    } else {
      // Without a font, layout still gets usable lines: 20 pixels give 16 up, 4 down and a skip of
      // 24.
      m = {pixelSize * 0.8f, pixelSize * 0.2f, pixelSize * 1.2f};
    }
    lines_.emplace(key, m);
    return m;
  }

  float advance(char32_t c, int pixelSize, bool bold, bool italic) override {
    // Passing false keeps measuring from rendering a picture of the character.
    return owner_.glyph(face_, c, pixelSize, bold, italic, false).advance;
  }

 private:
  UiRenderer& owner_;
  FontFace& face_;
  std::unordered_map<uint32_t, LineMetrics> lines_;
};

GlyphMetricsSource& UiRenderer::metrics(FontFace& face) {
  auto& slot = faceMetrics_[&face];
  if (!slot) slot = std::make_unique<FaceMetrics>(*this, face);
  return *slot;
}

// Fills an entry in two steps: the metrics when the key is new, the picture when a caller first
// needs it. Either step may be the one that opens the font. The entry stays valid for the rest of
// the frame, since evict() runs at the end of draw().
UiRenderer::Glyph& UiRenderer::glyph(FontFace& face, char32_t c, int pixelSize, bool bold, bool italic,
                                     bool needTexture) {
  const uint64_t style = (bold ? 1u : 0u) | (italic ? 2u : 0u);
  // The character takes bits 0 to 31, the size starts at bit 32 and the style at bit 48, so sizes
  // must stay below 65536 to keep clear of the style.
  GlyphKey key{&face, static_cast<uint64_t>(c) | static_cast<uint64_t>(pixelSize) << 32 | style << 48};
  auto [it, fresh] = glyphs_.try_emplace(key);
  Glyph& g = it->second;
  g.lastUsed = frame_;
  TTF_Font* font = nullptr;
  if (fresh) {
    font = face.at(pixelSize, bold, italic);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (font && TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) == 0) {
      g.advance = static_cast<float>(advance);
      // The rendered picture starts at the pen position, or left of it for a character that
      // reaches back. A minx of -2 shifts it by -2, while a minx of 3 is a gap already inside the
      // picture and needs no shift.
      g.offsetX = std::min(0, minx);
    } else {
      g.advance = pixelSize * 0.5f;
    }
  }
  if (needTexture && !g.rendered) {
    // Set before the attempt, so a character that cannot be rendered is not tried again every
    // frame. Its texture stays null and callers skip it.
    g.rendered = true;
    if (!font) font = face.at(pixelSize, bold, italic);
    if (font) {
      g.ascent = TTF_FontAscent(font);
      // Rendered in white so that the colour given at drawing time tints it; one picture serves
      // all colours.
      if (SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255})) {
        g.texture = SDL_CreateTextureFromSurface(target_, s);
        g.width = s->w;
        g.height = s->h;
        SDL_FreeSurface(s);
        if (g.texture) {
          SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(g.texture, SDL_ScaleModeLinear);
        }
      }
    }
  }
  return g;
}

// ---- lifetime ----------------------------------------------------------------------------------

UiRenderer::UiRenderer(SDL_Renderer* target, std::shared_ptr<FontSet> fonts) : target_(target), fonts_(std::move(fonts)) {}

// The target renderer must still exist here, so its owner has to destroy this object first.
UiRenderer::~UiRenderer() {
  for (auto& [key, g] : glyphs_)
    if (g.texture) SDL_DestroyTexture(g.texture);
  for (auto& [key, p] : pictures_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

// Runs after the last flush of a frame, when no waiting triangles refer to a texture that is
// destroyed here.
void UiRenderer::evict() {
  // Pictures of textures that are gone, or not drawn for ten seconds, give their memory back.
  if (frame_ % 60 == 0) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
      // A picture last drawn in frame 100 is kept through frame 700 and goes at the next check,
      // frame 720.
      if (it->second.source.expired() || it->second.lastUsed + 600 < frame_) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = pictures_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Entries are keyed by label address, so those of destroyed labels also leave this way, once
  // unused for more than 60 frames.
  if (frame_ % 60 == 0)
    std::erase_if(parsed_, [this](const auto& entry) { return entry.second.lastUsed + 60 < frame_; });
  // Glyphs are small but sizes multiply them (a scaling label makes a new size every frame).
  if (glyphs_.size() > 8192) {
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
      // Glyphs used within the last 120 frames stay even above the limit, so the cache can exceed
      // 8192 entries while they are in use.
      if (it->second.lastUsed + 120 < frame_) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = glyphs_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

SDL_Texture* UiRenderer::pictureTexture(const std::shared_ptr<Texture>& texture) {
  if (!texture) return nullptr;
  Picture& p = pictures_[texture.get()];
  // The cache holds a weak reference and so does not keep a Texture alive. A new entry has an
  // empty source, which differs from any texture and leads into the upload.
  if (p.source.lock() != texture) {
    // A new texture (or a new one at the address of one that is gone).
    if (p.texture) SDL_DestroyTexture(p.texture);
    p = Picture{};
    // Set before the upload, so a failed picture matches on the next call: it is neither retried
    // nor logged again, and null is returned.
    p.source = texture;
    if (texture->width() > 0 && texture->height() > 0) {
      p.texture = SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width(),
                                    texture->height());
      if (p.texture) {
        // Rows are tightly packed at 4 bytes a pixel, so pixels() must hold width * height * 4
        // bytes.
        SDL_UpdateTexture(p.texture, nullptr, texture->pixels().data(), texture->width() * 4);
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
      }
    }
    if (!p.texture) {
      p.failed = true;
      log::warning("picture '" + texture->name() + "' (" + std::to_string(texture->width()) + " x " +
                   std::to_string(texture->height()) + ") cannot be shown: " +
                   (texture->width() > 0 && texture->height() > 0 ? SDL_GetError() : "it has no pixels") +
                   "; its image draws as a flat rectangle");
    }
  }
  p.lastUsed = frame_;
  return p.texture;
}

// ---- batching ----------------------------------------------------------------------------------

void UiRenderer::flush() {
  // batchTexture_ must still be the texture these triangles were collected for, so callers flush
  // before they change it.
  if (!indices_.empty())
    SDL_RenderGeometry(target_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

void UiRenderer::setClip(const SDL_Rect& clip) {
  if (clip.x == clip_.x && clip.y == clip_.y && clip.w == clip_.w && clip.h == clip_.h) return;
  // The waiting triangles belong under the old clip and must be drawn before it changes. An equal
  // clip returns above and lets the batch go on growing.
  flush();
  clip_ = clip;
  SDL_RenderSetClipRect(target_, &clip_);
}

void UiRenderer::quad(SDL_Texture* texture, const Map& map, Rect r, float uLeft, float vTop, float uRight,
                      float vBottom, SDL_Color color) {
  // The dot product of the two mapped axes is zero when they are perpendicular. The tolerance
  // grows with their lengths, so zoom does not matter: with both axes 100 long, a dot of up to 1
  // counts as square. Sheared maps and untextured rects go on as triangles.
  const float dot = map.m00 * map.m01 + map.m10 * map.m11;
  const float lenX = std::hypot(map.m00, map.m10), lenY = std::hypot(map.m01, map.m11);
  if (texture && lenX > 0 && lenY > 0 && std::fabs(dot) <= 1e-4f * lenX * lenY) {
    // Pictures that are only turned, scaled or mirrored are copied rather than drawn as triangles:
    // the software renderer maps triangle texture coordinates a texel short, which shows on small
    // textures.
    copy(texture, map, r, uLeft, vTop, uRight, vBottom, color);
    return;
  }
  if (texture != batchTexture_) {
    flush();
    batchTexture_ = texture;
  }
  const int base = static_cast<int>(vertices_.size());
  // Own y points up, so the rect's lower edge takes vBottom.
  vertices_.push_back({map.apply(r.x, r.y), color, {uLeft, vBottom}});
  vertices_.push_back({map.apply(r.x + r.w, r.y), color, {uRight, vBottom}});
  vertices_.push_back({map.apply(r.x + r.w, r.y + r.h), color, {uRight, vTop}});
  vertices_.push_back({map.apply(r.x, r.y + r.h), color, {uLeft, vTop}});
  // Indices count from the start of the batch: a second quad uses 4, 5, 6 and 4, 6, 7.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void UiRenderer::copy(SDL_Texture* texture, const Map& map, Rect r, float uLeft, float vTop, float uRight,
                      float vBottom, SDL_Color color) {
  // The copy goes straight to the target, so triangles collected earlier must be drawn first or
  // they would cover it.
  flush();
  int tw = 0, th = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
  // The map is a turn, a scale along the own axes and maybe a mirror: the own x axis shows at
  // `angle` (clockwise on screen, y down), and the own y axis either at angle - 90 (upright) or
  // mirrored.
  const float lenX = std::hypot(map.m00, map.m10), lenY = std::hypot(map.m01, map.m11);
  float angle = std::atan2(map.m10, map.m00);
  int flip = SDL_FLIP_NONE;
  // Tests whether the own y axis points towards angle - 90. Upright, with m00 = s and m11 = -s,
  // the angle is 0 and the value is s, so nothing flips; with m11 = s it is -s and the picture is
  // mirrored.
  if (map.m01 * std::sin(angle) - map.m11 * std::cos(angle) < 0) flip ^= SDL_FLIP_VERTICAL;
  float degrees = angle * 180.f / 3.14159265f;
  // A left-right mirror, m00 = -s and m11 = -s, shows up as 180 degrees plus a vertical flip.
  // Toggling both flips here leaves just the horizontal one, at 0 degrees.
  if (std::fabs(std::fabs(degrees) - 180.f) < 0.01f) {
    degrees = 0;  // half a turn is both mirrors, which copies without turning
    flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
  } else if (std::fabs(degrees) < 0.01f) {
    degrees = 0;
  }
  // A source rect cannot have a negative width, so reversed coordinates become a mirror. Toggling
  // lets it cancel a mirror that came from the map.
  if (uLeft > uRight) {
    std::swap(uLeft, uRight);
    flip ^= SDL_FLIP_HORIZONTAL;
  }
  if (vTop > vBottom) {
    std::swap(vTop, vBottom);
    flip ^= SDL_FLIP_VERTICAL;
  }
  int x0 = static_cast<int>(std::lround(uLeft * static_cast<float>(tw)));
  int x1 = static_cast<int>(std::lround(uRight * static_cast<float>(tw)));
  int y0 = static_cast<int>(std::lround(vTop * static_cast<float>(th)));
  int y1 = static_cast<int>(std::lround(vBottom * static_cast<float>(th)));
  // Keeps the source inside the texture and at least one texel in size. On a 64 texel side, u from
  // 1 to 1 gives 63 to 64, not an empty rect.
  x0 = std::clamp(x0, 0, tw - 1);
  y0 = std::clamp(y0, 0, th - 1);
  x1 = std::clamp(std::max(x1, x0 + 1), 1, tw);
  y1 = std::clamp(std::max(y1, y0 + 1), 1, th);
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  // SDL turns a copy about the centre of its destination, so an unturned rect of the mapped size
  // is placed around the mapped centre.
  const SDL_FPoint centre = map.apply(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
  const float w = lenX * r.w, h = lenY * r.h;
  if (!(w > 0) || !(h > 0)) return;
  const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopyExF(target_, texture, &src, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void UiRenderer::fan(SDL_Texture* texture, const Map& map, const std::vector<Vec2>& local, const std::vector<Vec2>& uv,
                     SDL_Color color) {
  // An empty fill arrives here with no points and draws nothing. Otherwise uv must have as many
  // points as local, and each point after the second adds one triangle around the first.
  if (local.size() < 3) return;
  if (texture != batchTexture_) {
    flush();
    batchTexture_ = texture;
  }
  const int base = static_cast<int>(vertices_.size());
  for (size_t i = 0; i < local.size(); ++i)
    vertices_.push_back({map.apply(local[i].x, local[i].y), color, {uv[i].x, uv[i].y}});
  for (int i = 1; i + 1 < static_cast<int>(local.size()); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
}

namespace {

// One axis of a tiled fill: pieces of [0, 1] of the rect, each with where it starts and ends inside
// one repeat of the texture window.
struct Piece {
  // at0 is greater than at1 when the axis runs backwards, which tells tiled() to mirror the piece;
  // in0 stays below in1.
  float at0, at1;  // fractions of the rect
  float in0, in1;  // fractions of one repeat
};

// Cuts the range at whole numbers. From 0 to 2.5 gives 0 to 0.4, 0.4 to 0.8 and 0.8 to 1 of the
// rect, the last showing just the first half of a repeat. From 1 to 0 gives one piece with at0 = 1
// and at1 = 0. An empty or non-finite range gives no pieces.
void pieces(float from, float to, std::vector<Piece>& out) {
  out.clear();
  const float span = to - from;
  if (span == 0 || !std::isfinite(span)) return;
  const float lo = std::min(from, to), hi = std::max(from, to);
  // A window that repeats absurdly often draws stretched once instead of as millions of tiles.
  if (hi - lo > 256) {
    out.push_back({0, 1, 0, 1});
    return;
  }
  for (float cell = std::floor(lo); cell < hi; cell += 1) {
    float a = std::max(lo, cell), b = std::min(hi, cell + 1);
    if (b <= a) continue;
    out.push_back({(a - from) / span, (b - from) / span, a - cell, b - cell});
  }
}

}  // namespace

void UiRenderer::tiled(SDL_Texture* texture, const Map& map, Rect local, Rect uv, Rect window, SDL_Color color) {
  // `window` is the texture's sub-rect in texture coordinates: x, y of its top-left, w, h.
  std::vector<Piece> across, up;
  pieces(uv.x, uv.x + uv.w, across);
  pieces(uv.y, uv.y + uv.h, up);
  for (const Piece& px : across)
    for (const Piece& py : up) {
      float x0 = local.x + local.w * std::min(px.at0, px.at1), x1 = local.x + local.w * std::max(px.at0, px.at1);
      float y0 = local.y + local.h * std::min(py.at0, py.at1), y1 = local.y + local.h * std::max(py.at0, py.at1);
      // Texture coordinates at the left/right and bottom/top of the piece (v counts from the top).
      bool flipX = px.at0 > px.at1, flipY = py.at0 > py.at1;
      float inL = flipX ? px.in1 : px.in0, inR = flipX ? px.in0 : px.in1;
      float inB = flipY ? py.in1 : py.in0, inT = flipY ? py.in0 : py.in1;
      float uL = window.x + inL * window.w, uR = window.x + inR * window.w;
      // Positions in a repeat count from its bottom but v counts from the top. A window at y = 0.5
      // and 0.25 high has its bottom at v = 0.75 and its top at 0.5.
      float vB = window.y + (1 - inB) * window.h, vT = window.y + (1 - inT) * window.h;
      quad(texture, map, {x0, y0, x1 - x0, y1 - y0}, uL, vT, uR, vB, color);
    }
}

// ---- graphics ----------------------------------------------------------------------------------

namespace {

// The filled part of the unit square (y up) of a Filled image, as a fan around its first point.
std::vector<Vec2> fillShape(const Image& image) {
  const float fill = std::clamp(image.fillAmount, 0.f, 1.f);
  std::vector<Vec2> out;
  if (fill <= 0) return out;
  const int origin = std::clamp(image.fillOrigin, 0, 3);
  switch (image.fillMethod) {
    case FillMethod::Horizontal: {
      // Even origins grow from the left, odd ones from the right: a fill of 0.25 with origin 1
      // covers 0.75 to 1.
      float a = origin % 2 == 0 ? 0 : 1 - fill, b = origin % 2 == 0 ? fill : 1;
      return {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
    }
    case FillMethod::Vertical: {
      float a = origin % 2 == 0 ? 0 : 1 - fill, b = origin % 2 == 0 ? fill : 1;
      return {{0, a}, {1, a}, {1, b}, {0, b}};
    }
    default: break;
  }
  Vec2 centre;
  float range = 360, start = 0;
  if (image.fillMethod == FillMethod::Radial360) {
    centre = {0.5f, 0.5f};
    constexpr float starts[] = {-90, 0, 90, 180};  // bottom, right, top, left
    start = starts[origin];
  } else {
    const bool half = image.fillMethod == FillMethod::Radial180;
    range = half ? 180 : 90;
    // The centre and the lower end of the swept angles, by origin.
    constexpr Vec2 halfCentres[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    constexpr float halfLows[] = {0, -90, 180, 90};
    constexpr Vec2 cornerCentres[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    constexpr float cornerLows[] = {0, -90, 180, 90};
    centre = half ? halfCentres[origin] : cornerCentres[origin];
    float low = half ? halfLows[origin] : cornerLows[origin];
    // Angles are in degrees, counterclockwise from the right. With Radial180 and origin 0 the
    // sweep spans 0 to 180 about the middle of the bottom edge; clockwise it starts at 180, and a
    // fill of 0.25 ends at 135.
    start = image.fillClockwise ? low + range : low;
  }
  const float dir = image.fillClockwise ? -1 : 1;
  const float sweep = fill * range;
  // Follows a ray from the centre to the nearest side of the square it meets. From (0.5, 0.5) at
  // 45 degrees it ends in the corner (1, 1).
  auto edge = [&](float degrees) {
    float r = degrees * 3.14159265f / 180.f;
    float dx = std::cos(r), dy = std::sin(r);
    // The cosine of 90 degrees comes out as a tiny negative number. With the centre at x = 0 it
    // would make t zero and collapse the point onto the centre.
    if (std::fabs(dx) < 1e-6f) dx = 0;
    if (std::fabs(dy) < 1e-6f) dy = 0;
    float t = INFINITY;
    if (dx > 0) t = std::min(t, (1 - centre.x) / dx);
    if (dx < 0) t = std::min(t, -centre.x / dx);
    if (dy > 0) t = std::min(t, (1 - centre.y) / dy);
    if (dy < 0) t = std::min(t, -centre.y / dy);
    if (!std::isfinite(t)) t = 0;
    return Vec2{std::clamp(centre.x + dx * t, 0.f, 1.f), std::clamp(centre.y + dy * t, 0.f, 1.f)};
  };
  out.push_back(centre);
  out.push_back(edge(start));
  std::vector<std::pair<float, Vec2>> corners;
  for (Vec2 k : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    if (std::fabs(k.x - centre.x) < 1e-6f && std::fabs(k.y - centre.y) < 1e-6f) continue;
    float a = std::atan2(k.y - centre.y, k.x - centre.x) * 180.f / 3.14159265f;
    // How far along the sweep the corner lies, from 0 to 360. For Radial360 clockwise from the
    // bottom, start = -90, the lower-left corner at -135 gives 45 and the upper-left at 135 gives
    // 135. A half fill passes both and covers the left half.
    float t = std::fmod(dir * (a - start), 360.f);
    if (t < 0) t += 360;
    // A corner at either end of the sweep is dropped, because edge() already supplies that point.
    if (t > 1e-3f && t < sweep - 1e-3f) corners.emplace_back(t, k);
  }
  std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& c : corners) out.push_back(c.second);
  out.push_back(edge(start + dir * sweep));
  return out;
}

// The largest rect of the picture's aspect centred in `r` (an image that preserves its aspect).
Rect fitted(Rect r, Vec2 picture) {
  if (!(picture.x > 0) || !(picture.y > 0) || !(r.w > 0) || !(r.h > 0)) return r;
  const float aspect = picture.x / picture.y;
  // A 200 x 100 picture in a 100 x 100 rect becomes 100 x 50, moved up by 25; in a 400 x 100 rect
  // it becomes 200 x 100, moved right by 100.
  if (r.w / r.h > aspect) {
    const float w = r.h * aspect;
    return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
  }
  const float h = r.w / aspect;
  return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

struct Window {
  float uL = 0, vT = 0, uR = 1, vB = 1;  // texture coordinates, v from the top
};

// Sprite rects count texels from the bottom of the texture. In a 64 x 64 texture the rect (0, 0,
// 32, 16) gives u from 0 to 0.5 and v from 0.75 at its top to 1. The sprite must have a texture
// with a nonzero size.
Window spriteWindow(const Sprite& sprite) {
  const Texture& t = *sprite.texture();
  const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
  const Rect& r = sprite.rect();
  return {r.x / w, 1 - (r.y + r.h) / h, (r.x + r.w) / w, 1 - r.y / h};
}

}  // namespace

void UiRenderer::drawImage(const Image& image, Rect rect, const Map& map, SDL_Color color) {
  SDL_Texture* texture = nullptr;
  Window win;
  const Sprite* sprite = image.sprite.get();
  if (sprite && sprite->texture() && sprite->rect().w > 0 && sprite->rect().h > 0) {
    texture = pictureTexture(sprite->texture());
    if (texture) win = spriteWindow(*sprite);
  }
  const Rect d = sprite && image.preserveAspect ? fitted(rect, sprite->size()) : rect;
  if (!(d.w > 0) || !(d.h > 0)) return;
  switch (image.type) {
    case ImageType::Filled: {
      std::vector<Vec2> shape = fillShape(image);
      std::vector<Vec2> local, uv;
      for (Vec2 n : shape) {
        local.push_back({d.x + n.x * d.w, d.y + n.y * d.h});
        // The same unit point picks the place in the rect and in the sprite's window, so a partial
        // fill uncovers the picture instead of squeezing it.
        uv.push_back({win.uL + n.x * (win.uR - win.uL), win.vB + n.y * (win.vT - win.vB)});
      }
      fan(texture, map, local, uv, color);
      return;
    }
    case ImageType::Tiled:
      if (texture) {
        // Repeats at the picture's size, from the lower-left corner.
        Rect uv{0, 0, d.w / sprite->rect().w, d.h / sprite->rect().h};
        // One texel counts as one own unit: a rect 250 wide with a sprite 100 wide shows two and a
        // half repeats.
        tiled(texture, map, d, uv, {win.uL, win.vT, win.uR - win.uL, win.vB - win.vT}, color);
        return;
      }
      break;
    default: break;  // Sliced pictures carry no borders here: they stretch like Simple ones
  }
  quad(texture, map, d, win.uL, win.vT, win.uR, win.vB, color);
}

void UiRenderer::drawRawImage(const RawImage& image, Rect local, const Map& map, SDL_Color color) {
  if (!(local.w > 0) || !(local.h > 0)) return;
  SDL_Texture* texture = image.texture ? pictureTexture(image.texture) : nullptr;
  if (!texture) {
    quad(nullptr, map, local, 0, 0, 1, 1, color);
    return;
  }
  // uvRect may reach beyond 0 to 1 to repeat the texture, or have a negative size to mirror it.
  tiled(texture, map, local, image.uvRect, {0, 0, 1, 1}, color);
}

void UiRenderer::drawText(const Text& text, Rect rect, const Map& map, float alpha) {
  if (text.text.empty()) return;
  // The label's colour styles what no tag colours, and its alpha fades every run, tagged or not,
  // so a fading label fades whole.
  TextStyle base;
  // Alpha is 1 here because the label's own alpha comes in through fade; using it in both places
  // would apply it twice.
  base.color = {text.color.r, text.color.g, text.color.b, 1};
  base.size = static_cast<float>(text.fontSize);
  base.bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  base.italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
  // Parsed markup is kept per label while its text and style stay the same.
  ParsedText& parsed = parsed_[&text];
  parsed.lastUsed = frame_;
  // The key is an address that another label may later reuse, so everything the parse depends on
  // is compared.
  if (parsed.source != text.text || !(parsed.base == base) || parsed.rich != text.richText) {
    parsed.source = text.text;
    parsed.base = base;
    parsed.rich = text.richText;
    if (text.richText) {
      parsed.runs = parseRichText(text.text, base);
    } else {
      parsed.runs.assign(1, TextRun{text.text, base});
    }
  }
  const std::vector<TextRun>& runs = parsed.runs;
  const float fade = alpha * text.color.a;
  if (fade <= 0) return;
  FontFace& face = fonts_->face(text.font);
  TextBox box;
  box.rect = rect;
  box.alignment = text.alignment;
  box.lineSpacing = text.lineSpacing;
  // Layout picks glyph sizes in target pixels from this scale, so enlarged text is rendered at its
  // shown size; positions come back in own units.
  box.pixelsPerUnit = map.scale();
  if (!(box.pixelsPerUnit > 0)) return;
  layoutText(runs, box, metrics(face), layout_);
  for (const PlacedGlyph& g : layout_.glyphs) {
    Glyph& gl = glyph(face, g.c, g.pixelSize, g.bold, g.italic, true);
    if (!gl.texture) continue;
    const float u = g.unitsPerPixel;
    // With the baseline at 0, an ascent of 16, a height of 20 and u = 0.5, the top is at 8 and the
    // rect starts at -2, which leaves room for descenders.
    const float top = g.baseline + static_cast<float>(gl.ascent) * u;
    const float h = static_cast<float>(gl.height) * u;
    Rect r{g.x + static_cast<float>(gl.offsetX) * u, top - h, static_cast<float>(gl.width) * u, h};
    quad(gl.texture, map, r, 0, 0, 1, 1, toSdl(g.color, fade));
  }
}

void UiRenderer::drawGui(World& world) {
  auto* events = static_cast<UiEventSystem*>(world.findSystem(typeid(UiEventSystem)));
  if (!events || events->gui().controls().empty()) return;
  // The last item may have left a narrower mask clip, and controls can lie anywhere on the screen.
  setClip({0, 0, world.time().screenWidth(), world.time().screenHeight()});
  Map map;
  map.m11 = -1;  // own space y up = -(target y)
  FontFace& face = fonts_->defaultFace();
  for (const ImmediateGui::Control& c : events->gui().controls()) {
    // Controls are in target pixels with y down. One at y = 10 and 20 high gets own y from -30 to
    // -10, which the map turns back into 10 to 30.
    Rect r{c.rect.x, -(c.rect.y + c.rect.h), c.rect.w, c.rect.h};
    quad(nullptr, map, r, 0, 0, 1, 1, SDL_Color{40, 40, 40, 220});
    TextBox box{r, TextAnchor::MiddleCenter, 1, 1};
    TextStyle style;
    style.size = std::clamp(c.rect.h * 0.5f, 8.f, 32.f);
    runs_.assign(1, TextRun{c.label, style});
    layoutText(runs_, box, metrics(face), layout_);
    for (const PlacedGlyph& g : layout_.glyphs) {
      Glyph& gl = glyph(face, g.c, g.pixelSize, false, false, true);
      if (!gl.texture) continue;
      float top = g.baseline + static_cast<float>(gl.ascent);
      quad(gl.texture, map, {g.x + static_cast<float>(gl.offsetX), top - gl.height, static_cast<float>(gl.width),
                             static_cast<float>(gl.height)},
           0, 0, 1, 1, SDL_Color{255, 255, 255, 255});
    }
  }
}

void UiRenderer::draw(World& world) {
  ++frame_;
  const int width = world.time().screenWidth(), height = world.time().screenHeight();
  Camera* camera = Camera::main(world);
  CameraView view = CameraView::of(camera, world);
  area_ = canvasArea(world);

  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(target_, nullptr);
  SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
  SDL_RenderClear(target_);
  // Matches the cleared SDL clip, so setClip() can tell whether an item really needs another one.
  clip_ = {0, 0, width, height};
  batchTexture_ = nullptr;
  if (area_.w > 0 && area_.h > 0) {
    Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    // The canvas area alone gets the camera's colour; the bars around it stay black.
    SDL_SetRenderDrawColor(target_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
    SDL_RenderFillRect(target_, &area_);

    buildDrawList(world, list_);
    for (const UiDrawItem& item : list_.items) {
      const Graphic* g = item.graphic;
      const float alpha = item.alpha * g->renderAlpha;
      if (!(alpha > 0)) continue;
      SDL_Rect clip = area_;
      if (item.clipChain >= 0)
        for (const UiClip& mask : list_.clipChains[static_cast<size_t>(item.clipChain)])
          clip = intersect(clip, Map::of(mask.placement, view, height).box(mask.placement.rect));
      if (clip.w <= 0 || clip.h <= 0) continue;
      setClip(clip);
      Map map = Map::of(item.placement, view, height);
      if (const auto* text = dynamic_cast<const Text*>(g)) {
        drawText(*text, item.placement.rect, map, alpha);
      } else if (const auto* image = dynamic_cast<const Image*>(g)) {
        SDL_Color color = toSdl(image->color, alpha);
        // An alpha that rounds to 0 of 255 would show nothing, so the image is skipped.
        if (color.a > 0) drawImage(*image, item.placement.rect, map, color);
      } else if (const auto* raw = dynamic_cast<const RawImage*>(g)) {
        SDL_Color color = toSdl(raw->color, alpha);
        if (color.a > 0) drawRawImage(*raw, item.placement.rect, map, color);
      }
    }
  }
  drawGui(world);
  // The last batch must be drawn while its clip still holds and before evict() can destroy its
  // texture.
  flush();
  SDL_RenderSetClipRect(target_, nullptr);
  evict();
}

}  // namespace engine::render
