// The number and text formats the views share.
#include <gtest/gtest.h>

#include "ui/views/ViewParts.h"

namespace {

// The percent is cut down to a whole number: 2 of 3 gives 66. Zero or negative progress and a
// total of zero or less read as 3, yet 3 is not a lower bound, since 1 of 100 stays 1.
TEST(ViewParts, ProgressPercentReadsWhatTheBarShows) {
  for (int p = 0; p <= 100; ++p) {
    const int shown = ProgressPercent(p, 100);
    EXPECT_EQ(shown, p == 0 ? 3 : p) << p;
  }
  EXPECT_EQ(ProgressPercent(1, 3), 33);
  EXPECT_EQ(ProgressPercent(2, 3), 66);
  EXPECT_EQ(ProgressPercent(5, 0), 3);
  EXPECT_EQ(ProgressPercent(5, -4), 3);
  EXPECT_EQ(ProgressPercent(250, 100), 100);
  EXPECT_EQ(ProgressPercent(-20, 100), 3);
  EXPECT_EQ(ProgressPercent(2000000000, 2000000000), 100);  // no overflow in progress x 100
}

TEST(ViewParts, PlaceholderIsReplacedEverywhere) {
  EXPECT_EQ(FormatPlaceholder("下载{0}MB", 57), "下载57MB");
  EXPECT_EQ(FormatPlaceholder("{0}/{0}", "x"), "x/x");
  EXPECT_EQ(FormatPlaceholder("无", 1), "无");
  EXPECT_EQ(FormatPlaceholder("{0}", "{0}"), "{0}");  // a value holding the slot is not expanded again
}

TEST(ViewParts, CodePointsSplitWholeCharacters) {
  EXPECT_EQ(SplitCodePoints("第三章"), (std::vector<std::string>{"第", "三", "章"}));
  EXPECT_EQ(SplitCodePoints("a夜😀"), (std::vector<std::string>{"a", "夜", "😀"}));
  // These are the first two bytes of a three-byte character. Cut short, they come out as single
  // bytes instead of being dropped or read past the end.
  EXPECT_EQ(SplitCodePoints(std::string("\xE5\xA4", 2)), (std::vector<std::string>{"\xE5", "\xA4"}));
  EXPECT_TRUE(SplitCodePoints("").empty());
}

}  // namespace
