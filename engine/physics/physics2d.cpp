/*
 * Mirrors the game objects' colliders and rigid bodies into a Box2D world, steps that world and
 * turns what touches into contact callbacks. An object with a registered collider or rigid body
 * has one Body record, which pairs its transform with a b2Body. A fixed step first drops what is
 * being destroyed, then copies transforms in, runs Box2D, copies results out, collects contacts
 * and finally dispatches events; this order matters because each stage reads what the previous one
 * left. Contacts are found by comparing the sorted pair list of this step with that of the last
 * one. Overlap queries skip the Box2D world and build shapes from the current transforms.
 */
#include "engine/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/guard.h"
#include "engine/platform/log.h"
#include "engine/physics/shapes.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kPi = 3.14159265358979f;
// Moves of a transform-driven body larger than this in one step are jumps, not sweeps: a tween
// or a turning board moves far less per step; an object put back "at once" moves more.
constexpr float kMaxSweepUnits = 100.0f;
// 30 degrees in one step; a larger turn is applied as a jump.
constexpr float kMaxSweepRadians = kPi / 6;

// Brings an angle difference into -pi to pi so the short way round is used. Going from 170 to -170
// degrees gives -340, which becomes +20 and still counts as a sweep instead of a jump.
float wrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// The pointer is the one rebuildFixtures stores in the fixture definition.
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The tolerance is relative to b but never below 1e-4: an entry of 50 may differ by 0.005, an
// entry of 0.5 by 0.0001. This keeps rounding noise in the transforms from rebuilding fixtures
// every step.
bool mapsDiffer(const float* a, const float* b) {
  for (int i = 0; i < 4; ++i)
    if (std::fabs(a[i] - b[i]) > 1e-4f * std::max(1.0f, std::fabs(b[i]))) return true;
  return false;
}

// Write-backs happen every step; without renormalising, rounding would slowly scale the object.
Quat normalized(Quat q) {
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero length quaternion cannot be scaled to unit length, so it falls back to the default one
  // instead of dividing by zero.
  return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat{};
}

// Turns a world rotation into the parent's space. The conjugate equals the inverse only for a unit
// quaternion, and the result is normalised again to remove the rounding of the product.
void setWorldRotation(GameObject& o, Quat world) {
  world = normalized(world);
  if (GameObject* p = o.parent())
    o.transform().localRotation = normalized(conjugate(p->worldRotation()) * world);
  else
    o.transform().localRotation = world;
}

}  // namespace

GameObject& Collision2D::gameObject() const { return *other_->gameObject(); }
Rigidbody2D* Collision2D::rigidbody() const { return other_->attachedRigidbody(); }

// What one contact looks like from its first collider (the one with the lower id).
struct ContactData {
  Vec2 relativeVelocity;  // second's velocity minus first's
  int pointCount = 0;
  Vec2 points[2];
  Vec2 normal;  // from first towards second
};

// Links one GameObject to its b2Body. It is owned by bodies_ through a unique_ptr, so its address
// stays fixed while the vector grows; byObject_ and the b2Body's user data hold plain pointers to
// it. It lives until releaseIfUnused finds neither a rigid body nor colliders.
struct Physics2D::Body {
  GameObject* object = nullptr;
  uint64_t serial = 0;
  b2Body* body = nullptr;
  Rigidbody2D* rb = nullptr;  // registered rigid body, enabled or not
  bool rbEnabled = false;
  std::vector<Collider2D*> colliders;  // enabled colliders, in enabling order
  // Placement seen at the last sync, in units and radians.
  Vec2 pos;
  float angle = 0;
  bool placed = false;
  // Asks the next syncIn to place the body directly instead of sweeping it there; syncIn clears
  // it.
  bool teleport = false;
  // The object's map that gets baked into the fixtures. A b2Body carries only a position and an
  // angle, so any other change of the object means rebuilding the shapes.
  float map[4] = {1, 0, 0, 1};
  // This step
  bool driven = false;
  // Kept after syncOut has stopped the b2Body, because collectContacts still needs it for relative
  // velocities.
  Vec2 stepVelocity;  // units/s of a body that is not dynamic
  b2Vec2 preStepPos;
  float preStepAngle = 0;

  bool rigid() const { return rb && rbEnabled; }
  // Colliders without an enabled rigid body move with their transform like a kinematic body.
  BodyType type() const { return rigid() ? rb->bodyType_ : BodyType::Kinematic; }
  bool dynamic() const { return type() == BodyType::Dynamic; }
  bool explicitStatic() const { return rigid() && rb->bodyType_ == BodyType::Static; }
  // True when a kinematic rigid body moves by its own velocity. Its result is then written back to
  // the transform; with zero velocity the transform leads and the body follows.
  bool ownMotion() const {
    return rigid() && rb->bodyType_ == BodyType::Kinematic &&
           (rb->velocity_.x != 0 || rb->velocity_.y != 0 || rb->angularVelocity_ != 0);
  }
};

// Two touching colliders, keyed by id. The raw pointers stay usable between steps because detach
// removes a collider's pairs before it leaves.
struct Physics2D::Pair {
  uint64_t a = 0, b = 0;  // collider ids, a < b
  Collider2D* ca = nullptr;
  Collider2D* cb = nullptr;
  bool trigger = false;
  ContactData data;
  // Orders by a, then by b, so (2,9) comes before (3,4). The binary searches and the merge in
  // collectContacts depend on this order.
  bool operator<(const Pair& o) const { return a < o.a || (a == o.a && b < o.b); }
  bool sameKey(const Pair& o) const { return a == o.a && b == o.b; }
};

// Holds handles instead of pointers, since a handler for an earlier event may destroy a collider
// that a later event names.
struct Physics2D::Event {
  // The order of the values is used as an index into the name table in dispatch.
  enum Phase { Enter, Stay, Exit } phase;
  bool trigger;
  Handle<Collider2D> a, b;
  ContactData data;
};

// Records contacts Box2D begins during the step, so one that begins and ends within a single
// step still gives its enter and exit.
class Physics2D::Recorder : public b2ContactListener {
 public:
  explicit Recorder(Physics2D& owner) : owner_(owner) {}
  void BeginContact(b2Contact* contact) override {
    // Accepts contacts only while fixedStep is inside the Box2D step.
    if (!owner_.stepping_) return;
    Pair p;
    if (owner_.pairFromContact(contact, p)) owner_.begun_.push_back(p);
  }

 private:
  Physics2D& owner_;
};

Physics2D::Physics2D(World&) {
  b2_ = std::make_unique<b2World>(toB2(gravity_));
  b2_->SetAllowSleeping(false);
  recorder_ = std::make_unique<Recorder>(*this);
  b2_->SetContactListener(recorder_.get());
}

Physics2D::~Physics2D() {
  // Components that outlive the system (world teardown order) must not call back into it.
  for (auto& b : bodies_) {
    for (Collider2D* c : b->colliders) {
      c->physics_ = nullptr;
      // The fixtures themselves are freed with the b2World, so only the pointers to them are
      // dropped here.
      c->fixtures_.clear();
    }
    if (b->rb) {
      b->rb->physics_ = nullptr;
      b->rb->body_ = nullptr;
    }
  }
  // Unhooks the recorder so the world does not hold a pointer to it while the members are being
  // destroyed.
  b2_->SetContactListener(nullptr);
}

Vec2 Physics2D::gravity() const { return gravity_; }
void Physics2D::setGravity(Vec2 g) {
  gravity_ = g;
  b2_->SetGravity(toB2(g));
}
// At least one iteration of each kind is kept, so a request for 0 and -3 gives 1 and 1.
void Physics2D::setIterations(int velocity, int position) {
  velocityIterations_ = std::max(1, velocity);
  positionIterations_ = std::max(1, position);
}
void Physics2D::setAllowSleeping(bool allow) { b2_->SetAllowSleeping(allow); }

// ---- registration ----

Physics2D::Body* Physics2D::findBody(const GameObject* object) const {
  auto it = byObject_.find(object);
  return it == byObject_.end() ? nullptr : it->second;
}

// Finds the object's Body or makes one at its current placement. A new one starts kinematic and
// disabled; the caller registers its component and then calls refresh, which sets the real type
// and switches the body on.
Physics2D::Body& Physics2D::bodyFor(GameObject& object) {
  if (Body* b = findBody(&object)) return *b;
  auto owned = std::make_unique<Body>();
  Body& b = *owned;
  b.object = &object;
  b.serial = nextBodySerial_++;
  Placement pl = placementOf(object);
  b.pos = pl.origin;
  b.angle = pl.angle;
  b.placed = true;
  LocalMap m = bodyMap(pl);
  std::copy(m.m, m.m + 4, b.map);
  b2BodyDef def;
  def.type = b2_kinematicBody;
  def.position = toB2(pl.origin);
  def.angle = pl.angle;
  def.enabled = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
  b.body = b2_->CreateBody(&def);
  byObject_[&object] = &b;
  // Moving the unique_ptr leaves the Body where it is, so the pointers stored above and the
  // returned reference stay valid.
  bodies_.push_back(std::move(owned));
  return b;
}

// Brings the b2Body in line with the Body's type, rigid body settings and enabled state. It can be
// called at any time outside the Box2D step and touches only what differs, because calls such as
// SetType throw away the body's contacts.
void Physics2D::refresh(Body& b) {
  b2BodyType want = b.type() == BodyType::Dynamic ? b2_dynamicBody
                    : b.type() == BodyType::Static ? b2_staticBody
                                                   : b2_kinematicBody;
  if (b.body->GetType() != want) {
    // A dynamic body's live velocity is in Box2D, so it is saved to the Rigidbody2D before the
    // switch and handed back when the body becomes dynamic again. Angular velocity is stored in
    // degrees: 90 degrees per second goes to Box2D as about 1.57 radians per second.
    if (b.body->GetType() == b2_dynamicBody && b.rb) {
      b.rb->velocity_ = toUnits(b.body->GetLinearVelocity());
      b.rb->angularVelocity_ = b.body->GetAngularVelocity() * kDegPerRad;
    }
    b.body->SetType(want);
    if (want == b2_dynamicBody && b.rb) {
      b.body->SetLinearVelocity(toB2(b.rb->velocity_));
      b.body->SetAngularVelocity(b.rb->angularVelocity_ / kDegPerRad);
    }
  }
  if (b.rigid()) {
    const Rigidbody2D& rb = *b.rb;
    if (b.body->GetGravityScale() != rb.gravityScale_) b.body->SetGravityScale(rb.gravityScale_);
    if (b.body->IsFixedRotation() != rb.fixedRotation_) b.body->SetFixedRotation(rb.fixedRotation_);
    if (b.body->GetLinearDamping() != rb.linearDamping_) b.body->SetLinearDamping(rb.linearDamping_);
    if (b.body->GetAngularDamping() != rb.angularDamping_) b.body->SetAngularDamping(rb.angularDamping_);
    if (b.body->IsBullet() != rb.continuous_) b.body->SetBullet(rb.continuous_);
  }
  // A rigid body without colliders still takes part, so it can fall or move; colliders without an
  // enabled rigid body take part as a kinematic body.
  bool enabled = b.rigid() || !b.colliders.empty();
  if (b.body->IsEnabled() != enabled) {
    if (!enabled && b.body->GetType() == b2_dynamicBody && b.rb) {
      b.rb->velocity_ = toUnits(b.body->GetLinearVelocity());
      b.rb->angularVelocity_ = b.body->GetAngularVelocity() * kDegPerRad;
    }
    b.body->SetEnabled(enabled);
    // Where it was while switched off says nothing about how it got where it is now.
    if (enabled) b.teleport = true;
  }
}

// A disabled but registered rigid body still counts as use. This may destroy b, so callers make it
// their last step.
void Physics2D::releaseIfUnused(Body& b) {
  if (b.rb || !b.colliders.empty()) return;
  b2_->DestroyBody(b.body);
  // Must come before the erase from bodies_, which frees b and with it b.object.
  byObject_.erase(b.object);
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& p) { return p.get() == &b; });
  bodies_.erase(it);
}

void Physics2D::attach(Collider2D& c) {
  if (c.physics_ == this) return;
  c.physics_ = this;
  // Every attach takes a new id, so a collider that is switched off and on again goes to the end
  // of the callback order and matches none of its old pairs.
  c.id_ = nextColliderId_++;
  Body& b = bodyFor(*c.gameObject());
  b.colliders.push_back(&c);
  refresh(b);
  rebuildFixtures(b, c);
}

// Removes the collider without exit events, since its pairs vanish before the next comparison. The
// fixtures go first, while the Body can still be found; releaseIfUnused comes last because it may
// free the Body.
void Physics2D::detach(Collider2D& c) {
  if (c.physics_ != this) return;
  Body* b = findBody(c.gameObject());
  destroyFixtures(c);
  dropPairsOf(c.id_);
  c.physics_ = nullptr;
  if (!b) return;
  b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), &c), b->colliders.end());
  refresh(*b);
  releaseIfUnused(*b);
}

void Physics2D::attach(Rigidbody2D& rb) {
  Body& b = bodyFor(*rb.gameObject());
  if (b.rb && b.rb != &rb) {
    log::error("an object has more than one Rigidbody2D; only the first moves it", rb.gameObject()->path());
    return;
  }
  // Also reached when the same rigid body is enabled again; setting the flag and calling refresh
  // gives a dynamic body its saved velocity back.
  b.rb = &rb;
  rb.physics_ = this;
  rb.body_ = b.body;
  b.rbEnabled = true;
  refresh(b);
}

// The rigid body stays registered, so refresh can save its velocity. Colliders on the object carry
// on as a kinematic body that follows the transform.
void Physics2D::rigidbodyDisabled(Rigidbody2D& rb) {
  Body* b = findBody(rb.gameObject());
  if (!b || b->rb != &rb) return;
  b->rbEnabled = false;
  refresh(*b);
}

void Physics2D::forget(Rigidbody2D& rb) {
  Body* b = findBody(rb.gameObject());
  rb.physics_ = nullptr;
  rb.body_ = nullptr;
  if (!b || b->rb != &rb) return;
  b->rbEnabled = false;
  // Runs while b->rb is still set, so the last velocity of a dynamic body is stored in the
  // component before the link is cut.
  refresh(*b);
  b->rb = nullptr;
  releaseIfUnused(*b);
}

void Physics2D::requestTeleport(GameObject& object) {
  Body* b = findBody(&object);
  if (!b) return;
  b->teleport = true;
  Vec2 pos;
  float angle;
  poseOf(object, pos, angle);
  // Box2D locks its world during a step, so then only the flag is set and the next syncIn does the
  // move.
  if (!stepping_) b->body->SetTransform(toB2(pos), angle);
}

void Physics2D::colliderChanged(Collider2D& c) {
  // Changes made during the step are not lost: syncIn compares each collider with what its
  // fixtures were built from and rebuilds them.
  if (c.physics_ != this || stepping_) return;
  if (Body* b = findBody(c.gameObject())) rebuildFixtures(*b, c);
}

void Physics2D::rigidbodyChanged(Rigidbody2D& rb) {
  // During the step nothing is done here, as syncIn calls refresh on every body anyway.
  if (rb.physics_ != this || stepping_) return;
  Body* b = findBody(rb.gameObject());
  if (b && b->rb == &rb) refresh(*b);
}

void Physics2D::objectDestroyed(GameObject& object) {
  Body* b = findBody(&object);
  if (!b) return;
  // A copy is needed because detach erases from b->colliders. The rigid body pointer is also read
  // first, since without one the last detach frees the Body.
  std::vector<Collider2D*> colliders = b->colliders;
  Rigidbody2D* rb = b->rb;
  for (Collider2D* c : colliders) detach(*c);
  if (rb) forget(*rb);
}

// ---- shapes ----

void Physics2D::destroyFixtures(Collider2D& c) {
  Body* b = findBody(c.gameObject());
  if (b)
    for (b2Fixture* f : c.fixtures_) b->body->DestroyFixture(f);
  c.fixtures_.clear();
}

// Replaces the collider's fixtures and records what they were built from: geometry, map, trigger
// flag and material. syncIn compares against this record. It is written before the shapes are
// built, so a refused collider is not tried again each step but waits for a change.
void Physics2D::rebuildFixtures(Body& b, Collider2D& c) {
  destroyFixtures(c);
  keyScratch_.clear();
  c.geometryKey(keyScratch_);
  c.builtKey_ = keyScratch_;
  std::copy(b.map, b.map + 4, c.builtMap_);
  c.builtTrigger_ = c.isTrigger_;
  c.builtMaterial_[0] = c.density_;
  c.builtMaterial_[1] = c.friction_;
  c.builtMaterial_[2] = c.bounciness_;

  LocalMap m;
  std::copy(b.map, b.map + 4, m.m);
  ShapeSet shapes;
  std::string error;
  buildShapes(c, m, shapes, error);
  if (!error.empty()) {
    // Logs the same refusal once. A different error, or the same one after a successful build, is
    // logged again.
    if (error != c.refusedFor_) {
      log::error("collider refused: " + error, c.gameObject()->path());
      c.refusedFor_ = error;
    }
    // The collider stays registered but has no fixtures, so it makes no contacts until a change
    // lets it build.
    return;
  }
  c.refusedFor_.clear();
  b2FixtureDef def;
  // Out of range material values are clamped for Box2D while the component keeps its own; a
  // bounciness of 1.5 acts as 1, a negative density as 0.
  def.density = std::max(0.0f, c.density_);
  def.friction = std::max(0.0f, c.friction_);
  def.restitution = std::clamp(c.bounciness_, 0.0f, 1.0f);
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  // One collider may give several fixtures. CreateFixture clones the shape, so pointing at these
  // local ones is enough.
  for (const auto& s : shapes.circles) {
    def.shape = &s;
    c.fixtures_.push_back(b.body->CreateFixture(&def));
  }
  for (const auto& s : shapes.polygons) {
    def.shape = &s;
    c.fixtures_.push_back(b.body->CreateFixture(&def));
  }
}

// ---- the step ----

void Physics2D::syncIn(Body& b, float dt) {
  refresh(b);
  // A disabled body is not followed; refresh sets the teleport flag when it is enabled, so it then
  // jumps to its current place.
  if (!b.body->IsEnabled()) return;
  Placement pl = placementOf(*b.object);
  LocalMap m = bodyMap(pl);
  // b.map is replaced only once the tolerance is passed, so slow changes add up. An entry growing
  // from 1 by 0.00006 per step is within 0.0001 after one step and triggers a rebuild after the
  // second.
  bool mapChanged = mapsDiffer(m.m, b.map);
  if (mapChanged) std::copy(m.m, m.m + 4, b.map);
  for (size_t i = 0; i < b.colliders.size(); ++i) {
    Collider2D& c = *b.colliders[i];
    keyScratch_.clear();
    c.geometryKey(keyScratch_);
    if (mapChanged || keyScratch_ != c.builtKey_ || mapsDiffer(b.map, c.builtMap_) || c.builtTrigger_ != c.isTrigger_ ||
        c.builtMaterial_[0] != c.density_ || c.builtMaterial_[1] != c.friction_ || c.builtMaterial_[2] != c.bounciness_)
      rebuildFixtures(b, c);
  }

  BodyType type = b.type();
  // An exact comparison works because syncOut stores the pose it reads back after its own writes,
  // so a difference here means that something else moved the object.
  bool moved = pl.origin.x != b.pos.x || pl.origin.y != b.pos.y || pl.angle != b.angle;
  b.driven = false;
  b.stepVelocity = {};
  float ownSpin = 0;
  Vec2 ownVelocity;
  if (type == BodyType::Kinematic && b.rigid()) {
    ownVelocity = b.rb->velocity_;
    ownSpin = b.rb->angularVelocity_ / kDegPerRad;
  }
  if (moved || b.teleport) {
    Vec2 d = pl.origin - b.pos;
    float turn = wrapAngle(pl.angle - b.angle);
    // Only kinematic bodies sweep. Moving a dynamic or static body by its transform places it
    // directly, and so does a kinematic move of more than 100 units or 30 degrees.
    bool jump = b.teleport || type != BodyType::Kinematic || std::hypot(d.x, d.y) > kMaxSweepUnits ||
                std::fabs(turn) > kMaxSweepRadians;
    if (jump) {
      b.body->SetTransform(toB2(pl.origin), pl.angle);
      // A sleeping body would otherwise stay asleep at its new place, even with nothing under it.
      if (type == BodyType::Dynamic) b.body->SetAwake(true);
    } else {
      // Drive it there over the step so the solver sees a moving body.
      b.driven = true;
      // The velocity that covers the distance in exactly this step: 3 units in 0.02 s gives 150
      // units/s.
      b.stepVelocity = d * (1.0f / dt);
      ownSpin += turn / dt;
    }
  }
  if (type == BodyType::Kinematic) {
    // A kinematic rigid body's own velocity is added to the drive. After a jump or without a move,
    // only its own velocity remains.
    b.stepVelocity = b.stepVelocity + ownVelocity;
    b.body->SetLinearVelocity(toB2(b.stepVelocity));
    b.body->SetAngularVelocity(ownSpin);
  }
  b.pos = pl.origin;
  b.angle = pl.angle;
  b.placed = true;
  b.teleport = false;
  // Read after a possible jump, so syncOut sees only the motion made by the step itself.
  b.preStepPos = b.body->GetPosition();
  b.preStepAngle = b.body->GetAngle();
}

// Decides which side leads. Dynamic bodies and kinematic ones with a velocity of their own write
// to the transform; for the others the transform leads and the body is put back onto it.
void Physics2D::syncOut(Body& b) {
  if (!b.body->IsEnabled()) return;
  BodyType type = b.type();
  bool writeBack = type == BodyType::Dynamic || b.ownMotion();
  if (writeBack) {
    b2Vec2 p = b.body->GetPosition();
    float a = b.body->GetAngle();
    // A body that did not move leaves its object untouched, so resting objects gather no rounding
    // from write-backs.
    if (p.x != b.preStepPos.x || p.y != b.preStepPos.y || a != b.preStepAngle) {
      GameObject& o = *b.object;
      Vec2 np = toUnits(p);
      // The simulation has no depth, so the object keeps its own z.
      o.setWorldPosition({np.x, np.y, o.worldPosition().z});
      float turn = a - b.preStepAngle;
      // Only the angle gained in this step is applied, as a world turn about z in front of the
      // current rotation. A tilt about x or y is therefore kept.
      if (turn != 0) setWorldRotation(o, Quat::fromEulerZ(turn * kDegPerRad) * o.worldRotation());
      // The pose is read back from the object instead of taken from Box2D. Rounding in the
      // parent's transform would otherwise look like a move at the next syncIn.
      poseOf(o, b.pos, b.angle);
    }
    if (type == BodyType::Dynamic && b.rb) {
      b.rb->velocity_ = toUnits(b.body->GetLinearVelocity());
      b.rb->angularVelocity_ = b.body->GetAngularVelocity() * kDegPerRad;
    }
  } else if (b.driven) {
    // Land exactly where the transform says, so repeated drives do not drift.
    b.body->SetTransform(toB2(b.pos), b.angle);
  }
  // Stops the body between steps; the next syncIn sets its velocity afresh. stepVelocity is left
  // alone for collectContacts.
  if (type == BodyType::Kinematic && !b.ownMotion()) {
    b.body->SetLinearVelocity({0, 0});
    b.body->SetAngularVelocity(0);
  }
  b.driven = false;
}

namespace {

// A body that is not dynamic may already have been stopped by syncOut, so the velocity it had
// during the step is used.
Vec2 bodyVelocity(const b2Body* body, Vec2 stepVelocity) {
  return body->GetType() == b2_dynamicBody ? toUnits(body->GetLinearVelocity()) : stepVelocity;
}

float shapeRadius(const b2Shape* s) { return s->m_radius; }

// Manifold of two shapes that Box2D does not pair itself (neither body dynamic).
void manifoldOf(const b2Fixture* fa, const b2Transform& xa, const b2Fixture* fb, const b2Transform& xb,
                ContactData& out) {
  const b2Shape* sa = fa->GetShape();
  const b2Shape* sb = fb->GetShape();
  b2Manifold m;
  m.pointCount = 0;
  bool swapped = false;
  if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_circle)
    b2CollideCircles(&m, static_cast<const b2CircleShape*>(sa), xa, static_cast<const b2CircleShape*>(sb), xb);
  else if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_circle)
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2CircleShape*>(sb), xb);
  else if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_polygon) {
    // Box2D offers this test only with the polygon first, so the arguments are exchanged and the
    // normal is turned round at the end.
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sb), xb, static_cast<const b2CircleShape*>(sa), xa);
    swapped = true;
  } else if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_polygon)
    b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2PolygonShape*>(sb), xb);
  out.pointCount = 0;
  if (m.pointCount == 0) return;
  b2WorldManifold wm;
  // The world manifold must be given the shapes in the same order as the collide call above.
  if (swapped)
    wm.Initialize(&m, xb, shapeRadius(sb), xa, shapeRadius(sa));
  else
    wm.Initialize(&m, xa, shapeRadius(sa), xb, shapeRadius(sb));
  out.pointCount = m.pointCount;
  for (int i = 0; i < m.pointCount; ++i) out.points[i] = toUnits(wm.points[i]);
  out.normal = swapped ? Vec2{-wm.normal.x, -wm.normal.y} : Vec2{wm.normal.x, wm.normal.y};
}

}  // namespace

// Converts a Box2D contact into a Pair with the lower id first, whatever order Box2D used. Returns
// false when either fixture has no collider registered here.
bool Physics2D::pairFromContact(b2Contact* contact, Pair& p) const {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* ca = colliderOf(fa);
  Collider2D* cb = colliderOf(fb);
  if (!ca || !cb || ca->physics_ != this || cb->physics_ != this) return false;
  bool flip = ca->id_ > cb->id_;
  if (flip) {
    std::swap(ca, cb);
    std::swap(fa, fb);
  }
  p.a = ca->id_;
  p.b = cb->id_;
  p.ca = ca;
  p.cb = cb;
  p.trigger = ca->isTrigger_ || cb->isTrigger_;
  // Read after the swap, so ba belongs to the lower id and the velocity is second minus first.
  const Body* ba = reinterpret_cast<const Body*>(fa->GetBody()->GetUserData().pointer);
  const Body* bb = reinterpret_cast<const Body*>(fb->GetBody()->GetUserData().pointer);
  p.data.relativeVelocity = bodyVelocity(bb->body, bb->stepVelocity) - bodyVelocity(ba->body, ba->stepVelocity);
  p.data.pointCount = 0;
  if (!p.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // Box2D gives at most two manifold points, which is the size of the points array.
    int n = contact->GetManifold()->pointCount;
    p.data.pointCount = n;
    for (int i = 0; i < n; ++i) p.data.points[i] = toUnits(wm.points[i]);
    // Box2D's normal points from its fixture A to B.
    p.data.normal = flip ? Vec2{-wm.normal.x, -wm.normal.y} : Vec2{wm.normal.x, wm.normal.y};
  }
  return true;
}

// Gathers the pairs touching now from two sources, Box2D's contact list and a search of its own,
// then compares them with touching_ from the last step to queue events. It runs after syncOut,
// when driven bodies stand exactly on their transforms.
void Physics2D::collectContacts() {
  current_.clear();
  for (b2Contact* c = b2_->GetContactList(); c; c = c->GetNext()) {
    // The contact list also holds pairs whose bounding boxes overlap while the shapes do not
    // touch.
    if (!c->IsTouching()) continue;
    Pair p;
    if (pairFromContact(c, p)) current_.push_back(p);
  }

  // Box2D pairs nothing unless one body is dynamic; pairs of the others are ours.
  struct Query : b2QueryCallback {
    Physics2D* self;
    const Body* body;
    b2Fixture* fixture;
    Collider2D* collider;
    bool ReportFixture(b2Fixture* g) override {
      b2Body* gb = g->GetBody();
      // Returning true means the search goes on. Contacts with a dynamic body are already in
      // Box2D's list and would be counted twice.
      if (gb == body->body || gb->GetType() == b2_dynamicBody) return true;
      Collider2D* other = colliderOf(g);
      // Each pair is reported from its lower id: 3 and 7 are found while searching for 3 and
      // skipped while searching for 7.
      if (!other || other->physics_ != self || other->id_ < collider->id_) return true;
      const Body* ob = reinterpret_cast<const Body*>(gb->GetUserData().pointer);
      // Two bodies made static by a rigid body give no contacts. A collider without one counts as
      // kinematic, so it does report against a static body.
      if (body->explicitStatic() && ob->explicitStatic()) return true;
      // The search compares bounding boxes only; this tests the real shapes.
      if (!b2TestOverlap(fixture->GetShape(), 0, g->GetShape(), 0, body->body->GetTransform(), gb->GetTransform()))
        return true;
      Pair p;
      p.a = collider->id_;
      p.b = other->id_;
      p.ca = collider;
      p.cb = other;
      p.trigger = collider->isTrigger_ || other->isTrigger_;
      p.data.relativeVelocity = ob->stepVelocity - body->stepVelocity;
      if (!p.trigger) manifoldOf(fixture, body->body->GetTransform(), g, gb->GetTransform(), p.data);
      self->current_.push_back(p);
      return true;
    }
  } query;
  query.self = this;
  for (const auto& owned : bodies_) {
    const Body& b = *owned;
    if (!b.body->IsEnabled() || b.dynamic()) continue;
    query.body = &b;
    for (Collider2D* c : b.colliders) {
      query.collider = c;
      for (b2Fixture* f : c->fixtures_) {
        query.fixture = f;
        b2_->QueryAABB(&query, f->GetAABB(0));
      }
    }
  }

  std::stable_sort(current_.begin(), current_.end());
  // Colliders with several fixtures can appear as the same pair more than once. The sort is
  // stable, so the data found first is kept.
  current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.sameKey(y); }),
                 current_.end());
  std::stable_sort(begun_.begin(), begun_.end());
  begun_.erase(std::unique(begun_.begin(), begun_.end(), [](const Pair& x, const Pair& y) { return x.sameKey(y); }),
               begun_.end());

  auto findIn = [](const std::vector<Pair>& list, const Pair& key) -> const Pair* {
    // Needs a sorted list: begun_ and current_ were sorted above, and touching_ is an earlier
    // current_.
    auto it = std::lower_bound(list.begin(), list.end(), key);
    return it != list.end() && it->sameKey(key) ? &*it : nullptr;
  };
  auto push = [&](Event::Phase phase, const Pair& p, const ContactData& data) {
    events_.push_back(Event{phase, p.trigger, p.ca->handleAs<Collider2D>(), p.cb->handleAs<Collider2D>(), data});
  };
  auto enterData = [&](const Pair& p) -> const ContactData& {
    // Box2D saw it begin before the solver acted: that has the velocity of the impact.
    const Pair* b = findIn(begun_, p);
    return b ? b->data : p.data;
  };

  events_.clear();
  size_t i = 0, j = 0;
  // Walks both sorted lists together. With (1,2) and (3,4) touching before and (1,2) and (2,5)
  // now, it queues a stay for (1,2), an enter for (2,5) and an exit for (3,4).
  while (i < touching_.size() || j < current_.size()) {
    if (j == current_.size() || (i < touching_.size() && touching_[i] < current_[j])) {
      push(Event::Exit, touching_[i], ContactData{});
      ++i;
    } else if (i == touching_.size() || current_[j] < touching_[i]) {
      push(Event::Enter, current_[j], enterData(current_[j]));
      ++j;
    } else {
      if (touching_[i].trigger == current_[j].trigger) {
        push(Event::Stay, current_[j], current_[j].data);
      } else {
        // The pair still touches but has changed between trigger and collision, so the old kind
        // ends and the new kind begins in the same step.
        push(Event::Exit, touching_[i], ContactData{});
        push(Event::Enter, current_[j], current_[j].data);
      }
      ++i;
      ++j;
    }
  }
  for (const Pair& p : begun_) {
    // Pairs in either list were handled by the walk above.
    if (findIn(touching_, p) || findIn(current_, p)) continue;
    // Began and ended within this step.
    if (p.ca->physics_ != this || p.cb->physics_ != this) continue;
    push(Event::Enter, p, p.data);
    push(Event::Exit, p, ContactData{});
  }
  begun_.clear();
  // This step's pairs become the reference for the next one. Swapping keeps the memory of both
  // vectors.
  touching_.swap(current_);
  current_.clear();
}

void Physics2D::fixedStep(float dt) {
  // Written this way it also rejects NaN; syncIn divides by dt.
  if (!(dt > 0)) return;
  // Objects and components on their way out leave the simulation now, without exits.
  std::vector<Collider2D*> leaving;
  // Collected first and removed afterwards, because detach and forget can erase entries from the
  // lists being walked here.
  std::vector<Rigidbody2D*> leavingBodies;
  for (const auto& b : bodies_) {
    bool gone = b->object->destroyRequested();
    for (Collider2D* c : b->colliders)
      if (gone || c->destroyRequested()) leaving.push_back(c);
    if (b->rb && (gone || b->rb->destroyRequested())) leavingBodies.push_back(b->rb);
  }
  for (Collider2D* c : leaving) detach(*c);
  for (Rigidbody2D* rb : leavingBodies) forget(*rb);

  for (const auto& b : bodies_) syncIn(*b, dt);
  // While this is set, the recorder accepts contacts, and changes to colliders and rigid bodies
  // wait for the next syncIn.
  stepping_ = true;
  b2_->Step(dt, velocityIterations_, positionIterations_);
  stepping_ = false;
  for (const auto& b : bodies_) syncOut(*b);
  collectContacts();

  // Handlers may add and remove colliders and bodies: walk a private copy of the events.
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) dispatch(e);
  events.clear();
  if (events_.empty()) events_.swap(events);  // keep the capacity
}

// Calls the listeners of both colliders, a first. The state is checked again for each side,
// because a handler that ran earlier may have destroyed, disabled or deactivated the receiver.
void Physics2D::dispatch(const Event& e) {
  static const char* const kNames[2][3] = {{"onCollisionEnter2D", "onCollisionStay2D", "onCollisionExit2D"},
                                           {"onTriggerEnter2D", "onTriggerStay2D", "onTriggerExit2D"}};
  const char* name = kNames[e.trigger ? 1 : 0][e.phase];
  for (int side = 0; side < 2; ++side) {
    Collider2D* self = (side == 0 ? e.a : e.b).get();
    Collider2D* other = (side == 0 ? e.b : e.a).get();
    if (!self || !other) continue;
    // This is asked of the receiver only; the other collider just has to exist.
    if (self->physics_ != this || self->destroyRequested()) continue;
    GameObject* object = self->gameObject();
    if (object->destroyRequested() || !object->activeInHierarchy()) continue;
    Collision2D collision;
    collision.own_ = self;
    collision.other_ = other;
    // The data is stored as seen from a, so b gets it reversed: a relative velocity of (5,0) for a
    // is (-5,0) for b. The points are the same for both.
    float sign = side == 0 ? 1.0f : -1.0f;
    collision.relativeVelocity_ = e.data.relativeVelocity * sign;
    collision.normal_ = e.data.normal * sign;
    collision.pointCount_ = e.data.pointCount;
    for (int k = 0; k < e.data.pointCount; ++k) collision.points_[k] = e.data.points[k];
    // Index loop: a handler may add components to the object.
    for (size_t k = 0; k < object->components().size(); ++k) {
      Component* component = object->components()[k].get();
      if (component->destroyRequested() || !component->enabled()) continue;
      // ContactListener2D is not a base of Component, so the listener side can be reached only by
      // a dynamic cast, which gives null for components that do not listen.
      auto* listener = dynamic_cast<ContactListener2D*>(component);
      if (!listener) continue;
      guardedCall(name, object, [&] {
        switch (e.phase) {
          case Event::Enter:
            e.trigger ? listener->onTriggerEnter2D(*other) : listener->onCollisionEnter2D(collision);
            break;
          case Event::Stay:
            e.trigger ? listener->onTriggerStay2D(*other) : listener->onCollisionStay2D(collision);
            break;
          case Event::Exit:
            e.trigger ? listener->onTriggerExit2D(*other) : listener->onCollisionExit2D(collision);
            break;
        }
      });
    }
  }
}

// Removing entries keeps the rest in order, so touching_ stays fit for binary search. current_
// needs no care, as it is empty outside collectContacts.
void Physics2D::dropPairsOf(uint64_t id) {
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(), [&](const Pair& p) { return p.a == id || p.b == id; }),
                  touching_.end());
  begun_.erase(std::remove_if(begun_.begin(), begun_.end(), [&](const Pair& p) { return p.a == id || p.b == id; }),
               begun_.end());
}

size_t Physics2D::touchingPairCount() const { return touching_.size(); }

// Expects a < b, the way pairs are stored; the ids are looked up in the order given. The answer is
// that of the last finished step.
bool Physics2D::isPairTouching(uint64_t a, uint64_t b) const {
  Pair key;
  key.a = a;
  key.b = b;
  auto it = std::lower_bound(touching_.begin(), touching_.end(), key);
  return it != touching_.end() && it->sameKey(key);
}

// ---- queries ----

namespace {

// Either a point, with at set, or a shape already in world coordinates in metres. The shape is
// borrowed and must outlive the query.
struct Probe {
  bool point = false;
  b2Vec2 at;
  const b2Shape* shape = nullptr;
};

// Builds the collider's shapes directly in world space from the object's current placement, so
// both sides use the identity transform. A collider moved since the last step is therefore tested
// where it is now.
bool hits(const Collider2D& c, const Probe& probe) {
  ShapeSet shapes;
  std::string error;
  buildShapes(c, worldMap(placementOf(*c.gameObject())), shapes, error);
  b2Transform identity;
  identity.SetIdentity();
  auto test = [&](const b2Shape& s) {
    return probe.point ? s.TestPoint(identity, probe.at) : b2TestOverlap(probe.shape, 0, &s, 0, identity, identity);
  };
  for (const auto& s : shapes.circles)
    if (test(s)) return true;
  for (const auto& s : shapes.polygons)
    if (test(s)) return true;
  return false;
}

}  // namespace

// The probe comes as a void pointer because Probe is local to this source file. Each call tests
// every eligible collider in turn, so the cost grows with their number.
std::vector<Collider2D*> Physics2D::query(const void* probePtr, bool includeTriggers) const {
  const Probe& probe = *static_cast<const Probe*>(probePtr);
  std::vector<Collider2D*> out;
  for (const auto& b : bodies_) {
    if (b->object->destroyRequested()) continue;
    for (Collider2D* c : b->colliders) {
      if (!includeTriggers && c->isTrigger_) continue;
      if (c->destroyRequested()) continue;
      if (hits(*c, probe)) out.push_back(c);
    }
  }
  // Ascending id is the order in which the colliders were enabled, independent of how bodies_ is
  // arranged.
  std::sort(out.begin(), out.end(), [](const Collider2D* x, const Collider2D* y) { return x->id_ < y->id_; });
  return out;
}

// Among several hits, the collider enabled earliest wins.
Collider2D* Physics2D::overlapPoint(Vec2 worldPoint, bool includeTriggers) const {
  auto all = overlapPointAll(worldPoint, includeTriggers);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 worldPoint, bool includeTriggers) const {
  Probe probe;
  probe.point = true;
  probe.at = toB2(worldPoint);
  return query(&probe, includeTriggers);
}

std::vector<Collider2D*> Physics2D::overlapCircle(Vec2 centre, float radius, bool includeTriggers) const {
  b2CircleShape circle;
  circle.m_p = toB2(centre);
  // A negative radius is treated as 0.
  circle.m_radius = std::max(radius, 0.0f) * kToMetres;
  Probe probe;
  probe.shape = &circle;
  return query(&probe, includeTriggers);
}

std::vector<Collider2D*> Physics2D::overlapBox(Vec2 centre, Vec2 size, float angleDegrees, bool includeTriggers) const {
  // A zero, negative or NaN size finds nothing and never reaches Box2D.
  if (!(size.x > 0 && size.y > 0)) return {};
  b2PolygonShape box;
  // SetAsBox takes half sizes, so a box of 4 by 2 units is passed as 2 by 1, scaled to metres,
  // with its angle in radians.
  box.SetAsBox(size.x * 0.5f * kToMetres, size.y * 0.5f * kToMetres, toB2(centre), angleDegrees / kDegPerRad);
  Probe probe;
  probe.shape = &box;
  return query(&probe, includeTriggers);
}

}  // namespace engine
