#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace physicstest {
namespace {

using Motion = PhysicsTest;

TEST_F(Motion, GravityAndVelocityAreInSceneUnits) {
  EXPECT_EQ(physics.gravity().y, -981.0f);  // 9.81 m/s² at 100 units per metre
  EXPECT_EQ(kPhysicsUnitsPerMetre, 100.0f);
  GameObject* b = ball("ball", {0, 0});
  auto* rb = b->getComponent<Rigidbody2D>();
  step(50);
  // One second of semi-implicit Euler steps: v = g t, drop = g dt² (1 + ... + 50).
  EXPECT_NEAR(rb->velocity().y, -981, 0.5f);
  EXPECT_NEAR(pos(b).y, -981 * 0.02 * 0.02 * 1275, 0.5f);
  EXPECT_NEAR(rb->position().y, pos(b).y, 1e-3f);
  // A 20-unit circle is 0.2 m: its mass at density 1 is π 0.2².
  EXPECT_NEAR(rb->mass(), 3.14159f * 0.04f, 1e-4f);

  rb->setVelocity({100, 0});
  physics.setGravity({0, 0});
  Vec2 before = pos(b);
  step(10);
  EXPECT_NEAR(pos(b).x - before.x, 20, 1e-3f);
  EXPECT_NEAR(pos(b).y, before.y, 1e-3f);
}

TEST_F(Motion, GravityScaleAndFixedRotationApplyPerBody) {
  GameObject* floating = ball("floating", {0, 0});
  floating->getComponent<Rigidbody2D>()->setGravityScale(0);
  GameObject* heavy = ball("heavy", {100, 0});
  heavy->getComponent<Rigidbody2D>()->setGravityScale(3);
  step(10);
  EXPECT_EQ(pos(floating).y, 0);
  EXPECT_NEAR(heavy->getComponent<Rigidbody2D>()->velocity().y, -3 * 981 * 0.2f, 0.5f);
  // Changed while running, as a drop re-released with a new scale.
  heavy->getComponent<Rigidbody2D>()->setGravityScale(0);
  float vy = heavy->getComponent<Rigidbody2D>()->velocity().y;
  step(5);
  EXPECT_FLOAT_EQ(heavy->getComponent<Rigidbody2D>()->velocity().y, vy);

  // A box landing on a corner of a ledge tips over unless its rotation is fixed.
  for (bool fixed : {false, true}) {
    World w;
    w.time().setFrameRate(50);
    w.time().setFixedDeltaTime(0.02f);
    w.system<Physics2D>();
    GameObject* ledge = w.createObject("ledge");
    ledge->addComponent<BoxCollider2D>()->setSize({100, 20});
    GameObject* crate = w.createObject("crate");
    crate->transform().localPosition = {60, 100, 0};
    crate->addComponent<BoxCollider2D>()->setSize({40, 40});
    crate->addComponent<Rigidbody2D>()->setFixedRotation(fixed);
    w.runFrames(40);
    float z = crate->worldRotation().eulerZ();
    float turned = std::min(z, 360 - z);
    if (fixed)
      EXPECT_EQ(turned, 0);
    else
      EXPECT_GT(turned, 5);
  }
}

TEST_F(Motion, AMovingPlatformCarriesWhatRestsOnIt) {
  // The platform is moved by code; it is driven over the step, so friction takes the crate along.
  GameObject* platform = box("platform", {0, 0}, {400, 20});
  platform->getComponent<Collider2D>()->setFriction(1);
  GameObject* crate = object("crate", {0, 30});
  auto* c = crate->addComponent<BoxCollider2D>();
  c->setSize({40, 40});
  c->setFriction(1);
  crate->addComponent<Rigidbody2D>();
  step(20);  // settle
  float x0 = pos(crate).x;
  platform->addComponent<FixedMover>()->step = [](GameObject& o) { o.transform().localPosition.x += 2; };
  step(50);
  EXPECT_NEAR(pos(platform).x, 100, 1e-3f);
  EXPECT_GT(pos(crate).x - x0, 80) << "carried along";
  EXPECT_NEAR(crate->getComponent<Rigidbody2D>()->velocity().x, 100, 10);
}

TEST_F(Motion, CollidersOfChildrenFollowARotatingParent) {
  // A board turning about its centre carries a wall that is its child; a ball resting on the wall
  // is tipped off and rolls away.
  GameObject* board = object("board", {0, 0});
  GameObject* wall = box("wall", {0, -100}, {300, 20}, false, board);
  (void)wall;
  GameObject* b = ball("ball", {0, -70});
  step(20);
  EXPECT_NEAR(pos(b).y, -70, 1.5f);
  board->addComponent<FixedMover>()->step = [](GameObject& o) {
    float z = o.transform().localRotation.eulerZ();
    if (z < 30) o.transform().localRotation = Quat::fromEulerZ(z + 1);
  };
  step(60);
  // The wall's outline is where the turned board put it.
  EXPECT_TRUE(physics.overlapPoint({std::sin(0.5236f) * 100, -std::cos(0.5236f) * 100}, true) != nullptr);
  EXPECT_LT(pos(b).x, -40) << "rolled down the tilted wall";
}

TEST_F(Motion, CodeMovedKinematicBodiesAreNeverPushed) {
  GameObject* wall = box("wall", {0, 0}, {40, 400});
  (void)wall;
  GameObject* marble = object("marble", {-100, 0});
  marble->addComponent<CircleCollider2D>()->setRadius(15);
  marble->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
  marble->addComponent<FixedMover>()->step = [](GameObject& o) { o.transform().localPosition.x += 5; };
  // A second marble above, with a free ball in its way.
  GameObject* pusher = object("pusher", {-100, 300});
  pusher->addComponent<CircleCollider2D>()->setRadius(15);
  pusher->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
  pusher->addComponent<FixedMover>()->step = [](GameObject& o) { o.transform().localPosition.x += 5; };
  GameObject* pushed = ball("ball", {-60, 300});
  pushed->getComponent<Rigidbody2D>()->setGravityScale(0);
  step(16);
  EXPECT_FLOAT_EQ(pos(marble).x, -20) << "inside the wall where the code put it";
  EXPECT_FLOAT_EQ(pos(marble).y, 0);
  EXPECT_FLOAT_EQ(pos(pusher).x, -20);
  EXPECT_GT(pos(pushed).x, -20 + 15 + 20 - 1) << "the free ball was pushed ahead";
  EXPECT_GT(pushed->getComponent<Rigidbody2D>()->velocity().x, 200);
}

TEST_F(Motion, TeleportsJumpWithoutSweepingAndKeepTheVelocity) {
  GameObject* b = ball("ball", {0, 500});
  auto* rb = b->getComponent<Rigidbody2D>();
  step(10);
  Vec2 v = rb->velocity();
  ASSERT_LT(v.y, -100);
  b->setWorldPosition({200, 800, 0});
  step(1);
  EXPECT_NEAR(rb->velocity().y, v.y - 981 * 0.02f, 0.01f) << "velocity untouched by the move";
  EXPECT_NEAR(pos(b).x, 200, 1e-3f);
  EXPECT_NEAR(pos(b).y, 800 + (v.y - 981 * 0.02f) * 0.02f, 0.01f);

  rb->teleport({-50, 0}, 90);
  EXPECT_NEAR(rb->position().x, -50, 1e-3f) << "the body is there at once";
  EXPECT_NEAR(pos(b).x, -50, 1e-3f);
  EXPECT_NEAR(b->worldRotation().eulerZ(), 90, 1e-3f);

}

TEST_F(Motion, AFloorPutSomewhereElseAtOnceDoesNotFlingWhatRestsOnIt) {
  // A move too large for one step, or one marked as a teleport, is a jump; a small move is swept
  // and pushes the ball up with the floor's speed.
  struct Case {
    const char* name;
    float rise;
    bool marked;
    bool flung;
  } cases[] = {
      {"large move", 300, false, false},
      {"small move marked as a teleport", 60, true, false},
      {"small move", 60, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.time().setFrameRate(50);
    w.time().setFixedDeltaTime(0.02f);
    Physics2D& p = w.system<Physics2D>();
    GameObject* floor = w.createObject("floor");
    floor->addComponent<BoxCollider2D>()->setSize({400, 20});
    GameObject* resting = w.createObject("resting");
    resting->transform().localPosition = {0, 30, 0};
    resting->addComponent<CircleCollider2D>()->setRadius(20);
    auto* rb = resting->addComponent<Rigidbody2D>();
    w.runFrames(20);
    floor->transform().localPosition.y = c.rise;
    if (c.marked) p.teleport(*floor);
    w.runFrames(1);
    if (c.flung)
      EXPECT_GT(rb->velocity().y, 1000);
    else
      EXPECT_LT(std::fabs(rb->velocity().y), 1000);
  }
}

TEST_F(Motion, ABodySwitchedOffStopsAndResumesWithItsVelocity) {
  GameObject* b = ball("ball", {0, 0});
  auto* rb = b->getComponent<Rigidbody2D>();
  step(10);
  Vec2 v = rb->velocity();
  Vec2 at = pos(b);
  b->setActive(false);
  step(10);
  EXPECT_EQ(pos(b).y, at.y);
  EXPECT_EQ(rb->velocity().y, v.y);
  b->setActive(true);
  step(1);
  EXPECT_NEAR(rb->velocity().y, v.y - 981 * 0.02f, 0.01f);
  // The body's own settings survive too.
  rb->setGravityScale(0);
  b->setActive(false);
  b->setActive(true);
  Vec2 v2 = rb->velocity();
  step(3);
  EXPECT_FLOAT_EQ(rb->velocity().y, v2.y);
}

TEST_F(Motion, ScaleChangesRebuildTheOutline) {
  // A trigger that grows (a tweened scale) reaches a body it did not touch before.
  GameObject* area = object("area", {0, 0});
  area->addComponent<CircleCollider2D>()->setTrigger(true);  // radius 50
  journal(area);
  GameObject* visitor = object("visitor", {80, 0});
  visitor->addComponent<CircleCollider2D>()->setRadius(5);
  visitor->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
  step();
  EXPECT_TRUE(take().empty());
  area->transform().localScale = {2, 2, 1};
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"area trigger-enter visitor"}));
  area->transform().localScale = {0, 0, 1};  // no outline at all
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"area trigger-exit visitor"}));
  area->transform().localScale = {1, 1, 1};
  visitor->transform().localPosition.x = 40;
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"area trigger-enter visitor"}));
}

TEST_F(Motion, BodyTypeCanChangeWhileRunning) {
  GameObject* b = ball("ball", {0, 0});
  auto* rb = b->getComponent<Rigidbody2D>();
  step(5);
  rb->setBodyType(BodyType::Kinematic);
  Vec2 v = rb->velocity();
  step(5);
  EXPECT_EQ(rb->velocity().y, v.y) << "a kinematic body keeps its velocity and ignores gravity";
  rb->setBodyType(BodyType::Static);
  Vec2 at = pos(b);
  step(5);
  EXPECT_EQ(pos(b).y, at.y);
  rb->setBodyType(BodyType::Dynamic);
  step(5);
  EXPECT_LT(pos(b).y, at.y);
}

TEST_F(Motion, ForcesAndImpulsesUseSceneUnits) {
  physics.setGravity({0, 0});
  GameObject* b = ball("ball", {0, 0});
  auto* rb = b->getComponent<Rigidbody2D>();
  float m = rb->mass();
  rb->addImpulse({m * 50, 0});
  EXPECT_NEAR(rb->velocity().x, 50, 1e-3f);
  rb->addForce({0, m * 1000});  // 1000 units/s² for one step
  step(1);
  EXPECT_NEAR(rb->velocity().y, 20, 1e-3f);
}

}  // namespace
}  // namespace physicstest

namespace physicstest {
namespace {

TEST_F(Motion, ARollingBodyKeepsItsScaleOverManyTurns) {
  // A wheel spinning in place for a long time: its rotation is written back every step.
  physics.setGravity({0, 0});
  GameObject* wheel = object("wheel", {0, 0});
  wheel->addComponent<BoxCollider2D>();
  auto* rb = wheel->addComponent<Rigidbody2D>();
  rb->setAngularVelocity(700);
  rb->setAngularDamping(0);
  step(3000);
  Quat q = wheel->worldRotation();
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-6f);
  Vec3 corner = wheel->localToWorld({50, 50, 0});
  EXPECT_NEAR(std::hypot(corner.x, corner.y), 70.7107f, 1e-2f);
  EXPECT_NEAR(rb->angularVelocity(), 700, 0.5f);
}

}  // namespace
}  // namespace physicstest
