/*
 * Checks how contacts between 2D colliders reach the components on both objects: enter, stay and
 * exit, as trigger or as collision. Journals attached to the objects append one text line per
 * callback, such as "ball collision-enter ground", and a test advances the world, then counts
 * those lines or compares the whole list, order included. Tests built on the fixture's helpers
 * advance with step() and drain the log with take(). Tests that loop over cases build a fresh
 * World and log per pass, so nothing carries over. There the frame rate of 50 matches the fixed
 * step of 0.02 s, so a frame count can be read as a step count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/log.h"
#include "physics_fixture.h"

namespace physicstest {
namespace {

using Contacts = PhysicsTest;

// Runs the same fall twice and expects identical events, because a collider with no rigid body has
// to act as immovable ground just as an explicit static body does.
TEST_F(Contacts, BallFallingOnTheFloorRaisesOneCollisionEnterOnBothSidesThenStays) {
  // The floor as a bare collider and as an explicit static body behave the same.
  for (bool explicitStatic : {false, true}) {
    SCOPED_TRACE(explicitStatic ? "static body" : "bare collider");
    World w;
    Physics2D& p = w.system<Physics2D>();
    w.time().setFrameRate(50);
    w.time().setFixedDeltaTime(0.02f);
    std::vector<std::string> log;
    GameObject* ground = w.createObject("ground");
    ground->addComponent<BoxCollider2D>()->setSize({1000, 40});
    if (explicitStatic) ground->addComponent<Rigidbody2D>()->setBodyType(BodyType::Static);
    auto* groundLog = ground->addComponent<ContactJournal>(log);
    GameObject* ball = w.createObject("ball");
    ball->transform().localPosition = {0, 200, 0};
    ball->addComponent<CircleCollider2D>()->setRadius(20);
    ball->addComponent<Rigidbody2D>();
    auto* ballLog = ball->addComponent<ContactJournal>(log);

    // The ball drops 160 units, from y 200 to rest at y 40. At 981 units/s² that takes about 28
    // steps, which leaves some 70 steps of resting contact, so the bound of 50 stays below has
    // slack.
    w.runFrames(100);
    EXPECT_EQ(countOf(log, "ball collision-enter ground"), 1u);
    EXPECT_EQ(countOf(log, "ground collision-enter ball"), 1u);
    EXPECT_EQ(countOf(log, "ball collision-exit ground"), 0u);
    EXPECT_GT(countOf(log, "ball collision-stay ground"), 50u);
    EXPECT_EQ(countOf(log, "ball collision-stay ground"), countOf(log, "ground collision-stay ball"));
    // A pair counts once here, although each of its two objects gets its own callbacks.
    EXPECT_EQ(p.touchingPairCount(), 1u);
    // Resting on the floor's top (y 20) with its radius.
    EXPECT_NEAR(ball->worldPosition().y, 40, 1.5f);

    // Each side sees the other and a normal pointing towards it; the impact came from above.
    const Collision2D& hit = ballLog->collisions.front();
    EXPECT_EQ(&hit.gameObject(), ground);
    EXPECT_EQ(&hit.ownCollider(), ball->getComponent<Collider2D>());
    // In the bare collider pass the ground has no Rigidbody2D, so this also covers what a contact
    // reports for a side without a body.
    EXPECT_EQ(hit.rigidbody(), ground->getComponent<Rigidbody2D>());
    EXPECT_NEAR(hit.normal().y, -1, 1e-3f);
    // A fall of 160 units ends at about the square root of 2 * 981 * 160, or 560 units/s. The
    // value has to be the speed before the solver stops the ball; read afterwards it would be near
    // zero. The other side sees the same speed with the opposite sign.
    EXPECT_GT(hit.relativeVelocity().y, 300);  // the floor rushes up at the ball
    EXPECT_GE(hit.pointCount(), 1);
    EXPECT_NEAR(hit.point(0).y, 20, 2);
    const Collision2D& seen = groundLog->collisions.front();
    EXPECT_EQ(&seen.gameObject(), ball);
    EXPECT_NEAR(seen.normal().y, 1, 1e-3f);
    EXPECT_LT(seen.relativeVelocity().y, -300);
    EXPECT_EQ(seen.rigidbody(), ball->getComponent<Rigidbody2D>());
  }
}

TEST_F(Contacts, TriggerCrossedByAKinematicBodyRaisesEnterThenExitOnceEach) {
  GameObject* area = box("area", {0, 0}, {100, 100}, true);
  journal(area);
  GameObject* runner = object("runner", {-300, 0});
  // Half widths of 50 and 10 make the boxes overlap while the runner's x lies between -60 and 60.
  // That is the 120 units of travel behind the stay count at the end.
  runner->addComponent<BoxCollider2D>()->setSize({20, 20});
  auto* rb = runner->addComponent<Rigidbody2D>();
  rb->setBodyType(BodyType::Kinematic);
  rb->setVelocity({600, 0});
  journal(runner);

  step(60);  // 1.2 s: 720 units, from -300 to 420
  EXPECT_NEAR(pos(runner).x, 420, 0.5f);
  auto log = take();
  std::vector<std::string> edges;
  // Stays are filtered out because their number depends on rounding at the edges, while the enters
  // and exits must match exactly, including which side is told first.
  for (const auto& e : log)
    if (e.find("stay") == std::string::npos) edges.push_back(e);
  EXPECT_EQ(edges, (std::vector<std::string>{"area trigger-enter runner", "runner trigger-enter area",
                                             "area trigger-exit runner", "runner trigger-exit area"}));
  // Inside for 120 units of overlap travel at 12 units per step, less the enter step.
  EXPECT_NEAR(double(countOf(log, "area trigger-stay runner")), 9, 1);
}

// Each row moves a circle across a target that has no rigid body. The mover goes 10 units a step
// for 30 steps, from x -200 to 100, so it passes right over the target at the origin and must be
// announced once to each side.
TEST_F(Contacts, CodeMovedObjectsWithoutDynamicBodiesStillMeet) {
  // Box2D pairs nothing unless a body is dynamic; these pairs must still be reported.
  struct Case {
    const char* name;
    BodyType mover;  // Dynamic stands for "no rigid body at all"
    bool trigger;
  } cases[] = {
      {"bare colliders, trigger", BodyType::Dynamic, true},
      {"bare colliders, solid", BodyType::Dynamic, false},
      {"kinematic into bare, trigger", BodyType::Kinematic, true},
      {"kinematic into bare, solid", BodyType::Kinematic, false},
      {"static body moved by code", BodyType::Static, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.time().setFrameRate(50);
    w.time().setFixedDeltaTime(0.02f);
    std::vector<std::string> log;
    GameObject* target = w.createObject("target");
    auto* tc = target->addComponent<BoxCollider2D>();
    tc->setTrigger(c.trigger);
    target->addComponent<ContactJournal>(log);
    GameObject* mover = w.createObject("mover");
    mover->transform().localPosition = {-200, 0, 0};
    mover->addComponent<CircleCollider2D>()->setRadius(10);
    // The static row is expected to report because the target is a bare collider. When both
    // objects carry static bodies nothing is reported, as TwoStaticBodiesNeverMeet checks.
    if (c.mover != BodyType::Dynamic) mover->addComponent<Rigidbody2D>()->setBodyType(c.mover);
    mover->addComponent<ContactJournal>(log);
    mover->addComponent<FixedMover>()->step = [](GameObject& o) { o.transform().localPosition.x += 10; };

    w.runFrames(30);
    std::string kind = c.trigger ? "trigger" : "collision";
    EXPECT_EQ(countOf(log, "target " + kind + "-enter mover"), 1u);
    EXPECT_EQ(countOf(log, "mover " + kind + "-enter target"), 1u);
    // Never pushed by the solver: exactly where the code put it.
    EXPECT_FLOAT_EQ(mover->worldPosition().x, 100);
  }
}

TEST_F(Contacts, TwoKinematicBodiesOverlappingRaiseATriggerEnter) {
  GameObject* a = object("a", {0, 0});
  a->addComponent<CircleCollider2D>()->setTrigger(true);
  a->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
  journal(a);
  GameObject* b = object("b", {60, 0});
  // This collider stays solid: one trigger in a pair is enough to make the contact a trigger
  // contact for both sides. With the default radius of 50 the circles reach 100 units together,
  // well over the 60 between their centres.
  b->addComponent<CircleCollider2D>();
  b->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
  journal(b);
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"a trigger-enter b", "b trigger-enter a"}));
  EXPECT_TRUE(a->getComponent<Collider2D>()->isTouching(*b->getComponent<Collider2D>()));
}

// The two boxes lie exactly on top of each other, so the silence comes from the body types and not
// from a gap.
TEST_F(Contacts, TwoStaticBodiesNeverMeet) {
  for (const char* name : {"a", "b"}) {
    GameObject* o = box(name, {0, 0}, {100, 100});
    o->addComponent<Rigidbody2D>()->setBodyType(BodyType::Static);
    journal(o);
  }
  step(3);
  EXPECT_TRUE(take().empty());
}

// Checks that a contact ended by switching something off disappears silently: no exit for either
// side and no further stays. Rows that can be undone also check that switching back on counts as a
// new contact, with a new enter.
TEST_F(Contacts, SwitchingOffEndsAContactWithoutAnExit) {
  struct Case {
    const char* name;
    std::function<void(GameObject& area, GameObject& holder)> off;
    std::function<void(GameObject& area, GameObject& holder)> on;  // null: cannot come back
  } cases[] = {
      {"deactivate the object", [](GameObject& a, GameObject&) { a.setActive(false); },
       [](GameObject& a, GameObject&) { a.setActive(true); }},
      {"deactivate a parent", [](GameObject&, GameObject& h) { h.setActive(false); },
       [](GameObject&, GameObject& h) { h.setActive(true); }},
      {"disable the collider", [](GameObject& a, GameObject&) { a.getComponent<Collider2D>()->setEnabled(false); },
       [](GameObject& a, GameObject&) { a.getComponent<Collider2D>()->setEnabled(true); }},
      {"destroy the collider", [](GameObject& a, GameObject&) { a.getComponent<Collider2D>()->destroy(); }, nullptr},
      {"destroy the object", [](GameObject& a, GameObject&) { a.destroy(); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.time().setFrameRate(50);
    w.time().setFixedDeltaTime(0.02f);
    std::vector<std::string> log;
    GameObject* holder = w.createObject("holder");
    // The area is a child of the holder so that one row can switch it off through its parent,
    // without touching the area itself.
    GameObject* area = w.createObject("area", holder);
    area->addComponent<BoxCollider2D>()->setTrigger(true);
    area->addComponent<ContactJournal>(log);
    GameObject* visitor = w.createObject("visitor");
    visitor->addComponent<CircleCollider2D>()->setRadius(10);
    visitor->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
    visitor->addComponent<ContactJournal>(log);

    w.runFrames(2);
    ASSERT_EQ(countOf(log, "visitor trigger-enter area"), 1u);
    // Cleared so that the enter counted at the end can only come from switching on again.
    log.clear();
    c.off(*area, *holder);
    w.runFrames(3);
    EXPECT_EQ(countOf(log, "visitor trigger-exit area"), 0u);
    EXPECT_EQ(countOf(log, "area trigger-exit visitor"), 0u);
    EXPECT_EQ(countOf(log, "visitor trigger-stay area"), 0u);
    // The rows that destroy something stop here, so the area is not used again after it has been
    // destroyed.
    if (!c.on) continue;
    c.on(*area, *holder);
    w.runFrames(1);
    EXPECT_EQ(countOf(log, "visitor trigger-enter area"), 1u) << "switched on again where it overlaps";
  }
}

// Changes the world from inside a collision callback, while the contacts of that step are being
// reported. Each row acts once at the first touch, then checks the state after the next step and
// whether exits were raised.
TEST_F(Contacts, HandlersMayTeleportDisableOrDestroyBodiesDuringTheCallback) {
  struct Case {
    // More than a label: the exit check at the end looks for names starting with "teleport", so
    // renaming a row can change what is expected of it.
    const char* name;
    std::function<void(GameObject& ball, GameObject& ground)> act;
    std::function<void(World& w, GameObject& ball, GameObject& ground)> check;
  } cases[] = {
      {"teleport the ball by its transform",
       [](GameObject& b, GameObject&) { b.setWorldPosition({0, 500, 0}); },
       [](World&, GameObject& b, GameObject&) {
         // Taken at the next step, from where the handler put it.
         EXPECT_FLOAT_EQ(b.worldPosition().x, 0);
         // The contact has already stopped the ball, so it starts again from rest. One step adds
         // 981 * 0.02 = 19.6 units/s and moves it 0.39 units, to about 499.6. Had it kept its
         // impact speed of roughly 343 units/s, it would be nearly 7 units lower and miss the
         // bound.
         EXPECT_LT(b.worldPosition().y, 500);
         EXPECT_GT(b.worldPosition().y, 499);
       }},
      {"teleport the ball through its body",
       [](GameObject& b, GameObject&) { b.getComponent<Rigidbody2D>()->teleport({300, 500}); },
       [](World&, GameObject& b, GameObject&) {
         EXPECT_NEAR(b.worldPosition().x, 300, 1e-3f);
         EXPECT_GT(b.worldPosition().y, 499);
       }},
      {"disable the floor", [](GameObject&, GameObject& g) { g.getComponent<Collider2D>()->setEnabled(false); },
       [](World& w, GameObject& b, GameObject&) {
         // With the step already run after the callback this makes 31 steps of free fall, about
         // 195 units, which takes the ball from y 40 to around -155.
         w.runFrames(30);
         EXPECT_LT(b.worldPosition().y, -100);
       }},
      {"deactivate the ball", [](GameObject& b, GameObject&) { b.setActive(false); },
       [](World& w, GameObject& b, GameObject&) {
         Vec3 at = b.worldPosition();
         w.runFrames(10);
         EXPECT_EQ(b.worldPosition(), at) << "an inactive body does not move";
       }},
      {"destroy the ball", [](GameObject& b, GameObject&) { b.destroy(); }, nullptr},
      {"destroy the floor", [](GameObject&, GameObject& g) { g.destroy(); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Physics2D& p = w.system<Physics2D>();
    w.time().setFrameRate(50);
    w.time().setFixedDeltaTime(0.02f);
    std::vector<std::string> log;
    // Keep the ground created before the ball. The exact lists in other tests name the earlier
    // object first, and the floor's enter is expected even in the row where the ball's handler
    // disables the floor.
    GameObject* ground = w.createObject("ground");
    ground->addComponent<BoxCollider2D>()->setSize({1000, 40});
    ground->addComponent<ContactJournal>(log);
    GameObject* ball = w.createObject("ball");
    ball->transform().localPosition = {0, 100, 0};
    ball->addComponent<CircleCollider2D>()->setRadius(20);
    ball->addComponent<Rigidbody2D>();
    // Handles are taken while both objects exist, so the test can later ask whether one is gone
    // without going through a raw pointer.
    Handle<GameObject> ballHandle = ball->handle();
    Handle<GameObject> groundHandle = ground->handle();
    bool acted = false;
    ball->addComponent<ContactJournal>(log)->then = [&](const std::string& what, Collider2D&, const Collision2D*) {
      // The flag keeps a later enter from running the action a second time, and it also ends the
      // frame loop below.
      if (what == "collision-enter" && !acted) {
        acted = true;
        c.act(*ball, *ground);
      }
    };
    // The fall of 60 units takes about 17 steps, so 60 is a generous limit. Advancing one frame at
    // a time stops the loop in the very frame where the action ran.
    for (int i = 0; i < 60 && !acted; ++i) w.runFrames(1);
    ASSERT_TRUE(acted);
    // The floor still got its half of the contact in the same step.
    EXPECT_EQ(countOf(log, "ground collision-enter ball"), 1u);
    w.runFrames(1);  // the change takes effect at this step
    // The destroy rows have no check, which also keeps the destroyed object's pointer from being
    // dereferenced here.
    if (c.check) c.check(w, *ball, *ground);
    if (!ballHandle || !groundHandle) {
      EXPECT_EQ(p.touchingPairCount(), 0u);
    }
    // A teleport away is a real separation; switching off is not.
    bool separated = std::string(c.name).find("teleport") == 0;
    EXPECT_EQ(countOf(log, "ball collision-exit ground") + countOf(log, "ground collision-exit ball"),
              separated ? 2u : 0u);
  }
}

// The handle covers y -20 to 20 and the rail y 10 to 50, so they overlap by 10 units vertically
// but 40 horizontally. The shallower axis gives the normal, hence straight up, and the contact
// points lie at the handle's two side edges.
TEST_F(Contacts, CollisionStayIsReportedEveryStepWhileTouching) {
  // Neither has a dynamic body, so the contact data comes from our own overlap test.
  GameObject* handle = box("handle", {0, 0}, {40, 40});
  auto* handleLog = journal(handle);
  GameObject* rail = box("rail", {0, 30}, {200, 40});
  auto* railLog = journal(rail);
  step(5);
  auto log = take();
  // Five steps give one enter and four stays: the step that raises the enter does not raise a stay
  // as well.
  EXPECT_EQ(countOf(log, "handle collision-enter rail"), 1u);
  EXPECT_EQ(countOf(log, "handle collision-stay rail"), 4u);
  ASSERT_FALSE(handleLog->collisions.empty());
  const Collision2D& c = handleLog->collisions.front();
  EXPECT_NEAR(c.normal().y, 1, 1e-4f) << "from the handle up towards the rail";
  ASSERT_EQ(c.pointCount(), 2);
  EXPECT_NEAR(std::fabs(c.point(0).x), 20, 2.5f);  // the handle's edge, give or take the contact skin
  EXPECT_NEAR(railLog->collisions.front().normal().y, -1, 1e-4f);
  // Moved far out of reach in one go. The second step shows that the exit is not repeated and that
  // no stay follows it.
  rail->transform().localPosition.y = 300;
  step(2);
  log = take();
  EXPECT_EQ(countOf(log, "handle collision-exit rail"), 1u);
  EXPECT_EQ(countOf(log, "rail collision-exit handle"), 1u);
  EXPECT_EQ(countOf(log, "handle collision-stay rail"), 0u);
}

TEST_F(Contacts, EveryListeningComponentOfBothObjectsIsCalledAndAFailingOneIsContained) {
  GameObject* a = box("a", {0, 0}, {50, 50}, true);
  GameObject* b = box("b", {10, 0}, {50, 50});
  // Enabled first, so called first.
  auto* thrower = journal(a);
  thrower->then = [](const std::string&, Collider2D&, const Collision2D*) { throw std::runtime_error("boom"); };
  journal(a);
  auto* off = journal(a);
  // A disabled component must be skipped, so of the three journals on this object two are expected
  // in the list.
  off->setEnabled(false);
  journal(b);
  LogCapture capture;
  step();
  // The throwing journal still has a line because it records the call before running its handler.
  // The lines after it show that the exception stops neither the next component nor the other
  // object.
  EXPECT_EQ(take(), (std::vector<std::string>{"a trigger-enter b", "a trigger-enter b", "b trigger-enter a"}));
  EXPECT_TRUE(capture.contains("boom", LogLevel::Error));
  // The logged error has to name the object and the callback, so that a failing handler can be
  // found.
  EXPECT_TRUE(capture.contains("[a]"));
  EXPECT_TRUE(capture.contains("onTriggerEnter2D"));
}

// Whether a receiver may still be called has to be tested just before its call, not when the
// contact is collected. The target is silenced by the item's handler within the same contact, and
// the two further steps must add no stay or exit.
TEST_F(Contacts, AReceiverSwitchedOffByAnEarlierHandlerGetsNothing) {
  // The action of the first side disables both colliders (as a drop on a target does).
  GameObject* item = box("item", {0, 0}, {50, 50});
  GameObject* target = box("target", {10, 0}, {50, 50}, true);
  journal(item)->then = [&](const std::string&, Collider2D&, const Collision2D*) {
    item->getComponent<Collider2D>()->setEnabled(false);
    target->getComponent<Collider2D>()->setEnabled(false);
  };
  journal(target);
  step(3);
  EXPECT_EQ(take(), (std::vector<std::string>{"item trigger-enter target"}));
}

TEST_F(Contacts, ATriggerAddedAtRunTimeWithAnOffsetFindsWhatItOverlaps) {
  GameObject* leaf = object("leaf", {0, 0});
  GameObject* bee = object("bee", {0, 90});
  bee->addComponent<CircleCollider2D>()->setRadius(5);
  bee->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
  journal(bee);
  step();
  EXPECT_TRUE(take().empty());
  auto* trigger = leaf->addComponent<CircleCollider2D>();
  trigger->setTrigger(true);
  // The circle now covers y 0 to 100, and the bee, spanning 85 to 95, lies wholly inside it. The
  // overlap must therefore count the filled area and not just crossing outlines.
  trigger->setOffset({0, 50});
  trigger->setRadius(50);
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"bee trigger-enter leaf"}));
  // Moving it off again: the outline follows the changed offset.
  trigger->setOffset({0, -50});
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"bee trigger-exit leaf"}));
}

TEST_F(Contacts, ChangingTheTriggerFlagMidContactSwitchesTheKindOfContact) {
  GameObject* a = box("a", {0, 0}, {50, 50});
  journal(a);
  box("b", {10, 0}, {50, 50});
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"a collision-enter b"}));
  // Nothing moves here. The old contact must be closed as a collision before the new one opens as
  // a trigger, both in the same step, so that a handler pairing enters with exits stays balanced.
  a->getComponent<Collider2D>()->setTrigger(true);
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"a collision-exit b", "a trigger-enter b"}));
}

}  // namespace
}  // namespace physicstest
