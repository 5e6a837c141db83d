/*
 * Turns styled runs into positioned glyphs in four passes: runs become one flat array of measured
 * characters, that array is cut into lines held as index ranges, each range gets its width and
 * heights, and a pen walks the ranges to emit what is visible. Advances are measured in pixels and
 * scaled to label units at once, so wrapping and alignment work in label units. The character
 * records point at the styles inside the caller's runs, which therefore have to stay unchanged
 * during the call. The scratch arrays belong to the thread, so a metrics source must not call back
 * into the layout.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"

namespace engine::render {

bool isCjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// Appends to the output without clearing it. After a malformed sequence it moves on by one byte
// only, so a good character right behind is kept: C3 41 gives U+FFFD and then 'A', and a cut-off
// E4 BD at the end gives two U+FFFD.
void decodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  size_t pos = 0;
  while (pos < s.size()) {
    unsigned char b0 = static_cast<unsigned char>(s[pos]);
    size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || pos + n > s.size()) {
      out.push_back(0xFFFD);
      ++pos;
      continue;
    }
    // The lead byte gives its low bits and each following byte six more: E4 BD A0 goes 0x4, 0x13D,
    // 0x4F60.
    char32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    bool ok = true;
    for (size_t i = 1; i < n; ++i) {
      unsigned char b = static_cast<unsigned char>(s[pos + i]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++pos;
      continue;
    }
    out.push_back(cp);
    pos += n;
  }
}

namespace {

// These characters move the pen but are never emitted, never start a wrap themselves, and do not
// count in a line's width when they trail it.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

struct Char {
  char32_t c;
  const TextStyle* style;
  int pixelSize;
  float unitsPerPixel;
  float advance;  // label units
};

struct Line {
  size_t begin, end;  // chars
  size_t styleOf;     // the char whose metrics an empty line takes
  float width = 0;    // without trailing spaces
  float ascent = 0, descent = 0, skip = 0;
};

// A break after a space leaves that space at the end of the upper line, so the next line starts
// flush with its word.
bool breakAllowedBefore(const std::vector<Char>& chars, size_t j) {
  if (j == 0) return false;
  char32_t prev = chars[j - 1].c, c = chars[j].c;
  return isSpace(prev) || isCjk(c) || isCjk(prev);
}

}  // namespace

void layoutText(const std::vector<TextRun>& runs, const TextBox& box, GlyphMetricsSource& metrics, TextLayout& out) {
  out.glyphs.clear();
  out.lineCount = 0;
  const float ppu = box.pixelsPerUnit > 0 ? box.pixelsPerUnit : 1;

  // Scratch kept between calls: laying out a frame's labels allocates nothing once warm.
  thread_local std::vector<Char> chars;
  thread_local std::vector<char32_t> cps;
  thread_local std::vector<Line> lines;
  chars.clear();
  lines.clear();
  for (const TextRun& run : runs) {
    // Written as a negation so that a NaN size is dropped too. The whole run goes, line breaks
    // included.
    if (!(run.style.size > 0)) continue;
    cps.clear();
    decodeUtf8(run.text, cps);
    int px = FontFace::clampSize(static_cast<int>(std::lround(run.style.size * ppu)));
    // Dividing by the pixel size really used takes the rounding back out: size 10.3 at one pixel
    // per unit is measured at 10 px, and 1.03 units per pixel restores the width.
    float upp = run.style.size / static_cast<float>(px);
    for (char32_t c : cps) {
      if (c == '\r') continue;
      float adv = c == '\n' ? 0 : metrics.advance(c == '\t' ? U' ' : c, px, run.style.bold, run.style.italic) * upp;
      chars.push_back({c, &run.style, px, upp, adv});
    }
  }
  if (chars.empty()) return;

  // Lines.
  const float width = box.rect.w;
  const float tolerance = 0.01f;
  auto close = [&](size_t begin, size_t end, size_t styleOf) { lines.push_back({begin, end, styleOf}); };
  size_t begin = 0;
  // SIZE_MAX means the current line has no earlier place to break.
  size_t lastBreak = SIZE_MAX;
  float x = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    const Char& ch = chars[i];
    if (ch.c == '\n') {
      close(begin, i, i);
      begin = i + 1;
      x = 0;
      lastBreak = SIZE_MAX;
      continue;
    }
    // This is a loop because a word carried down may still be too wide together with this
    // character. With width 50 and advances of 10, "ab cdefg" overflows at 'e': the line closes
    // after the space, "cd" is carried over with x = 20, and 'e' then fits.
    while (i > begin && x + ch.advance > width + tolerance && !isSpace(ch.c)) {
      // Break right here when that is allowed, else at the last place it was, else here anyway.
      if (!breakAllowedBefore(chars, i) && lastBreak != SIZE_MAX && lastBreak > begin && lastBreak < i) {
        close(begin, lastBreak, begin);
        begin = lastBreak;
        x = 0;
        lastBreak = SIZE_MAX;
        for (size_t j = begin; j < i; ++j) {
          x += chars[j].advance;
          if (j > begin && breakAllowedBefore(chars, j)) lastBreak = j;
        }
      } else {
        close(begin, i, begin);
        begin = i;
        x = 0;
        lastBreak = SIZE_MAX;
      }
    }
    if (i > begin && breakAllowedBefore(chars, i)) lastBreak = i;
    x += ch.advance;
  }
  // The last line is closed even when empty, so "a\n" counts two lines; the empty one takes its
  // height from the last character.
  close(begin, chars.size(), begin < chars.size() ? begin : chars.size() - 1);

  // Line metrics and widths.
  float total = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    Line& l = lines[n];
    float pen = 0;
    for (size_t j = l.begin; j < l.end; ++j) {
      const Char& ch = chars[j];
      pen += ch.advance;
      // Recorded at non-space characters only, so trailing spaces do not push centred or
      // right-aligned text to the left.
      if (!isSpace(ch.c)) l.width = pen;
      auto m = metrics.lineMetrics(ch.pixelSize, ch.style->bold, ch.style->italic);
      l.ascent = std::max(l.ascent, m.ascent * ch.unitsPerPixel);
      l.descent = std::max(l.descent, m.descent * ch.unitsPerPixel);
      l.skip = std::max(l.skip, m.lineSkip * ch.unitsPerPixel);
    }
    if (l.begin == l.end) {
      const Char& ch = chars[std::min(l.styleOf, chars.size() - 1)];
      auto m = metrics.lineMetrics(ch.pixelSize, ch.style->bold, ch.style->italic);
      l.ascent = m.ascent * ch.unitsPerPixel;
      l.descent = m.descent * ch.unitsPerPixel;
      l.skip = m.lineSkip * ch.unitsPerPixel;
    }
    // The last line counts its own height instead of a skip: two lines with skip 20, ascent 15 and
    // descent 4 at spacing 1 make 20 + 19 = 39.
    total += n + 1 < lines.size() ? l.skip * box.lineSpacing : l.ascent + l.descent;
  }

  const Rect& r = box.rect;
  int column = static_cast<int>(box.alignment) % 3;  // left, centre, right
  int row = static_cast<int>(box.alignment) / 3;     // upper, middle, lower
  // With y up, this is the top edge of the first line. Text taller than the rect runs out below,
  // on both sides or above, depending on the row.
  float top = row == 0 ? r.y + r.h : row == 1 ? r.y + r.h * 0.5f + total * 0.5f : r.y + total;
  for (const Line& l : lines) {
    float baseline = top - l.ascent;
    float pen = column == 0 ? r.x : column == 1 ? r.x + (r.w - l.width) * 0.5f : r.x + r.w - l.width;
    for (size_t j = l.begin; j < l.end; ++j) {
      const Char& ch = chars[j];
      if (!isSpace(ch.c) && ch.c >= 0x20)
        out.glyphs.push_back({ch.c, ch.pixelSize, ch.style->bold, ch.style->italic, ch.style->color, pen, baseline,
                              ch.unitsPerPixel});
      pen += ch.advance;
    }
    top -= l.skip * box.lineSpacing;
  }
  out.lineCount = static_cast<int>(lines.size());
}

}  // namespace engine::render
