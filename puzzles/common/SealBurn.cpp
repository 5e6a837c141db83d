/*
 * Steps a burn by frame time, clearing isBurn once burnValue reaches 1, and writes the dissolve
 * value.
 */
#include "puzzles/common/SealBurn.h"

#include "engine/ui/graphic.h"

bool SealBurn::Advance(float dt) {
  if (!isBurn) return false;
  time += dt;
  burnValue += dt * rate;
  if (burnValue < 1) return false;
  isBurn = false;
  return true;
}

void SetDissolve(engine::Graphic* seal, float value) {
  if (seal) seal->materialForWriting().setFloat(SealBurn::kDissolve, value);
}
