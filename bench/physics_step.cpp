// Cost of one fixed physics step (scene sync, Box2D step, write-back, contact callbacks).
//   bench_physics_step --benchmark_filter=Dynamic
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

class Listener : public Component, public ContactListener2D {
 public:
  int64_t calls = 0;
  void onCollisionEnter2D(const Collision2D&) override { ++calls; }
  void onCollisionStay2D(const Collision2D&) override { ++calls; }
  void onTriggerEnter2D(Collider2D&) override { ++calls; }
};

GameObject* wall(World& w, Vec2 at, Vec2 size) {
  GameObject* o = w.createObject("wall");
  o->transform().localPosition = {at.x, at.y, 0};
  o->addComponent<BoxCollider2D>()->setSize(size);
  return o;
}

// `count` dynamic balls dropped into a bin, each listening to its contacts; the step is measured
// once they are piled up and touching each other.
void BM_StepDynamicBodies(benchmark::State& state) {
  World world;
  Physics2D& physics = world.system<Physics2D>();
  wall(world, {0, -500}, {1000, 40});
  wall(world, {-500, 0}, {40, 1000});
  wall(world, {500, 0}, {40, 1000});
  for (int64_t i = 0; i < state.range(0); ++i) {
    GameObject* b = world.createObject("ball" + std::to_string(i));
    float stagger = (i / 20) % 2 ? 21.0f : 0.0f;  // rows offset so the pile settles unevenly
    b->transform().localPosition = {-400.0f + stagger + float(i % 20) * 40.0f, -400.0f + float(i / 20) * 45.0f, 0};
    b->addComponent<CircleCollider2D>()->setRadius(18);
    b->addComponent<Rigidbody2D>();
    b->addComponent<Listener>();
  }
  for (int i = 0; i < 200; ++i) physics.fixedStep(0.02f);
  for (auto _ : state) physics.fixedStep(0.02f);
  state.counters["touching"] = double(physics.touchingPairCount());
}
BENCHMARK(BM_StepDynamicBodies)->Arg(100)->Unit(benchmark::kMicrosecond);

// `count` colliders moved by code (no dynamic body) crossing trigger areas: the pairs Box2D does
// not report and the physics finds itself.
void BM_StepCodeMovedColliders(benchmark::State& state) {
  World world;
  Physics2D& physics = world.system<Physics2D>();
  for (int i = 0; i < 10; ++i) {
    GameObject* area = world.createObject("area");
    area->transform().localPosition = {-450.0f + float(i) * 100.0f, 0, 0};
    auto* c = area->addComponent<BoxCollider2D>();
    c->setSize({40, 1000});
    c->setTrigger(true);
  }
  std::vector<GameObject*> movers;
  for (int64_t i = 0; i < state.range(0); ++i) {
    GameObject* m = world.createObject("mover");
    m->transform().localPosition = {-500.0f + float(i % 10) * 13.0f, -450.0f + float(i / 10) * 90.0f, 0};
    m->addComponent<CircleCollider2D>()->setRadius(10);
    m->addComponent<Listener>();
    movers.push_back(m);
  }
  float dx = 3;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 300 == 0) dx = -dx;
    for (GameObject* m : movers) m->transform().localPosition.x += dx;
    physics.fixedStep(0.02f);
  }
  state.counters["touching"] = double(physics.touchingPairCount());
}
BENCHMARK(BM_StepCodeMovedColliders)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
