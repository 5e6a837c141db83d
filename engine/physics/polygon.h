#pragma once
// Plane polygon geometry shared by the physics colliders and by hit tests on irregular images.
// Pure functions on points in any one unit; no physics world is needed.
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A polygon that cannot be used as a collider outline: fewer than three distinct corners, no area,
// or edges that cross each other. The message says which.
class PolygonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace polygon {

// Twice the enclosed area, positive when the corners run counter-clockwise (y up).
float signedArea2(std::span<const Vec2> points);
inline float area(std::span<const Vec2> points) {
  float a = signedArea2(points) * 0.5f;
  return a < 0 ? -a : a;
}

// Even-odd test, so it holds for concave outlines too. A point on an edge counts as inside,
// so neighbouring pieces that share an edge leave no gap between them.
bool contains(std::span<const Vec2> points, Vec2 p);

// True when every corner turns the same way (collinear corners allowed).
bool isConvex(std::span<const Vec2> points);

// True when no two edges meet except neighbours at their shared corner.
bool isSimple(std::span<const Vec2> points);

// Drops repeated corners (closer than `weld`) and corners lying on the line of their neighbours.
std::vector<Vec2> clean(std::span<const Vec2> points, float weld = 1e-4f);

// Splits a simple polygon (either winding) into convex pieces of at most `maxCorners` corners each,
// counter-clockwise, covering exactly the same area. Throws PolygonError for an outline that
// cannot be used (see above).
std::vector<std::vector<Vec2>> decomposeConvex(std::span<const Vec2> points, size_t maxCorners = 8);

}  // namespace polygon
}  // namespace engine
