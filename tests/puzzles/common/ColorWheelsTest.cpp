// The colour-wheel board both colour-wheel puzzles share: the blend pictures of two colours, the
// overlap positions and which patches each wheel reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "puzzles/common/ColorWheels.h"

namespace {

TEST(ColorWheels, TwoColoursMeetInTheirBlendPictureWhicheverComesFirst) {
  const int cases[][3] = {{0, 0, 61101}, {5, 5, 61106}, {0, 1, 61107}, {1, 0, 61107}, {0, 5, 61111}, {1, 2, 61112},
                          {1, 5, 61115}, {2, 3, 61116}, {2, 5, 61118}, {3, 4, 61119}, {3, 5, 61120}, {4, 5, 61121},
                          {6, 7, 61107}, {-1, 4, 61121}};  // read mod 6
  for (const auto& c : cases) EXPECT_EQ(ColorWheels::GetBlendColor(c[0], c[1]), c[2]) << c[0] << ", " << c[1];
  // the fifteen pairs use 61107 to 61121, each once
  std::vector<int> pairs;
  for (int m = 0; m < 6; ++m)
    for (int M = m + 1; M < 6; ++M) pairs.push_back(ColorWheels::GetBlendColor(m, M));
  std::sort(pairs.begin(), pairs.end());
  for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i], 61107 + static_cast<int>(i));
  EXPECT_EQ(ColorWheels::GetPositiveValue(0), 6);
  EXPECT_EQ(ColorWheels::GetPositiveValue(-5), 1);
  EXPECT_EQ(ColorWheels::GetPositiveValue(3), 3);
}

TEST(ColorWheels, EachWheelReachesThePatchesItsTurnRedrawsAndOnlyFourWheelsHaveOverlapSectors) {
  const std::vector<int> reached[] = {{0, 1, 2}, {1, 7, 8}, {0, 3, 10}, {2, 3, 4, 5, 6, 7}, {6, 8, 9}, {4, 10, 11}, {5, 9, 11}};
  for (int w = 0; w < ColorWheels::kWheels; ++w) EXPECT_EQ(ColorWheels::PatchesOf(w), reached[w]) << "wheel " << w;
  // every patch's two positions are overlap positions of wheels that have them, and only those
  int overlaps = 0;
  for (int w = 0; w < ColorWheels::kWheels; ++w)
    for (int p = 0; p < ColorWheels::kPositions; ++p) {
      overlaps += ColorWheels::OverlapPosition(w, p);
      if (ColorWheels::OverlapPosition(w, p)) EXPECT_TRUE(ColorWheels::HasOverlaps(w));
    }
  EXPECT_EQ(overlaps, 12);
  for (const ColorWheels::Meet& m : ColorWheels::patches) EXPECT_TRUE(ColorWheels::OverlapPosition(m.wheelA, m.positionA));
  EXPECT_FALSE(ColorWheels::OverlapPosition(0, 3)) << "wheel 0 meets the centre there, drawn plain";
}

}  // namespace
