#pragma once
// Rigid body of the object's colliders. Units are scene units (canvas units for UI objects):
// positions in units, velocities in units per second, angles in degrees, counter-clockwise.
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class Physics2D;

enum class BodyType {
  Static = 0,     // never moves by itself; moving its transform teleports it
  Kinematic = 1,  // moves by its velocity or by its transform; the solver never pushes it
  Dynamic = 2,    // moved by gravity, velocity and collisions; its object follows the body
};

// Value names for templates ("bodyType": "Kinematic"); the primary template is the field codecs'.
template <class E>
struct EnumNames;
template <>
struct EnumNames<BodyType> {
  static constexpr std::pair<BodyType, std::string_view> values[] = {
      {BodyType::Static, "Static"}, {BodyType::Kinematic, "Kinematic"}, {BodyType::Dynamic, "Dynamic"}};
};

class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;

  BodyType bodyType() const { return bodyType_; }
  void setBodyType(BodyType type) {
    bodyType_ = type;
    changed();
  }
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s) {
    gravityScale_ = s;
    changed();
  }
  bool fixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    changed();
  }
  float linearDamping() const { return linearDamping_; }
  void setLinearDamping(float d) {
    linearDamping_ = d;
    changed();
  }
  float angularDamping() const { return angularDamping_; }
  void setAngularDamping(float d) {
    angularDamping_ = d;
    changed();
  }
  // Swept collision against other bodies for fast dynamic bodies.
  bool continuous() const { return continuous_; }
  void setContinuous(bool c) {
    continuous_ = c;
    changed();
  }

  Vec2 velocity() const;
  void setVelocity(Vec2 unitsPerSecond);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degreesPerSecond);
  // Mass in kg from the colliders' density (dynamic bodies only, else 0).
  float mass() const;
  // Force in kg·units/s², applied during the next step; an impulse in kg·units/s changes the
  // velocity at once.
  void addForce(Vec2 force);
  void addImpulse(Vec2 impulse);

  // Places the body and its object at once; the move is a jump, never swept (a code-moved body
  // that moves by its transform otherwise pushes what it meets on the way).
  void teleport(Vec2 worldPosition);
  void teleport(Vec2 worldPosition, float angleDegrees);
  // Where the body is, in world units (the object's world position between steps).
  Vec2 position() const;

  std::string typeName() const override { return "Rigidbody2D"; }
  template <class R>
  void reflect(R& r) {
    r.field("bodyType", bodyType_);
    r.field("gravityScale", gravityScale_);
    r.field("fixedRotation", fixedRotation_);
    r.field("linearDamping", linearDamping_);
    r.field("angularDamping", angularDamping_);
    r.field("continuous", continuous_);
    r.field("velocity", velocity_);
    r.field("angularVelocity", angularVelocity_);
  }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class Physics2D;
  void changed();  // applies the settings at once when the body exists
  BodyType bodyType_ = BodyType::Dynamic;
  float gravityScale_ = 1;
  bool fixedRotation_ = false;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  bool continuous_ = false;
  Vec2 velocity_;              // the body's velocity (dynamic: as of the last step or set)
  float angularVelocity_ = 0;  // degrees per second

  Physics2D* physics_ = nullptr;  // set while registered with the physics system
  b2Body* body_ = nullptr;
};

}  // namespace engine
