/*
 * Advances pooled tweens once per frame, writes their eased values to their targets and fires
 * their callbacks. A tick adds the frame time to a top-level tween, renders it at the resulting
 * position, and then sweeps the active list, where dead tweens go back to the pool. A sequence is
 * a tween whose render plays its children and calls along a sorted list of event times, so the
 * same render path serves nested sequences. Killing only marks a tween dead; its slot stays valid
 * until the sweep, because callers up the stack may still hold a reference to it. Callbacks can
 * kill, restart or create tweens, so the state is tested again after they run.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"

namespace engine::tween {
namespace {

// Positive infinity is the total of an endless tween; negative infinity as a position means that
// nothing has been rendered in this run, so events at 0 are still due.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Frame times are sums of single-precision deltas; a callback or an end due at 0.1 s must not
// slip a frame because six deltas of 1/60 s add up to 0.099999994.
constexpr double kEpsilon = 1e-5;

}  // namespace

// A 2 s tween with 3 loops gives 6, and 0 loops count as one. An endless tween of zero length
// gives 0, so it completes instead of running forever.
double TweenData::total() const {
  double one = isSequence ? length : duration;
  if (loops < 0) return one <= 0 ? 0 : kInf;
  return one * std::max(loops, 1);
}

// A linked object counts as a target too. The null test matters: an empty handle would otherwise
// match a null object.
bool TweenData::targetsObject(const GameObject* obj) const {
  if (!obj) return false;
  auto owns = [obj](const Handle<Component>& c) {
    Component* comp = c.get();
    return comp && comp->gameObject() == obj;
  };
  return object.get() == obj || linkObject.get() == obj || owns(component) || owns(linkComponent);
}

TweenSystem::TweenSystem(World& world) : world_(world), life_(std::make_shared<PoolLife>()) {
  life_->system = this;
}

// Handles share life_, so clearing the pointer here makes resolve refuse them from now on.
TweenSystem::~TweenSystem() { life_->system = nullptr; }

// The pool stores pointers, so references to a TweenData survive the growth of pool_. Only a few
// fields are set here; the others rely on release having restored the defaults of a reused slot.
TweenData& TweenSystem::create(const TweenOps* ops, float duration) {
  TweenData* t;
  if (!free_.empty()) {
    t = pool_[free_.back()].get();
    free_.pop_back();
  } else {
    pool_.push_back(std::make_unique<TweenData>());
    t = pool_.back().get();
    t->index = static_cast<uint32_t>(pool_.size() - 1);
  }
  t->state = TweenData::State::Alive;
  t->ops = ops;
  t->isSequence = false;
  t->duration = std::max(0.f, duration);
  t->ease = defaultEase_;
  active_.push_back(t);
  return *t;
}

TweenData& TweenSystem::createSequence() {
  TweenData& s = create(nullptr, 0);
  s.isSequence = true;
  s.ease = Ease::Linear;
  return s;
}

TweenHandle TweenSystem::handleOf(TweenData& data) const {
  TweenHandle h;
  h.life_ = life_;
  h.index_ = data.index;
  h.generation_ = data.generation;
  return h;
}

// A handle fails once its slot has been released, because release raises the generation. A dead
// tween that the sweep has not reached yet still resolves.
TweenData* TweenSystem::resolve(const TweenRef& ref) const {
  if (!ref.life_ || ref.life_->system != this || ref.index_ >= pool_.size()) return nullptr;
  TweenData* t = pool_[ref.index_].get();
  if (t->generation != ref.generation_ || t->state == TweenData::State::Free) return nullptr;
  return t;
}

float TweenSystem::cosmeticRandom() const { return randomCosmetic().range(0.f, 1.f); }

void TweenSystem::afterRoutines() { tick(world_.time().deltaTime(), world_.time().unscaledDeltaTime()); }

// Only a link that carries a token but no longer resolves counts as lost, so a tween without links
// passes.
bool TweenSystem::linkAlive(const TweenData& t) const {
  if (t.linkObject.token() && !t.linkObject) return false;
  if (t.linkComponent.token() && !t.linkComponent) return false;
  return true;
}

void TweenSystem::call(TweenData& t, std::function<void()>& fn) {
  if (!fn) return;
  // The callback may replace itself (onComplete set from inside onComplete): run it from a local
  // and put it back unless it was replaced. Moving a std::function never allocates.
  std::function<void()> running = std::move(fn);
  fn = nullptr;
  // The slot can change hands while the callback runs; comparing generations keeps the old
  // function from being put back into a different tween.
  const uint32_t generation = t.generation;
  GameObject* where = t.object.get();
  if (!where)
    if (Component* c = t.component.get()) where = c->gameObject();
  guardedCall("tween callback", where, running);
  if (!fn && t.generation == generation && t.state != TweenData::State::Free) fn = std::move(running);
}

void TweenSystem::tick(float scaledDelta, float unscaledDelta) {
  ticking_ = true;
  // Tweens made by callbacks during this pass join it with their first tick.
  for (size_t i = 0; i < active_.size(); ++i) {
    // Copy the pointer: a callback may append to active_ and move its storage.
    TweenData* t = active_[i];
    // A completed tween with autoKill off stays in the list and is skipped here until restart
    // clears the flag.
    if (t->state != TweenData::State::Alive || t->parent || t->paused || t->completed) continue;
    if (!linkAlive(*t)) {
      dieSilently(*t);
      continue;
    }
    // The first tick adds no time, so the tween shows its start value even if it was created in a
    // long frame.
    if (!t->seen) {
      t->seen = true;
    } else {
      t->elapsed += static_cast<double>(t->unscaled ? unscaledDelta : scaledDelta) * t->timeScale;
    }
    // Nothing is rendered during the delay, so the start values are read when the delay ends, not
    // when the tween is created.
    if (t->elapsed + kEpsilon < t->delay) continue;
    double p = std::max(0.0, t->elapsed - t->delay);
    double total = t->total();
    // Snapping to the exact total lets renderOnce see the end with a plain comparison. An infinite
    // total is not reached.
    if (p >= total - kEpsilon) p = total;
    render(*t, p, true);
    // If a callback killed the tween, kill has already run onKill; going on would run it twice.
    if (t->state != TweenData::State::Alive) continue;
    if (t->completed && t->autoKill) {
      // Marked dead before onKill, so a kill from inside that callback returns at once.
      t->state = TweenData::State::Dead;
      call(*t, t->onKill);
    }
  }
  ticking_ = false;
  // Drop the dead and the attached; release dead top-level tweens to the pool.
  size_t keep = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    TweenData* t = active_[i];
    // Tested before the state: a dead child must keep its slot while its sequence still points to
    // it, and is released together with that sequence.
    if (t->parent) continue;
    if (t->state != TweenData::State::Alive) {
      release(*t);
      continue;
    }
    active_[keep++] = t;
  }
  active_.resize(keep);
}

// Callbacks can lead back into a render of the same tween, hence a depth counter and not a flag. A
// completion requested meanwhile is carried out when the outermost render returns.
void TweenSystem::render(TweenData& t, double position, bool fire) {
  if (t.state != TweenData::State::Alive) return;
  ++t.renderDepth;
  renderOnce(t, position, fire);
  --t.renderDepth;
  if (t.renderDepth == 0 && t.completeRequested && t.state == TweenData::State::Alive) {
    t.completeRequested = false;
    kill(t, true);
  }
}

// Start values are captured once; later loops and restarts replay from them. A failed capture
// means the target is gone, and the tween dies without callbacks.
void TweenSystem::renderOnce(TweenData& t, double position, bool fire) {
  if (!t.started) {
    t.started = true;
    if (t.isSequence) {
      seal(t);
    } else if (!t.ops->capture(t)) {
      dieSilently(t);
      return;
    }
    if (fire) call(t, t.onStart);
    if (t.state != TweenData::State::Alive) return;
    // Differs from every real position, so the equality test below cannot skip the first render at
    // 0.
    t.position = -kInf;
  }
  const double total = t.total();
  const bool finishing = position >= total;
  if (finishing) position = total;
  // With no movement, as in a frame with zero delta, neither the value is written nor onUpdate
  // called.
  if (position == t.position) return;
  const double previous = t.position;
  t.position = position;
  if (t.isSequence) {
    renderSequence(t, previous, position, fire);
  } else {
    renderSimple(t, position);
  }
  if (t.state != TweenData::State::Alive) return;

  if (!t.isSequence) {
    // A sequence counts its loops as it crosses them, between its callbacks.
    const double one = t.duration;
    int loopsDone = finishing ? std::max(t.loops, 1) : (one > 0 ? static_cast<int>(std::floor(position / one)) : 0);
    if (fire) {
      // The end of the last loop is reported by onComplete alone: 3 loops give two onStepComplete
      // calls. A frame that jumps from 0.5 to 2.5 in 1 s loops makes both.
      int lastStep = t.loops < 0 ? loopsDone : std::min(loopsDone, std::max(t.loops, 1) - 1);
      for (int l = t.completedLoops; l < lastStep && t.state == TweenData::State::Alive; ++l) call(t, t.onStepComplete);
    }
    t.completedLoops = loopsDone;
    if (t.state != TweenData::State::Alive) return;
  }
  if (fire) call(t, t.onUpdate);
  if (t.state != TweenData::State::Alive) return;
  if (finishing && !t.completed) {
    t.completed = true;
    if (fire) call(t, t.onComplete);
  } else if (!finishing) {
    // Playing back from the end clears the flag, so the tween can complete again on the next
    // forward pass.
    t.completed = false;
  }
}

void TweenSystem::renderSimple(TweenData& t, double position) {
  const double d = t.duration;
  int loop;
  double u;
  // The end is handled apart, since the division would yield progress 0 of a loop that does not
  // exist.
  if (d <= 0 || position >= t.total()) {
    loop = std::max(t.loops, 1) - 1;
    u = 1;
  } else {
    loop = static_cast<int>(std::floor(position / d));
    u = (position - loop * d) / d;
  }
  // Reversed before easing, so the way back mirrors the way out. With 1 s loops, position 1.25 is
  // loop 1 at 0.25, which becomes 0.75; two loops end at the start value.
  if (t.loopType == LoopType::Yoyo && (loop & 1)) u = 1 - u;
  float k = evaluate(t.ease, static_cast<float>(u));
  if (!t.ops->apply(t, k)) dieSilently(t);
}

// Runs at the first render, after which attach refuses new children. Stable sorting keeps
// insertion order for equal times. Two 1 s children at 0 and 1 yield the events 0, 1, 2.
void TweenSystem::seal(TweenData& s) {
  s.sealed = true;
  std::stable_sort(s.children.begin(), s.children.end(),
                   [](const TweenData::Child& a, const TweenData::Child& b) { return a.at < b.at; });
  std::stable_sort(s.calls.begin(), s.calls.end(),
                   [](const TweenData::Call& a, const TweenData::Call& b) { return a.at < b.at; });
  s.events.clear();
  for (auto& c : s.children) {
    s.events.push_back(c.at);
    s.events.push_back(c.at + c.tween->total());
  }
  for (auto& c : s.calls) s.events.push_back(c.at);
  std::sort(s.events.begin(), s.events.end());
  s.events.erase(std::unique(s.events.begin(), s.events.end()), s.events.end());
}

void TweenSystem::renderSequence(TweenData& s, double previous, double position, bool fire) {
  const double d = s.length;
  const bool restart = s.loopType == LoopType::Restart;
  if (d <= 0) {
    // Nothing but instants at 0: each loop passes them once.
    int loops = std::max(s.loops, 1);
    // The instants are played on the first render only; afterwards the loop below has nothing to
    // do.
    int from = previous == -kInf ? 0 : loops;
    for (int l = from; l < loops && s.state == TweenData::State::Alive; ++l) {
      if (l > 0) resetChildren(s);
      playRange(s, -kInf, 0, fire);
    }
    return;
  }
  // Turns a position into a loop and a time within it. With a length of 2 and 3 loops, 5 is loop 2
  // at 1, and 6 is loop 2 at 2, not the start of a fourth.
  auto split = [&](double x, int& loop, double& local) {
    if (x == -kInf) {
      loop = 0;
      local = -kInf;
    } else if (x >= s.total()) {
      loop = std::max(s.loops, 1) - 1;
      local = d;
    } else {
      loop = static_cast<int>(std::floor(x / d));
      local = x - loop * d;
    }
  };
  int fromLoop, toLoop;
  double fromLocal, toLocal;
  split(previous, fromLoop, fromLocal);
  split(position, toLoop, toLocal);
  auto reflect = [&](int loop, double local) {
    return (s.loopType == LoopType::Yoyo && (loop & 1)) ? d - local : local;
  };
  if (position > previous) {
    for (int l = fromLoop; l <= toLoop && s.state == TweenData::State::Alive; ++l) {
      // A Restart loop begins before 0 so that events at 0 play again. A Yoyo loop begins at the
      // turning point, whose events the previous loop has already played.
      double a = l == fromLoop ? fromLocal : (restart ? -kInf : 0);
      double b = l == toLoop ? toLocal : d;
      if (l != fromLoop) {
        // Updated before the callback, so that onStepComplete sees the new count.
        s.completedLoops = l;
        if (fire) call(s, s.onStepComplete);
        if (s.state != TweenData::State::Alive) return;
        if (restart) resetChildren(s);
      }
      playRange(s, a == -kInf ? a : reflect(l, a), reflect(l, b), fire);
    }
    if (position >= s.total()) s.completedLoops = std::max(s.loops, 1);
  } else {
    // Played backwards by a parent's yoyo.
    for (int l = fromLoop; l >= toLoop && s.state == TweenData::State::Alive; --l) {
      double a = l == fromLoop ? fromLocal : d;
      double b = l == toLoop ? toLocal : 0;
      // Going back into an earlier Restart loop enters it at its end, while the children stand at
      // their beginning; move them there without callbacks first.
      if (l != fromLoop && restart) renderChildrenAt(s, reflect(l, d), true, false);
      playRange(s, reflect(l, a), reflect(l, b), fire);
    }
    s.completedLoops = toLoop;
  }
}

// The starting edge is excluded and the target edge included, so neighbouring frames share no
// event. One at 1.0 plays in 0.9 to 1.0 and not again in 1.0 to 1.1.
void TweenSystem::playRange(TweenData& s, double a, double b, bool fire) {
  const auto& ev = s.events;
  if (a < b) {
    // Events due in (a, b], with b snapped onto an event a rounding error beyond it.
    auto it = std::upper_bound(ev.begin(), ev.end(), a + kEpsilon);
    for (; it != ev.end() && *it <= b + kEpsilon; ++it) {
      double e = *it;
      if (e > b) b = e;
      // Children stop exactly on the event before its calls run, so a call at 1 s finds a tween
      // ending at 1 s at its end value.
      renderChildrenAt(s, e, true, fire);
      if (s.state != TweenData::State::Alive) return;
      if (fire) {
        for (size_t i = 0; i < s.calls.size() && s.state == TweenData::State::Alive; ++i)
          if (s.calls[i].at == e) call(s, s.calls[i].fn);
        if (s.state != TweenData::State::Alive) return;
      }
    }
    renderChildrenAt(s, b, true, fire);
  } else if (a > b) {
    // Events due in [b, a), latest first.
    auto it = std::lower_bound(ev.begin(), ev.end(), a - kEpsilon);
    while (it != ev.begin()) {
      --it;
      double e = *it;
      if (e < b - kEpsilon) break;
      if (e < b) b = e;
      renderChildrenAt(s, e, false, fire);
      if (s.state != TweenData::State::Alive) return;
      if (fire) {
        for (size_t i = s.calls.size(); i-- > 0 && s.state == TweenData::State::Alive;)
          if (s.calls[i].at == e) call(s, s.calls[i].fn);
        if (s.state != TweenData::State::Alive) return;
      }
    }
    renderChildrenAt(s, b, false, fire);
  }
}

void TweenSystem::renderChildrenAt(TweenData& s, double time, bool forward, bool fire) {
  const size_t n = s.children.size();
  for (size_t j = 0; j < n && s.state == TweenData::State::Alive; ++j) {
    // Forward, later tweens are rendered last and win on a shared target; backward, earlier ones.
    TweenData& c = *s.children[forward ? j : n - 1 - j].tween;
    if (c.state != TweenData::State::Alive) continue;
    double local = time - s.children[forward ? j : n - 1 - j].at;
    // The child lies ahead on the timeline. If it had run, playback went back past its start, so
    // it returns to 0; if not, it stays uncaptured and will later read what earlier tweens left
    // behind.
    if (local < 0) {
      if (c.started && c.position > 0) render(c, 0, fire);
      continue;
    }
    render(c, local, fire);
  }
}

void TweenSystem::resetChildren(TweenData& s) {
  // Last to first, so the earliest tween writes last. If one moves x from 0 to 5 and the next from
  // 5 to 10, x ends up at 0.
  for (size_t j = s.children.size(); j-- > 0;) {
    TweenData& c = *s.children[j].tween;
    if (c.state != TweenData::State::Alive || !c.started) continue;
    render(c, 0, false);
    c.completed = false;
    c.completedLoops = 0;
    c.position = -kInf;  // the next pass starts it anew, its callbacks at 0 included
  }
}

// Without complete, the value stays where it is. With it, finish renders the end and fires the
// callbacks first, and onKill follows.
void TweenSystem::kill(TweenData& t, bool complete) {
  if (t.state != TweenData::State::Alive) return;
  if (complete) {
    if (t.renderDepth > 0) {
      // Asked from inside its own callbacks: finish once the current render returns.
      t.completeRequested = true;
      return;
    }
    finish(t);
    if (t.state != TweenData::State::Alive) return;
  }
  t.state = TweenData::State::Dead;
  call(t, t.onKill);
}

void TweenSystem::finish(TweenData& t) {
  double total = t.total();
  double end = total;
  if (total == kInf) {
    const double one = t.isSequence ? t.length : t.duration;
    double p = t.started ? std::max(0.0, t.position) : 0;
    // End of the loop now running: with 2 s loops, position 5 gives 6.
    end = one > 0 ? (std::floor(p / one) + 1) * one : 0;
    // Render just inside the running loop (its end is the next loop's start), then pin the exact
    // end value: the end value, or the start value for a Yoyo loop that runs backwards.
    render(t, end - 1e-9, true);
    if (t.state != TweenData::State::Alive) return;
    if (t.ops) {
      int loop = one > 0 ? static_cast<int>(std::floor(p / one)) : 0;
      bool back = t.loopType == LoopType::Yoyo && (loop & 1);
      if (!t.ops->apply(t, back ? 0.f : 1.f)) {
        dieSilently(t);
        return;
      }
    }
    // An endless tween does not reach its total in renderOnce, so completion is recorded and
    // reported here.
    if (!t.completed) {
      t.completed = true;
      call(t, t.onComplete);
    }
    return;
  }
  render(t, end, true);
}

// Puts the target back to its start value without callbacks and runs the delay again. Children are
// refused, since their sequence owns their time.
void TweenSystem::restart(TweenData& t) {
  if (t.state != TweenData::State::Alive || t.parent) return;
  if (t.started) render(t, 0, false);
  if (t.isSequence) resetChildren(t);
  // The next tick is a first tick again: progress 0, then time runs.
  t.elapsed = 0;
  t.seen = false;
  t.completed = false;
  t.completedLoops = 0;
  t.paused = false;
  if (t.started) t.position = -kInf;
  if (!ticking_ && std::find(active_.begin(), active_.end(), &t) == active_.end()) active_.push_back(&t);
}

// Used when a target or link is gone: onKill is not called, and the sweep releases the slot.
void TweenSystem::dieSilently(TweenData& t) { t.state = TweenData::State::Dead; }

void TweenSystem::release(TweenData& t) {
  // A sequence owns its children, so their slots go back with it, nested ones included.
  for (auto& c : t.children) {
    c.tween->parent = nullptr;
    release(*c.tween);
  }
  uint32_t index = t.index;
  // Makes existing handles to this slot stale. A field added to TweenData needs a reset below as
  // well, or the next tween in the slot inherits its value.
  uint32_t generation = t.generation + 1;
  // Reset field by field so the vectors and strings keep their capacity for the next tween.
  t.state = TweenData::State::Free;
  t.isSequence = false;
  t.ops = nullptr;
  t.duration = t.delay = 0;
  t.timeScale = 1;
  t.loops = 1;
  t.loopType = LoopType::Restart;
  t.unscaled = t.relative = t.snapping = false;
  t.autoKill = true;
  t.elapsed = t.position = 0;
  t.seen = t.started = t.completed = t.paused = t.completeRequested = false;
  t.completedLoops = 0;
  t.renderDepth = 0;
  t.parent = nullptr;
  t.startInParent = 0;
  t.object.reset();
  t.component.reset();
  t.linkObject.reset();
  t.linkComponent.reset();
  t.space = Space::Local;
  t.axes = 0x7;
  t.rotateMode = RotateMode::Shortest;
  t.from = {};
  t.to = {};
  t.base = {};
  t.shake = {};
  t.shakeKind = 0;
  t.points.clear();
  t.pathType = PathType::Linear;
  t.subdivisions = 10;
  t.typedShown = std::numeric_limits<size_t>::max();
  t.richText = true;
  t.scramble = false;
  t.scratch.clear();
  t.valueCount = 0;
  t.get = nullptr;
  t.set = nullptr;
  t.onStart = t.onUpdate = t.onStepComplete = t.onComplete = t.onKill = nullptr;
  t.children.clear();
  t.calls.clear();
  t.events.clear();
  t.length = t.lastStart = 0;
  t.sealed = false;
  t.index = index;
  t.generation = generation;
  free_.push_back(index);
}

bool TweenSystem::attach(TweenData& s, TweenData& child, double at, const char* how) {
  auto refuse = [&](const char* why) {
    log::error(std::string("sequence ") + how + ": " + why);
    return false;
  };
  if (s.state != TweenData::State::Alive || child.state != TweenData::State::Alive) return refuse("tween is not alive");
  if (s.sealed) return refuse("the sequence has already started");
  if (&child == &s) return refuse("a sequence cannot contain itself");
  if (child.parent) return refuse("the tween already belongs to a sequence");
  if (child.seen || child.started) return refuse("the tween has already started");
  // The outermost sequence has no parent and passes the test above; walking up from the target
  // catches it before a cycle forms.
  for (TweenData* p = &s; p; p = p->parent)
    if (p == &child) return refuse("a sequence cannot contain its own parent");
  // An endless child would make the timeline infinitely long.
  if (child.loops < 0) {
    log::warning("an endless tween in a sequence plays one loop");
    child.loops = 1;
  }
  at = std::max(0.0, at);
  child.parent = &s;
  // The child's own delay becomes part of its place on the timeline.
  child.startInParent = at + child.delay;
  s.children.push_back({child.startInParent, &child});
  s.lastStart = at;
  s.length = std::max(s.length, child.startInParent + child.total());
  return true;
}

// Walks by index because callbacks may append to active_. The count includes tweens whose
// completion is deferred; children are left to their sequence.
int TweenSystem::killTweensOf(const GameObject* object, bool complete) {
  int n = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    TweenData* t = active_[i];
    if (t->state != TweenData::State::Alive || t->parent || !t->targetsObject(object)) continue;
    kill(*t, complete);
    ++n;
  }
  return n;
}

int TweenSystem::killAll(bool complete) {
  int n = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    TweenData* t = active_[i];
    if (t->state != TweenData::State::Alive || t->parent) continue;
    kill(*t, complete);
    ++n;
  }
  return n;
}

// Paused tweens count, completed ones kept by autoKill off do not; activeCount includes both.
bool TweenSystem::isTweening(const GameObject* object) const {
  for (TweenData* t : active_)
    if (t->state == TweenData::State::Alive && !t->parent && !t->completed && t->targetsObject(object)) return true;
  return false;
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (TweenData* t : active_)
    if (t->state == TweenData::State::Alive && !t->parent) ++n;
  return n;
}

// Reserves list capacity only; the tweens themselves are still allocated as create needs them.
void TweenSystem::reserve(int count) {
  if (count <= 0) return;
  pool_.reserve(static_cast<size_t>(count));
  free_.reserve(static_cast<size_t>(count));
  active_.reserve(static_cast<size_t>(count));
}

}  // namespace engine::tween
