#pragma once
// 2D colliders: circle, box and polygon outlines on an object, in the object's local units
// (canvas units for UI objects). The outline follows the object's world placement: position,
// rotation and scale, including those of its parents.
//
// Each object with colliders forms one physics body: the Rigidbody2D on the same object decides how
// it moves; without one the object's colliders are moved by its transform only (code, tweens,
// parents) and never by the solver. A Rigidbody2D on a parent does not carry a child's colliders.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/polygon.h"

class b2Fixture;

namespace engine {

class Physics2D;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // A trigger reports trigger enter/stay/exit and is passed through; a solid collider collides.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger) {
    isTrigger_ = trigger;
    changed();
  }
  // Centre of the outline in the object's local units.
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 offset) {
    offset_ = offset;
    changed();
  }
  // Material: density in kg per square metre (mass of dynamic bodies), friction (0..), bounciness (0..1).
  float density() const { return density_; }
  void setDensity(float d) {
    density_ = d;
    changed();
  }
  float friction() const { return friction_; }
  void setFriction(float f) {
    friction_ = f;
    changed();
  }
  float bounciness() const { return bounciness_; }
  void setBounciness(float b) {
    bounciness_ = b;
    changed();
  }

  Rigidbody2D* attachedRigidbody() const;

  // Whether the world point lies inside the outline where the object is now (no step needed).
  // False while the collider is not active and enabled.
  bool overlapPoint(Vec2 worldPoint) const;
  // Whether the two were touching after the last physics step.
  bool isTouching(const Collider2D& other) const;
  // World-space box around the outline where the object is now, in units.
  Rect bounds() const;

  template <class R>
  void reflect(R& r) {
    r.field("isTrigger", isTrigger_);
    r.field("offset", offset_);
    r.field("density", density_);
    r.field("friction", friction_);
    r.field("bounciness", bounciness_);
  }

  // Outline pieces in the object's local space, offset applied: circles and convex polygons.
  struct LocalCircle {
    Vec2 centre;
    float radius;
  };
  struct LocalShapes {
    std::vector<LocalCircle> circles;
    std::vector<std::vector<Vec2>> polygons;  // convex, at most 8 corners each
  };
  // Empty when the outline cannot be used (see PolygonCollider2D); `error` then says why.
  virtual void localShapes(LocalShapes& out, std::string& error) const = 0;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  // The numbers the outline is built from; the physics rebuilds the shapes when they change
  // (at once through the setters, at the next step when a field was written directly).
  virtual void geometryKey(std::vector<float>& out) const = 0;
  void changed();

 private:
  friend class Physics2D;
  bool isTrigger_ = false;
  Vec2 offset_;
  float density_ = 1.0f;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

  // Owned by the physics system while the collider is enabled.
  Physics2D* physics_ = nullptr;
  uint64_t id_ = 0;
  std::vector<b2Fixture*> fixtures_;
  std::vector<float> builtKey_;
  float builtMap_[4] = {0, 0, 0, 0};
  bool builtTrigger_ = false;
  float builtMaterial_[3] = {0, 0, 0};
  std::string refusedFor_;  // last refusal logged, so it is logged once
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    changed();
  }
  std::string typeName() const override { return "CircleCollider2D"; }
  template <class R>
  void reflect(R& r) {
    Collider2D::reflect(r);
    r.field("radius", radius_);
  }
  void localShapes(LocalShapes& out, std::string& error) const override;

 protected:
  void geometryKey(std::vector<float>& out) const override;

 private:
  float radius_ = 50;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) {
    size_ = s;
    changed();
  }
  std::string typeName() const override { return "BoxCollider2D"; }
  template <class R>
  void reflect(R& r) {
    Collider2D::reflect(r);
    r.field("size", size_);
  }
  void localShapes(LocalShapes& out, std::string& error) const override;

 protected:
  void geometryKey(std::vector<float>& out) const override;

 private:
  Vec2 size_{100, 100};
};

// Any simple outline (either winding, concave allowed): concave or many-cornered outlines are split
// into convex pieces. Crossing edges, fewer than three corners or no area are refused: setPoints
// throws PolygonError; points set through a template are logged as an error and give no shape.
class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> points);
  std::string typeName() const override { return "PolygonCollider2D"; }
  template <class R>
  void reflect(R& r) {
    Collider2D::reflect(r);
    r.field("points", points_);
  }
  void localShapes(LocalShapes& out, std::string& error) const override;

 protected:
  void geometryKey(std::vector<float>& out) const override;

 private:
  void refreshPieces() const;
  std::vector<Vec2> points_{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
  mutable std::vector<Vec2> piecesFor_;
  mutable std::vector<std::vector<Vec2>> pieces_;
  mutable std::string piecesError_;
  mutable bool piecesValid_ = false;
};

}  // namespace engine
