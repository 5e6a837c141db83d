#include "engine/core/world.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/guard.h"
#include "engine/core/input.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/core/timer.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
World* g_current = nullptr;

// The frame hook lists, in the bit order of Component::FrameHook.
constexpr int kFixedUpdateList = 0;
constexpr int kUpdateList = 1;
constexpr int kLateUpdateList = 2;

void collectPostOrder(GameObject& o, std::vector<GameObject*>& out) {
  for (size_t i = 0; i < o.childCount(); ++i) collectPostOrder(*o.child(i), out);
  out.push_back(&o);
}
}  // namespace

// The components whose class overrides one frame hook, in the order they were added. `run` is
// kept equal to "started, enabled, object active, nothing being destroyed" whenever one of those
// changes, so a pass reads one flag per entry and touches only the components that run. Destroyed
// components leave a hole (null), compacted at the end of a frame.
struct HookEntry {
  Component* component;
  bool run;
};
struct HookList {
  std::vector<HookEntry> entries;
  size_t holes = 0;
};

struct World::State {
  std::vector<GameObject*> roots;
  HookList hooks[Component::kFrameHookCount];  // fixedUpdate, update, lateUpdate
  size_t components = 0;
  size_t objects = 0;
  std::vector<Component*> pendingStart;
  std::vector<GameObject*> destroyObjects;    // detached, destroyed at the end of the frame
  std::vector<Component*> destroyComponents;
  std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems;
  World* previous = nullptr;
  bool ticking = false;
  bool shuttingDown = false;
};

World::World()
    : routines_(std::make_unique<RoutineScheduler>(time_)),
      timers_(std::make_unique<TimerQueue>(time_)),
      messages_(std::make_unique<MessageQueue>(*this)),
      state_(std::make_unique<State>()) {
  state_->previous = g_current;
  g_current = this;
  system<Input>();
}

World::~World() {
  World* outer = g_current;
  g_current = this;
  state_->shuttingDown = true;
  // Everything goes the way a destroy at the end of a frame goes, hooks included.
  for (int pass = 0; pass < 8 && (!state_->roots.empty() || !state_->destroyObjects.empty()); ++pass) {
    std::vector<GameObject*> roots = state_->roots;
    for (GameObject* r : roots) r->destroy();
    processDestroys();
  }
  // Destroy hooks that keep creating objects get no more hooks: what is left is freed quietly.
  while (!state_->roots.empty()) {
    GameObject* r = state_->roots.back();
    state_->roots.pop_back();
    std::vector<GameObject*> order;
    collectPostOrder(*r, order);
    for (GameObject* o : order) {
      for (auto& owned : o->components_) {
        routines_->stopAll(owned.get());
        timers_->cancelAll(owned.get());
        owned->life_->alive = false;
      }
      o->life_->alive = false;
    }
    for (GameObject* o : order) delete o;
  }
  routines_.reset();  // stopping routines runs their destructors while the systems still exist
  timers_.reset();
  for (auto it = state_->systems.rbegin(); it != state_->systems.rend(); ++it) it->second.reset();
  state_->systems.clear();
  g_current = outer == this ? state_->previous : outer;
}

World& World::current() {
  if (!g_current) throw std::logic_error("no current World");
  return *g_current;
}

bool World::hasCurrent() { return g_current != nullptr; }

GameObject* World::createObject(std::string name, GameObject* parent) {
  if (parent && parent->destroyRequested_) {
    log::error("creating an object under one that is being destroyed; it becomes a root", parent->path());
    parent = nullptr;
  }
  auto* o = new GameObject(*this, std::move(name));
  ++state_->objects;
  attach(*o, parent);
  o->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return o;
}

const std::vector<GameObject*>& World::roots() const { return state_->roots; }

GameObject* World::find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (GameObject* r : state_->roots) {
    if (r->name() != rootName) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* found = r->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool World::walk(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
  for (size_t i = 0; i < state_->roots.size(); ++i)
    if (!state_->roots[i]->walk(visit, includeInactive)) return false;
  return true;
}

GameObject* World::findByName(std::string_view name, bool includeInactive) const {
  GameObject* found = nullptr;
  walk(
      [&](GameObject& o) {
        if (o.name() == name) found = &o;
        return found == nullptr;
      },
      includeInactive);
  return found;
}

size_t World::objectCount() const { return state_->objects; }
size_t World::componentCount() const { return state_->components; }

void World::addSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
  for (auto& [t, s] : state_->systems)
    if (t == type) {
      s = std::move(system);
      return;
    }
  state_->systems.emplace_back(type, std::move(system));
}

WorldSystem* World::findSystem(std::type_index type) const {
  for (auto& [t, s] : state_->systems)
    if (t == type) return s.get();
  return nullptr;
}

// ---- tree bookkeeping ----

void World::attach(GameObject& o, GameObject* parent) {
  o.parent_ = parent;
  (parent ? parent->children_ : state_->roots).push_back(&o);
}

std::vector<GameObject*>& World::siblingsOf(GameObject& o) { return o.parent_ ? o.parent_->children_ : state_->roots; }

void World::detach(GameObject& o) {
  auto& list = o.parent_ ? o.parent_->children_ : state_->roots;
  auto it = std::find(list.begin(), list.end(), &o);
  if (it != list.end()) list.erase(it);
  o.parent_ = nullptr;
}

// ---- activation ----

void World::attachComponent(Component& c) {
  ++state_->components;
  for (int k = 0; k < Component::kFrameHookCount; ++k) {
    if (!(c.frameHooks_ & (1 << k))) continue;
    auto& entries = state_->hooks[k].entries;
    c.hookSlot_[k] = static_cast<uint32_t>(entries.size());
    entries.push_back({&c, false});
  }
  GameObject& o = *c.owner_;
  if (o.activeInHierarchy_ && !o.destroyRequested_) wakeAndEnable(c);
}

void World::refreshRun(Component& c) {
  const GameObject& o = *c.owner_;
  const bool run = c.started_ && c.live_ && !c.destroyRequested_ && o.activeInHierarchy_ && !o.destroyRequested_;
  for (int k = 0; k < Component::kFrameHookCount; ++k)
    if (c.hookSlot_[k] != Component::kNoSlot) state_->hooks[k].entries[c.hookSlot_[k]].run = run;
}

void World::refreshRun(GameObject& o) {
  for (auto& owned : o.components_) refreshRun(*owned);
}

void World::wakeAndEnable(Component& c) {
  GameObject* o = c.owner_;
  if (c.destroyRequested_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    guardedCall("awake", o, [&] { c.awake(); });
  }
  if (c.enabled_ && !c.live_ && !c.destroyRequested_ && o->activeInHierarchy_ && !o->destroyRequested_) {
    c.live_ = true;
    refreshRun(c);
    guardedCall("onEnable", o, [&] { c.onEnable(); });
    if (!c.started_ && !c.pendingStart_) {
      c.pendingStart_ = true;
      state_->pendingStart.push_back(&c);
    }
  }
}

void World::disable(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  refreshRun(c);
  guardedCall("onDisable", c.owner_, [&] { c.onDisable(); });
}

void World::refreshActive(GameObject& o) {
  if (o.destroyRequested_) return;
  bool now = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
  if (now == o.activeInHierarchy_) return;
  if (now)
    activateTree(o);
  else
    deactivateTree(o);
}

namespace {
// Marks a subtree's cached state before any hook runs, so every hook sees the final state.
void markSubtree(GameObject& o, std::vector<GameObject*>& changed) {
  changed.push_back(&o);
  for (size_t i = 0; i < o.childCount(); ++i) {
    GameObject* c = o.child(i);
    if (c->activeSelf()) markSubtree(*c, changed);
  }
}
}  // namespace

void World::activateTree(GameObject& root) {
  std::vector<GameObject*> changed;
  markSubtree(root, changed);
  for (GameObject* o : changed) {
    o->activeInHierarchy_ = true;
    refreshRun(*o);
  }
  // Parents first (the order of `changed`); hooks may switch objects off again, so check each time.
  for (GameObject* o : changed) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy_) break;
      wakeAndEnable(*o->components_[i]);
    }
  }
}

void World::deactivateTree(GameObject& root) {
  std::vector<GameObject*> changed;
  markSubtree(root, changed);
  for (GameObject* o : changed) {
    o->activeInHierarchy_ = false;
    refreshRun(*o);
  }
  // Children first.
  for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
    GameObject* o = *it;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      disable(c);
      routines_->stopAll(&c);
    }
  }
}

// ---- destroy ----

void World::requestDestroy(GameObject& o) {
  if (o.destroyRequested_) return;
  std::vector<GameObject*> stack{&o};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->destroyRequested_ = true;
    refreshRun(*x);
    stack.insert(stack.end(), x->children_.begin(), x->children_.end());
  }
  detach(o);
  state_->destroyObjects.push_back(&o);
}

void World::requestDestroy(Component& c) {
  if (c.destroyRequested_) return;
  c.destroyRequested_ = true;
  refreshRun(c);
  state_->destroyComponents.push_back(&c);
}

void World::processDestroys() {
  // Hooks run here may ask for more destroys; they are done in the same pass.
  while (!state_->destroyObjects.empty() || !state_->destroyComponents.empty()) {
    if (!state_->destroyComponents.empty()) {
      std::vector<Component*> batch;
      batch.swap(state_->destroyComponents);
      for (Component* c : batch) {
        // Components of objects that are going away anyway are handled with their object.
        if (c->owner_->destroyRequested_) continue;
        destroyNow(*c);
      }
      continue;
    }
    std::vector<GameObject*> batch;
    batch.swap(state_->destroyObjects);
    for (GameObject* o : batch) destroyNow(*o);
  }
  for (int k = 0; k < Component::kFrameHookCount; ++k) {
    HookList& hooks = state_->hooks[k];
    if (hooks.holes <= 64 || hooks.holes * 4 <= hooks.entries.size()) continue;
    auto& list = hooks.entries;
    size_t out = 0;
    for (const HookEntry& e : list) {
      if (!e.component) continue;
      e.component->hookSlot_[k] = static_cast<uint32_t>(out);
      list[out++] = e;
    }
    list.resize(out);
    hooks.holes = 0;
  }
}

// What every destroyed component goes through after its onDestroy: its routines and timers stop,
// its handles go dead, and it leaves the component table and the list of those waiting to start.
void World::retire(Component& c) {
  routines_->stopAll(&c);
  timers_->cancelAll(&c);
  c.life_->alive = false;
  --state_->components;
  for (int k = 0; k < Component::kFrameHookCount; ++k) {
    if (c.hookSlot_[k] == Component::kNoSlot) continue;
    state_->hooks[k].entries[c.hookSlot_[k]] = {nullptr, false};
    ++state_->hooks[k].holes;
    c.hookSlot_[k] = Component::kNoSlot;
  }
  if (c.pendingStart_) {
    auto& p = state_->pendingStart;
    p.erase(std::remove(p.begin(), p.end(), &c), p.end());
    c.pendingStart_ = false;
  }
}

void World::destroyNow(Component& c) {
  GameObject* o = c.owner_;
  disable(c);
  if (c.awoken_) guardedCall("onDestroy", o, [&] { c.onDestroy(); });
  retire(c);
  auto& list = o->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      owned.reset();
      break;
    }
  }
}

void World::destroyNow(GameObject& root) {
  std::vector<GameObject*> order;
  collectPostOrder(root, order);
  // onDisable for the active ones, then onDestroy, children first; everything is still in memory.
  for (GameObject* o : order)
    for (size_t i = 0; i < o->components_.size(); ++i) disable(*o->components_[i]);
  for (GameObject* o : order)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) guardedCall("onDestroy", o, [&] { c.onDestroy(); });
    }
  for (GameObject* o : order) {
    for (auto& owned : o->components_) {
      Component& c = *owned;
      retire(c);
    }
    o->life_->alive = false;
  }
  for (size_t i = 0; i < state_->systems.size(); ++i) {
    WorldSystem* s = state_->systems[i].second.get();
    for (GameObject* o : order) guardedCall("objectDestroyed", o, [&] { s->objectDestroyed(*o); });
  }
  for (GameObject* o : order) {
    delete o;
    --state_->objects;
  }
}

void World::unloadScene() {
  std::vector<GameObject*> roots = state_->roots;
  for (GameObject* r : roots)
    if (!r->dontDestroyOnLoad()) r->destroy();
}

// ---- the frame ----

void World::runStarts() {
  // Components enabled by a start hook start in the same phase.
  while (!state_->pendingStart.empty()) {
    std::vector<Component*> batch;
    batch.swap(state_->pendingStart);
    for (Component* c : batch) c->pendingStart_ = false;
    for (size_t i = 0; i < batch.size(); ++i) {
      Component* c = batch[i];
      // A start hook may destroy a later component of the batch; destroys are deferred, so the
      // pointer stays valid for the whole phase.
      if (c->started_ || !c->live_ || c->destroyRequested_ || c->owner_->destroyRequested_) continue;
      c->started_ = true;
      refreshRun(*c);
      guardedCall("start", c->owner_, [&] { c->start(); });
    }
  }
}

template <class Hook>
void World::forEachRunning(int which, Hook hook, const char* what) {
  auto& list = state_->hooks[which].entries;  // index loop: hooks may add components
  const size_t n = list.size();  // components added during the pass wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    if (!list[i].run) continue;
    Component* c = list[i].component;
    GameObject* o = c->owner_;
    try {
      hook(*c);
    } catch (...) {
      logFailure(what, o, std::current_exception());
    }
  }
}

void World::forEachSystem(void (WorldSystem::*hook)(), const char* what) {
  for (size_t i = 0; i < state_->systems.size(); ++i) {
    WorldSystem* s = state_->systems[i].second.get();
    guardedCall(what, nullptr, [&] { (s->*hook)(); });
  }
}

void World::tick() {
  World* outer = g_current;
  g_current = this;
  state_->ticking = true;
  int fixedSteps = time_.advanceFrame();

  messages_->deliver();                                   // 1
  forEachSystem(&WorldSystem::preFrame, "preFrame");      // 2
  forEachSystem(&WorldSystem::input, "input");
  runStarts();                                            // 3
  for (int step = 0; step < fixedSteps; ++step) {         // 4
    forEachRunning(kFixedUpdateList, [](Component& c) { c.fixedUpdate(); }, "fixedUpdate");
    float dt = time_.fixedDeltaTime();
    for (size_t i = 0; i < state_->systems.size(); ++i) {
      WorldSystem* s = state_->systems[i].second.get();
      guardedCall("fixedStep", nullptr, [&] { s->fixedStep(dt); });
    }
  }
  forEachRunning(kUpdateList, [](Component& c) { c.update(); }, "update");  // 5
  routines_->update();                                    // 6
  timers_->run();                                         // 7
  forEachSystem(&WorldSystem::afterRoutines, "afterRoutines");
  forEachRunning(kLateUpdateList, [](Component& c) { c.lateUpdate(); }, "lateUpdate");  // 8
  routines_->endOfFrame();                                // 9
  forEachSystem(&WorldSystem::endOfFrame, "endOfFrame");
  processDestroys();

  state_->ticking = false;
  g_current = outer ? outer : this;
}

void World::runFrames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) tick();
}

}  // namespace engine
