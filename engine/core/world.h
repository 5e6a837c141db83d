#pragma once
// The loaded scene and its frame loop. There is one current World; tests make a fresh one each.
//
// Tick order of one frame (World::tick):
//   0. the clock advances one frame delta (scaled time by delta x timeScale) and works out how
//      many fixed steps are due
//   1. queued messages and main-thread actions (MessageQueue), in posting order
//   2. input: every system's preFrame (Input takes its snapshot here), then every system's input
//      (UI pointer-event delivery)
//   3. start hooks of components enabled since the last start phase, in the order they were
//      enabled; components a start hook enables start in the same phase
//   4. fixed steps, 0..n from the accumulator, each: fixedUpdate of components, then every
//      system's fixedStep (physics step, queued contact callbacks)
//   5. update
//   6. routines (see routine_impl.h for the same-tick rules)
//   7. delayed calls and timers (TimerQueue: one queue, due callbacks in due-time order, ties in
//      scheduling order), then every system's afterRoutines (tweens)
//   8. lateUpdate
//   9. routines waiting for the end of the frame, every system's endOfFrame, then the deferred
//      destroys (onDisable, onDestroy, handles read empty); destroys asked for by those hooks
//      are done in the same pass
// Frame hooks (4, 5, 8) run for components that have started, are enabled, and whose object is
// active and not being destroyed, in the order the components were added to the world;
// components added during a pass wait for the next frame. A pass visits only the components
// whose class overrides its hook, and reads a flag kept up to date for each, so its cost follows
// the components that run, not those that exist. Systems run in the order they were
// added (Input first). Every call into game code is guarded: an exception is logged with the
// object's path and the frame goes on.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

class Component;
class RoutineScheduler;
class TimerQueue;
class MessageQueue;

// A part of the engine ticked by the World at a fixed place in the frame (physics, tweens, input, UI).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void preFrame() {}           // after messages, before input delivery (input snapshot)
  virtual void input() {}              // UI pointer-event delivery
  virtual void fixedStep(float) {}     // after the components' fixedUpdate
  virtual void afterRoutines() {}      // with delayed calls (tweens)
  virtual void endOfFrame() {}         // before deferred destroys
  virtual void objectDestroyed(GameObject&) {}
};

class World {
 public:
  World();  // becomes World::current()
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static bool hasCurrent();

  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const;
  GameObject* find(std::string_view path) const;  // full path, root name first

  // First active and enabled component of type T (base types match) in the scene.
  template <class T>
  T* findObjectOfType() const;

  void tick();                 // one frame with the clock's frame delta
  void runFrames(int count);
  // Destroys every object not marked to survive a scene load.
  void unloadScene();

  Time& time() { return time_; }
  RoutineScheduler& routines() { return *routines_; }
  TimerQueue& timers() { return *timers_; }
  MessageQueue& messages() { return *messages_; }

  // Systems are owned by the World and looked up by type.
  template <class T>
  T& system();
  void addSystem(std::type_index type, std::unique_ptr<WorldSystem> system);
  WorldSystem* findSystem(std::type_index type) const;

  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

  // Every object in the scene, depth-first from the roots in order (see GameObject::walk).
  bool walk(const std::function<bool(GameObject&)>& visit, bool includeInactive = true) const;
  // First object with that name, depth-first; active objects only unless `includeInactive`.
  GameObject* findByName(std::string_view name, bool includeInactive = false) const;
  // Objects and components alive or awaiting their end-of-frame destroy.
  size_t objectCount() const;
  size_t componentCount() const;

 private:
  friend class GameObject;
  friend class Component;
  void attach(GameObject& object, GameObject* parent);
  std::vector<GameObject*>& siblingsOf(GameObject& object);
  void detach(GameObject& object);
  void attachComponent(Component& component);
  void wakeAndEnable(Component& component);
  void disable(Component& component);
  void refreshActive(GameObject& object);
  void activateTree(GameObject& object);
  void deactivateTree(GameObject& object);
  void requestDestroy(GameObject& object);
  void requestDestroy(Component& component);
  void processDestroys();
  void destroyNow(GameObject& object);
  void destroyNow(Component& component);
  void retire(Component& component);
  void runStarts();
  void refreshRun(Component& component);
  void refreshRun(GameObject& object);
  template <class Hook>
  void forEachRunning(int which, Hook hook, const char* what);
  void forEachSystem(void (WorldSystem::*hook)(), const char* what);
  Time time_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TimerQueue> timers_;
  std::unique_ptr<MessageQueue> messages_;
  bool quitRequested_ = false;
  // remaining state is the implementation's
  struct State;
  std::unique_ptr<State> state_;
};

template <class T>
T* World::findObjectOfType() const {
  T* found = nullptr;
  walk(
      [&](GameObject& o) {
        for (const auto& c : o.components())
          if (!c->destroyRequested() && c->enabled())
            if (auto* t = dynamic_cast<T*>(c.get())) {
              found = t;
              return false;
            }
        return true;
      },
      false);
  return found;
}

template <class T>
T& World::system() {
  if (auto* s = findSystem(typeid(T))) return *static_cast<T*>(s);
  auto owned = std::make_unique<T>(*this);
  T& ref = *owned;
  addSystem(typeid(T), std::move(owned));
  return ref;
}

}  // namespace engine
