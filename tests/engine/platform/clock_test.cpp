/*
 * Checks the path from ISO 8601 text to an instant in milliseconds, from an instant and UTC offset
 * to calendar fields, and from those fields to formatted text. The clocks build on these steps: a
 * fixed clock keeps the offset it was written with and changes only through advance and set, while
 * the system clock is compared with the C library's time. The global wall clock can be replaced
 * for the length of a scope.
 */
#include "engine/platform/clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

namespace {

using ::testing::HasSubstr;

TEST(Iso8601, AcceptedForms) {
  struct Case {
    const char* text;
    // The instant is in UTC, and text without an offset is read as UTC. With +08:00, 10:20:30 is
    // 02:20:30 UTC, 28800000 ms less than the same text with Z. Fractions are cut to milliseconds,
    // not rounded: .2509 gives 250.
    int64_t ms;
    int offset;
  } cases[] = {
      {"2024-03-05", 1709596800000, 0},
      {"2024-03-05T10:20", 1709634000000, 0},
      {"2024-03-05T10:20:30", 1709634030000, 0},
      {"2024-03-05 10:20:30", 1709634030000, 0},
      {"2024-03-05T10:20:30Z", 1709634030000, 0},
      {"2024-03-05T10:20:30.250", 1709634030250, 0},
      {"2024-03-05T10:20:30.25Z", 1709634030250, 0},
      {"2024-03-05T10:20:30.2509", 1709634030250, 0},
      {"2024-03-05T10:20:30+08:00", 1709605230000, 480},
      {"2024-03-05T10:20:30+0800", 1709605230000, 480},
      {"2024-03-05T10:20:30+08", 1709605230000, 480},
      {"2024-03-05T10:20:00-05:30", 1709653800000, -330},
      {"2024-02-29T23:59:59Z", 1709251199000, 0},
      {"1969-12-31T23:59:59Z", -1000, 0},
      {"2000-01-01T00:00:00Z", 946684800000, 0},
  };
  for (auto& c : cases) {
    auto r = engine::parseIso8601(c.text);
    // Must stop the test on failure, because the lines below read the parsed value.
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
    EXPECT_EQ(r->millisSinceEpoch, c.ms) << c.text;
    EXPECT_EQ(r->utcOffsetMinutes, c.offset) << c.text;
  }
}

TEST(Iso8601, RejectedTextSaysWhy) {
  // Days are checked against the month and leap year, so 2023-02-29 fails while 2024-02-29 parses
  // above. Blanks before the date and leftover text after it are refused too.
  for (const char* bad : {"", "2024", "2024-3-5", "2024-13-01", "2024-00-10", "2024-02-30", "2023-02-29",
                          "2024-04-31", "2024-03-05T", "2024-03-05T1:20", "2024-03-05T24:00", "2024-03-05T10:60",
                          "2024-03-05T10:20:61", "2024-03-05T10:20:30.", "2024-03-05T10:20:30+19:00",
                          "2024-03-05T10:20:30+08:7", "2024-03-05T10:20:30Zx", "2024-03-05x", " 2024-03-05",
                          "tomorrow"}) {
    auto r = engine::parseIso8601(bad);
    EXPECT_FALSE(r.ok()) << bad;
    EXPECT_THAT(r.error(), HasSubstr("ISO 8601")) << bad;
  }
}

TEST(LocalTime, BreaksInstantsIntoFieldsAtAnOffset) {
  struct Case {
    int64_t ms;
    int offset;
    // Fields run from year down to milliseconds, then the weekday with Sunday as 0; 1970-01-01 was
    // a Thursday, hence 4. Instants before 1970 must round down: -1 ms is 23:59:59.999 on the day
    // before, not a negative time on 1 January. The offset can change the date as well: one minute
    // turns 23:59:59 on 29 February into 00:00:59 on 1 March.
    engine::LocalDateTime expected;
  } cases[] = {
      {0, 0, {1970, 1, 1, 0, 0, 0, 0, 4}},
      {-1, 0, {1969, 12, 31, 23, 59, 59, 999, 3}},
      {1709634030250, 0, {2024, 3, 5, 10, 20, 30, 250, 2}},
      // 20:00 UTC on the 4th is already the 5th in +08:00.
      {1709582400000, 480, {2024, 3, 5, 4, 0, 0, 0, 2}},
      {1709251199000, 0, {2024, 2, 29, 23, 59, 59, 0, 4}},
      {1709251199000, 1, {2024, 3, 1, 0, 0, 59, 0, 5}},
      {1709251199000, -330, {2024, 2, 29, 18, 29, 59, 0, 4}},
  };
  for (auto& c : cases) {
    auto t = engine::toLocal(c.ms, c.offset);
    EXPECT_EQ(t, c.expected) << c.ms << " at " << c.offset << ": "
                             << engine::formatDateTime(t, "yyyy-MM-dd HH:mm:ss.fff") << " weekday " << t.weekday;
  }
}

TEST(FixedClock, ShowsTheWrittenLocalTimeAndMovesOnlyWhenTold) {
  auto clock = engine::makeFixedClock("2024-03-05T23:59:59.500+08:00");
  ASSERT_TRUE(clock.ok());
  // The first star opens the result, the second the pointer inside it.
  engine::FixedClock& c = **clock;
  EXPECT_EQ(engine::formatDateTime(c.localNow(), "yyyyMMdd HH:mm:ss.fff"), "20240305 23:59:59.500");
  EXPECT_EQ(c.millisSinceEpoch(), 1709654399500);
  // Read a second time to show that reading does not advance the clock.
  EXPECT_EQ(c.millisSinceEpoch(), 1709654399500);
  // Half a second takes 23:59:59.500 exactly to midnight, so the local date changes.
  c.advance(500);
  EXPECT_EQ(engine::formatDateTime(c.localNow(), "yyyyMMdd"), "20240306");
  // Only the instant is replaced; the +08:00 offset stays, so the epoch shows as 08:00.
  c.set(0);
  EXPECT_EQ(engine::formatDateTime(c.localNow(), "yyyy-MM-dd HH:mm"), "1970-01-01 08:00");

  EXPECT_FALSE(engine::makeFixedClock("2024-03-05T25:00").ok());
}

TEST(FormatDateTime, TokensAndLiterals) {
  // Single-digit fields and 45 ms make the zero padding visible: 7 prints as 07 and 45 as 045.
  engine::LocalDateTime t{2024, 3, 5, 7, 8, 9, 45, 2};
  EXPECT_EQ(engine::formatDateTime(t, "yyyyMMdd"), "20240305");
  EXPECT_EQ(engine::formatDateTime(t, "yyyy-MM-dd HH:mm:ss.fff"), "2024-03-05 07:08:09.045");
  EXPECT_EQ(engine::formatDateTime(t, "{yyyy}-x"), "{2024}-x");
  EXPECT_EQ(engine::formatDateTime(t, ""), "");
}

TEST(SystemClock, TellsTheMachinesTime) {
  engine::SystemClock c;
  int64_t before = static_cast<int64_t>(std::time(nullptr)) * 1000;
  int64_t ms = c.millisSinceEpoch();
  // std::time counts whole seconds, so the lower bound allows one second of slack; the upper bound
  // leaves a minute for a slow machine.
  EXPECT_GE(ms, before - 1000);
  EXPECT_LE(ms, before + 60'000);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  auto t = c.localNow();
  // tm_year counts from 1900, and tm_wday starts at Sunday as 0, the same numbering as weekday.
  EXPECT_EQ(t.year, local.tm_year + 1900);
  EXPECT_EQ(t.weekday, local.tm_wday);
}

TEST(WallClockService, TestsCanFixTheClock) {
  engine::FixedClock fixed(1709634030000);
  {
    engine::ScopedWallClock use(fixed);
    EXPECT_EQ(engine::wallClock().millisSinceEpoch(), 1709634030000);
    EXPECT_EQ(engine::formatDateTime(engine::wallClock().localNow(), "yyyyMMdd"), "20240305");
  }
  // The cast gives null once the scope has ended, because the service no longer returns the fixed
  // clock.
  EXPECT_EQ(dynamic_cast<engine::FixedClock*>(&engine::wallClock()), nullptr);
}

}  // namespace
