// Line breaking and alignment of text labels, with a face of fixed metrics so positions are exact:
// at pixel size p a CJK character advances p, any other character p / 2; ascent 0.8 p, descent
// 0.2 p, line skip 1.2 p.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text_layout.h"

namespace enginetest {
namespace {

using namespace engine;
using namespace engine::render;
using testing::ElementsAre;

class FixedMetrics : public GlyphMetricsSource {
 public:
  LineMetrics lineMetrics(int px, bool, bool) override { return {0.8f * px, 0.2f * px, 1.2f * px}; }
  float advance(char32_t c, int px, bool, bool) override { return isCjk(c) ? px : px * 0.5f; }
};

TextRun run(std::string text, float size = 20) {
  TextRun r;
  r.text = std::move(text);
  r.style.size = size;
  return r;
}

struct Laid {
  TextLayout layout;
  // The visible characters line by line, as UTF-8 (lines told apart by their baselines).
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    float baseline = 0;
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
      const PlacedGlyph& g = layout.glyphs[i];
      if (i == 0 || g.baseline != baseline) out.emplace_back();
      baseline = g.baseline;
      char32_t c = g.c;
      std::string& s = out.back();
      if (c < 0x80) {
        s += static_cast<char>(c);
      } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
};

Laid lay(const std::vector<TextRun>& runs, Rect rect, TextAnchor anchor = TextAnchor::UpperLeft, float ppu = 1,
         float spacing = 1) {
  FixedMetrics metrics;
  Laid out;
  layoutText(runs, TextBox{rect, anchor, spacing, ppu}, metrics, out.layout);
  return out;
}

TEST(TextLayout, ChineseWrapsBetweenAnyTwoCharacters) {
  // Five 20-unit characters fit a 100-unit line; the sixth starts the next line at the left edge.
  Laid l = lay({run("一二三四五六七八九十")}, {0, -100, 100, 100});
  EXPECT_THAT(l.lines(), ElementsAre("一二三四五", "六七八九十"));
  EXPECT_EQ(l.layout.lineCount, 2);
  EXPECT_FLOAT_EQ(l.layout.glyphs[4].x, 80);
  EXPECT_FLOAT_EQ(l.layout.glyphs[5].x, 0);
  // First baseline one ascent below the top; the next one line skip further down.
  EXPECT_FLOAT_EQ(l.layout.glyphs[0].baseline, -16);
  EXPECT_FLOAT_EQ(l.layout.glyphs[5].baseline, -40);
}

TEST(TextLayout, ANarrowLabelWritesAColumn) {
  // The caption box: a label narrower than one character takes one character per line.
  Laid l = lay({run("月落乌啼", 30)}, {-17.5f, -250, 35, 500});
  EXPECT_THAT(l.lines(), ElementsAre("月", "落", "乌", "啼"));
  for (const PlacedGlyph& g : l.layout.glyphs) EXPECT_FLOAT_EQ(g.x, -17.5f);
}

TEST(TextLayout, WordsWrapAtSpacesAndOverlongWordsInside) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"hello world", 80, {"hello", "world"}},           // 10 per letter: "hello " + "w" overflows
      {"hello world", 110, {"helloworld"}},              // fits (the space draws nothing)
      {"abcdefghij", 40, {"abcd", "efgh", "ij"}},        // no space: the word breaks where it must
      {"ab 中文字", 60, {"ab中", "文字"}},               // Chinese after a word breaks per character
      {"中文ab cd", 60, {"中文ab", "cd"}},
      {"a\nb", 100, {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lay({run(c.text)}, {0, -100, c.width, 100}).lines(), c.lines) << c.text;
}

TEST(TextLayout, LineBreaksKeepEmptyLines) {
  Laid l = lay({run("上\n\n下")}, {0, -200, 200, 200});
  ASSERT_EQ(l.layout.glyphs.size(), 2u);
  EXPECT_EQ(l.layout.lineCount, 3);
  // Two line skips between the first and the third line.
  EXPECT_FLOAT_EQ(l.layout.glyphs[0].baseline - l.layout.glyphs[1].baseline, 48);
}

TEST(TextLayout, AlignmentPlacesTheBlockInTheRect) {
  // One line of two characters (40 wide, 20 high: ascent 16 + descent 4) in a 100 x 100 rect at
  // (0, 0): x of the first character and its baseline for each anchor.
  struct Case {
    TextAnchor anchor;
    float x, baseline;
  };
  const std::vector<Case> cases = {
      {TextAnchor::UpperLeft, 0, 84},    {TextAnchor::UpperCenter, 30, 84}, {TextAnchor::UpperRight, 60, 84},
      {TextAnchor::MiddleLeft, 0, 44},   {TextAnchor::MiddleCenter, 30, 44}, {TextAnchor::MiddleRight, 60, 44},
      {TextAnchor::LowerLeft, 0, 4},     {TextAnchor::LowerCenter, 30, 4},  {TextAnchor::LowerRight, 60, 4},
  };
  for (const Case& c : cases) {
    Laid l = lay({run("中文")}, {0, 0, 100, 100}, c.anchor);
    ASSERT_EQ(l.layout.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(l.layout.glyphs[0].x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(l.layout.glyphs[0].baseline, c.baseline) << static_cast<int>(c.anchor);
  }
}

TEST(TextLayout, TrailingSpacesDoNotShiftCentredLines) {
  Laid l = lay({run("ab  ")}, {0, 0, 100, 100}, TextAnchor::UpperCenter);
  ASSERT_EQ(l.layout.glyphs.size(), 2u);
  EXPECT_FLOAT_EQ(l.layout.glyphs[0].x, 40);  // "ab" is 20 wide
}

TEST(TextLayout, RunsKeepTheirStyleAndABiggerSizeMakesItsLineTaller) {
  TextRun big = run("大", 40);
  big.style.color = {1, 0, 0, 1};
  big.style.bold = true;
  Laid l = lay({run("小"), big, run("\n下")}, {0, -200, 200, 200});
  ASSERT_EQ(l.layout.glyphs.size(), 3u);
  // Both characters of the first line share the baseline of its tallest character.
  EXPECT_FLOAT_EQ(l.layout.glyphs[0].baseline, -32);
  EXPECT_FLOAT_EQ(l.layout.glyphs[1].baseline, -32);
  EXPECT_FLOAT_EQ(l.layout.glyphs[1].x, 20);
  EXPECT_TRUE(l.layout.glyphs[1].bold);
  EXPECT_EQ(l.layout.glyphs[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(l.layout.glyphs[1].pixelSize, 40);
  // The next line starts the big line's skip (48) below the top, one small ascent above its baseline.
  EXPECT_FLOAT_EQ(l.layout.glyphs[2].baseline, -64);
}

TEST(TextLayout, GlyphsAreDrawnAtTheirScreenSizeButPlacedInLabelUnits) {
  // Half a pixel per unit (a 540 x 960 window): size 40 is drawn at 20 pixels, two units a pixel.
  Laid l = lay({run("中文", 40)}, {0, -100, 200, 100}, TextAnchor::UpperLeft, 0.5f);
  ASSERT_EQ(l.layout.glyphs.size(), 2u);
  EXPECT_EQ(l.layout.glyphs[0].pixelSize, 20);
  EXPECT_FLOAT_EQ(l.layout.glyphs[0].unitsPerPixel, 2);
  EXPECT_FLOAT_EQ(l.layout.glyphs[1].x, 40);
}

TEST(TextLayout, LineSpacingScalesTheStep) {
  Laid l = lay({run("一\n二")}, {0, -200, 200, 200}, TextAnchor::UpperLeft, 1, 2);
  ASSERT_EQ(l.layout.glyphs.size(), 2u);
  EXPECT_FLOAT_EQ(l.layout.glyphs[0].baseline - l.layout.glyphs[1].baseline, 48);
}

TEST(TextLayout, NothingToDrawForEmptyOrSizelessText) {
  EXPECT_TRUE(lay({}, {0, 0, 100, 100}).layout.glyphs.empty());
  EXPECT_TRUE(lay({run("中", 0)}, {0, 0, 100, 100}).layout.glyphs.empty());
  EXPECT_TRUE(lay({run("   ")}, {0, 0, 100, 100}).layout.glyphs.empty());
}

TEST(TextLayout, MalformedUtf8ShowsReplacementCharacters) {
  std::vector<char32_t> cps;
  decodeUtf8("a\xff\xe4\xb8\xad\xe4", cps);
  EXPECT_THAT(cps, ElementsAre(U'a', 0xFFFD, U'中', 0xFFFD));
}

}  // namespace
}  // namespace enginetest
