/*
 * Passes a rigid body component's settings and motion to the physics system and its Box2D body,
 * converting units on the way. Enabling attaches it to Physics2D, and while physics_ is set, later
 * changes, disabling and destruction are reported there. Velocities are also stored here, and the
 * stored values answer whenever there is no enabled dynamic body.
 */
#include "engine/physics/rigidbody2d.h"

#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/shapes.h"

namespace engine {

using namespace physics_detail;

Rigidbody2D::~Rigidbody2D() {
  if (physics_) physics_->forget(*this);
}

void Rigidbody2D::onEnable() { world().system<Physics2D>().attach(*this); }

void Rigidbody2D::onDisable() {
  if (physics_) physics_->rigidbodyDisabled(*this);
}

void Rigidbody2D::onDestroy() {
  if (physics_) physics_->forget(*this);
}

void Rigidbody2D::changed() {
  if (physics_) physics_->rigidbodyChanged(*this);
}

// The body's own numbers count while it simulates as a dynamic body; otherwise the stored ones.
static bool liveDynamic(const b2Body* body) { return body && body->IsEnabled() && body->GetType() == b2_dynamicBody; }

Vec2 Rigidbody2D::velocity() const { return liveDynamic(body_) ? toUnits(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::setVelocity(Vec2 v) {
  velocity_ = v;
  if (liveDynamic(body_)) body_->SetLinearVelocity(toB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return liveDynamic(body_) ? body_->GetAngularVelocity() * kDegPerRad : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (liveDynamic(body_)) body_->SetAngularVelocity(degreesPerSecond / kDegPerRad);
}

float Rigidbody2D::mass() const { return liveDynamic(body_) ? body_->GetMass() : 0.0f; }

void Rigidbody2D::addForce(Vec2 force) {
  // Without a live dynamic body the force is dropped, not stored for later. The true argument
  // wakes a sleeping body, which would otherwise ignore it.
  if (liveDynamic(body_)) body_->ApplyForceToCenter(toB2(force), true);
}

void Rigidbody2D::addImpulse(Vec2 impulse) {
  if (!liveDynamic(body_)) return;
  body_->ApplyLinearImpulseToCenter(toB2(impulse), true);
  // Box2D applies an impulse at once, so the stored copy is read back. An impulse of 500 on a 2 kg
  // body adds 250 units/s.
  velocity_ = toUnits(body_->GetLinearVelocity());
}

void Rigidbody2D::teleport(Vec2 worldPosition) {
  GameObject& o = *gameObject();
  o.setWorldPosition({worldPosition.x, worldPosition.y, o.worldPosition().z});
  // Comes after the move, because the request takes the object's present placement as the target.
  if (physics_) physics_->requestTeleport(o);
}

void Rigidbody2D::teleport(Vec2 worldPosition, float angleDegrees) {
  GameObject& o = *gameObject();
  // Only the difference about z is applied: from 30 to 90 degrees it turns by 60.
  Quat turn = Quat::fromEulerZ(angleDegrees - o.worldRotation().eulerZ());
  Quat world = turn * o.worldRotation();
  if (GameObject* p = o.parent()) {
    Quat pr = p->worldRotation();
    // The conjugate of a unit quaternion is its inverse, so this removes the parent's rotation
    // from the world rotation.
    o.transform().localRotation = Quat{-pr.x, -pr.y, -pr.z, pr.w} * world;
  } else {
    o.transform().localRotation = world;
  }
  teleport(worldPosition);
}

Vec2 Rigidbody2D::position() const {
  if (body_ && body_->IsEnabled()) return toUnits(body_->GetPosition());
  Vec3 p = gameObject()->worldPosition();
  return {p.x, p.y};
}

}  // namespace engine
