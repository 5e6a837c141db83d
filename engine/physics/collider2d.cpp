/*
 * Turns collider fields into outline pieces and answers queries about them. Each concrete class
 * supplies its pieces through localShapes() and the numbers behind them through geometryKey().
 * overlapPoint() and bounds() build fresh shapes from the object's current placement, whereas
 * isTouching() asks Physics2D about its contacts. Setters end in changed(), which passes the news
 * to Physics2D only while physics_ is set.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/shapes.h"

namespace engine {

using namespace physics_detail;

Collider2D::~Collider2D() {
  if (physics_) physics_->detach(*this);
}

void Collider2D::onEnable() { world().system<Physics2D>().attach(*this); }

void Collider2D::onDisable() {
  if (physics_) physics_->detach(*this);
}

void Collider2D::onDestroy() {
  if (physics_) physics_->detach(*this);
}

void Collider2D::changed() {
  if (physics_) physics_->colliderChanged(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject()->getComponent<Rigidbody2D>(); }

bool Collider2D::overlapPoint(Vec2 worldPoint) const {
  if (!isActiveAndEnabled()) return false;
  ShapeSet shapes;
  std::string error;
  buildShapes(*this, worldMap(placementOf(*gameObject())), shapes, error);
  // The shapes are already built in world coordinates, so no further transform applies.
  b2Transform identity;
  identity.SetIdentity();
  b2Vec2 p = toB2(worldPoint);
  for (const auto& s : shapes.circles)
    if (s.TestPoint(identity, p)) return true;
  for (const auto& s : shapes.polygons)
    if (s.TestPoint(identity, p)) return true;
  return false;
}

bool Collider2D::isTouching(const Collider2D& other) const {
  if (!physics_ || other.physics_ != physics_ || &other == this) return false;
  // The smaller id goes first, so both directions ask about the same pair: ids 7 and 3 become (3,
  // 7).
  return physics_->isPairTouching(std::min(id_, other.id_), std::max(id_, other.id_));
}

Rect Collider2D::bounds() const {
  ShapeSet shapes;
  std::string error;
  buildShapes(*this, worldMap(placementOf(*gameObject())), shapes, error);
  float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
  auto grow = [&](b2Vec2 lo, b2Vec2 hi) {
    lx = std::min(lx, lo.x), ly = std::min(ly, lo.y), hx = std::max(hx, hi.x), hy = std::max(hy, hi.y);
  };
  for (const auto& s : shapes.circles) grow(s.m_p - b2Vec2(s.m_radius, s.m_radius), s.m_p + b2Vec2(s.m_radius, s.m_radius));
  for (const auto& s : shapes.polygons)
    for (int i = 0; i < s.m_count; ++i) grow(s.m_vertices[i], s.m_vertices[i]);
  // Still inverted (infinity above minus infinity) when no piece was added; the answer is then an
  // empty box at the object's position.
  if (lx > hx) {
    Vec3 p = gameObject()->worldPosition();
    return {p.x, p.y, 0, 0};
  }
  return {lx * kToUnits, ly * kToUnits, (hx - lx) * kToUnits, (hy - ly) * kToUnits};
}

// ---- circle ----

void CircleCollider2D::localShapes(LocalShapes& out, std::string&) const {
  if (radius_ > 0) out.circles.push_back({offset(), radius_});
}

void CircleCollider2D::geometryKey(std::vector<float>& out) const {
  out.push_back(offset().x);
  out.push_back(offset().y);
  out.push_back(radius_);
}

// ---- box ----

void BoxCollider2D::localShapes(LocalShapes& out, std::string&) const {
  // Written as a negated test so that NaN is rejected along with zero and negative sizes; the box
  // then has no shape and reports no error.
  if (!(size_.x > 0 && size_.y > 0)) return;
  Vec2 o = offset();
  float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
  out.polygons.push_back({{o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}});
}

void BoxCollider2D::geometryKey(std::vector<float>& out) const {
  out.push_back(offset().x);
  out.push_back(offset().y);
  out.push_back(size_.x);
  out.push_back(size_.y);
}

// ---- polygon ----

void PolygonCollider2D::setPoints(std::vector<Vec2> points) {
  // Called only for its exception: it runs before points_ is assigned, so a refused outline leaves
  // the old one in place.
  polygon::decomposeConvex(points, b2_maxPolygonVertices);  // throws PolygonError when unusable
  points_ = std::move(points);
  changed();
}

void PolygonCollider2D::refreshPieces() const {
  // Comparing the points catches writes made through reflect(), which bypass setPoints(). The flag
  // is needed for the first call, when an empty points_ would equal the empty piecesFor_ and its
  // error would be missed.
  if (piecesValid_ && piecesFor_ == points_) return;
  piecesFor_ = points_;
  pieces_.clear();
  piecesError_.clear();
  try {
    pieces_ = polygon::decomposeConvex(points_, b2_maxPolygonVertices);
  } catch (const PolygonError& e) {
    // The failure is cached like a result, so a bad outline is not split again until its points
    // change.
    piecesError_ = e.what();
  }
  piecesValid_ = true;
}

void PolygonCollider2D::localShapes(LocalShapes& out, std::string& error) const {
  refreshPieces();
  if (!piecesError_.empty()) {
    error = piecesError_;
    return;
  }
  Vec2 o = offset();
  for (const auto& piece : pieces_) {
    std::vector<Vec2> moved;
    moved.reserve(piece.size());
    // The offset is added to copies, so moving the outline does not require a new split.
    for (Vec2 v : piece) moved.push_back(v + o);
    out.polygons.push_back(std::move(moved));
  }
}

void PolygonCollider2D::geometryKey(std::vector<float>& out) const {
  out.push_back(offset().x);
  out.push_back(offset().y);
  for (Vec2 v : points_) {
    out.push_back(v.x);
    out.push_back(v.y);
  }
}

}  // namespace engine
