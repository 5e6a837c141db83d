// The seals' burn-away: "_dissolve" over time at each lock's rate, where it stops, and what is shown.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "puzzles/common/SealBurn.h"

namespace {

// The expected value is rate times frames over 60, so 74 frames at 0.8 show about 0.987. The
// finished cases run two frames past the end, 62 for 60 and 77 for 75, leaving room for float
// rounding.
TEST(SealBurn, TheDissolveClimbsAtItsRateAndStopsOnTheFrameItReachesOne) {
  struct Case {
    float rate;
    int frames;  // of 1/60 s from the start
    float shown;
    bool burning;
  };
  const Case cases[] = {
      {1.0f, 1, 1 / 60.f, true}, {1.0f, 30, 0.5f, true}, {1.0f, 59, 59 / 60.f, true}, {1.0f, 62, 1, false},
      {0.8f, 60, 0.8f, true},    {0.8f, 74, 74 * 0.8f / 60, true}, {0.8f, 77, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " x " + std::to_string(c.frames));
    SealBurn burn{c.rate};
    EXPECT_FALSE(burn.Advance(1 / 60.f)) << "nothing before the start";
    EXPECT_EQ(burn.Shown(), 0);
    burn.Start();
    int endedAt = 0;
    for (int i = 1; i <= c.frames; ++i)
      if (burn.Advance(1 / 60.f)) endedAt = i;
    EXPECT_NEAR(burn.Shown(), c.shown, 1e-4);
    EXPECT_EQ(burn.isBurn, c.burning);
    if (!c.burning) {
      EXPECT_NEAR(endedAt, 60 / c.rate, 1) << "1 s at 1 per second, 1.25 s at 0.8";
      EXPECT_FLOAT_EQ(burn.time, endedAt / 60.f) << "the time stops with the burn";
    }
  }
}

TEST(SealBurn, AFrameLongerThanTheRestShowsOneNotMore) {
  SealBurn burn{0.8f};
  burn.Start();
  EXPECT_TRUE(burn.Advance(2));
  EXPECT_EQ(burn.Shown(), 1);
  // The raw value is 2 s times 0.8 and may pass 1; only Shown is capped.
  EXPECT_FLOAT_EQ(burn.burnValue, 1.6f);
  engine::Image seal;
  SetDissolve(&seal, burn.Shown());
  ASSERT_NE(seal.material, nullptr) << "made when the picture has none";
  EXPECT_EQ(seal.material->getFloat(SealBurn::kDissolve), 1);
}

}  // namespace
