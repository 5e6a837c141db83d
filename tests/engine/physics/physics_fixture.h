#pragma once
// A fresh world stepping physics at 50 Hz, one fixed step per frame, and small helpers to build
// bodies and to record the contact callbacks both sides receive.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physicstest {

using namespace engine;

// Writes "<own object> <event> <other object>" for every callback it receives.
class ContactJournal : public Component, public ContactListener2D {
 public:
  explicit ContactJournal(std::vector<std::string>& journal) : journal_(journal) {}
  // Runs after the entry is written: (event, the other collider, the collision or null).
  std::function<void(const std::string&, Collider2D&, const Collision2D*)> then;
  std::vector<Collision2D> collisions;  // copies, for checking the data of collision callbacks

  void onTriggerEnter2D(Collider2D& o) override { note("trigger-enter", o, nullptr); }
  void onTriggerStay2D(Collider2D& o) override { note("trigger-stay", o, nullptr); }
  void onTriggerExit2D(Collider2D& o) override { note("trigger-exit", o, nullptr); }
  void onCollisionEnter2D(const Collision2D& c) override { note("collision-enter", c.collider(), &c); }
  void onCollisionStay2D(const Collision2D& c) override { note("collision-stay", c.collider(), &c); }
  void onCollisionExit2D(const Collision2D& c) override { note("collision-exit", c.collider(), &c); }

 private:
  void note(const std::string& what, Collider2D& other, const Collision2D* c) {
    journal_.push_back(gameObject()->name() + " " + what + " " + other.gameObject()->name());
    if (c) collisions.push_back(*c);
    if (then) then(what, other, c);
  }
  std::vector<std::string>& journal_;
};

// Calls `step` in every fixedUpdate (code-moved objects).
class FixedMover : public Component {
 public:
  std::function<void(GameObject&)> step;
  void fixedUpdate() override {
    if (step) step(*gameObject());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : physics(world.system<Physics2D>()) {
    world.time().setFrameRate(50);
    world.time().setFixedDeltaTime(0.02f);
  }

  GameObject* object(const std::string& name, Vec2 pos, GameObject* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    o->transform().localPosition = {pos.x, pos.y, 0};
    return o;
  }
  // A dynamic circle.
  GameObject* ball(const std::string& name, Vec2 pos, float radius = 20) {
    GameObject* o = object(name, pos);
    o->addComponent<CircleCollider2D>()->setRadius(radius);
    o->addComponent<Rigidbody2D>();
    return o;
  }
  // A box collider without a rigid body: placed by its transform only.
  GameObject* box(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false, GameObject* parent = nullptr) {
    GameObject* o = object(name, pos, parent);
    auto* c = o->addComponent<BoxCollider2D>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
  }
  ContactJournal* journal(GameObject* o) { return o->addComponent<ContactJournal>(entries); }
  void step(int frames = 1) { world.runFrames(frames); }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(entries);
    return out;
  }
  static Vec2 pos(const GameObject* o) {
    Vec3 p = o->worldPosition();
    return {p.x, p.y};
  }

  World world;
  Physics2D& physics;
  std::vector<std::string> entries;
};

inline size_t countOf(const std::vector<std::string>& v, const std::string& s) {
  size_t n = 0;
  for (const auto& e : v) n += e == s;
  return n;
}

}  // namespace physicstest
