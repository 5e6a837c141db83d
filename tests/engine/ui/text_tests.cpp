#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace enginetest {
namespace {

using namespace engine;

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};

TextRun run(std::string text, Color color = kWhite, float size = 14, bool bold = false, bool italic = false) {
  return {std::move(text), TextStyle{color, size, bold, italic}};
}

TEST(RichText, TagsStyleRunsAndAreNotShown) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  const std::vector<Case> cases = {
      {"plain", {run("plain")}},
      {"a<b>bold</b>c", {run("a"), run("bold", kWhite, 14, true), run("c")}},
      {"<i>it</i>", {run("it", kWhite, 14, false, true)}},
      {"<color=#FF0000>red</color>", {run("red", kRed)}},
      {"<color=#ff000080>half</color>", {run("half", {1, 0, 0, 128 / 255.0f})}},
      {"<color=#F00>short</color>", {run("short", kRed)}},
      {"<color=red>named</color>", {run("named", kRed)}},
      {"<color=\"#00FF00\">quoted</color>", {run("quoted", {0, 1, 0, 1})}},
      {"<size=36>big</size>!", {run("big", kWhite, 36), run("!")}},
      // nesting: the inner colour ends first, the outer one resumes
      {"<color=red>r<color=#0000FF>b</color>r</color>", {run("r", kRed), run("b", {0, 0, 1, 1}), run("r", kRed)}},
      {"<b><i>both</i></b>", {run("both", kWhite, 14, true, true)}},
      // a closing tag with nothing open is dropped; an open tag runs to the end (half-typed text)
      {"x</b>y", {run("xy")}},
      {"<color=red>typed so f", {run("typed so f", kRed)}},
      // not markup: shown as written
      {"1 < 2 > 0", {run("1 < 2 > 0")}},
      {"<div>x</div>", {run("<div>x</div>")}},
      {"<b=1>x", {run("<b=1>x")}},
      {"<size=>x", {run("<size=>x")}},
      {"<color>x", {run("<color>x")}},
      // a value that cannot be read keeps the style, but the tag is still markup
      {"<color=nope>x</color>", {run("x")}},
      {"<size=-3>x</size>", {run("x")}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseRichText(c.text, TextStyle{}), c.runs) << c.text;
}

TEST(RichText, StripKeepsOnlyVisibleText) {
  EXPECT_EQ(stripRichText("<size=36>物品</size>名称<color=#FFCC00>金</color>"), "物品名称金");
}

TEST(Utf16, LengthsAndCutsCountUtf16Units) {
  struct Case {
    const char* text;
    size_t units;
  };
  const Case cases[] = {
      {"", 0}, {"abc", 3}, {"墨迹", 2}, {"《书》", 3}, {"😀", 2}, {"a😀b", 4}, {"<b>x</b>", 8},
      {"\xff", 1},  // a malformed byte counts as one
  };
  for (const Case& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;

  EXPECT_EQ(utf16Prefix("墨迹故事", 2), "墨迹");
  EXPECT_EQ(utf16Prefix("a😀b", 2), "a");  // the pair would be cut: left out
  EXPECT_EQ(utf16Prefix("a😀b", 3), "a😀");
  EXPECT_EQ(utf16Prefix("abc", 10), "abc");
  EXPECT_EQ(utf16Substring("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳", 15, 100), "巳");
  EXPECT_EQ(utf16Prefix("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳", 15), "甲乙丙丁戊己庚辛壬癸子丑寅卯辰");
  EXPECT_EQ(utf16Substring("abcdef", 2, 3), "cde");
  EXPECT_EQ(utf16Substring("abc", 5, 1), "");
  EXPECT_EQ(toUtf8(toUtf16("a😀墨")), "a😀墨");
  EXPECT_EQ(toUtf16("😀").size(), 2u);
  EXPECT_EQ(toUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // an unpaired surrogate becomes U+FFFD
}

TEST(TextLabel, RunsUseTheLabelsStyleWhereMarkupSaysNothing) {
  World world;
  auto* label = world.createObject("label")->addComponent<Text>();
  label->color = {0, 0, 0, 1};
  label->fontSize = 30;
  label->fontStyle = FontStyle::Italic;
  label->text = "<size=36>骰子</size>点数";
  EXPECT_EQ(label->runs(), (std::vector<TextRun>{run("骰子", {0, 0, 0, 1}, 36, false, true), run("点数", {0, 0, 0, 1}, 30, false, true)}));
  EXPECT_EQ(label->visibleText(), "骰子点数");
  EXPECT_EQ(label->length(), 20u);  // markup counts, in UTF-16 units

  label->richText = false;
  EXPECT_EQ(label->runs().size(), 1u);
  EXPECT_EQ(label->runs()[0].text, label->text);
  EXPECT_EQ(label->visibleText(), label->text);
}

}  // namespace
}  // namespace enginetest
