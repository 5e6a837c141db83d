/*
 * Ticks the world until its clock reaches a target computed at the start.
 */
#include "support/common/run_world.h"

namespace test {

void runFor(engine::World& world, double seconds) {
  // The small allowance keeps rounding in summed frame times from costing an extra frame.
  const double end = world.time().time() + seconds - 1e-6;
  do {
    world.tick();
  } while (world.time().time() < end);
}

bool runUntil(engine::World& world, const std::function<bool()>& done, double limitSeconds) {
  const double end = world.time().time() + limitSeconds;
  while (!done()) {
    if (world.time().time() >= end) return false;
    world.tick();
  }
  return true;
}

}  // namespace test
