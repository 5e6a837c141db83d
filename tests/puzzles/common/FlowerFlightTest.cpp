// The butterfly puzzles' flight: which way the butterfly faces, and the flight's first part on a
// small tree (the move, the scale, the flower left behind turned upright).
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "puzzles/common/FlowerFlight.h"
#include "support/common/run_world.h"

namespace {

// The result keeps the size of scaleX and takes its sign from the direction: positive when toX is
// smaller than localX, otherwise negative. Equal positions count as rightward, so 0.8 from 5 to 5
// gives -0.8.
TEST(FlowerFlight, TheButterflyFacesTheWayItFlies) {
  struct Case {
    float scaleX, localX, toX, facing;
  };
  const Case cases[] = {{1, 0, -10, 1}, {-1, 0, -10, 1}, {1, 0, 10, -1}, {-0.6f, 0, 10, -0.6f}, {0.8f, 5, 5, -0.8f}};
  for (const Case& c : cases) EXPECT_EQ(FacingScaleX(c.scaleX, c.localX, c.toX), c.facing) << c.localX << " to " << c.toX;
}

TEST(FlowerFlight, AFlightMovesAndScalesTheButterflyToItsLandingAndStandsTheLeftFlowerUp) {
  engine::World world;
  engine::GameObject* root = world.createObject("root");
  engine::GameObject* left = root->createChild("flower7");
  left->transform().localPosition = {-250, 180, 0};
  // The tilt of -2 and the 0.97 squash give the flight something to undo; an already upright
  // flower would pass the last two checks untouched.
  left->transform().localRotation = engine::Quat::fromEulerZ(-2);
  left->transform().localScale = {1, 0.97f, 1};
  engine::GameObject* butterfly = left->createChild("butterfly");
  butterfly->setWorldPosition({-250, 226, 0});

  engine::tween::Sequence flight = engine::tween::sequence();
  // The flower number counts from 1, so flower 5 lands at kFlowerLandings[4].
  BeginFlowerFlight(flight, *butterfly, *root, left, 5);
  // The new parent is set at once, before any time runs, so the local position read later is
  // relative to root.
  EXPECT_EQ(butterfly->parent(), root);
  EXPECT_LT(butterfly->transform().localScale.x, 0) << "flower 5 lies to the right: it faces right";
  // The extra 0.1 s carries the run past the last frame of the flight.
  test::runFor(world, kFlowerFlightTime + 0.1);
  const engine::Vec3 at = butterfly->transform().localPosition;
  EXPECT_NEAR(at.x, kFlowerLandings[4].point.x, 1e-3);
  EXPECT_NEAR(at.y, kFlowerLandings[4].point.y, 1e-3);
  EXPECT_NEAR(butterfly->transform().localScale.x, -0.6f, 1e-4);
  EXPECT_NEAR(butterfly->transform().localScale.y, 0.6f, 1e-4);
  EXPECT_NEAR(left->transform().localRotation.eulerZ(), 0, 1e-3);
  EXPECT_NEAR(left->transform().localScale.y, 1, 1e-4);
}

}  // namespace
