#pragma once
// The typefaces text labels are drawn with. The game's text is Chinese, so the default face must
// have Chinese characters: it is the file named by INKSTORY_FONT when that is set, else the face
// fontconfig picks for Simplified Chinese (fonts-wqy-microhei or fonts-noto-cjk on Debian). A face
// is read once into memory and opened by SDL_ttf at each pixel size and style labels ask for.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/result.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::render {

struct FontFile {
  std::string path;
  int faceIndex = 0;  // the face inside a collection (.ttc)
};

// The environment variable that names the font file to use instead of asking fontconfig.
inline constexpr const char* kFontVariable = "INKSTORY_FONT";

// fontconfig's best face for Simplified Chinese; an error when it has no Chinese characters.
Result<FontFile> findChineseFont();
// The face fontconfig gives for a family name, when it has Chinese characters; else an error.
Result<FontFile> findFontFamily(std::string_view family);
// INKSTORY_FONT when set (it must then open), else findChineseFont(). The error names what to do.
Result<FontFile> defaultFontFile();

// One face at many sizes. Sizes are pixels (the em size), clamped to 1..kMaxPixelSize.
class FontFace {
 public:
  static constexpr int kMaxPixelSize = 512;

  // Reads the file through engine::fs() and checks that SDL_ttf can open it.
  static Result<std::unique_ptr<FontFace>> open(const FontFile& file);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontFile& file() const { return file_; }
  // The face at that size and style; null when SDL_ttf cannot open it (logged once).
  TTF_Font* at(int pixelSize, bool bold, bool italic);
  static int clampSize(int pixelSize);

 private:
  explicit FontFace(FontFile file, std::string bytes);
  TTF_Font* openSized(int pixelSize, int style);

  FontFile file_;
  std::string bytes_;  // the file, kept for SDL_ttf, which reads it lazily
  // Recently used sizes first; a few dozen stay open, the oldest is closed beyond that.
  std::list<std::pair<uint32_t, TTF_Font*>> lru_;
  std::unordered_map<uint32_t, std::list<std::pair<uint32_t, TTF_Font*>>::iterator> byKey_;
  bool reportedFailure_ = false;
};

// The default face and the named ones labels ask for (Text::font); a name without a usable face
// falls back to the default.
class FontSet {
 public:
  explicit FontSet(std::unique_ptr<FontFace> defaultFace);
  // The default face from defaultFontFile().
  static Result<std::shared_ptr<FontSet>> openDefault();

  FontFace& defaultFace() { return *default_; }
  FontFace& face(const std::string& name);

 private:
  std::unique_ptr<FontFace> default_;
  std::unordered_map<std::string, std::unique_ptr<FontFace>> named_;  // null: use the default
};

// SDL_ttf started (once per process).
Status ensureTtf();

}  // namespace engine::render
