/*
 * Checks the object tree and the maths beneath it: path lookup, sibling order, reparenting,
 * anchored sizes, quaternions and clock settings. Most tests build a small hierarchy in a fresh
 * World and query it directly, without a tick, so tree changes have to take effect immediately.
 * Positions and angles are compared with a tolerance because they pass through rotations in
 * floating point. The clock test is the one that runs frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using engine::World;
using testing::ElementsAre;

// Compares each axis separately, so a failure shows which one is off. The tolerance is absolute,
// not relative to the size of the values.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Collects names in visiting order. The callback returns true for every object, and the tests rely
// on the walk then covering the whole tree.
std::vector<std::string> names(World& world, bool includeInactive) {
  std::vector<std::string> out;
  world.walk(
      [&](GameObject& o) {
        out.push_back(o.name());
        return true;
      },
      includeInactive);
  return out;
}

// GameObject::find takes a path relative to the object, without its own name, while World::find
// starts with the name of a root. That is why "View/btn_next" works from root but the world needs
// "UIRoot/View/btn_next".
TEST(ObjectTree, PathsFindAndWalkOrder) {
  World world;
  GameObject* root = world.createObject("UIRoot");
  GameObject* view = root->createChild("View");
  GameObject* a = view->createChild("btn_next");
  GameObject* b = view->createChild("img_page_1");
  GameObject* hidden = root->createChild("Hidden");
  hidden->createChild("inside");
  hidden->setActive(false);
  world.createObject("Second");

  EXPECT_EQ(b->path(), "UIRoot/View/img_page_1");
  EXPECT_EQ(root->path(), "UIRoot");
  EXPECT_EQ(root->find("View/btn_next"), a);
  EXPECT_EQ(root->find("Hidden/inside")->name(), "inside");  // inactive included
  EXPECT_EQ(root->find("View/missing"), nullptr);
  EXPECT_EQ(root->find(""), nullptr);
  EXPECT_EQ(view->findChild("img_page_1"), b);
  EXPECT_EQ(world.find("UIRoot/View/btn_next"), a);
  EXPECT_EQ(world.find("Second"), world.roots()[1]);
  EXPECT_EQ(world.find("View"), nullptr);  // the root name comes first
  // "inside" was never switched off itself; it is skipped because its parent is inactive. Unlike
  // find, findByName looks at any depth and leaves out inactive objects unless asked.
  EXPECT_EQ(world.findByName("inside"), nullptr);
  EXPECT_EQ(world.findByName("inside", true)->path(), "UIRoot/Hidden/inside");

  // Parents come before their children and siblings keep creation order. Leaving out inactive
  // objects drops the whole subtree of "Hidden", not just that object.
  EXPECT_THAT(names(world, true), ElementsAre("UIRoot", "View", "btn_next", "img_page_1", "Hidden", "inside", "Second"));
  EXPECT_THAT(names(world, false), ElementsAre("UIRoot", "View", "btn_next", "img_page_1", "Second"));
}

// The order goes from s0 s1 s2 s3 to s1 s2 s3 s0, then s3 s1 s2 s0, then s1 s3 s2 s0. An index
// past the end gives null.
TEST(ObjectTree, SiblingIndexesMoveAndChildAtIndex) {
  World world;
  GameObject* bag = world.createObject("bag");
  for (const char* n : {"s0", "s1", "s2", "s3"}) bag->createChild(n);
  GameObject* s0 = bag->child(0);
  s0->setAsLastSibling();
  EXPECT_EQ(s0->siblingIndex(), 3);
  EXPECT_EQ(bag->child(0)->name(), "s1");
  bag->child(2)->setSiblingIndex(0);  // s3 to the front
  std::vector<std::string> order;
  for (size_t i = 0; i < bag->childCount(); ++i) order.push_back(bag->child(i)->name());
  EXPECT_THAT(order, ElementsAre("s3", "s1", "s2", "s0"));
  bag->child(1)->setAsFirstSibling();
  EXPECT_EQ(bag->child(0)->name(), "s1");
  EXPECT_EQ(bag->child(9), nullptr);
}

// The parent sits at (100, 50), turned 90 degrees and scaled by 2, so a mistake in translation,
// rotation, scale or their order changes the expected numbers.
TEST(ObjectTree, ReparentKeepsWorldPlacementOrLocalPlacement) {
  World world;
  GameObject* p = world.createObject("p");
  p->transform().localPosition = {100, 50, 0};
  p->transform().localRotation = Quat::fromEulerZ(90);
  p->transform().localScale = {2, 2, 1};
  GameObject* c = world.createObject("c");
  c->transform().localPosition = {10, 0, 0};

  c->setParent(p);  // keep world
  expectNear(c->worldPosition(), {10, 0, 0});
  expectNear(c->transform().localPosition, {-25, 45, 0});  // (10-100, -50) turned back 90°, halved
  // With a parent scale of 2, the local scale has to become 0.5 on x and y for the world scale to
  // stay 1.
  expectNear(c->worldScale(), {1, 1, 1});
  EXPECT_NEAR(c->worldRotation().eulerZ(), 0, 1e-3);

  GameObject* d = world.createObject("d");
  d->transform().localPosition = {1, 0, 0};
  d->setParent(p, false);  // keep local
  expectNear(d->transform().localPosition, {1, 0, 0});
  // Local (1, 0) is scaled to (2, 0), turned to (0, 2) and then moved by (100, 50).
  expectNear(d->worldPosition(), {100, 52, 0});  // x axis of p points up, scaled by 2
  expectNear(p->up(), {-1, 0, 0});
  expectNear(p->right(), {0, 1, 0});
  expectNear(d->worldToLocal(d->localToWorld({3, 4, 0})), {3, 4, 0});
  d->setWorldPosition({0, 0, 0});
  expectNear(d->worldPosition(), {0, 0, 0});
  d->setWorldRotation(Quat::fromEulerZ(30));  // under p's 90 degrees
  EXPECT_NEAR(d->worldRotation().eulerZ(), 30, 1e-3);
  // The local angle is 30 - 90 = -60, which eulerZ reports as 300.
  EXPECT_NEAR(d->transform().localRotation.eulerZ(), 300, 1e-3);

  // Detaching keeps the world placement by default and puts the object at the end of the root
  // list.
  c->setParent(nullptr);
  expectNear(c->worldPosition(), {10, 0, 0});
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_EQ(world.roots().back(), c);
}

// Moving under an inactive parent changes the effective state, so onDisable fires although the
// object's own flag was not touched. Moving back out fires onEnable.
TEST(ObjectTree, ReparentingRunsActivationHooksAndRefusesCycles) {
  Journal j;
  World world;
  engine::LogCapture log;
  GameObject* off = world.createObject("off");
  off->setActive(false);
  GameObject* o = world.createObject("o");
  o->addComponent<LifeRecorder>(j, "c");
  GameObject* kid = o->createChild("kid");
  j.clear();
  o->setParent(off);
  EXPECT_FALSE(o->activeInHierarchy());
  EXPECT_THAT(j, ElementsAre("c.onDisable"));
  o->setParent(nullptr);
  EXPECT_THAT(j, ElementsAre("c.onDisable", "c.onEnable"));

  // kid is a child of o, so this would close a loop. The call logs an error and leaves the parent
  // as it was.
  o->setParent(kid);
  EXPECT_EQ(o->parent(), nullptr);
  EXPECT_TRUE(log.contains("under itself", engine::LogLevel::Error));
}

// The size is the anchor span times the parent's size, plus sizeDelta. The panel has no parent and
// resolves against the 1080 x 1920 screen.
TEST(ObjectTree, RectSizeResolvesAnchorsAgainstTheParent) {
  World world;
  GameObject* panel = world.createObject("panel");
  panel->transform().anchorMin = {0, 0};
  panel->transform().anchorMax = {1, 1};
  panel->transform().sizeDelta = {0, 0};
  EXPECT_EQ(panel->rectSize(), (engine::Vec2{1080, 1920}));
  GameObject* bar = panel->createChild("bar");
  bar->transform().anchorMin = {0, 0.5f};
  bar->transform().anchorMax = {1, 0.5f};
  bar->transform().sizeDelta = {-80, 120};
  // Width is 1 x 1080 - 80 = 1000. The vertical anchors coincide, so the height is sizeDelta
  // alone, 120.
  EXPECT_EQ(bar->rectSize(), (engine::Vec2{1000, 120}));
  GameObject* fixed = bar->createChild("icon");
  EXPECT_EQ(fixed->rectSize(), (engine::Vec2{100, 100}));
}

TEST(ObjectTree, TagsAndNames) {
  World world;
  GameObject* o = world.createObject("a");
  o->setTag("Player");
  o->setName("b");
  EXPECT_EQ(o->tag(), "Player");
  // Lookup follows the new name immediately after setName.
  EXPECT_EQ(world.find("b"), o);
}

// Different angle triples can describe one rotation, so the test compares quaternions instead of
// angles. A dot product of 1 or -1 means the same rotation.
TEST(Math, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{0, 0, 45}, Vec3{0, 0, 270}, Vec3{30, 0, 0}, Vec3{0, 60, 0}, Vec3{10, 20, 30},
                 Vec3{350, 100, 5}}) {
    Vec3 back = Quat::fromEuler(e).euler();
    Quat again = Quat::fromEuler(back);
    Quat q = Quat::fromEuler(e);
    // Same rotation (q and -q are equal rotations).
    float dot = q.x * again.x + q.y * again.y + q.z * again.z + q.w * again.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
  EXPECT_NEAR(Quat::fromEulerZ(-90).eulerZ(), 270, 1e-3);
  EXPECT_NEAR(Quat::fromEulerZ(360).eulerZ(), 0, 1e-3);
  // These pin the direction of a positive turn about each axis: x goes to y, y to z, and z to x. A
  // round trip alone would miss a sign that is flipped in both conversions.
  expectNear(Quat::fromEuler({0, 0, 90}).rotate({1, 0, 0}), {0, 1, 0});
  expectNear(Quat::fromEuler({90, 0, 0}).rotate({0, 1, 0}), {0, 0, 1});
  expectNear(Quat::fromEuler({0, 90, 0}).rotate({0, 0, 1}), {1, 0, 0});
}

TEST(Math, SlerpHalfwayAndShortestPath) {
  Quat a = Quat::fromEulerZ(0), b = Quat::fromEulerZ(90);
  EXPECT_NEAR(Quat::slerp(a, b, 0.5f).eulerZ(), 45, 1e-3);
  // From 350 to 10 degrees the short way is 20 degrees through 0. Plain averaging of the angles
  // would give 180.
  EXPECT_NEAR(Quat::slerp(Quat::fromEulerZ(350), Quat::fromEulerZ(10), 0.5f).eulerZ(), 0, 1e-3);
  EXPECT_NEAR(Quat::slerp(a, b, 1).eulerZ(), 90, 1e-3);
}

TEST(Time, ScreenAndFrameRateSettings) {
  World world;
  EXPECT_EQ(world.time().screenWidth(), 1080);
  EXPECT_EQ(world.time().screenHeight(), 1920);
  world.time().setFrameRate(30);
  world.runFrames(3);
  // Three frames at 30 fps make 3 / 30 = 0.1 s.
  EXPECT_NEAR(world.time().time(), 0.1, 1e-6);
  EXPECT_FLOAT_EQ(world.time().deltaTime(), 1.0f / 30);
  world.time().setTimeScale(-1);  // negative scales clamp to 0
  // The new scale shows in deltaTime at once, without another tick, while the unscaled delta keeps
  // its value.
  EXPECT_EQ(world.time().deltaTime(), 0);
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime(), 1.0f / 30);
}

}  // namespace
}  // namespace enginetest
