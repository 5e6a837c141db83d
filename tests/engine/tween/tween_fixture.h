#pragma once
// A fresh World at 60 frames a second; tweens made before a tick have their first tick (progress
// 0) in it, so after `seconds(s)` a tween made just before is s seconds in.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace tweentest {

class TweenTest : public testing::Test {
 protected:
  // The first tick starts what was made before it; `seconds` frames follow.
  void start() { world.tick(); }
  void frames(int n) { world.runFrames(n); }
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }

  engine::World world;
  engine::GameObject* obj = world.createObject("obj");
};

// A component to link tweens and sequences to.
class Owner : public engine::Component {};

inline void expectNear(engine::Vec3 a, engine::Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace tweentest
