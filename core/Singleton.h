#pragma once
// Base of the long-lived managers: one T per process, found or created on demand, kept across scene
// loads.
//
//   class SoundManager : public Singleton<SoundManager> { ... };
//   SoundManager::Instance()->...;
//
// Instance(): the stored T when it is still alive; else the active T found in the scene; else a new
// object named after the class ("SoundManager") carrying a new T, whose wake-up runs before
// Instance() returns. The host object is then marked to survive scene loads (only on this path).
// The base wake-up (awake) stores the first T to wake; a later duplicate destroys its whole host
// object (at the end of the frame). A manager that overrides awake() replaces that step; call
// Singleton<T>::awake() from it to keep the duplicate check.
#include "core/TypeName.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    if (T* current = instance_.get()) return current;
    engine::World& world = engine::World::current();
    T* found = world.findObjectOfType<T>();
    if (found) {
      instance_ = found->template handleAs<T>();
    } else {
      // Added while the host is inactive so the slot is set before the wake-up runs: a wake-up that
      // asks for Instance() finds this component instead of creating another one.
      engine::GameObject* host = world.createObject(PlainTypeName<T>());
      host->setActive(false);
      T* created = host->template addComponent<T>();
      instance_ = created->template handleAs<T>();
      host->setActive(true);
      found = created;
    }
    found->gameObject()->setDontDestroyOnLoad(true);
    return found;
  }

  // The stored T, without finding or creating one (nullptr when none is alive).
  static T* Existing() { return instance_.get(); }

 protected:
  void awake() override {
    T* current = instance_.get();
    if (!current) {
      instance_ = this->template handleAs<T>();
    } else if (current != static_cast<T*>(this)) {
      gameObject()->destroy();
    }
  }

 private:
  static inline engine::Handle<T> instance_;
};
