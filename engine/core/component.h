#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

// Base of every behaviour placed on an object. The engine calls the hooks in this order:
// awake (at once when added to an active object, else at its first activation), onEnable,
// start (once, on the next tick before the first update), then every frame fixedUpdate (0..n),
// update, lateUpdate; onDisable when the object or component is switched off; onDestroy at the
// end of the frame its destroy was requested in (only for components that woke). A hook that
// throws is logged with the object's path and the frame goes on.
//
// Overrides are called by the engine only. A component that was destroy-requested gets no further
// per-frame hooks, and its routines and delayed calls are no longer resumed or run (they end with
// it at the end of the frame). A component whose object is inactive gets no per-frame hooks and
// its routines stop, but its delayed calls and tweens go on (an ending can hide its panel and
// still run its timed steps); they end with the component. Components run their per-frame hooks
// in the order they were added to the world.
class Component {
 public:
  virtual ~Component();

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Routines run on this component and stop when its object is deactivated or the component is
  // destroyed (disabling the component alone does not stop them). The first step runs
  // synchronously, before startRoutine returns. On an inactive object nothing starts: the error is
  // logged and the handle is empty.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(const RoutineHandle& routine);
  void stopAllRoutines();

  // Delayed calls by name: several pending calls of one name all run. They run on while the object
  // is inactive and are dropped when the component is destroyed. Scaled time unless `realTime`.
  void invoke(const std::string& name, float delaySeconds, std::function<void()> call, bool realTime = false);
  void invokeRepeating(const std::string& name, float delaySeconds, float interval, std::function<void()> call);
  void cancelInvoke(const std::string& name);
  void cancelAllInvokes();
  bool isInvoking(const std::string& name) const;

  // Text messages posted to this component's object by name (MessageQueue::post), delivered on
  // the main thread at the start of a tick. Several handlers of one method on one object all run.
  void addMessageHandler(const std::string& method, std::function<void(const std::string&)> handler);

  void destroy(float delaySeconds = 0);  // destroys this component only, at the end of the frame
  bool destroyRequested() const { return destroyRequested_; }
  Handle<Component> handle();
  template <class T>
  Handle<T> handleAs() {
    return Handle<T>(dynamic_cast<T*>(this), life_);
  }

  // Name under which the component type is registered (templates, dumps); the C++ type name by default.
  virtual std::string typeName() const;

  // Makes a component of type T that the frame loop calls only for the frame hooks T overrides
  // (addComponent and the template registry make theirs this way). A component made otherwise gets
  // every frame hook called, the empty ones included.
  template <class T, class... Args>
  static std::unique_ptr<T> make(Args&&... args);

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  friend class RoutineScheduler;
  friend class TimerQueue;
  friend class MessageQueue;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyRequested_ = false;
  bool live_ = false;          // onEnable ran without a matching onDisable
  bool pendingStart_ = false;  // queued for the start phase
  int routineCount_ = 0;
  int timerCount_ = 0;
  // The frame hooks (bits of FrameHook) the class overrides, and the component's place in the
  // world's list of each.
  enum FrameHook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrameHooks = 7 };
  static constexpr int kFrameHookCount = 3;
  static constexpr uint32_t kNoSlot = ~uint32_t{0};
  uint8_t frameHooks_ = kAllFrameHooks;
  uint32_t hookSlot_[kFrameHookCount] = {kNoSlot, kNoSlot, kNoSlot};
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();

  // The hooks T (or a class between it and Component) overrides, read from the type of `&T::hook`:
  // still a member of Component when nothing overrode it. An override made private or protected is
  // out of reach here, and counts as an override.
  static constexpr bool inherited(void (Component::*)()) { return true; }
  template <class P>
  static constexpr bool inherited(P) {
    return false;
  }
  template <class T>
  static constexpr uint8_t frameHooksOf() {
    uint8_t hooks = kAllFrameHooks;
    if constexpr (requires { &T::fixedUpdate; }) if (inherited(&T::fixedUpdate)) hooks &= ~kFixedUpdate;
    if constexpr (requires { &T::update; }) if (inherited(&T::update)) hooks &= ~kUpdate;
    if constexpr (requires { &T::lateUpdate; }) if (inherited(&T::lateUpdate)) hooks &= ~kLateUpdate;
    return hooks;
  }
};

template <class T, class... Args>
std::unique_ptr<T> Component::make(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  static_cast<Component&>(*made).frameHooks_ = frameHooksOf<T>();
  return made;
}

// ---- GameObject component lookups (need Component complete) ----

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
  auto owned = Component::make<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  addComponentPtr(std::move(owned));
  return raw;
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (!c->destroyRequested_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyRequested_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getOrAddComponent() {
  if (T* t = getComponent<T>()) return t;
  return addComponent<T>();
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) {
  T* found = nullptr;
  walk(
      [&](GameObject& o) {
        found = o.getComponent<T>();
        return found == nullptr;
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) {
  std::vector<T*> out;
  walk(
      [&](GameObject& o) {
        for (const auto& c : o.components_)
          if (!c->destroyRequested_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return true;
      },
      includeInactive);
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
