#include "engine/platform/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Quoted, ShortTextsStayWholeAndLongOnesAreCutWithTheirLength) {
  struct Case {
    std::string text;
    size_t max;
    std::string expected;
  } cases[] = {
      {"", 80, "\"\""},
      {"12x", 80, "\"12x\""},
      {std::string(80, 'a'), 80, "\"" + std::string(80, 'a') + "\""},
      {std::string(81, 'a'), 80, "\"" + std::string(80, 'a') + "\xE2\x80\xA6\" (81 bytes)"},
      // Chinese characters are three bytes each: never cut inside one.
      {"存档完毕存档完毕", 3, "\"存档完\xE2\x80\xA6\" (24 bytes)"},
      {"a存b", 2, "\"a存\xE2\x80\xA6\" (5 bytes)"},
      // A stray continuation byte counts as one character; so does a lead byte cut short at the end.
      {"\x80\x80\x80\x80\x80xyz", 2, "\"\x80\x80\x80\x80\x80\xE2\x80\xA6\" (8 bytes)"},
      {"ab\xE5\xAD", 80, "\"ab\xE5\xAD\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::quoted(c.text, c.max), c.expected);
  }
}

TEST(Quoted, AHugeValueIsBoundedWhateverItsBytes) {
  const std::string huge(50 * 1024 * 1024, '\x80');  // no character ever starts
  const std::string q = engine::quoted(huge);
  EXPECT_LE(q.size(), engine::kQuotedCharacters * 4 + 40);
  EXPECT_NE(q.find("(52428800 bytes)"), std::string::npos);
  EXPECT_EQ(engine::excerpt("last read: 'abc'", 80), "last read: 'abc'");
  EXPECT_EQ(engine::excerpt(std::string(100, 'z'), 10), std::string(10, 'z') + "\xE2\x80\xA6 (100 bytes)");
}

}  // namespace
