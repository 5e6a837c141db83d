// Handles, sequences and the whole-system operations of tween.h.
#include "engine/tween/tween.h"

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_system.h"

namespace engine::tween {

// Turns calls on weak handles into changes of pooled TweenData records. A handle is resolved anew
// on each call, giving null when it is empty or its PoolLife has no system; calls that change a
// tween also require its record to be alive, so a stale handle does nothing. Sequences place
// children and callbacks at times on a timeline, tracked by length and lastStart, until the record
// is sealed. The free functions at the end choose a world's TweenSystem and forward to it.
TweenData* TweenRef::data() const {
  if (!life_ || !life_->system) return nullptr;
  return life_->system->resolve(*this);
}

namespace {
// A record can still resolve while it is no longer Alive. Queries such as isComplete accept that;
// changes go through this filter.
TweenData* alive(TweenData* d) {
  return d && d->state == TweenData::State::Alive ? d : nullptr;
}
}  // namespace

bool TweenRef::isActive() const { return alive(data()) != nullptr; }

bool TweenRef::isPlaying() const {
  TweenData* d = alive(data());
  if (!d) return false;
  // Pausing a sequence sets only its own flag, so a child has to look up through all its ancestors
  // to know whether it is held still.
  for (TweenData* p = d->parent; p; p = p->parent)
    if (p->paused) return false;
  return !d->paused && !d->completed;
}

bool TweenRef::isComplete() const {
  TweenData* d = data();
  return d && d->completed;
}

bool TweenRef::isSequence() const {
  TweenData* d = data();
  return d && d->isSequence;
}

float TweenRef::duration() const {
  TweenData* d = data();
  if (!d) return 0;
  return static_cast<float>(d->isSequence ? d->length : d->duration);
}

float TweenRef::totalDuration() const {
  TweenData* d = data();
  if (!d) return 0;
  double total = d->total();
  // An endless tween totals infinity internally, which callers see as -1.
  return total == std::numeric_limits<double>::infinity() ? -1.f : static_cast<float>(total);
}

float TweenRef::elapsed() const {
  TweenData* d = data();
  if (!d || !d->started) return 0;
  // The clamp keeps a negative position from showing up as negative time played.
  return static_cast<float>(std::max(0.0, d->position));
}

int TweenRef::completedLoops() const {
  TweenData* d = data();
  return d ? d->completedLoops : 0;
}

void TweenRef::kill(bool complete) {
  // life_ needs no check of its own: data() returns a record only after testing both it and its
  // system.
  if (TweenData* d = alive(data())) life_->system->kill(*d, complete);
}

void TweenRef::pause() {
  if (TweenData* d = alive(data())) d->paused = true;
}

void TweenRef::play() {
  if (TweenData* d = alive(data())) d->paused = false;
}

void TweenRef::restart() {
  if (TweenData* d = alive(data())) life_->system->restart(*d);
}

// Settings that place a tween in time are fixed once a sequence holds it or it has started.
#define TWEEN_SETTING(name)                        \
  TweenData* d = alive(data());             \
  if (!d) return;                                  \
  if (d->parent && d->parent->sealed) {            \
    log::error("tween " name ": its sequence has already started"); \
    return;                                        \
  }

// TWEEN_SETTING declares d for the lines after it and returns early if the tween is inactive or
// its sequence is sealed. A tween outside a sequence passes even after it has started. For a
// sequence the ease is dropped without a log.
void TweenRef::setEase(Ease e) {
  TWEEN_SETTING("ease")
  if (!d->isSequence) d->ease = e;
}

void TweenRef::setLoops(int count, LoopType type) {
  TWEEN_SETTING("loops")
  if (d->parent) {
    // Loops and delay decide how much of the timeline a child takes up, and the parent's times
    // aren't recomputed here.
    log::error("tween loops: set them before the tween goes into a sequence");
    return;
  }
  // Any negative count means endless and 0 counts as one loop: -5 becomes -1, 0 becomes 1 and 3
  // stays 3.
  d->loops = count < 0 ? -1 : std::max(count, 1);
  d->loopType = type;
}

void TweenRef::setDelay(float seconds) {
  TWEEN_SETTING("delay")
  if (d->parent) {
    log::error("tween delay: set it before the tween goes into a sequence");
    return;
  }
  d->delay = std::max(0.f, seconds);
}

void TweenRef::setUnscaled(bool unscaled) {
  TWEEN_SETTING("unscaled")
  d->unscaled = unscaled;
}

void TweenRef::setAutoKill(bool autoKill) {
  TWEEN_SETTING("autoKill")
  d->autoKill = autoKill;
}

void TweenRef::setRelative(bool relative) {
  TWEEN_SETTING("relative")
  if (d->started) {
    // Capture has already turned the end into an absolute value, so changing the flag now would
    // come too late.
    log::error("tween relative: the tween has already started");
    return;
  }
  d->relative = relative;
}

void TweenRef::setSnapping(bool snapping) {
  TWEEN_SETTING("snapping")
  d->snapping = snapping;
}

void TweenRef::setTimeScale(float scale) {
  TWEEN_SETTING("timeScale")
  d->timeScale = std::max(0.f, scale);
}

#undef TWEEN_SETTING

void TweenRef::setLink(GameObject* object) {
  // Null clears the link. The object and component links are separate fields, so setting one
  // leaves the other in place.
  if (TweenData* d = alive(data())) d->linkObject = object ? object->handle() : Handle<GameObject>();
}

void TweenRef::setLink(Component* component) {
  if (TweenData* d = alive(data())) d->linkComponent = component ? component->handle() : Handle<Component>();
}

// Each event has one slot, so a new function replaces the old one. These setters skip
// TWEEN_SETTING and therefore still work once the parent sequence is sealed.
void TweenRef::setOnStart(std::function<void()> fn) {
  if (TweenData* d = alive(data())) d->onStart = std::move(fn);
}
void TweenRef::setOnUpdate(std::function<void()> fn) {
  if (TweenData* d = alive(data())) d->onUpdate = std::move(fn);
}
void TweenRef::setOnStepComplete(std::function<void()> fn) {
  if (TweenData* d = alive(data())) d->onStepComplete = std::move(fn);
}
void TweenRef::setOnComplete(std::function<void()> fn) {
  if (TweenData* d = alive(data())) d->onComplete = std::move(fn);
}
void TweenRef::setOnKill(std::function<void()> fn) {
  if (TweenData* d = alive(data())) d->onKill = std::move(fn);
}

// ---- Sequence ---------------------------------------------------------------------------------

bool Sequence::add(double at, const TweenRef& tween, const char* how) {
  TweenData* s = alive(data());
  if (!s) return false;
  // Only a missing child is reported here; attach receives the rest, including `how` for naming
  // the operation.
  TweenData* child = life_->system->resolve(tween);
  if (!child) {
    log::error(std::string("sequence ") + how + ": the tween is gone");
    return false;
  }
  return life_->system->attach(*s, *child, at, how);
}

Sequence& Sequence::append(const TweenRef& tween) {
  // The current length is the start time: after 2 s of content the new tween goes in at 2.
  if (TweenData* s = alive(data())) add(s->length, tween, "append");
  return *this;
}

Sequence& Sequence::join(const TweenRef& tween) {
  // lastStart is the start of the latest tween, not the end of the timeline, so callbacks and
  // intervals added since don't affect where a join lands.
  if (TweenData* s = alive(data())) add(s->lastStart, tween, "join");
  return *this;
}

Sequence& Sequence::insert(float seconds, const TweenRef& tween) {
  add(std::max(0.f, seconds), tween, "insert");
  return *this;
}

namespace {
// An inactive sequence is ignored silently; only a sealed one is logged.
bool editable(TweenData* s, const char* how) {
  if (!s) return false;
  if (s->sealed) {
    log::error(std::string("sequence ") + how + ": the sequence has already started");
    return false;
  }
  return true;
}

// Everything that stores a time has to move together, including each child's own copy in
// startInParent. Shifting children at 0 and 2 in a timeline of length 3 by 1 puts them at 1 and 3
// and makes the length 4.
void shift(TweenData& s, double by) {
  for (auto& c : s.children) {
    c.at += by;
    c.tween->startInParent = c.at;
  }
  for (auto& c : s.calls) c.at += by;
  s.length += by;
  s.lastStart += by;
}
}  // namespace

Sequence& Sequence::prepend(const TweenRef& tween) {
  TweenData* s = alive(data());
  if (!editable(s, "prepend")) return *this;
  TweenData* child = life_->system->resolve(tween);
  // These conditions are tested before shifting, because a refused tween would otherwise leave an
  // empty gap at the front of the timeline.
  if (!child || child->state != TweenData::State::Alive || child->parent || child->seen) {
    add(0, tween, "prepend");  // logs why it can't
    return *this;
  }
  // The room includes the child's delay: 0.5 s of delay and two loops of 1 s push the rest back by
  // 2.5 s.
  double room = child->delay + child->total();
  shift(*s, room);
  add(0, tween, "prepend");
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
  TweenData* s = alive(data());
  // The callback takes no time, so a tween appended next starts at the same moment.
  if (editable(s, "appendCallback")) s->calls.push_back({s->length, std::move(fn)});
  return *this;
}

Sequence& Sequence::insertCallback(float seconds, std::function<void()> fn) {
  TweenData* s = alive(data());
  if (!editable(s, "insertCallback")) return *this;
  double at = std::max(0.f, seconds);
  s->calls.push_back({at, std::move(fn)});
  // A callback past the end stretches the timeline so that it is reached: with length 2, one at
  // 5.5 makes the length 5.5.
  s->length = std::max(s->length, at);
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  TweenData* s = alive(data());
  // An interval is nothing but extra length, so one added last postpones the sequence's
  // completion.
  if (editable(s, "appendInterval")) s->length += std::max(0.f, seconds);
  return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
  TweenData* s = alive(data());
  if (editable(s, "prependInterval")) shift(*s, std::max(0.f, seconds));
  return *this;
}

namespace {
Sequence makeSequence(World& world) {
  TweenSystem& sys = TweenSystem::of(world);
  Sequence s;
  // Sequence adds no data of its own, so assigning the base part carries over the whole handle.
  static_cast<TweenRef&>(s) = sys.handleOf(sys.createSequence());
  return s;
}
}  // namespace

Sequence sequence() { return makeSequence(World::current()); }

Sequence sequence(Component* owner) {
  if (!owner) return sequence();
  // The owner's world is used, which need not be the current one.
  Sequence s = makeSequence(owner->world());
  s.link(owner);
  return s;
}

// ---- Whole-system operations ------------------------------------------------------------------

int killTweensOf(GameObject* object, bool complete) {
  // The test must come first, since the system is found through the object's own world.
  if (!object) return 0;
  return TweenSystem::of(object->world()).killTweensOf(object, complete);
}

int killAll(bool complete) { return TweenSystem::of(World::current()).killAll(complete); }

bool isTweening(GameObject* object) {
  return object && TweenSystem::of(object->world()).isTweening(object);
}

int activeTweenCount() { return TweenSystem::of(World::current()).activeCount(); }

// Tweens and sequences draw on one pool, so the two counts are added: 10 and 2 reserve 12 records.
void setCapacity(int tweens, int sequences) { TweenSystem::of(World::current()).reserve(tweens + sequences); }

Ease defaultEase() { return TweenSystem::of(World::current()).defaultEase(); }

void setDefaultEase(Ease ease) { TweenSystem::of(World::current()).setDefaultEase(ease); }

}  // namespace engine::tween
