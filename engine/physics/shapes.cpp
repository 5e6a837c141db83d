/*
 * Converts an object's placement and its collider's outline into Box2D shapes. A Placement is
 * turned into a LocalMap by bodyMap, which leaves out origin and turn because the body carries
 * them, or by worldMap, which keeps both. buildShapes then sends each circle and polygon through
 * the map, converts to metres and drops the pieces Box2D could not use.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

void poseOf(const GameObject& object, Vec2& origin, float& angle) {
  Vec3 p = object.worldPosition();
  Vec3 r = object.worldRotation().rotate({1, 0, 0});
  origin = {p.x, p.y};
  angle = std::atan2(r.y, r.x);
}

Placement placementOf(const GameObject& object) {
  Placement pl;
  poseOf(object, pl.origin, pl.angle);
  // Subtracting the mapped origin cancels the translation, leaving what the whole transform does
  // to each axis.
  Vec3 o = object.localToWorld({0, 0, 0});
  Vec3 x = object.localToWorld({1, 0, 0}) - o;
  Vec3 y = object.localToWorld({0, 1, 0}) - o;
  pl.ex = {x.x, x.y};
  pl.ey = {y.x, y.y};
  return pl;
}

LocalMap bodyMap(const Placement& p) {
  float c = std::cos(p.angle), s = std::sin(p.angle);
  // R(-angle) * [ex ey]
  LocalMap m;
  // An object scaled by 2 and turned 90 degrees has ex = (0, 2), c = 0 and s = 1, so m0 = 2 and m1
  // = 0: the turn is gone and the scale remains.
  m.m[0] = c * p.ex.x + s * p.ex.y;
  m.m[1] = -s * p.ex.x + c * p.ex.y;
  m.m[2] = c * p.ey.x + s * p.ey.y;
  m.m[3] = -s * p.ey.x + c * p.ey.y;
  return m;
}

LocalMap worldMap(const Placement& p) {
  LocalMap m;
  m.m[0] = p.ex.x;
  m.m[1] = p.ex.y;
  m.m[2] = p.ey.x;
  m.m[3] = p.ey.y;
  m.t = p.origin;
  return m;
}

bool makePolygon(const std::vector<b2Vec2>& input, b2PolygonShape& out) {
  // Weld points closer than Box2D's own tolerance (with margin), so its hull keeps every corner.
  const float weld = b2_linearSlop;
  std::vector<b2Vec2> pts;
  for (const b2Vec2& v : input) {
    // NaN would also break the ordering that the sort below relies on.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    bool close = false;
    for (const b2Vec2& k : pts) close = close || b2DistanceSquared(k, v) < weld * weld;
    if (!close) pts.push_back(v);
  }
  if (pts.size() < 3) return false;
  // Convex hull without collinear corners (monotone chain).
  std::sort(pts.begin(), pts.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<b2Vec2> hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The second pass runs right to left for the upper chain. The bound `lower` stops it from
  // removing points of the finished lower chain.
  for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The upper chain ends on the starting point again, so the last entry is dropped.
  hull.resize(k > 0 ? k - 1 : 0);
  if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices) return false;
  float area2 = 0;
  for (size_t i = 0; i < hull.size(); ++i) area2 += b2Cross(hull[i], hull[(i + 1) % hull.size()]);
  // Box2D needs a clear positive area; also refuse slivers thinner than its contact tolerance.
  if (area2 * 0.5f < 1e-5f) return false;
  for (size_t i = 0; i < hull.size(); ++i) {
    b2Vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
    b2Vec2 e = b - a;
    float len = e.Length();
    float maxDist = 0;
    // Cross product over length is the distance from the edge's line, so maxDist is the thickness
    // seen from this edge. A triangle 1 m long and 0.004 m high passes the area test but is
    // refused here, as b2_linearSlop is 0.005 m by default.
    for (const b2Vec2& p : hull) maxDist = std::max(maxDist, std::fabs(b2Cross(e, p - a)) / len);
    if (maxDist < b2_linearSlop) return false;
  }
  out.Set(hull.data(), static_cast<int32>(hull.size()));
  return true;
}

void buildShapes(const Collider2D& collider, const LocalMap& map, ShapeSet& out, std::string& error) {
  out.circles.clear();
  out.polygons.clear();
  error.clear();
  Collider2D::LocalShapes local;
  collider.localShapes(local, error);
  if (!error.empty()) return;
  float sx = std::hypot(map.m[0], map.m[1]), sy = std::hypot(map.m[2], map.m[3]);
  // A Box2D circle cannot become an ellipse, so the larger axis scale wins: radius 10 under scales
  // 2 and 3 becomes 30 units, or 0.3 m.
  float scale = std::max(sx, sy);
  for (const auto& c : local.circles) {
    float r = c.radius * scale * kToMetres;
    // Written as a negation so that a NaN radius is skipped too.
    if (!(r > 1e-4f) || !std::isfinite(r)) continue;
    b2CircleShape s;
    s.m_p = toB2(map.apply(c.centre));
    s.m_radius = r;
    if (!std::isfinite(s.m_p.x) || !std::isfinite(s.m_p.y)) continue;
    out.circles.push_back(s);
  }
  std::vector<b2Vec2> pts;
  for (const auto& poly : local.polygons) {
    pts.clear();
    for (Vec2 v : poly) pts.push_back(toB2(map.apply(v)));
    b2PolygonShape s;
    // A refused piece is left out without setting `error`, and the others are kept.
    if (makePolygon(pts, s)) out.polygons.push_back(s);
  }
}

}  // namespace engine::physics_detail
