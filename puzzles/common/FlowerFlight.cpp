/*
 * Sets up the opening moves of a butterfly's flight on a sequence the caller owns and continues.
 */
#include "puzzles/common/FlowerFlight.h"

#include <cmath>

#include "engine/core/object.h"

float FacingScaleX(float scaleX, float localX, float toX) {
  return toX < localX ? std::fabs(scaleX) : -std::fabs(scaleX);
}

void BeginFlowerFlight(engine::tween::Sequence& flight, engine::GameObject& butterfly, engine::GameObject& root,
                       engine::GameObject* left, int target) {
  using namespace engine::tween;
  // at() throws for a target outside 1 to 7, before the butterfly is touched.
  const FlowerLanding& landing = kFlowerLandings.at(static_cast<size_t>(target - 1));
  butterfly.setParent(&root, true);
  engine::Transform& t = butterfly.transform();
  // Needs the new parent: only under root is localPosition comparable with the landing point.
  t.localScale.x = FacingScaleX(t.localScale.x, t.localPosition.x, landing.point.x);
  // Keeps the x scale from crossing zero in the tween: from x 113 to flower 4 it ends at -0.8.
  const float sign = t.localScale.x < 0 ? -1.0f : 1.0f;
  flight.insert(0, localMove(&butterfly, {landing.point.x, landing.point.y, 0}, kFlowerFlightTime))
      .insert(0, scaleX(&butterfly, landing.scale * sign, kFlowerFlightTime))
      .insert(0, scaleY(&butterfly, landing.scale, kFlowerFlightTime));
  if (left) {
    flight.insert(0, localRotate(left, {0, 0, 0}, kFlowerSettleTime)).insert(0, scale(left, {1, 1, 1}, kFlowerSettleTime));
  }
}
