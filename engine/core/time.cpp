#include "engine/core/time.h"

#include <cmath>

namespace engine {

int Time::advanceFrame() {
  ++frameCount_;
  realTime_ += frameDelta_;
  double scaled = static_cast<double>(frameDelta_) * timeScale_;
  scaledTime_ += scaled;
  if (fixedDelta_ <= 0) return 0;
  fixedAccumulator_ += scaled;
  // A margin keeps 0.02 s steps at 50 per second despite the rounding of the sums.
  int steps = static_cast<int>(std::floor(fixedAccumulator_ / fixedDelta_ + 1e-6));
  if (steps > 0) fixedAccumulator_ -= steps * static_cast<double>(fixedDelta_);
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  return steps;
}

}  // namespace engine
