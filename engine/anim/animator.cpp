/*
 * Runs a state machine in which one state's clip plays at a time. Each lateUpdate takes at most
 * one trigger transition, moves the playback on by scaled time, then takes at most one exit-time
 * transition. Explicit play calls, transitions and defaults all go through enter, which looks the
 * name up with resolve and restarts playback_ on its own copy of the clip. A name that fails to
 * resolve leaves the current state running.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

void AnimatorState::reflect(Reflector& r) {
  r.field("name", name);
  r.field("clip", clip);
  r.field("speed", speed);
}

void AnimatorTransition::reflect(Reflector& r) {
  r.field("from", from);
  r.field("to", to);
  r.field("trigger", trigger);
  r.field("exitTime", exitTime);
}

void Animator::reflect(Reflector& r) {
  r.field("clips", clips);
  r.field("states", states);
  r.field("transitions", transitions);
  r.field("defaultState", defaultState);
  r.field("speed", speed);
}

const AnimationClip* Animator::findClip(std::string_view name) const {
  for (const auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool Animator::hasState(std::string_view name) const {
  ResolvedState s;
  return resolve(name, s);
}

// Once a single state is listed, bare clip names no longer resolve, and a listed state whose clip
// is missing fails too. The pointers put in out lead into states or clips, so use them before
// either vector changes.
bool Animator::resolve(std::string_view state, ResolvedState& out) const {
  if (states.empty()) {
    const AnimationClip* c = findClip(state);
    if (!c) return false;
    out = {&c->name, c, 1.f};
    return true;
  }
  for (const auto& s : states) {
    if (s.name != state) continue;
    const AnimationClip* c = findClip(s.clip.empty() ? std::string_view(s.name) : std::string_view(s.clip));
    if (!c) return false;
    out = {&s.name, c, s.speed};
    return true;
  }
  return false;
}

bool Animator::enter(std::string_view state, float normalizedTime) {
  ResolvedState s;
  if (!resolve(state, s)) return false;
  current_ = *s.name;
  currentSpeed_ = s.speed;
  // The start offset counts in clip lengths: 0.5 on a 2 s clip starts at 1 s. Negative values
  // start at 0.
  playback_.start(*s.clip, *gameObject(), s.clip->loop, std::max(0.f, normalizedTime) * s.clip->duration());
  return true;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  if (layer != 0) log::warning("animator: only layer 0 exists; playing '" + std::string(state) + "' there", gameObject()->path());
  if (!enter(state, normalizedTime))
    log::warning("animator: no state '" + std::string(state) + "' (or its clip)", gameObject()->path());
}

void Animator::setTrigger(std::string_view name) {
  if (!isTriggerSet(name)) triggers_.emplace_back(name);
}

void Animator::resetTrigger(std::string_view name) {
  std::erase_if(triggers_, [name](const std::string& t) { return t == name; });
}

bool Animator::isTriggerSet(std::string_view name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::onEnable() { enterDefault(); }

// A default that fails to resolve is logged, then the first state is tried, or the first clip when
// no states are listed. If current_ is still empty afterwards, lateUpdate tries again next frame.
void Animator::enterDefault() {
  if (!defaultState.empty() && enter(defaultState, 0)) return;
  if (!defaultState.empty()) log::warning("animator: no default state '" + defaultState + "'", gameObject()->path());
  if (!states.empty()) {
    enter(states.front().name, 0);
  } else if (!clips.empty()) {
    enter(clips.front().name, 0);
  }
}

void Animator::onDisable() {}

bool Animator::takeTriggerTransition() {
  if (triggers_.empty()) return false;
  for (const auto& t : transitions) {
    if (t.trigger.empty() || !isTriggerSet(t.trigger)) continue;
    if (!t.from.empty() && t.from != current_) continue;
    // Used up before entering, so a missing target state is logged once rather than every frame.
    resetTrigger(t.trigger);
    if (!enter(t.to, 0)) log::warning("animator: transition to missing state '" + t.to + "'", gameObject()->path());
    return true;
  }
  return false;
}

void Animator::takeExitTransition() {
  if (!playback_.active()) return;
  const double normalized = playback_.normalizedTime();
  for (const auto& t : transitions) {
    if (!t.trigger.empty() || t.from.empty() || t.from != current_) continue;
    // The tolerance absorbs rounding in summed frame times. Normalized time isn't wrapped for
    // looping clips, so an exitTime of 2 leaves after two loops.
    if (normalized + 1e-6 < t.exitTime) continue;
    if (!enter(t.to, 0)) {
      log::warning("animator: transition to missing state '" + t.to + "'", gameObject()->path());
      return;
    }
    // The new state shows its start (and fires its events at 0) in this same frame.
    playback_.advance(0);
    return;
  }
}

void Animator::lateUpdate() {
  // Clips given in code after the component was added: start as enabling would have.
  if (current_.empty()) enterDefault();
  takeTriggerTransition();
  if (!playback_.active()) return;
  // Negative speeds count as 0. A 0.1 s frame at animator speed 2 and state speed 0.5 moves the
  // clip by 0.1 s.
  const double dt = static_cast<double>(world().time().deltaTime()) * std::max(0.f, speed) * std::max(0.f, currentSpeed_);
  playback_.advance(dt);
  // An event receiver called by advance may have disabled this animator; no new state is entered
  // then.
  if (isActiveAndEnabled()) takeExitTransition();
}

}  // namespace engine
