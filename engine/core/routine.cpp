#include "engine/core/routine.h"

#include <algorithm>
#include <iterator>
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

bool polledKind(detail::WaitKind kind) {
  using detail::WaitKind;
  return kind == WaitKind::Frame || kind == WaitKind::Until || kind == WaitKind::Async || kind == WaitKind::Routine;
}

bool ownerDying(const RoutineState& s) {
  return s.owner && (s.owner->destroyRequested() || s.owner->gameObject()->destroyRequested());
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
  if (!freeSlots_.empty()) {
    state->slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    state->slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[state->slot].state = state.get();
  states_.push_back(state);
  if (step(*state)) file(*state, false);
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
// Whatever list still names its wait finds the slot empty.
void RoutineScheduler::finish(RoutineState& s) {
  if (!s.alive) return;
  s.alive = false;
  ++deadCount_;
  if (s.owner && s.ownerLife && s.ownerLife->alive) --s.owner->routineCount_;
  Slot& slot = slots_[s.slot];
  slot.state = nullptr;
  ++slot.filing;
  freeSlots_.push_back(s.slot);
  if (s.inHeap) {
    s.inHeap = false;
    ++staleTimed_;
  }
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

// Resumes the routine up to its next suspension; true when it waits again (then it is to be filed).
bool RoutineScheduler::step(RoutineState& s) {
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
    return false;
  }
  if (s.stopRequested) {
    finish(s);
    return false;
  }
  return true;
}

// Puts the wait the routine has just suspended on where the phase that resumes it will look.
// `inOrder`: the routine phase is stepping this routine, so a polled wait keeps its place in start
// order; anything else (a routine started meanwhile, or resumed at the end of the frame) is
// merged in at the next routine phase.
void RoutineScheduler::file(RoutineState& s, bool inOrder) {
  using detail::WaitKind;
  const WaitRef ref{s.id, s.slot, ++slots_[s.slot].filing};
  switch (s.wait) {
    case WaitKind::Seconds: pushTimed(scaled_, s, ref); break;
    case WaitKind::RealSeconds: pushTimed(real_, s, ref); break;
    case WaitKind::EndOfFrame: eof_.push_back(ref); break;
    case WaitKind::None: break;
    default: (inOrder ? next_ : pending_).push_back(ref); break;
  }
}

void RoutineScheduler::pushTimed(std::vector<TimedRef>& heap, RoutineState& s, const WaitRef& ref) {
  heap.push_back(TimedRef{s.until, ref});
  std::push_heap(heap.begin(), heap.end(), Later());
  s.inHeap = true;
}

// The polled waits: frame, until, async and another routine. The cheap tests come before the
// owner's; a predicate or an operation is asked only for a routine whose owner stays.
bool RoutineScheduler::polledDue(RoutineState& s) {
  using detail::WaitKind;
  const bool yielded = time_.frameCount() > s.suspendFrame;
  switch (s.wait) {
    case WaitKind::Frame: return yielded && !ownerDying(s);
    case WaitKind::Routine: return yielded && (!s.other || !s.other->alive) && !ownerDying(s);
    case WaitKind::Until:
      if (!yielded || ownerDying(s)) return false;
      try {
        return !s.predicate || s.predicate();
      } catch (...) {
        s.pendingError = std::current_exception();
        return true;
      }
    case WaitKind::Async:
      if (!yielded || ownerDying(s)) return false;
      try {
        return !s.operation || s.operation->isDone();
      } catch (...) {
        s.pendingError = std::current_exception();
        return true;
      }
    default: return false;
  }
}

// Moves the waits whose time has come out of a heap into due_.
void RoutineScheduler::takeDue(std::vector<TimedRef>& heap, double now) {
  while (!heap.empty() && heap.front().until <= now) {
    std::pop_heap(heap.begin(), heap.end(), Later());
    const WaitRef ref = heap.back().ref;
    heap.pop_back();
    if (RoutineState* s = resolve(ref)) {
      s->inHeap = false;
      due_.push_back(ref);
    } else if (staleTimed_ > 0) {
      --staleTimed_;
    }
  }
}

// Routines stopped during long waits leave entries behind; rebuild the heaps once they dominate.
void RoutineScheduler::dropStaleTimed() {
  if (staleTimed_ <= 64 || staleTimed_ * 2 <= scaled_.size() + real_.size()) return;
  for (auto* heap : {&scaled_, &real_}) {
    std::erase_if(*heap, [&](const TimedRef& t) { return resolve(t.ref) == nullptr; });
    std::make_heap(heap->begin(), heap->end(), Later());
  }
  staleTimed_ = 0;
}

void RoutineScheduler::update() {
  if (inUpdate_) return;
  inUpdate_ = true;
  dropStaleTimed();
  due_.clear();
  // As many as could fall due at once, so a warm frame never grows the list.
  if (due_.capacity() < scaled_.size() + real_.size()) due_.reserve(scaled_.size() + real_.size());
  takeDue(scaled_, time_.time() + kTimeEpsilon);
  takeDue(real_, time_.realTime() + kTimeEpsilon);
  std::sort(due_.begin(), due_.end(), ByStart());
  if (!pending_.empty()) {
    if (!std::is_sorted(pending_.begin(), pending_.end(), ByStart())) std::sort(pending_.begin(), pending_.end(), ByStart());
    next_.clear();
    std::merge(polled_.begin(), polled_.end(), pending_.begin(), pending_.end(), std::back_inserter(next_), ByStart());
    polled_.swap(next_);
    pending_.clear();
  }
  next_.clear();
  // One pass in start order over the polled waits and the due time waits. What this phase files
  // goes to next_, the heaps or pending_, so nothing is resumed twice.
  const WaitRef* p = polled_.data();
  const WaitRef* const pEnd = p + polled_.size();
  const WaitRef* d = due_.data();
  const WaitRef* const dEnd = d + due_.size();
  while (p != pEnd || d != dEnd) {
    const bool fromPolled = d == dEnd || (p != pEnd && p->id < d->id);
    const WaitRef& ref = fromPolled ? *p++ : *d++;
    RoutineState* s = resolve(ref);
    if (!s) continue;
    if (fromPolled) {
      if (s->resuming || !polledDue(*s)) {
        next_.push_back(ref);
        continue;
      }
    } else if (s->resuming || time_.frameCount() <= s->suspendFrame || ownerDying(*s)) {
      // Routines of a component being destroyed stay put until the end-of-frame destroy stops them.
      pushTimed(s->wait == detail::WaitKind::Seconds ? scaled_ : real_, *s, ref);
      continue;
    }
    if (!step(*s)) continue;
    if (polledKind(s->wait))
      next_.push_back({s->id, s->slot, ++slots_[s->slot].filing});  // the common case of file()
    else
      file(*s, true);
  }
  polled_.swap(next_);
  next_.clear();
  inUpdate_ = false;
  compact();
}

void RoutineScheduler::endOfFrame() {
  if (eof_.empty() || inEndOfFrame_) {
    compact();
    return;
  }
  inEndOfFrame_ = true;
  eofNow_.swap(eof_);  // waits filed during this phase are for the next frame's end
  if (!std::is_sorted(eofNow_.begin(), eofNow_.end(), ByStart())) std::sort(eofNow_.begin(), eofNow_.end(), ByStart());
  for (const WaitRef& ref : eofNow_) {
    RoutineState* s = resolve(ref);
    if (!s) continue;
    if (s->resuming || ownerDying(*s) || (s->suspendedInEndOfFrame && s->suspendFrame == time_.frameCount())) {
      eof_.push_back(ref);
      continue;
    }
    if (step(*s)) file(*s, false);
  }
  eofNow_.clear();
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
