#include "engine/core/routine.h"

#include <new>
#include <string>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/platform/log.h"

namespace engine {

namespace detail {
namespace {

// Size classes of 64 bytes up to 2 KiB; larger frames use the general allocator.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;

struct FreeNode {
  FreeNode* next;
};

struct FramePool {
  FreeNode* heads[kClasses] = {};
  ~FramePool() {
    for (auto*& head : heads) {
      while (head) {
        FreeNode* next = head->next;
        ::operator delete(static_cast<void*>(head));
        head = next;
      }
    }
  }
};

FramePool& pool() {
  thread_local FramePool p;
  return p;
}

std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* allocateRoutineFrame(std::size_t size) {
  std::size_t c = classOf(size);
  if (c >= kClasses) return ::operator new(size);
  FramePool& p = pool();
  if (FreeNode* node = p.heads[c]) {
    p.heads[c] = node->next;
    return node;
  }
  return ::operator new((c + 1) * kGranule);
}

void freeRoutineFrame(void* frame, std::size_t size) noexcept {
  std::size_t c = classOf(size);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* node = static_cast<FreeNode*>(frame);
  FramePool& p = pool();
  node->next = p.heads[c];
  p.heads[c] = node;
}

}  // namespace detail

namespace {
// Floating time sums drift by a few ulps; a wait counts as elapsed within this margin.
constexpr double kTimeEpsilon = 1e-6;

const GameObject* ownerObject(const RoutineState& s) {
  return s.owner && s.ownerLife && s.ownerLife->alive ? s.owner->gameObject() : nullptr;
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  // Frames are destroyed newest first, so a routine that waits on another goes before it.
  for (size_t i = states_.size(); i-- > 0;) {
    auto s = states_[i];
    if (s->alive) finish(*s);
  }
  states_.clear();
}

RoutineHandle RoutineScheduler::start(Routine routine, Component* owner) {
  if (!routine.valid()) return {};
  auto state = std::make_shared<RoutineState>();
  state->scheduler = this;
  state->top = routine.release();
  state->leaf = state->top;
  state->top.promise().state = state.get();
  state->owner = owner;
  if (owner) {
    state->ownerLife = owner->life_;
    ++owner->routineCount_;
  }
  state->id = nextId_++;
  states_.push_back(state);
  step(state);
  return RoutineHandle(state);
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
  auto& s = handle.state_;
  if (!s || !s->alive || s->scheduler != this) return;
  if (s->resuming) {
    s->stopRequested = true;
    return;
  }
  finish(*s);
}

void RoutineScheduler::stopAll(const Component* owner) {
  if (!owner || owner->routineCount_ == 0) return;
  // Index loop: destroying a frame runs destructors that may start or stop routines.
  for (size_t i = 0; i < states_.size() && owner->routineCount_ > 0; ++i) {
    auto s = states_[i];
    if (!s->alive || s->owner != owner) continue;
    if (s->resuming)
      s->stopRequested = true;
    else
      finish(*s);
  }
}

size_t RoutineScheduler::running() const {
  size_t n = 0;
  for (const auto& s : states_) n += s->alive;
  return n;
}

size_t RoutineScheduler::runningOf(const Component* owner) const {
  size_t n = 0;
  for (const auto& s : states_) n += s->alive && s->owner == owner;
  return n;
}

// Ends a routine: destroys its frames unless a step is on the stack (then the step's caller does).
void RoutineScheduler::finish(RoutineState& s) {
  if (!s.alive) return;
  s.alive = false;
  ++deadCount_;
  if (s.owner && s.ownerLife && s.ownerLife->alive) --s.owner->routineCount_;
  s.predicate = nullptr;
  s.keepAlive.reset();
  s.other.reset();
  s.operation = nullptr;
  s.wait = detail::WaitKind::None;
  if (!s.resuming) {
    auto top = std::exchange(s.top, {});
    if (top) top.destroy();
  }
}

void RoutineScheduler::step(const std::shared_ptr<RoutineState>& state) {
  RoutineState& s = *state;
  s.wait = detail::WaitKind::None;
  s.predicate = nullptr;
  s.operation = nullptr;
  s.keepAlive.reset();
  s.other.reset();
  s.resuming = true;
  s.leaf.resume();  // exceptions are caught by the promises
  s.resuming = false;
  if (s.top.done()) {
    std::exception_ptr error = std::exchange(s.top.promise().error, nullptr);
    const GameObject* where = ownerObject(s);
    std::string context = where ? where->path() : std::string();
    finish(s);
    if (error) logFailure("routine", context, error);
    return;
  }
  if (s.stopRequested) finish(s);
}

bool RoutineScheduler::due(RoutineState& s) {
  using detail::WaitKind;
  // Routines of a component being destroyed stay put until the end-of-frame destroy stops them.
  if (s.owner && (s.owner->destroyRequested() || s.owner->gameObject()->destroyRequested())) return false;
  switch (s.wait) {
    case WaitKind::None: return false;
    case WaitKind::EndOfFrame: return false;
    default: break;
  }
  if (time_.frameCount() <= s.suspendFrame) return false;
  switch (s.wait) {
    case WaitKind::Seconds: return time_.time() + kTimeEpsilon >= s.until;
    case WaitKind::RealSeconds: return time_.realTime() + kTimeEpsilon >= s.until;
    case WaitKind::Frame: return true;
    case WaitKind::Until:
      try {
        return !s.predicate || s.predicate();
      } catch (...) {
        s.pendingError = std::current_exception();
        return true;
      }
    case WaitKind::Async:
      try {
        return !s.operation || s.operation->isDone();
      } catch (...) {
        s.pendingError = std::current_exception();
        return true;
      }
    case WaitKind::Routine: return !s.other || !s.other->alive;
    default: return false;
  }
}

void RoutineScheduler::update() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* raw = states_[i].get();
    if (!raw->alive || raw->resuming || !due(*raw)) continue;
    auto keep = states_[i];
    step(keep);
  }
  compact();
}

void RoutineScheduler::endOfFrame() {
  inEndOfFrame_ = true;
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* raw = states_[i].get();
    if (!raw->alive || raw->resuming || raw->wait != detail::WaitKind::EndOfFrame) continue;
    if (raw->owner && (raw->owner->destroyRequested() || raw->owner->gameObject()->destroyRequested())) continue;
    if (raw->suspendedInEndOfFrame && raw->suspendFrame == time_.frameCount()) continue;
    auto keep = states_[i];
    step(keep);
  }
  inEndOfFrame_ = false;
  compact();
}

void RoutineScheduler::compact() {
  if (deadCount_ == 0) return;
  size_t out = 0;
  for (size_t i = 0; i < states_.size(); ++i) {
    if (!states_[i]->alive && !states_[i]->resuming) continue;
    if (out != i) states_[out] = std::move(states_[i]);
    ++out;
  }
  states_.resize(out);
  deadCount_ = 0;
  for (const auto& st : states_) deadCount_ += !st->alive;
}

}  // namespace engine
