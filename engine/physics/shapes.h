#pragma once
// Internal: turning collider outlines into Box2D shapes, and placements into Box2D terms.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"

namespace engine::physics_detail {

constexpr float kToMetres = 1.0f / 100.0f;
constexpr float kToUnits = 100.0f;
constexpr float kDegPerRad = 57.29577951308232f;

inline b2Vec2 toB2(Vec2 v) { return {v.x * kToMetres, v.y * kToMetres}; }
inline Vec2 toUnits(b2Vec2 v) { return {v.x * kToUnits, v.y * kToUnits}; }

// Where an object is: its world origin and its local x and y axes in world units (scale and
// mirroring included), and its turn about z in radians (rotation only).
struct Placement {
  Vec2 origin;
  Vec2 ex, ey;
  float angle = 0;
};
Placement placementOf(const GameObject& object);
// Origin and turn only (cheaper).
void poseOf(const GameObject& object, Vec2& origin, float& angle);

// A linear map from the object's local units to target-frame units, plus a translation.
struct LocalMap {
  float m[4] = {1, 0, 0, 1};  // column-major: x' = m0*x + m2*y, y' = m1*x + m3*y
  Vec2 t;
  Vec2 apply(Vec2 p) const { return {m[0] * p.x + m[2] * p.y + t.x, m[1] * p.x + m[3] * p.y + t.y}; }
};
// Local units -> body frame (the body sits at the object's origin turned by its angle).
LocalMap bodyMap(const Placement& p);
// Local units -> world units.
LocalMap worldMap(const Placement& p);

// The outline as Box2D shapes in metres in the map's frame. Degenerate pieces (zero scale,
// slivers thinner than Box2D accepts) are left out. `error` is set when the outline itself is refused.
struct ShapeSet {
  std::vector<b2CircleShape> circles;
  std::vector<b2PolygonShape> polygons;
  bool empty() const { return circles.empty() && polygons.empty(); }
};
void buildShapes(const Collider2D& collider, const LocalMap& map, ShapeSet& out, std::string& error);

// A convex polygon shape from points in metres; false when Box2D would not take it.
bool makePolygon(const std::vector<b2Vec2>& points, b2PolygonShape& out);

}  // namespace engine::physics_detail
