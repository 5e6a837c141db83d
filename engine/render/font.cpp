/*
 * Finds a font file with Chinese characters and turns it into SDL_ttf handles by size and style.
 * Lookups through fontconfig go through match(), which accepts a face only if it has the probe
 * characters. FontFace::open() loads the file's bytes once, and at() serves handles from a
 * least-recently-used cache, so a handle may be closed once enough other sizes have been opened.
 * FontSet resolves each name once and remembers failures too.
 */
#include "engine/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"

namespace engine::render {

namespace {

// Characters a face must have to show the game's text: 中 文 and the full-width comma.
constexpr FcChar32 kProbe[] = {0x4E2D, 0x6587, 0xFF0C};

// The character set still belongs to the pattern, so it is not destroyed here.
bool hasChinese(FcPattern* face) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(face, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
  for (FcChar32 c : kProbe)
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

// The face fontconfig prefers for `pattern` (destroyed here), with its family names.
Result<FontFile> match(FcPattern* pattern, const std::string& what, std::vector<std::string>* families = nullptr) {
  FcConfig* config = FcInit() ? FcConfigGetCurrent() : nullptr;
  if (!config) {
    FcPatternDestroy(pattern);
    return Error{"fontconfig could not load its configuration"};
  }
  // Both substitutions must come before the match: they apply the configured rules and fill in the
  // properties the pattern leaves open.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  // The result starts as the error and is overwritten only when a face passes the checks below.
  Result<FontFile> out = Error{"no font with Chinese characters for " + what +
                               " (install fonts-wqy-microhei or fonts-noto-cjk, or set " + kFontVariable +
                               " to a font file)"};
  if (found) {
    FcChar8* file = nullptr;
    int index = 0;
    // The strings fontconfig returns point into `found`, so they are copied before it is
    // destroyed.
    if (hasChinese(found) && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      out = FontFile{reinterpret_cast<const char*>(file), index};
      FcChar8* family = nullptr;
      for (int i = 0; families && FcPatternGetString(found, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (family) families->emplace_back(reinterpret_cast<const char*>(family));
    }
    FcPatternDestroy(found);
  }
  return out;
}

// The caller owns the pattern; match() destroys it on every path. The language and character sets
// can be destroyed here because the pattern holds its own hold on them.
FcPattern* chinesePattern() {
  FcPattern* p = FcPatternCreate();
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcPatternAddLangSet(p, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcCharSet* chars = FcCharSetCreate();
  for (FcChar32 c : kProbe) FcCharSetAddChar(chars, c);
  FcPatternAddCharSet(p, FC_CHARSET, chars);
  FcCharSetDestroy(chars);
  return p;
}

}  // namespace

Result<FontFile> findChineseFont() { return match(chinesePattern(), "Simplified Chinese"); }

Result<FontFile> findFontFamily(std::string_view family) {
  FcPattern* p = chinesePattern();
  std::string name(family);
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  std::vector<std::string> families;
  // A face can carry several family names, for example one per language, so all of them are
  // collected for the comparison below.
  auto found = match(p, "the family '" + name + "'", &families);
  if (!found) return found;
  // fontconfig always answers with something; only a face of that family counts as found.
  for (const std::string& f : families)
    if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(f.c_str()), reinterpret_cast<const FcChar8*>(name.c_str())) == 0)
      return found;
  return Error{"no installed font of the family '" + name + "'"};
}

Result<FontFile> defaultFontFile() {
  // An empty variable counts as unset. The path is not checked here; a bad one fails in
  // FontFace::open().
  if (const char* configured = std::getenv(kFontVariable); configured && *configured) return FontFile{configured, 0};
  return findChineseFont();
}

Status ensureTtf() {
  // The lock keeps two threads from both seeing SDL_ttf as not started and initialising it twice.
  static std::mutex m;
  std::lock_guard lock(m);
  if (TTF_WasInit()) return {};
  if (TTF_Init() != 0) return Error{std::string("cannot start SDL_ttf: ") + TTF_GetError()};
  return {};
}

// ---- FontFace ----------------------------------------------------------------------------------

namespace {
constexpr size_t kOpenSizes = 32;
// The style takes the low four bits, so sizes and styles can't collide: size 16 in bold italic (3)
// gives 16 * 16 + 3 = 259.
uint32_t keyOf(int size, int style) { return static_cast<uint32_t>(size) << 4 | static_cast<uint32_t>(style); }
}  // namespace

FontFace::FontFace(FontFile file, std::string bytes) : file_(std::move(file)), bytes_(std::move(bytes)) {}

FontFace::~FontFace() {
  // The fonts read from bytes_, which is still alive here because members are destroyed after this
  // body.
  for (auto& [key, font] : lru_) TTF_CloseFont(font);
}

Result<std::unique_ptr<FontFace>> FontFace::open(const FontFile& file) {
  if (Status s = ensureTtf(); !s) return s.asError();
  auto bytes = fs().readAll(file.path);
  if (!bytes) return Error{"font '" + file.path + "': " + bytes.error()};
  if (bytes->empty()) return Error{"font '" + file.path + "': the file is empty"};
  std::unique_ptr<FontFace> face(new FontFace(file, std::move(*bytes)));
  // Open one size now so that a file that is no font fails here, at start, and not on first text.
  if (!face->openSized(16, TTF_STYLE_NORMAL))
    return Error{"font '" + file.path + "' cannot be opened: " + TTF_GetError()};
  return face;
}

int FontFace::clampSize(int pixelSize) { return std::clamp(pixelSize, 1, kMaxPixelSize); }

TTF_Font* FontFace::openSized(int pixelSize, int style) {
  // SDL does not copy this memory, so bytes_ must stay unchanged while any handle is open.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  if (!rw) return nullptr;
  // The 1 hands `rw` to SDL_ttf, which closes it even when opening fails, so the null return below
  // leaks nothing.
  TTF_Font* font = TTF_OpenFontIndexRW(rw, 1, pixelSize, file_.faceIndex);
  if (!font) return nullptr;
  TTF_SetFontStyle(font, style);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  uint32_t key = keyOf(pixelSize, style);
  lru_.emplace_front(key, font);
  byKey_[key] = lru_.begin();
  // The new font is at the front, so it is never the one closed. Opening a 33rd closes the least
  // recently used, and pointers to that one handed out earlier become invalid.
  while (lru_.size() > kOpenSizes) {
    byKey_.erase(lru_.back().first);
    TTF_CloseFont(lru_.back().second);
    lru_.pop_back();
  }
  return font;
}

TTF_Font* FontFace::at(int pixelSize, bool bold, bool italic) {
  int size = clampSize(pixelSize);
  int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  uint32_t key = keyOf(size, style);
  if (auto it = byKey_.find(key); it != byKey_.end()) {
    // Splicing moves the node without invalidating its iterator, so byKey_ needs no update.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->second;
  }
  TTF_Font* font = openSized(size, style);
  // A failure is not cached: each later call tries again, but only the first is logged for this
  // face.
  if (!font && !reportedFailure_) {
    reportedFailure_ = true;
    log::error(std::string("font '") + file_.path + "' cannot be opened at size " + std::to_string(size) + ": " +
               TTF_GetError());
  }
  return font;
}

// ---- FontSet -----------------------------------------------------------------------------------

FontSet::FontSet(std::unique_ptr<FontFace> defaultFace) : default_(std::move(defaultFace)) {}

Result<std::shared_ptr<FontSet>> FontSet::openDefault() {
  auto file = defaultFontFile();
  if (!file) return file.asError();
  auto face = FontFace::open(*file);
  if (!face) return face.asError();
  return std::make_shared<FontSet>(std::move(*face));
}

// The returned reference lasts as long as the set, since entries are never removed and each face
// sits behind its own pointer.
FontFace& FontSet::face(const std::string& name) {
  if (name.empty()) return *default_;
  auto it = named_.find(name);
  if (it == named_.end()) {
    std::unique_ptr<FontFace> face;
    if (auto file = findFontFamily(name)) {
      if (file->path == default_->file().path && file->faceIndex == default_->file().faceIndex) {
        // The default face already: share it.
      } else if (auto opened = FontFace::open(*file)) {
        face = std::move(*opened);
      }
    }
    if (!face) log::info("font '" + name + "' is not installed; labels asking for it use " + default_->file().path);
    // A null face is stored as well, so a missing name costs one fontconfig search and one log
    // line, not one per label.
    it = named_.emplace(name, std::move(face)).first;
  }
  return it->second ? *it->second : *default_;
}

}  // namespace engine::render
