/*
 * Checks the path curves and shake offsets that tweens use, by calling them directly with no world
 * or frames. The path tests build a PathCurve from a start point and waypoints, then sample it by
 * progress and check its length. The shake tests first fill a vector of offsets and then read such
 * a list back by progress. A fixed number source stands in for random angles, so each run gives
 * the same offsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/curves.h"

namespace {

using engine::Vec3;
using engine::tween::PathCurve;
using engine::tween::PathType;

// The tolerance holds for each axis separately, and the label is printed with whichever axis
// misses.
void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(PathCurve, LinearPathTravelsAtConstantSpeedThroughItsCorners) {
  // An L: 30 units right, then 10 up. Total 40, so a quarter of the way is 10 along the first leg.
  const Vec3 points[] = {{30, 0, 0}, {30, 10, 0}};
  PathCurve c;
  c.build({0, 0, 0}, points, PathType::Linear);
  EXPECT_FLOAT_EQ(c.length(), 40.f);
  expectNear(c.at(0.25f), {10, 0, 0}, 1e-4f, "a quarter");
  expectNear(c.at(0.75f), {30, 0, 0}, 1e-4f, "the corner");
  expectNear(c.at(0.875f), {30, 5, 0}, 1e-4f, "half way up the second leg");
  // The ends are compared exactly, since a tween has to rest on the given point, not close to it.
  EXPECT_EQ(c.at(0.f), (Vec3{0, 0, 0}));
  EXPECT_EQ(c.at(1.f), (Vec3{30, 10, 0}));
  EXPECT_EQ(c.at(1.3f), (Vec3{30, 10, 0})) << "overshooting eases stop at the end";
}

TEST(PathCurve, LinearPathIsFullThreeD) {
  const Vec3 points[] = {{0, 0, 8}};
  PathCurve c;
  c.build({0, 0, 0}, points, PathType::Linear);
  expectNear(c.at(0.5f), {0, 0, 4}, 1e-5f, "depth");
}

TEST(PathCurve, CatmullRomPassesThroughEveryWaypointAndBendsBetween) {
  const Vec3 points[] = {{100, 100, 0}, {200, 0, 0}};
  PathCurve c;
  c.build({0, 0, 0}, points, PathType::CatmullRom, 10);
  // The curve is symmetric about x = 100, so the middle waypoint sits half way along it.
  expectNear(c.at(0.5f), {100, 100, 0}, 0.5f, "middle waypoint");
  EXPECT_EQ(c.at(1.f), (Vec3{200, 0, 0}));
  // Longer than the two chords (2 * 141.42) because it bulges past the middle waypoint.
  EXPECT_GT(c.length(), 282.9f);
  // A quarter of the way lies off the straight chord (x = y), on the outside of the bend.
  Vec3 q = c.at(0.25f);
  // On the chord y - x is 0, so a straight-line path fails here even though it passes through the
  // waypoint.
  EXPECT_GT(q.y - q.x, 1.f);
}

// Straight pieces between points on a bend cut its corners, so a coarse measure comes out short.
// Ten subdivisions must already be within 1% of two hundred.
TEST(PathCurve, MoreSubdivisionsMeasureTheCurveMoreClosely) {
  const Vec3 points[] = {{50, 80, 0}, {120, -20, 0}, {200, 60, 0}};
  PathCurve coarse, fine, finest;
  coarse.build({0, 0, 0}, points, PathType::CatmullRom, 1);
  fine.build({0, 0, 0}, points, PathType::CatmullRom, 10);
  finest.build({0, 0, 0}, points, PathType::CatmullRom, 200);
  EXPECT_LT(coarse.length(), fine.length());
  EXPECT_NEAR(fine.length(), finest.length(), finest.length() * 0.01f);
}

// Both paths have zero length, so progress can't be scaled by distance. A NaN from dividing by
// that length would fail these checks, because NaN equals nothing.
TEST(PathCurve, RepeatedPointsAndAnEmptyPathStayPut) {
  PathCurve none;
  none.build({5, 5, 0}, {}, PathType::Linear);
  EXPECT_EQ(none.at(0.5f), (Vec3{5, 5, 0}));
  const Vec3 same[] = {{5, 5, 0}, {5, 5, 0}};
  PathCurve still;
  still.build({5, 5, 0}, same, PathType::CatmullRom);
  EXPECT_EQ(still.at(0.5f), (Vec3{5, 5, 0}));
}

struct Counter {
  int calls = 0;
  float next() {
    // A fixed, uneven walk through [0, 1).
    calls++;
    // The count goes up before it is used, so the walk begins 0.37, 0.74, 0.11, and never depends
    // on a seed.
    return std::fmod(0.37f * static_cast<float>(calls), 1.f);
  }
};

TEST(Shake, OffsetsStayWithinStrengthFadeAndEndAtZero) {
  std::vector<Vec3> offsets;
  Counter rng;
  engine::tween::ShakeShape shape{{10, 10, 0}, 10, 90, true};
  engine::tween::buildShakeOffsets(offsets, 2.f, shape, [&] { return rng.next(); });
  ASSERT_EQ(offsets.size(), 20u);  // ten steps a second
  EXPECT_EQ(offsets.back(), (Vec3{0, 0, 0}));
  // Starts far above any offset so that the first step passes the shrinking check.
  float previous = 1e9f;
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    float r = std::hypot(offsets[i].x, offsets[i].y);
    EXPECT_LE(r, 10.0001f);
    EXPECT_LT(r, previous) << "fading step " << i;
    EXPECT_EQ(offsets[i].z, 0.f) << "no depth strength, no depth";
    previous = r;
  }
  // Fading has not yet reduced the first step, which has the full strength of 10.
  EXPECT_NEAR(std::hypot(offsets[0].x, offsets[0].y), 10.f, 1e-4f);
}

TEST(Shake, WithoutRandomnessEachStepJumpsToTheOppositeSide) {
  std::vector<Vec3> offsets;
  Counter rng;
  engine::tween::ShakeShape shape{{4, 4, 0}, 10, 0, false};
  engine::tween::buildShakeOffsets(offsets, 1.f, shape, [&] { return rng.next(); });
  // The last offset is left out, as a shake ends at zero and that has no opposite side.
  for (size_t i = 1; i + 1 < offsets.size(); ++i) {
    EXPECT_NEAR(offsets[i].x, -offsets[i - 1].x, 1e-3f);
    EXPECT_NEAR(offsets[i].y, -offsets[i - 1].y, 1e-3f);
  }
}

// Four steps take a quarter of the progress each, and the list leaves out the zero it starts from.
// At 0.125 the offset is half way from 0 to 4, which is 2; at 0.375 it is half way from 4 to -2,
// which is 1.
TEST(Shake, OffsetAtProgressRunsFromZeroThroughTheSteps) {
  const Vec3 steps[] = {{4, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(engine::tween::shakeOffsetAt(steps, 0.f), (Vec3{0, 0, 0}));
  EXPECT_NEAR(engine::tween::shakeOffsetAt(steps, 0.125f).x, 2.f, 1e-5f);
  EXPECT_NEAR(engine::tween::shakeOffsetAt(steps, 0.25f).x, 4.f, 1e-5f);
  EXPECT_NEAR(engine::tween::shakeOffsetAt(steps, 0.375f).x, 1.f, 1e-5f);
  EXPECT_EQ(engine::tween::shakeOffsetAt(steps, 1.f), (Vec3{0, 0, 0}));
}

}  // namespace
