#pragma once
// Where the characters of a text label go: lines, wrapping and alignment, in the label's own units.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine::render {

// What layout needs of a face, in pixels at one pixel size and style.
class GlyphMetricsSource {
 public:
  struct LineMetrics {
    float ascent = 0;    // above the baseline
    float descent = 0;   // below the baseline, positive
    float lineSkip = 0;  // baseline to baseline
  };
  virtual ~GlyphMetricsSource() = default;
  virtual LineMetrics lineMetrics(int pixelSize, bool bold, bool italic) = 0;
  virtual float advance(char32_t c, int pixelSize, bool bold, bool italic) = 0;
};

struct PlacedGlyph {
  char32_t c = 0;
  int pixelSize = 0;  // the size the glyph is drawn at
  bool bold = false;
  bool italic = false;
  Color color;
  float x = 0;         // pen position, label units, the label's own space (origin at its pivot)
  float baseline = 0;  // y of the baseline, y up
  float unitsPerPixel = 1;  // label units per pixel of this glyph
};

struct TextBox {
  Rect rect;  // the label's rect in its own space
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  // Screen pixels per label unit: glyphs are drawn at their size times this, so they stay sharp.
  float pixelsPerUnit = 1;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // visible characters only (no spaces or line breaks)
  int lineCount = 0;
};

// Lays the runs out in the box. Lines end at '\n' and where the next character would cross the
// right edge: Chinese (and other CJK) text breaks between any two characters, words at their last
// space, and a word longer than the line inside itself. A line always takes at least one character,
// so a label narrower than one character writes a column, one character under the other (the
// vertical caption). Lines that do not fit the height still draw (they overflow the rect).
void layoutText(const std::vector<TextRun>& runs, const TextBox& box, GlyphMetricsSource& metrics, TextLayout& out);

bool isCjk(char32_t c);
// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine::render
