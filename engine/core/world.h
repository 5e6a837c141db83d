#pragma once
// The loaded scene and its frame loop. There is one current World; tests make a fresh one each.
//
// Tick order of one frame:
//   1. queued messages (MessageQueue, e.g. SDK answers)
//   2. input (pointer, keys) and UI pointer-event delivery
//   3. start hooks of components that have not started
//   4. fixed steps, 0..n from an accumulator: fixedUpdate of components, physics step,
//      queued contact callbacks
//   5. update
//   6. routines
//   7. delayed calls and tweens: one queue, due callbacks in time order, ties in scheduling order
//   8. lateUpdate
//   9. end-of-frame routine waits, then deferred destroys
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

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

 private:
  friend class GameObject;
  friend class Component;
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
T& World::system() {
  if (auto* s = findSystem(typeid(T))) return *static_cast<T*>(s);
  auto owned = std::make_unique<T>(*this);
  T& ref = *owned;
  addSystem(typeid(T), std::move(owned));
  return ref;
}

}  // namespace engine
