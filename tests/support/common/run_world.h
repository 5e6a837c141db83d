#pragma once
// Moves a world on by its own clock, frame by frame, for tests that wait on game time.
//
//   test::runFor(world, 0.5);                                   // half a second of frames
//   ASSERT_TRUE(test::runUntil(world, [&] { return done; }));   // or until a condition, 30 s at most
#include <functional>

#include "engine/core/world.h"

namespace test {

// At least one frame, and frames until `seconds` of game time have passed.
void runFor(engine::World& world, double seconds);
// Frames until `done` holds (true) or `limitSeconds` of game time have passed without it (false).
bool runUntil(engine::World& world, const std::function<bool()>& done, double limitSeconds = 30);

}  // namespace test
