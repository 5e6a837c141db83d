#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

// Base of every behaviour placed on an object. The engine calls the hooks in this order:
// awake (at once when added to an active object, else at its first activation), onEnable,
// start (once, on the next tick before the first update), then every frame fixedUpdate (0..n),
// update, lateUpdate; onDisable when the object or component is switched off; onDestroy at the
// end of the frame its destroy was requested in. A hook that throws is logged with the object's
// path and the frame goes on.
class Component {
 public:
  virtual ~Component();

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Routines run on this component and stop when it is disabled, its object deactivated or destroyed.
  // The first step runs synchronously, before startRoutine returns.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(const RoutineHandle& routine);
  void stopAllRoutines();

  // Delayed calls by name: several pending calls of one name all run. They are dropped when the
  // component is destroyed. Scaled time unless `realTime`.
  void invoke(const std::string& name, float delaySeconds, std::function<void()> call, bool realTime = false);
  void invokeRepeating(const std::string& name, float delaySeconds, float interval, std::function<void()> call);
  void cancelInvoke(const std::string& name);
  void cancelAllInvokes();
  bool isInvoking(const std::string& name) const;

  void destroy(float delaySeconds = 0);  // destroys this component only, at the end of the frame
  Handle<Component> handle();
  template <class T>
  Handle<T> handleAs() {
    return Handle<T>(dynamic_cast<T*>(this), life_);
  }

  // Name under which the component type is registered (templates, dumps); the C++ type name by default.
  virtual std::string typeName() const;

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
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyRequested_ = false;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

}  // namespace engine
