#pragma once
// The 2D physics of a World, over Box2D. Obtain it with `world.system<Physics2D>()`; colliders and
// rigid bodies register themselves when enabled.
//
// Units: the scene works in its own units (canvas units for UI objects, y up, degrees);
// Box2D works in metres and radians. One fixed scale joins them: kPhysicsUnitsPerMetre units make
// one metre, so a 100-unit box is a 1 m box to the solver and the default gravity, 9.81 m/s², is
// 981 units/s² downwards.
//
// Each fixed step (after the components' fixedUpdate):
//   1. scene -> bodies: every enabled body takes its object's world placement when that changed
//      since the last step. Dynamic and static bodies jump there; kinematic bodies and colliders
//      without a rigid body are driven there over the step (so a tweened or rotating board pushes
//      what it meets), unless the move is a teleport or larger than 100 units or 30 degrees in
//      one step (a reset, not a motion).
//      Changed outlines (size, offset, points, object scale) are rebuilt.
//   2. the Box2D step.
//   3. bodies -> scene: dynamic bodies (and kinematic ones with a velocity of their own) write
//      their placement back to their objects.
//   4. contacts are collected, including those between two bodies that are not dynamic (which
//      Box2D itself never reports), compared with the last step's, and the enter/stay/exit
//      callbacks run (see contact.h).
// The result depends only on the inputs and the step length: two runs give bit-equal positions.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody2d.h"

class b2World;
class b2Body;
class b2Contact;

namespace engine {

inline constexpr float kPhysicsUnitsPerMetre = 100.0f;

class Physics2D : public WorldSystem {
 public:
  explicit Physics2D(World& world);
  ~Physics2D() override;
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // Units per second squared; default (0, -981).
  Vec2 gravity() const;
  void setGravity(Vec2 unitsPerSecondSquared);
  // Solver iterations per step (default 8 velocity, 3 position).
  void setIterations(int velocity, int position);
  // Sleeping is off by default, so that colliders moved by code always meet resting bodies.
  void setAllowSleeping(bool allow);

  // Takes the object's present placement as a jump: its bodies go there at once, without pushing
  // what lies on the way (for objects without a Rigidbody2D; Rigidbody2D::teleport does the same).
  void teleport(GameObject& object) { requestTeleport(object); }

  // Queries against the colliders where their objects are now (no step needed), in the order the
  // colliders were enabled. Triggers are included unless `includeTriggers` is false.
  Collider2D* overlapPoint(Vec2 worldPoint, bool includeTriggers = true) const;
  std::vector<Collider2D*> overlapPointAll(Vec2 worldPoint, bool includeTriggers = true) const;
  std::vector<Collider2D*> overlapCircle(Vec2 centre, float radius, bool includeTriggers = true) const;
  std::vector<Collider2D*> overlapBox(Vec2 centre, Vec2 size, float angleDegrees = 0,
                                      bool includeTriggers = true) const;

  // Pairs touching after the last step (each pair once).
  size_t touchingPairCount() const;
  size_t bodyCount() const { return bodies_.size(); }

  void fixedStep(float dt) override;
  void objectDestroyed(GameObject& object) override;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  struct Body;
  struct Pair;
  struct Event;
  class Recorder;

  // Registration, called by the components' hooks.
  void attach(Collider2D& c);
  void detach(Collider2D& c);
  void attach(Rigidbody2D& rb);
  void rigidbodyDisabled(Rigidbody2D& rb);
  void forget(Rigidbody2D& rb);
  void requestTeleport(GameObject& object);
  void colliderChanged(Collider2D& c);
  void rigidbodyChanged(Rigidbody2D& rb);

  Body& bodyFor(GameObject& object);
  Body* findBody(const GameObject* object) const;
  void refresh(Body& b);
  void releaseIfUnused(Body& b);
  void rebuildFixtures(Body& b, Collider2D& c);
  void destroyFixtures(Collider2D& c);
  void syncIn(Body& b, float dt);
  void syncOut(Body& b);
  bool pairFromContact(b2Contact* contact, Pair& out) const;
  void collectContacts();
  void dispatch(const Event& e);
  void dropPairsOf(uint64_t colliderId);
  bool isPairTouching(uint64_t a, uint64_t b) const;
  std::vector<Collider2D*> query(const void* probe, bool includeTriggers) const;

  Vec2 gravity_{0, -981};
  std::unique_ptr<b2World> b2_;
  std::unique_ptr<Recorder> recorder_;
  std::vector<std::unique_ptr<Body>> bodies_;  // in creation order
  std::unordered_map<const GameObject*, Body*> byObject_;
  uint64_t nextColliderId_ = 1;
  uint64_t nextBodySerial_ = 1;
  int velocityIterations_ = 8;
  int positionIterations_ = 3;
  bool stepping_ = false;
  std::vector<Pair> touching_;  // sorted by (a, b)
  std::vector<Pair> current_;
  std::vector<Pair> begun_;
  std::vector<Event> events_;
  std::vector<float> keyScratch_;
};

}  // namespace engine
