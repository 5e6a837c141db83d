/*
 * Tests the PCG32 generator, the global logic and cosmetic streams, and the scripted source that
 * tests can put in place of a stream. The generator tests use fixed seeds, so their statistical
 * limits give the same verdict on each run. The streams are global state, so the test that
 * compares their sequences reseeds them before each one. The scripted source hands out queued
 * values in order, records the ranges asked for, and reports misuse both as a test failure and as
 * an exception.
 */
#include "engine/platform/random.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "support/common/scripted_random.h"

namespace {

using ::testing::ElementsAre;

TEST(Pcg32, MatchesTheReferenceSequence) {
  // Published output of PCG32 for initial state 42 and sequence 54.
  engine::Pcg32 r(42, 54);
  std::vector<uint32_t> got;
  for (int i = 0; i < 6; ++i) got.push_back(r.next());
  EXPECT_THAT(got, ElementsAre(0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu));
}

TEST(Pcg32, SameSeedSameDrawsAndReseedingStartsOver) {
  engine::Pcg32 a(1234), b(1234), c(1235);
  std::vector<int> da, db, dc;
  for (int i = 0; i < 32; ++i) {
    da.push_back(a.range(0, 1000));
    db.push_back(b.range(0, 1000));
    dc.push_back(c.range(0, 1000));
  }
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
  a.seed(1234);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(a.range(0, 1000), da[i]) << i;
}

TEST(Pcg32, IntRangesStayInsideTheHalfOpenRange) {
  // From INT_MIN to INT_MAX there are 2^32 - 1 values, so a width computed as hi - lo in int would
  // overflow. The ranges {0, 1} and {-1, 0} hold a single value each.
  struct Case {
    int lo, hi;
  } cases[] = {{0, 1}, {0, 2}, {0, 8}, {-5, 5}, {3, 12}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}, {-1, 0}};
  engine::Pcg32 r(99);
  for (auto c : cases) {
    int seenLow = INT_MAX, seenHigh = INT_MIN;
    for (int i = 0; i < 4000; ++i) {
      int v = r.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
      ASSERT_LT(v, c.hi) << c.lo << ".." << c.hi;
      seenLow = std::min(seenLow, v);
      seenHigh = std::max(seenHigh, v);
    }
    // Reaching both ends is near certain for small ranges: with ten values, 4000 draws miss a
    // given end with a chance of 0.9^4000. The cast keeps the widest case from overflowing int.
    if (static_cast<int64_t>(c.hi) - c.lo <= 16) {
      EXPECT_EQ(seenLow, c.lo) << "the low end is reachable";
      EXPECT_EQ(seenHigh, c.hi - 1) << "the high end is reachable";
    }
  }
}

TEST(Pcg32, AnEmptyIntRangeGivesItsLowerBound) {
  engine::Pcg32 r(5);
  EXPECT_EQ(r.range(0, 0), 0);
  EXPECT_EQ(r.range(5, 5), 5);
  // Reversed int bounds count as empty and are not swapped, unlike the reversed float bounds
  // further down.
  EXPECT_EQ(r.range(7, 3), 7);
}

TEST(Pcg32, SmallRangesAreEvenlySpread) {
  engine::Pcg32 r(2024);
  int buckets[8] = {};
  for (int i = 0; i < 80000; ++i) ++buckets[r.range(0, 8)];
  // Each bucket expects 80000 / 8 = 10000 with a standard deviation of about 94, so 500 leaves
  // more than five deviations.
  for (int b : buckets) EXPECT_NEAR(b, 10000, 500);
}

TEST(Pcg32, LargeRangesHaveNoModuloBias) {
  // A span of 3 * 2^30: with a plain modulo the lowest third would come up half of the time.
  engine::Pcg32 r(7);
  const int lo = INT_MIN;
  // The sum is made in 64 bits because 0xC0000000 does not fit an int; the result, 1073741824,
  // does.
  const int hi = static_cast<int>(static_cast<int64_t>(INT_MIN) + 0xC0000000LL);
  const int64_t third = 0x40000000LL;
  int low = 0;
  const int n = 30000;
  // The distance from lo reaches 3221225471, beyond int, so it is taken in 64 bits. The comparison
  // adds 1 for a draw in the lowest third.
  for (int i = 0; i < n; ++i) low += (static_cast<int64_t>(r.range(lo, hi)) - lo) < third;
  EXPECT_NEAR(static_cast<double>(low) / n, 1.0 / 3.0, 0.02);
}

TEST(Pcg32, FloatRangesAreClosedAndTolerateOddBounds) {
  engine::Pcg32 r(11);
  double sum = 0;
  float lowest = 10, highest = -10;
  for (int i = 0; i < 20000; ++i) {
    float v = r.range(1.0f, 4.0f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LE(v, 4.0f);
    sum += v;
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_NEAR(sum / 20000, 2.5, 0.03);
  // About 67 of the 20000 draws should fall within 0.01 of each end, so missing one would mean the
  // range is cut short.
  EXPECT_LT(lowest, 1.01f);
  EXPECT_GT(highest, 3.99f);

  EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
  for (int i = 0; i < 100; ++i) {
    float v = r.range(6.0f, 3.0f);
    EXPECT_GE(v, 3.0f);
    EXPECT_LE(v, 6.0f);
  }
  // A NaN upper bound gives the lower bound back, so NaN does not spread into the result.
  EXPECT_EQ(r.range(2.0f, std::numeric_limits<float>::quiet_NaN()), 2.0f);
  // In float arithmetic hi - lo overflows to infinity here, so a draw scaled by that difference
  // would not be finite.
  float lo = -std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::max();
  for (int i = 0; i < 100; ++i) {
    float v = r.range(lo, hi);
    EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(RandomStreams, CosmeticDrawsDoNotShiftLogicDraws) {
  engine::seedRandom(77);
  std::vector<int> plain;
  for (int i = 0; i < 10; ++i) plain.push_back(engine::randomLogic().range(0, 1000));

  // With the same seed again, a difference from plain can come just from the cosmetic draws mixed
  // in below.
  engine::seedRandom(77);
  std::vector<int> mixed;
  for (int i = 0; i < 10; ++i) {
    (void)engine::randomCosmetic().range(0.0f, 90.0f);
    (void)engine::randomCosmetic().range(0, 1000);
    mixed.push_back(engine::randomLogic().range(0, 1000));
  }
  EXPECT_EQ(plain, mixed);

  // The two streams are different sequences even from one seed.
  engine::seedRandom(77);
  std::vector<int> cosmetic;
  for (int i = 0; i < 10; ++i) cosmetic.push_back(engine::randomCosmetic().range(0, 1000));
  EXPECT_NE(plain, cosmetic);
}

TEST(RandomStreams, ReplacingTheLogicStreamLeavesCosmeticAlone) {
  test::ScriptedRandom scripted;
  scripted.queueInts({4, 2});
  // The address is kept because the cosmetic stream must stay the same object during the override,
  // not merely give equal draws.
  engine::Random* cosmetic = &engine::randomCosmetic();
  {
    engine::ScopedLogicRandom use(scripted);
    EXPECT_EQ(engine::randomLogic().range(0, 7), 4);
    EXPECT_EQ(&engine::randomCosmetic(), cosmetic);
    EXPECT_EQ(engine::randomLogic().range(0, 3), 2);
  }
  EXPECT_NE(&engine::randomLogic(), static_cast<engine::Random*>(&scripted));
  EXPECT_THAT(scripted.requests(), ElementsAre(test::intRange(0, 7), test::intRange(0, 3)));
}

TEST(ScriptedRandom, AnswersInOrderAndRecordsEveryRange) {
  test::ScriptedRandom r;
  // Ints and floats wait in one queue, so they must be asked for in the order they were queued,
  // whatever their type.
  r.queueInt(0).queueFloat(3.5f).queueInts({2, 0}).queueFloats({1.0f});
  EXPECT_EQ(r.range(0, 5), 0);
  EXPECT_EQ(r.range(1.0f, 4.0f), 3.5f);
  EXPECT_EQ(r.range(0, 3), 2);
  // An empty range still uses up a queued value, which has to be the lower bound; the next test
  // shows 1 refused for the same range.
  EXPECT_EQ(r.range(0, 0), 0);
  EXPECT_EQ(r.range(1.0f, 1.0f), 1.0f);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_THAT(r.requests(), ElementsAre(test::intRange(0, 5), test::floatRange(1, 4), test::intRange(0, 3),
                                        test::intRange(0, 0), test::floatRange(1, 1)));
}

// Misuse must fail the test even when the engine's callback boundary swallows the exception.
TEST(ScriptedRandom, FailsLoudlyWhenEmptyOutOfRangeOrOfTheOtherType) {
  test::ScriptedRandom r;
  // Catches the exception as a callback boundary would. The failure must therefore be recorded
  // apart from the throw, or EXPECT_NONFATAL_FAILURE would find none.
  auto swallow = [](auto&& draw) {
    try {
      draw();
    } catch (const test::ScriptedRandomError&) {
    }
  };
  EXPECT_NONFATAL_FAILURE(swallow([&] { r.range(0, 3); }), "no value queued");
  r.queueInt(3);
  EXPECT_NONFATAL_FAILURE(swallow([&] { r.range(0, 3); }), "outside int [0, 3)");
  // Starts over with an empty queue, so a value left from the refused draw cannot answer the next
  // one.
  r = test::ScriptedRandom{};
  r.queueInt(1);
  EXPECT_NONFATAL_FAILURE(swallow([&] { r.range(0.0f, 2.0f); }), "is an int");
  r = test::ScriptedRandom{};
  r.queueFloat(4.5f);
  EXPECT_NONFATAL_FAILURE(swallow([&] { r.range(1.0f, 4.0f); }), "outside float [1, 4]");
  r = test::ScriptedRandom{};
  r.queueInt(1);
  EXPECT_NONFATAL_FAILURE(swallow([&] { r.range(0, 0); }), "outside");

  test::ScriptedRandom empty;
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(empty.range(0, 1), test::ScriptedRandomError), "no value queued");
}

}  // namespace
