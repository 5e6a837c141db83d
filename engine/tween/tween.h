#pragma once
// Tweens and sequences.
//
//   using namespace engine::tween;
//   localMove(obj, {0, -70, 0}, 1.f).loops(-1, LoopType::Yoyo);          // default easing
//   rotate(dial, {0, 0, 90}, 0.5f);                                       // the shortest way
//   Sequence s = sequence();
//   s.insert(0, typeText(label, line, 1.5f).ease(Ease::Linear))
//    .insertCallback(5.5f, [] { ... })
//    .appendCallback([] { ... });
//
// Timing: the World ticks every tween once per frame, in the phase of delayed calls (see
// engine/core/world.h), right after the delayed calls due in that frame. A tween reads its start value on its first tick, not when it is made: the
// first tick renders progress 0 (so a callback inserted at 0 s fires then), and every later tick
// adds the frame's scaled time, or real time for `unscaled()` tweens.
//
// Lifetime: targets are held by weak handles. A tween whose target (or `link`) is destroyed stops
// silently: it never touches the target again and calls none of its callbacks. Finished tweens
// are killed unless `autoKill(false)`. A handle reads inactive once its tween is gone; every call
// on an inactive handle does nothing. Tweens are pooled; a warm frame allocates nothing.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/curves.h"
#include "engine/tween/ease.h"

namespace engine {
class GameObject;
class Component;
class World;
}  // namespace engine

namespace engine::tween {

enum class LoopType {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop runs backwards
};

enum class RotateMode {
  Shortest,   // each Euler angle turns at most 180 degrees, the short way round
  Beyond360,  // the end angles are taken as given: -359 turns almost a whole turn clockwise
};

enum class Space { Local, World };

struct TweenData;
class TweenSystem;

// Read-only view and control of one tween or sequence. Copyable; weak.
class TweenRef {
 public:
  TweenRef() = default;

  // Alive: not yet killed (a finished tween with autoKill(false) stays active).
  bool isActive() const;
  explicit operator bool() const { return isActive(); }
  bool isPlaying() const;   // active, not paused and not finished
  bool isComplete() const;  // reached its end (only observable with autoKill(false))
  bool isSequence() const;
  // Seconds of one loop (for a sequence: its timeline's length), and of all loops (-1: endless).
  float duration() const;
  float totalDuration() const;
  // Seconds played, delay excluded.
  float elapsed() const;
  int completedLoops() const;

  // Stops the tween. With `complete`, it first jumps to its end (for endless loops, the end of
  // the running loop), firing what lies on the way: a sequence's remaining callbacks, then
  // onComplete. Without, the target keeps the value it has now and no callback but onKill runs.
  void kill(bool complete = false);
  void complete() { kill(true); }
  void pause();
  void play();
  // Back to progress 0 (start values kept from the first start) and playing again.
  void restart();

  friend bool operator==(const TweenRef& a, const TweenRef& b) {
    return a.life_ == b.life_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 protected:
  friend class TweenSystem;
  TweenData* data() const;
  void setEase(Ease e);
  void setLoops(int count, LoopType type);
  void setDelay(float seconds);
  void setUnscaled(bool unscaled);
  void setAutoKill(bool autoKill);
  void setRelative(bool relative);
  void setSnapping(bool snapping);
  void setTimeScale(float scale);
  void setLink(GameObject* object);
  void setLink(Component* component);
  void setOnStart(std::function<void()> fn);
  void setOnUpdate(std::function<void()> fn);
  void setOnStepComplete(std::function<void()> fn);
  void setOnComplete(std::function<void()> fn);
  void setOnKill(std::function<void()> fn);

  std::shared_ptr<struct PoolLife> life_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Chainable settings shared by tweens and sequences. Settings change a tween before it starts;
// loops, delay and callbacks may also change later.
template <class Self>
class TweenChain : public TweenRef {
 public:
  // Easing of each loop (default: defaultEase(), OutQuad). Sequences ignore it: their timeline
  // runs linearly and each tween in it keeps its own easing.
  Self& ease(Ease e) { setEase(e); return self(); }
  // count -1 loops forever. Inside a sequence an endless tween plays one loop.
  Self& loops(int count, LoopType type = LoopType::Restart) { setLoops(count, type); return self(); }
  // Seconds before the tween starts (and reads its start values). In a sequence it shifts the
  // tween's place on the timeline.
  Self& delay(float seconds) { setDelay(seconds); return self(); }
  // Real time instead of scaled game time.
  Self& unscaled(bool realTime = true) { setUnscaled(realTime); return self(); }
  Self& autoKill(bool kill) { setAutoKill(kill); return self(); }
  // The end value is an offset from the start value.
  Self& relative(bool rel = true) { setRelative(rel); return self(); }
  // Positions are rounded to whole units.
  Self& snapping(bool snap = true) { setSnapping(snap); return self(); }
  Self& timeScale(float scale) { setTimeScale(scale); return self(); }
  // The tween dies silently with `object` (or `component`), like it does with its own target.
  // Link sequences whose callbacks use a component to that component.
  Self& link(GameObject* object) { setLink(object); return self(); }
  Self& link(Component* component) { setLink(component); return self(); }
  Self& onStart(std::function<void()> fn) { setOnStart(std::move(fn)); return self(); }
  // After every tick that moved the tween.
  Self& onUpdate(std::function<void()> fn) { setOnUpdate(std::move(fn)); return self(); }
  // At the end of each loop but the last.
  Self& onStepComplete(std::function<void()> fn) { setOnStepComplete(std::move(fn)); return self(); }
  // Once, when the last loop ends (also for kill(true)).
  Self& onComplete(std::function<void()> fn) { setOnComplete(std::move(fn)); return self(); }
  // When the tween is killed, finished or not (not when it dies with its target).
  Self& onKill(std::function<void()> fn) { setOnKill(std::move(fn)); return self(); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class TweenHandle : public TweenChain<TweenHandle> {};

// A timeline of tweens and callbacks. Built before it starts; changes after its first tick are
// refused (logged). A tween belongs to at most one sequence and is ticked by it, not on its own.
class Sequence : public TweenChain<Sequence> {
 public:
  // At the end of the timeline.
  Sequence& append(const TweenRef& tween);
  // At the start time of the last tween appended, joined or inserted, running alongside it.
  Sequence& join(const TweenRef& tween);
  // At `seconds` from the start of the timeline.
  Sequence& insert(float seconds, const TweenRef& tween);
  Sequence& prepend(const TweenRef& tween);
  // Callbacks fire once each time the timeline passes their time: one at 0 s on the first tick,
  // one at the end when the end is reached; several at one time fire in the order they were added.
  Sequence& appendCallback(std::function<void()> fn);
  Sequence& insertCallback(float seconds, std::function<void()> fn);
  Sequence& prependCallback(std::function<void()> fn) { return insertCallback(0, std::move(fn)); }
  Sequence& appendInterval(float seconds);
  Sequence& prependInterval(float seconds);

  operator TweenHandle() const {
    TweenHandle h;
    static_cast<TweenRef&>(h) = *this;
    return h;
  }

 private:
  friend class TweenSystem;
  bool add(double at, const TweenRef& tween, const char* how);
};

// ---- Transform tweens -------------------------------------------------------------------------
TweenHandle move(GameObject* target, Vec3 to, float duration);
TweenHandle moveX(GameObject* target, float to, float duration);
TweenHandle moveY(GameObject* target, float to, float duration);
TweenHandle moveZ(GameObject* target, float to, float duration);
TweenHandle localMove(GameObject* target, Vec3 to, float duration);
TweenHandle localMoveX(GameObject* target, float to, float duration);
TweenHandle localMoveY(GameObject* target, float to, float duration);
TweenHandle localMoveZ(GameObject* target, float to, float duration);

// Euler angles in degrees, applied z, then x, then y.
TweenHandle rotate(GameObject* target, Vec3 toEuler, float duration, RotateMode mode = RotateMode::Shortest);
TweenHandle localRotate(GameObject* target, Vec3 toEuler, float duration, RotateMode mode = RotateMode::Shortest);

TweenHandle scale(GameObject* target, Vec3 to, float duration);
TweenHandle scale(GameObject* target, float uniform, float duration);
TweenHandle scaleX(GameObject* target, float to, float duration);
TweenHandle scaleY(GameObject* target, float to, float duration);
TweenHandle scaleZ(GameObject* target, float to, float duration);

// Shakes around the value the target has when the shake starts and ends on it exactly.
// `strength` is the largest offset per axis (positions: units; rotation: degrees; scale: factor).
TweenHandle shakePosition(GameObject* target, float duration, Vec3 strength, int vibrato = 10,
                          float randomness = 90, bool snapping = false, bool fadeOut = true);
TweenHandle shakePosition(GameObject* target, float duration, float strength = 1, int vibrato = 10,
                          float randomness = 90, bool snapping = false, bool fadeOut = true);
TweenHandle shakeRotation(GameObject* target, float duration, Vec3 strength = {0, 0, 90}, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);
TweenHandle shakeScale(GameObject* target, float duration, Vec3 strength = {1, 1, 0}, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);

// From where the target stands through `waypoints` (world or local positions).
TweenHandle path(GameObject* target, std::span<const Vec3> waypoints, float duration,
                 PathType type = PathType::Linear, int subdivisions = 10);
TweenHandle localPath(GameObject* target, std::span<const Vec3> waypoints, float duration,
                      PathType type = PathType::Linear, int subdivisions = 10);

// ---- Value tweens -----------------------------------------------------------------------------
// Reads the start value with `getter` on the first tick, writes with `setter`. Nothing is held
// weakly here: link the tween to whatever the functions use.
TweenHandle to(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
TweenHandle to(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
TweenHandle to(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
TweenHandle to(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

// A timeline with nothing on it yet (an empty sequence completes on its first tick).
Sequence sequence();
// The same, linked to `owner`: it dies silently with it, so its callbacks never reach a destroyed
// component.
Sequence sequence(Component* owner);

// ---- Whole-system operations (on the current World's tweens) ----------------------------------
// Kills the tweens whose target or link is `object` (or a component of it). Returns how many.
int killTweensOf(GameObject* object, bool complete = false);
int killAll(bool complete = false);
bool isTweening(GameObject* object);
int activeTweenCount();
// Grows the pool ahead of time; a hint, never a limit.
void setCapacity(int tweens, int sequences);
// The easing of every tween that names none.
Ease defaultEase();
void setDefaultEase(Ease ease);

}  // namespace engine::tween
