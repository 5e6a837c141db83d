#pragma once
// Base of scene-local singletons: one T per scene, found or created on demand, not kept across
// scene loads.
//
//   class GameSetting : public SceneSingleton<GameSetting> { ... };
//   GameSetting::Instance()->...;
//
// Instance(): the stored T when still alive; else the active T found in the scene; else the error
// line "<Class>is nothing" (straight to the engine log) and a new object named after the class
// with a new T. The wake-up step calls CheckInstance(): a duplicate removes only its component.
// A derived class that overrides awake() should call SceneSingleton<T>::awake() first.
#include "core/TypeName.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

template <class T>
class SceneSingleton : public engine::Component {
 public:
  static T* Instance() {
    if (T* current = instance_.get()) return current;
    engine::World& world = engine::World::current();
    if (T* found = world.findObjectOfType<T>()) {
      instance_ = found->template handleAs<T>();
      return found;
    }
    engine::log::error(PlainTypeName<T>() + "is nothing");
    // Added while inactive so the wake-up's CheckInstance() sees this component in the slot.
    engine::GameObject* host = world.createObject("");
    host->setActive(false);
    T* created = host->template addComponent<T>();
    instance_ = created->template handleAs<T>();
    host->setName(PlainTypeName<T>());
    host->setActive(true);
    return created;
  }

  static T* Existing() { return instance_.get(); }

  // True when this component is the instance; otherwise destroys this component (not its object).
  bool CheckInstance() {
    T* current = instance_.get();
    if (!current) {
      // The scene search may meet this very component; when it meets none, this one is the instance.
      current = engine::World::current().findObjectOfType<T>();
      if (!current) current = static_cast<T*>(this);
      instance_ = current->template handleAs<T>();
    }
    if (current == static_cast<T*>(this)) return true;
    destroy();
    return false;
  }

 protected:
  void awake() override { CheckInstance(); }

 private:
  static inline engine::Handle<T> instance_;
};
