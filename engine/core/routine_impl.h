#pragma once
// The machinery behind routine.h: the coroutine type, what it can await, and the scheduler.
//
// Same-tick rules (the contract the game's timing relies on):
//   - Starting a routine runs its first step at once, up to its first suspension, before
//     startRoutine returns.
//   - A suspended routine never resumes in the tick it suspended in: a 0 s wait, a frame wait,
//     an `until` whose predicate already holds and a pending async operation all resume in the
//     routine phase of a later tick. The exceptions:
//       * wait::endOfFrame resumes at the end of the same tick (the next tick's end when it was
//         awaited during the end-of-frame phase itself);
//       * `co_await child()` starts the child at once, and when the child ends the parent
//         resumes immediately, in the same tick, so a chain of nested routines loses no frames;
//       * awaiting an async operation that is already done, or an empty/finished routine, does
//         not suspend at all.
//   - Each suspended routine is resumed at most once per routine phase, in the order the
//     routines were started. `co_await handle` (a routine started elsewhere) resumes in the
//     phase that first sees the other one ended: the same tick when the other ended earlier in
//     that phase, else the next tick.
//   - wait::seconds counts scaled time (time scale 0 freezes it), wait::realSeconds unscaled.
//     A wait of s seconds resumes in the first tick whose clock has advanced by s or more.
//   - An exception thrown inside a child routine travels to the routine awaiting it (it is
//     rethrown from the co_await). A top-level routine's exception is logged with its owner's
//     path and ends that routine only. A throwing `until` predicate or async operation is
//     delivered the same way, as if thrown from the co_await.
//   - Stopping a routine destroys its frames (and the frames of the children it awaits), so
//     destructors of locals run. A routine that stops itself runs on to its next suspension.
#include <atomic>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"  // routine.h includes this file at its end
#include "engine/core/time.h"

namespace engine {

class Component;
class RoutineScheduler;

// Work that finishes by itself (an HTTP transfer, an archive opened in the background). A routine
// can `co_await` it; the scheduler polls isDone() once per tick on the main thread. isDone() may
// be set from another thread, so implementations keep it thread-safe (see AsyncSignal).
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  // 0..1; the default reports only done or not.
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

// An operation that whoever holds it finishes (a worker task, a callback). Thread-safe.
class AsyncSignal : public AsyncOperation {
 public:
  bool isDone() const override { return done_.load(std::memory_order_acquire); }
  float progress() const override { return isDone() ? 1.0f : progress_.load(std::memory_order_acquire); }
  void setProgress(float p) { progress_.store(p, std::memory_order_release); }
  void finish() { done_.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0.0f};
};

namespace detail {
enum class WaitKind : uint8_t { None, Seconds, RealSeconds, Frame, EndOfFrame, Until, Async, Routine };

// Coroutine frames come from per-thread free lists of a few size classes, so starting and
// finishing routines in a warm game does not reach the general allocator.
void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

class Routine;

// Awaiting another routine as a child: it starts at once; the parent resumes when it ends.
struct RoutineChildAwaiter {
  std::coroutine_handle<> child;  // the child's frame, owned by `owner`
  Routine* owner;
  bool await_ready() const noexcept;
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept;
  void await_resume();
};

// Awaiter of every wait kind except child routines; it records what the chain waits for.
struct RoutineWaitAwaiter {
  RoutineWaitAwaiter(RoutineState* s, detail::WaitKind k, double a = 0) noexcept : state(s), kind(k), amount(a) {}
  RoutineState* state;
  detail::WaitKind kind;
  double amount = 0;                       // seconds for the time waits
  std::function<bool()> predicate;         // Until
  const AsyncOperation* operation = nullptr;  // Async
  std::shared_ptr<const AsyncOperation> keepAlive;
  std::shared_ptr<RoutineState> other;     // Routine: a started routine's state
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<> h);
  void await_resume();
};

// A resumable routine. Move-only; owns its coroutine frame until it is started or awaited.
// Lazy: nothing runs until Component::startRoutine / RoutineScheduler::start or a co_await.
class Routine {
 public:
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      if (auto next = h.promise().continuation) return next;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;          // the top-level run this frame belongs to
    std::coroutine_handle<> continuation;   // the parent awaiting this routine, if any
    std::exception_ptr error;

    Routine get_return_object() noexcept {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    static void* operator new(std::size_t size) { return detail::allocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::freeRoutineFrame(frame, size); }

    RoutineWaitAwaiter await_transform(wait::Seconds w) const noexcept {
      return {state, detail::WaitKind::Seconds, w.seconds};
    }
    RoutineWaitAwaiter await_transform(wait::RealSeconds w) const noexcept {
      return {state, detail::WaitKind::RealSeconds, w.seconds};
    }
    RoutineWaitAwaiter await_transform(wait::NextFrame) const noexcept { return {state, detail::WaitKind::Frame}; }
    RoutineWaitAwaiter await_transform(wait::EndOfFrame) const noexcept {
      return {state, detail::WaitKind::EndOfFrame};
    }
    RoutineWaitAwaiter await_transform(wait::Until w) const noexcept {
      RoutineWaitAwaiter a{state, detail::WaitKind::Until};
      a.predicate = std::move(w.predicate);
      return a;
    }
    // The operation must outlive the wait (keep it in the routine's locals), or pass a shared_ptr.
    RoutineWaitAwaiter await_transform(const AsyncOperation& op) const noexcept {
      RoutineWaitAwaiter a{state, detail::WaitKind::Async};
      a.operation = &op;
      return a;
    }
    template <class Op>
      requires std::is_base_of_v<AsyncOperation, Op>
    RoutineWaitAwaiter await_transform(std::shared_ptr<Op> op) const noexcept {
      RoutineWaitAwaiter a{state, detail::WaitKind::Async};
      a.operation = op.get();
      a.keepAlive = std::move(op);
      return a;
    }
    // Waits for a routine started elsewhere (a RoutineHandle) to end or be stopped.
    RoutineWaitAwaiter await_transform(const RoutineHandle& other) const noexcept;
    RoutineChildAwaiter await_transform(Routine&& child) noexcept;
    RoutineChildAwaiter await_transform(Routine& child) noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // False for a default-constructed or moved-from routine.
  bool valid() const noexcept { return static_cast<bool>(handle_); }
  explicit operator bool() const noexcept { return valid(); }

 private:
  friend class RoutineScheduler;
  friend struct RoutineChildAwaiter;
  explicit Routine(std::coroutine_handle<promise_type> h) noexcept : handle_(h) {}
  void reset() noexcept {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> release() noexcept { return std::exchange(handle_, {}); }

  std::coroutine_handle<promise_type> handle_;
  // Awaiting a routine keeps it inside the awaiter, so the child frame lives in the parent frame
  // and dies with it.
  Routine* self() noexcept { return this; }
};

// One started (top-level) routine: its frames and what its innermost frame waits for.
struct RoutineState {
  RoutineScheduler* scheduler = nullptr;
  std::coroutine_handle<Routine::promise_type> top;  // owned while alive
  std::coroutine_handle<> leaf;                      // innermost suspended frame
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  uint64_t id = 0;                                   // start order

  detail::WaitKind wait = detail::WaitKind::None;
  int64_t suspendFrame = 0;
  bool suspendedInEndOfFrame = false;
  double until = 0;
  std::function<bool()> predicate;
  const AsyncOperation* operation = nullptr;
  std::shared_ptr<const AsyncOperation> keepAlive;
  std::shared_ptr<RoutineState> other;
  std::exception_ptr pendingError;  // from a predicate or operation, rethrown at resume

  bool alive = true;        // false once finished, failed or stopped
  bool resuming = false;    // a step is running right now
  bool stopRequested = false;
  bool inHeap = false;      // a due-time heap holds this wait
  uint32_t slot = 0;        // the routine's place in the scheduler's table
};

// Runs every started routine of one World. Owned by the World; game code normally goes through
// Component::startRoutine.
//
// A frame visits only the routines that may be due: time waits sit in due-time heaps (scaled and
// real) and are taken out once their time has come; frame, until, async and routine waits are
// polled from a list kept in start order; end-of-frame waits have a list of their own, and the
// end-of-frame phase does nothing while it is empty. The routine phase merges what is due by start
// order, so the same-tick rules above hold as if every routine were checked in turn.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the first step at once. `owner` (may be null) stops the routine when it is destroyed or
  // its object deactivated. An invalid routine gives an empty handle.
  RoutineHandle start(Routine routine, Component* owner = nullptr);
  void stop(const RoutineHandle& handle);
  void stopAll(const Component* owner);
  size_t running() const;
  size_t runningOf(const Component* owner) const;

  // The routine phase of a tick and the end-of-frame phase. Called again from inside a routine
  // they do nothing (the outer phase is still under way).
  void update();
  void endOfFrame();

  const Time& time() const { return time_; }
  bool inEndOfFrame() const { return inEndOfFrame_; }
  static const std::shared_ptr<RoutineState>& stateOf(const RoutineHandle& h) { return h.state_; }

 private:
  friend struct RoutineWaitAwaiter;
  // A filed wait: the routine's start order, its table slot and the slot's count of filed waits
  // then, so an entry left behind by a stop or an earlier wait reads as stale.
  struct WaitRef {
    uint64_t id;
    uint32_t slot;
    uint32_t filing;
  };
  struct Slot {
    RoutineState* state = nullptr;  // the living routine there
    uint32_t filing = 0;            // grows with every wait filed and every routine that ends
  };
  struct TimedRef {
    double until;
    WaitRef ref;
  };
  // Orders of the heaps (earliest due on top) and of the lists (start order), as function objects
  // so the standard algorithms inline them.
  struct Later {
    bool operator()(const TimedRef& a, const TimedRef& b) const { return a.until > b.until; }
  };
  struct ByStart {
    bool operator()(const WaitRef& a, const WaitRef& b) const { return a.id < b.id; }
  };

  bool step(RoutineState& state);
  void file(RoutineState& state, bool inOrder);
  void pushTimed(std::vector<TimedRef>& heap, RoutineState& state, const WaitRef& ref);
  void finish(RoutineState& state);
  RoutineState* resolve(const WaitRef& ref) const {
    const Slot& slot = slots_[ref.slot];
    return slot.filing == ref.filing ? slot.state : nullptr;
  }
  bool polledDue(RoutineState& state);
  void takeDue(std::vector<TimedRef>& heap, double now);
  void dropStaleTimed();
  void compact();

  const Time& time_;
  std::vector<std::shared_ptr<RoutineState>> states_;  // every started routine, in start order
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<TimedRef> scaled_, real_;                 // min-heaps by due time
  std::vector<WaitRef> polled_;   // polled waits, in start order
  std::vector<WaitRef> pending_;  // polled waits filed since the list was last merged
  std::vector<WaitRef> next_;     // polled waits after the routine phase under way
  std::vector<WaitRef> due_;      // time waits due in the routine phase under way
  std::vector<WaitRef> eof_;      // end-of-frame waits
  std::vector<WaitRef> eofNow_;   // those the end-of-frame phase under way runs
  uint64_t nextId_ = 1;
  size_t staleTimed_ = 0;  // heap entries of routines stopped while they waited
  bool inUpdate_ = false;
  bool inEndOfFrame_ = false;
  size_t deadCount_ = 0;
};

// ---- inline definitions ----

inline bool RoutineChildAwaiter::await_ready() const noexcept { return !child || child.done(); }

template <class P>
std::coroutine_handle<> RoutineChildAwaiter::await_suspend(std::coroutine_handle<P> parent) noexcept {
  auto typed = std::coroutine_handle<Routine::promise_type>::from_address(child.address());
  typed.promise().state = parent.promise().state;
  typed.promise().continuation = parent;
  return child;
}

inline void RoutineChildAwaiter::await_resume() {
  if (!child) return;
  auto typed = std::coroutine_handle<Routine::promise_type>::from_address(child.address());
  if (auto e = std::exchange(typed.promise().error, nullptr)) {
    owner->reset();
    std::rethrow_exception(e);
  }
  owner->reset();
}

inline RoutineChildAwaiter Routine::promise_type::await_transform(Routine&& child) noexcept {
  return {child.handle_, child.self()};
}
inline RoutineChildAwaiter Routine::promise_type::await_transform(Routine& child) noexcept {
  return {child.handle_, child.self()};
}

inline RoutineWaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) const noexcept {
  RoutineWaitAwaiter a{state, detail::WaitKind::Routine};
  a.other = RoutineScheduler::stateOf(other);
  return a;
}

inline bool RoutineHandle::running() const { return state_ && state_->alive; }
inline void RoutineHandle::stop() {
  if (state_ && state_->alive) state_->scheduler->stop(*this);
}

inline bool RoutineWaitAwaiter::await_ready() const noexcept {
  using detail::WaitKind;
  if (kind == WaitKind::Async) return operation == nullptr || operation->isDone();
  if (kind == WaitKind::Routine) return !other || !other->alive;
  return false;
}

inline void RoutineWaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  RoutineState& s = *state;
  const Time& t = s.scheduler->time();
  s.leaf = h;
  s.wait = kind;
  s.suspendFrame = t.frameCount();
  s.suspendedInEndOfFrame = s.scheduler->inEndOfFrame();
  switch (kind) {
    case detail::WaitKind::Seconds: s.until = t.time() + amount; break;
    case detail::WaitKind::RealSeconds: s.until = t.realTime() + amount; break;
    case detail::WaitKind::Until: s.predicate = std::move(predicate); break;
    case detail::WaitKind::Async:
      s.operation = operation;
      s.keepAlive = std::move(keepAlive);
      break;
    case detail::WaitKind::Routine: s.other = std::move(other); break;
    default: break;
  }
}

inline void RoutineWaitAwaiter::await_resume() {
  if (state && state->pendingError) std::rethrow_exception(std::exchange(state->pendingError, nullptr));
}

}  // namespace engine
