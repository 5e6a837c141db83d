/*
 * Exercises the 2D physics queries, collider outlines and field reflection on a small world that
 * advances only when a test calls step. Most tests place bodies by transform, then ask the physics
 * system or a single collider what covers a point or area, often with no step in between. Others
 * let a ball fall and judge the collision shape by where it ends up. FieldWriter stands in for the
 * loader: it writes component fields directly, so setters such as setPoints are bypassed and bad
 * data shows up later, in the log rather than as an exception.
 */
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "engine/platform/log.h"
#include "physics_fixture.h"

namespace physicstest {
namespace {

using Queries = PhysicsTest;

// Writes named values into a component's reflected fields, as the template loader does.
struct FieldWriter {
  // The stored type must equal the field's type exactly: on a mismatch std::get_if returns null
  // and the field silently keeps its value. A reflected field of a type not listed here does not
  // compile.
  std::map<std::string, std::variant<bool, float, Vec2, std::vector<Vec2>, BodyType>> values;
  std::vector<std::string> seen;
  template <class T>
  void field(const char* name, T& target) {
    // Recorded before the lookup, so the list also holds fields that have no value to write.
    seen.push_back(name);
    auto it = values.find(name);
    if (it == values.end()) return;
    if (auto* v = std::get_if<T>(&it->second)) target = *v;
  }
};

TEST_F(Queries, PointCircleAndBoxQueriesSeeObjectsWhereTheyAreNow) {
  GameObject* a = box("a", {0, 0}, {100, 100});
  GameObject* t = object("t", {300, 0});
  t->addComponent<CircleCollider2D>()->setTrigger(true);  // radius 50
  GameObject* b = box("b", {40, 0}, {100, 100});
  Collider2D* ca = a->getComponent<Collider2D>();
  Collider2D* cb = b->getComponent<Collider2D>();
  Collider2D* ct = t->getComponent<Collider2D>();

  // Box sizes are full widths: a covers x -50..50 and b covers -10..90, so -45 hits only a while
  // 20 hits both.
  EXPECT_EQ(physics.overlapPoint({-45, 0}), ca);
  EXPECT_EQ(physics.overlapPointAll({20, 0}), (std::vector<Collider2D*>{ca, cb}));
  // The point is (20, 30) from the centre, about 36 away and so within radius 50.
  EXPECT_EQ(physics.overlapPoint({320, 30}), ct);
  EXPECT_EQ(physics.overlapPoint({320, 30}, false), nullptr) << "triggers left out";
  EXPECT_EQ(physics.overlapPoint({200, 200}), nullptr);
  // Radius 55 reaches x 145..255, past the circle's left edge at 250 but far from b's right edge
  // at 90. Radius 115 reaches down to 85 and adds b; a ends at 50.
  EXPECT_EQ(physics.overlapCircle({200, 0}, 55), (std::vector<Collider2D*>{ct}));
  // In the order the colliders were enabled.
  EXPECT_EQ(physics.overlapCircle({200, 0}, 115), (std::vector<Collider2D*>{ct, cb}));
  EXPECT_EQ(physics.overlapBox({170, 0}, {20, 20}), (std::vector<Collider2D*>{}));
  // Turned 45 degrees, the same box reaches both neighbours' corners.
  EXPECT_EQ(physics.overlapBox({170, 0}, {120, 120}), (std::vector<Collider2D*>{}));
  // Unturned, the box spans x 110..230 and fits the gap between 90 and 250. Turned, its half
  // diagonal is 60 * 1.414 = 84.9, so its corners reach about 85.1 and 254.9.
  EXPECT_EQ(physics.overlapBox({170, 0}, {120, 120}, 45), (std::vector<Collider2D*>{ct, cb}));

  // Moved by code, no step in between.
  b->transform().localPosition.x = 1000;
  EXPECT_EQ(physics.overlapPointAll({20, 0}), (std::vector<Collider2D*>{ca}));
  EXPECT_TRUE(cb->overlapPoint({1010, 10}));
  // The rectangle's x is its left edge: centre 1000 minus half the width of 100.
  Rect r = cb->bounds();
  EXPECT_FLOAT_EQ(r.x, 950);
  EXPECT_FLOAT_EQ(r.w, 100);
  // Disabled colliders are not found.
  ca->setEnabled(false);
  EXPECT_EQ(physics.overlapPoint({-45, 0}), nullptr);
  EXPECT_FALSE(ca->overlapPoint({-45, 0}));
}

TEST_F(Queries, OutlinesFollowOffsetRotationScaleAndMirroring) {
  struct Case {
    const char* name;
    Vec3 scale;
    float turn;
    // Both points are relative to the parent at (500, 500). The circle's centre is its offset (30,
    // 0) after the parent's scale and turn: 90 degrees gives (0, 30), and scale 3 gives (90, 0),
    // where even a radius tripled to 30 stops at x 60, short of the outside point.
    Vec2 inside, outside;
  } cases[] = {
      {"plain", {1, 1, 1}, 0, {30, 0}, {-30, 0}},
      {"mirrored", {-1, 1, 1}, 0, {-30, 0}, {30, 0}},
      {"turned", {1, 1, 1}, 90, {0, 30}, {30, 0}},
      {"scaled", {3, 1, 1}, 0, {90, 0}, {30, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = object(std::string("p-") + c.name, {500, 500});
    parent->transform().localScale = c.scale;
    parent->transform().localRotation = Quat::fromEulerZ(c.turn);
    GameObject* o = object(c.name, {0, 0}, parent);
    auto* circle = o->addComponent<CircleCollider2D>();
    circle->setRadius(10);
    circle->setOffset({30, 0});
    EXPECT_TRUE(circle->overlapPoint(Vec2{500, 500} + c.inside));
    EXPECT_FALSE(circle->overlapPoint(Vec2{500, 500} + c.outside));
  }
}

TEST_F(Queries, ConcavePolygonsCollideOnlyWhereTheyHaveArea) {
  // A U-shaped cup: a ball dropped into its opening lands on the bottom, between the arms.
  GameObject* cup = object("cup", {0, 0});
  auto* poly = cup->addComponent<PolygonCollider2D>();
  // A convex hull around these points would close the opening and stop the ball at 150 + 20 = 170,
  // so the resting height below tells the two shapes apart.
  poly->setPoints({{-100, 0}, {100, 0}, {100, 150}, {60, 150}, {60, 40}, {-60, 40}, {-60, 150}, {-100, 150}});
  EXPECT_TRUE(poly->overlapPoint({-80, 100}));
  EXPECT_FALSE(poly->overlapPoint({0, 100})) << "the opening";
  EXPECT_TRUE(poly->overlapPoint({0, 20}));
  GameObject* b = ball("ball", {0, 300});
  step(80);
  EXPECT_NEAR(pos(b).y, 60, 1.5f) << "rests on the inner bottom (40) with its radius";
  EXPECT_NEAR(pos(b).x, 0, 1);
}

TEST_F(Queries, UnusablePolygonsAreRefusedClearly) {
  GameObject* o = object("shape", {0, 0});
  auto* poly = o->addComponent<PolygonCollider2D>();
  EXPECT_THROW(poly->setPoints({{0, 0}, {100, 100}, {100, 0}, {0, 100}}), PolygonError);
  EXPECT_THROW(poly->setPoints({{0, 0}, {1, 1}}), PolygonError);
  EXPECT_TRUE(poly->overlapPoint({0, 0})) << "a refused outline leaves the old one";

  // Through the template path the outline is written directly: logged with the object, no shape.
  LogCapture capture;
  FieldWriter w;
  w.values["points"] = std::vector<Vec2>{{-50, -50}, {50, 50}, {50, -50}, {-50, 50}};
  // No setter runs here, so nothing throws; the crossing outline is only refused when the shape is
  // built from it.
  poly->reflect(w);
  GameObject* b = ball("ball", {0, 200});
  step(40);
  EXPECT_TRUE(capture.contains("collider refused", LogLevel::Error));
  EXPECT_TRUE(capture.contains("[shape]"));
  EXPECT_TRUE(capture.contains("cross"));
  // The ball falls for 40 steps with the bad outline in place, so a refusal repeated per step
  // would raise this count.
  EXPECT_EQ(capture.count(LogLevel::Error), 1u) << "logged once, not every step";
  EXPECT_LT(pos(b).y, -50) << "fell through: there is no shape";
  EXPECT_FALSE(poly->overlapPoint({0, 0}));
}

TEST_F(Queries, ReflectedFieldsAreListedAndTakeEffect) {
  // As a template is built: components on an inactive object, fields written, then activated.
  GameObject* o = object("o", {0, 0});
  o->setActive(false);
  auto* rb = o->addComponent<Rigidbody2D>();
  auto* circle = o->addComponent<CircleCollider2D>();
  FieldWriter w;
  w.values["bodyType"] = BodyType::Kinematic;
  w.values["velocity"] = Vec2{50, 0};
  w.values["radius"] = 5.0f;
  w.values["offset"] = Vec2{0, 100};
  w.values["isTrigger"] = true;
  // One writer serves both components, so the names seen are the body's eight fields followed by
  // the circle's six, in reflection order.
  rb->reflect(w);
  circle->reflect(w);
  EXPECT_EQ(w.seen, (std::vector<std::string>{"bodyType", "gravityScale", "fixedRotation", "linearDamping",
                                              "angularDamping", "continuous", "velocity", "angularVelocity",
                                              "isTrigger", "offset", "density", "friction", "bounciness", "radius"}));
  o->setActive(true);
  // Centred at y 100 to match the circle's written offset; without that offset the two would never
  // meet.
  GameObject* probe = box("probe", {20, 100}, {10, 10});
  journal(probe);
  step(1);
  // One step moves it 50 * 0.02 = 1 unit.
  EXPECT_NEAR(pos(o).x, 1, 1e-4f) << "kinematic at 50 units/s";
  EXPECT_EQ(take(), (std::vector<std::string>{}));  // radius 5 at x 1 does not reach the probe at 15..25
  // Thirteen steps in total bring the centre to x 13 and the circle's edge to 18, past the probe's
  // left side at 15.
  step(12);
  EXPECT_EQ(countOf(take(), "probe trigger-enter o"), 1u);
}

}  // namespace
}  // namespace physicstest
