#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "physics_fixture.h"

namespace physicstest {
namespace {

// A busy scene: balls of several sizes poured into a tilted bin, a paddle turning on a parent,
// a kinematic slider crossing a trigger. Returns a hash of every final placement bit.
uint64_t runScene(int steps, std::vector<Vec3>* positions = nullptr) {
  World w;
  w.time().setFrameRate(50);
  w.time().setFixedDeltaTime(0.02f);
  w.system<Physics2D>();
  auto wall = [&](const char* name, Vec2 at, Vec2 size, float turn) {
    GameObject* o = w.createObject(name);
    o->transform().localPosition = {at.x, at.y, 0};
    o->transform().localRotation = Quat::fromEulerZ(turn);
    o->addComponent<BoxCollider2D>()->setSize(size);
    return o;
  };
  wall("floor", {0, -400}, {900, 40}, 4);
  wall("left", {-450, 0}, {40, 800}, 0);
  wall("right", {450, 0}, {40, 800}, 0);
  GameObject* hub = w.createObject("hub");
  hub->transform().localPosition = {0, -150, 0};
  GameObject* paddle = w.createObject("paddle", hub);
  paddle->transform().localPosition = {120, 0, 0};
  paddle->addComponent<BoxCollider2D>()->setSize({200, 20});
  hub->addComponent<FixedMover>()->step = [](GameObject& o) {
    o.transform().localRotation = Quat::fromEulerZ(o.transform().localRotation.eulerZ() + 2);
  };
  GameObject* gate = w.createObject("gate");
  gate->transform().localPosition = {0, 200, 0};
  gate->addComponent<BoxCollider2D>()->setTrigger(true);
  GameObject* slider = w.createObject("slider");
  slider->transform().localPosition = {-400, 200, 0};
  slider->addComponent<CircleCollider2D>()->setRadius(15);
  auto* srb = slider->addComponent<Rigidbody2D>();
  srb->setBodyType(BodyType::Kinematic);
  srb->setVelocity({120, 0});
  std::vector<GameObject*> bodies{slider};
  for (int i = 0; i < 40; ++i) {
    GameObject* b = w.createObject("ball" + std::to_string(i));
    b->transform().localPosition = {-300.0f + float(i % 10) * 61.0f, 100.0f + float(i / 10) * 70.0f, 0};
    auto* c = i % 3 == 0 ? static_cast<Collider2D*>(b->addComponent<BoxCollider2D>()) : b->addComponent<CircleCollider2D>();
    if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) circle->setRadius(12.0f + float(i % 4) * 3);
    if (auto* square = dynamic_cast<BoxCollider2D*>(c)) square->setSize({26, 26});
    c->setBounciness(0.3f);
    b->addComponent<Rigidbody2D>()->setGravityScale(1.0f + float(i % 3));
    bodies.push_back(b);
  }
  w.runFrames(steps);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xff)) * 1099511628211ull;
  };
  for (GameObject* b : bodies) {
    Vec3 p = b->worldPosition();
    Quat q = b->worldRotation();
    mix(p.x), mix(p.y), mix(q.z), mix(q.w);
    if (positions) positions->push_back(p);
  }
  return h;
}

TEST(Determinism, TwoRunsGiveBitEqualPlacements) {
  std::vector<Vec3> a, b;
  uint64_t ha = runScene(300, &a);
  uint64_t hb = runScene(300, &b);
  EXPECT_EQ(ha, hb);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "body " << i;
  // The scene did move: the balls left their starting rows and stayed inside the bin.
  for (size_t i = 1; i < a.size(); ++i) {
    EXPECT_LT(a[i].y, 60) << "ball " << i - 1;
    EXPECT_GT(a[i].y, -420);
    EXPECT_GT(a[i].x, -430);
    EXPECT_LT(a[i].x, 430);
  }
}

// Guards the simulation against unnoticed drift: a change in how bodies are synced, stepped or
// written back changes this hash. Update it on purpose only, knowing why the motion changed.
TEST(Determinism, FinalPlacementsMatchTheRecordedHash) {
  constexpr uint64_t kRecorded = 0xc8ce187da9f73b82ull;
  uint64_t h = runScene(300);
  EXPECT_EQ(h, kRecorded) << "hash is 0x" << std::hex << h;
}

}  // namespace
}  // namespace physicstest
