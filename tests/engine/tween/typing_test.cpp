/*
 * Pins down how text is cut into typing steps. Resetting a script with a line and a rich-text flag
 * fixes a character count, and asking for a step then gives the part of the line on show after
 * that many characters. Known tags ride along uncounted with their neighbouring characters, while
 * progress between 0 and 1 is turned into a character count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/typing.h"

namespace {

using engine::tween::TypingScript;
using testing::ElementsAre;

// Step 0 is the empty start, so the loop includes characterCount() itself: 4 characters give 5
// strings.
std::vector<std::string> allSteps(const TypingScript& s) {
  std::vector<std::string> out;
  for (size_t k = 0; k <= s.characterCount(); ++k) out.emplace_back(s.shown(k));
  return out;
}

TEST(Typing, RichTextTagsAppearWholeAndAreNotCounted) {
  TypingScript s;
  s.reset("a<color=#ff0000>bc</color>d", true);
  EXPECT_EQ(s.characterCount(), 4u);
  EXPECT_THAT(allSteps(s), ElementsAre("", "a", "a<color=#ff0000>b", "a<color=#ff0000>bc</color>",
                                       "a<color=#ff0000>bc</color>d"));
}

TEST(Typing, NestedTagsCloseAfterTheLastCharacterInside) {
  TypingScript s;
  s.reset("<b><size=36>X</size></b>y", true);
  EXPECT_THAT(allSteps(s), ElementsAre("", "<b><size=36>X</size></b>", "<b><size=36>X</size></b>y"));
}

TEST(Typing, EveryStepOfAMarkedUpLineHoldsOnlyWholeTags) {
  TypingScript s;
  const std::string line = "他说：<color=red>快跑</color>，<i>别回头</i>！";
  s.reset(line, true);
  // 3 characters before the red tag, 2 inside it, a comma, 3 in italics and the closing mark make
  // 10.
  EXPECT_EQ(s.characterCount(), 10u);
  for (size_t k = 0; k <= s.characterCount(); ++k) {
    std::string shown(s.shown(k));
    // Every '<' on show opens a tag whose '>' is on show too.
    for (size_t p = shown.find('<'); p != std::string::npos; p = shown.find('<', p + 1))
      EXPECT_NE(shown.find('>', p), std::string::npos) << shown;
    EXPECT_EQ(line.compare(0, shown.size(), shown), 0) << "a prefix of the line";
  }
}

TEST(Typing, WithoutRichTextOrForUnknownTagsTheMarkupIsTypedAsCharacters) {
  TypingScript plain;
  plain.reset("<b>x</b>", false);
  EXPECT_EQ(plain.characterCount(), 8u);
  EXPECT_EQ(plain.shown(2), "<b");

  TypingScript unknown;
  unknown.reset("1 <3 <div>", true);
  // An unknown tag costs its full length: 5 characters up to the second space plus 5 for the tag
  // make 10.
  EXPECT_EQ(unknown.characterCount(), 10u);
  EXPECT_EQ(unknown.shown(4), "1 <3");
}

TEST(Typing, MultiByteCharactersAreNeverSplit) {
  TypingScript s;
  s.reset("你好😀", true);
  EXPECT_EQ(s.characterCount(), 3u);
  EXPECT_EQ(s.shown(1), "你");
  EXPECT_EQ(s.shown(2), "你好");
  EXPECT_EQ(s.shown(3), "你好😀");
}

TEST(Typing, ProgressMapsToWholeCharactersWithoutArrivingLate) {
  TypingScript s;
  s.reset("0123456789", true);
  EXPECT_EQ(s.typedAt(0.f), 0u);
  EXPECT_EQ(s.typedAt(0.099f), 0u);
  EXPECT_EQ(s.typedAt(0.3f), 3u);  // 0.3f * 10 is a hair under 3 in single precision
  EXPECT_EQ(s.typedAt(0.999f), 9u);
  EXPECT_EQ(s.typedAt(1.f), 10u);
  // Progress outside 0 to 1 is held to the nearer end.
  EXPECT_EQ(s.typedAt(-1.f), 0u);
  EXPECT_EQ(s.typedAt(1.2f), 10u);
}

TEST(Typing, EmptyTextAndTextOfTagsOnly) {
  TypingScript empty;
  empty.reset("", true);
  EXPECT_EQ(empty.characterCount(), 0u);
  EXPECT_EQ(empty.shown(0), "");
  TypingScript tags;
  tags.reset("<b></b>", true);
  EXPECT_EQ(tags.characterCount(), 0u);
  EXPECT_EQ(tags.shown(0), "");
  // A step past the count of 0 still brings out the tags, so finished text equals the whole line.
  EXPECT_EQ(tags.shown(1), "<b></b>");
}

}  // namespace
