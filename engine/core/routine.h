#pragma once
// Resumable routines on C++20 coroutines.
//
//   engine::Routine blink(Image* img) {
//     co_await engine::wait::seconds(0.5f);
//     co_await otherRoutine();          // child starts at once; we resume in the tick it ends
//     co_await engine::wait::until([&] { return ready; });
//   }
//   component->startRoutine(blink(img));
//
// A Routine is lazy: nothing runs until it is started or awaited. An exception in a child
// propagates to the awaiting parent; a top-level routine's exception is logged and ends it.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Routine;

// Safe to keep and compare after the routine ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool running() const;  // false once finished, failed or stopped
  void stop();
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
  explicit operator bool() const { return running(); }

 private:
  friend class RoutineScheduler;
  friend class Routine;
  explicit RoutineHandle(std::shared_ptr<struct RoutineState> state) : state_(std::move(state)) {}
  std::shared_ptr<struct RoutineState> state_;
};

namespace wait {
// Scaled game time; a 0 s wait still yields to a later tick. Time scale 0 freezes it.
struct Seconds { float seconds; };
// Unscaled time.
struct RealSeconds { float seconds; };
struct NextFrame {};
struct EndOfFrame {};
// Checked once per tick in the routine phase, starting with the tick after the await.
struct Until { std::function<bool()> predicate; };

inline Seconds seconds(float s) { return {s}; }
inline RealSeconds realSeconds(float s) { return {s}; }
inline NextFrame frame() { return {}; }
inline EndOfFrame endOfFrame() { return {}; }
inline Until until(std::function<bool()> p) { return {std::move(p)}; }
}  // namespace wait

// The implementation (promise type and awaiters) lives in routine_impl.h, included here.
}  // namespace engine

#include "engine/core/routine_impl.h"
