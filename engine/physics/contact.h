#pragma once
// Contact callbacks. A game component that wants them derives from ContactListener2D next to
// engine::Component:
//
//   class Goal : public engine::Component, public engine::ContactListener2D {
//     void onTriggerEnter2D(engine::Collider2D& other) override { ... }
//   };
//
// Contacts are found during the fixed physics step and queued; the callbacks run right after the
// step, when the physics world is free again, so a handler may move, disable or destroy bodies
// and colliders (the change takes effect at the next step). Both objects of a contact get their
// callbacks: first the one whose collider was enabled earlier, then the other. Every enabled
// component of the receiving object that derives from ContactListener2D is called, in component
// order; a callback that throws is logged with its object's path and the others still run.
//
// A contact is a trigger contact when either collider is a trigger, else a collision.
// enter: the first step the two touch; stay: every later step they still touch; exit: the first
// step they no longer touch. Disabling or destroying a collider, its rigid body's object or an
// ancestor ends its contacts without an exit; enabling it again where it overlaps gives a new enter.
// A receiver whose collider is no longer enabled when its callback would run gets nothing.
#include "engine/core/math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

// What one side of a collision sees. Valid only during the callback.
class Collision2D {
 public:
  Collider2D& collider() const { return *other_; }       // the other object's collider
  Collider2D& ownCollider() const { return *own_; }      // the receiver's collider
  GameObject& gameObject() const;                        // the other collider's object
  Rigidbody2D* rigidbody() const;                        // the other object's rigid body, if any
  Vec2 relativeVelocity() const { return relativeVelocity_; }  // other's velocity minus own, units/s
  // Contact points in world units (0 to 2; none on an exit) and the normal from the receiver
  // towards the other collider.
  int pointCount() const { return pointCount_; }
  Vec2 point(int i) const { return points_[i]; }
  Vec2 normal() const { return normal_; }

 private:
  friend class Physics2D;
  Collider2D* other_ = nullptr;
  Collider2D* own_ = nullptr;
  Vec2 relativeVelocity_;
  int pointCount_ = 0;
  Vec2 points_[2];
  Vec2 normal_;
};

class ContactListener2D {
 public:
  virtual ~ContactListener2D() = default;
  virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void onTriggerStay2D(Collider2D& /*other*/) {}
  virtual void onTriggerExit2D(Collider2D& /*other*/) {}
  virtual void onCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void onCollisionStay2D(const Collision2D& /*collision*/) {}
  virtual void onCollisionExit2D(const Collision2D& /*collision*/) {}
};

}  // namespace engine
