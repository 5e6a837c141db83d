/*
 * Implements the part of a component that game code calls, mostly by checking its state and
 * passing the work to the world's routines, timers, messages or destroy requests. Without an owner
 * there is no world to reach, so the calls that need one do nothing or return an empty result. A
 * destroy request also blocks new routines and delayed calls.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/core/timer.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

// The token is shared with the handles given out and with delayed destroys, so it can outlive the
// component and tell them it is gone.
Component::~Component() { life_->alive = false; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || destroyRequested_) return;
  World& w = owner_->world();
  if (enabled) {
    // A component that has not woken, or whose object is inactive, only records the flag here.
    if (awoken_ && owner_->activeInHierarchy() && !owner_->destroyRequested()) w.wakeAndEnable(*this);
  } else {
    w.disable(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return owner_ && enabled_ && live_ && owner_->activeInHierarchy() && !destroyRequested_ && !owner_->destroyRequested();
}

RoutineHandle Component::startRoutine(Routine routine) {
  if (!routine.valid()) return {};
  // enabled_ is left out on purpose of the rule that only the object's activity matters: a
  // disabled component can still start routines.
  if (!owner_ || !owner_->activeInHierarchy() || owner_->destroyRequested() || destroyRequested_) {
    log::error("routine not started: the object is inactive or being destroyed", owner_ ? owner_->path() : "");
    return {};
  }
  return world().routines().start(std::move(routine), this);
}

void Component::stopRoutine(const RoutineHandle& routine) {
  if (owner_) world().routines().stop(routine);
}

void Component::stopAllRoutines() {
  if (owner_) world().routines().stopAll(this);
}

void Component::invoke(const std::string& name, float delaySeconds, std::function<void()> call, bool realTime) {
  if (!owner_ || destroyRequested_) return;
  TimerOptions options;
  options.realTime = realTime;
  options.name = name;
  options.owner = this;
  world().timers().schedule(delaySeconds, std::move(call), std::move(options));
}

void Component::invokeRepeating(const std::string& name, float delaySeconds, float interval, std::function<void()> call) {
  if (!owner_ || destroyRequested_) return;
  TimerOptions options;
  // A negative interval is raised to 0, so -1 is scheduled as 0.
  options.interval = interval < 0 ? 0 : interval;
  options.name = name;
  options.owner = this;
  world().timers().schedule(delaySeconds, std::move(call), std::move(options));
}

void Component::cancelInvoke(const std::string& name) {
  if (owner_) world().timers().cancel(this, name);
}

void Component::cancelAllInvokes() {
  if (owner_) world().timers().cancelAll(this);
}

bool Component::isInvoking(const std::string& name) const { return owner_ && world().timers().isPending(this, name); }

void Component::addMessageHandler(const std::string& method, std::function<void(const std::string&)> handler) {
  if (owner_) world().messages().addHandler(*this, method, std::move(handler));
}

void Component::destroy(float delaySeconds) {
  if (!owner_ || destroyRequested_) return;
  if (delaySeconds > 0) {
    TimerOptions options;
    // The callback holds a bare pointer, so the timer is tied to the life token. It gets neither
    // owner nor name, the two keys the cancel methods pass. If another destroy was requested in
    // the meantime, the late call returns at the first check.
    options.target = life_;
    world().timers().schedule(delaySeconds, [this] { destroy(); }, std::move(options));
    return;
  }
  world().requestDestroy(*this);
}

Handle<Component> Component::handle() { return Handle<Component>(this, life_); }

std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // When demangling fails the raw type name is used. A successful result is allocated with malloc,
  // hence the free, which also accepts null.
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  // Drop namespaces, but not inside template arguments.
  size_t cut = name.find('<');
  // The search runs backwards from the first '<': "a::Foo<b::Bar>" becomes "Foo<b::Bar>".
  size_t colon = name.rfind("::", cut == std::string::npos ? std::string::npos : cut);
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace engine
