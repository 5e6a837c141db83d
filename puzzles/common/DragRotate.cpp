/*
 * Turns pointer movement around a pivot into signed degrees: Step remembers the last point,
 * DragAngle gives the size and DragSign the direction, and the caller passes the result to
 * AddLocalZ. Pointer and pivot must be in the same world space.
 */
#include "puzzles/common/DragRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/camera.h"

engine::Vec3 PointerWorldPoint(const engine::GameObject& object, engine::Vec2 screen) {
  const float depth = engine::worldToScreenPoint(object.worldPosition()).z;
  return engine::screenToWorldPoint({screen.x, screen.y, depth});
}

float DragAngle(engine::Vec2 a, engine::Vec2 b) {
  const float d = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
  if (d < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  const double cosine = std::clamp(static_cast<double>(a.x * b.x + a.y * b.y) / d, -1.0, 1.0);
  return static_cast<float>(std::acos(cosine)) * 57.29578f;
}

float DragSign(engine::Vec2 a, engine::Vec2 b) { return a.x * b.y - a.y * b.x > 0 ? 1.0f : -1.0f; }

float DragRotate::Step(bool wentDown, bool held, bool selected, engine::Vec2 pointer) {
  if (wentDown) previous = current = pointer;
  if (!held || !selected) return 0;
  current = pointer;
  const engine::Vec2 a = previous - pivot, b = current - pivot;
  RotateAngle = DragAngle(a, b);
  // The next frame measures from here, so each turn is counted once: (1, 0) to (0, 1) about the
  // origin gives +90.
  previous = current;
  return RotateAngle == 0 ? 0 : DragSign(a, b) * RotateAngle;
}

void AddLocalZ(engine::GameObject& object, float degrees) {
  engine::Transform& t = object.transform();
  const engine::Vec3 e = t.localRotation.euler();
  t.localRotation = engine::Quat::fromEuler({e.x, e.y, e.z + degrees});
}
