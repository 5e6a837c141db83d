/*
 * Keeps delayed calls in reusable slots and orders them with two heaps, one per clock. Scheduling
 * fills a slot and pushes a heap item that carries the slot's generation; cancelling only releases
 * the slot and leaves the item behind. The run loop pops items by due time, discards those whose
 * slot has since been released or reused, and puts repeating calls back. A count kept on each
 * owner must match its live slots, because lookups by owner rely on it.
 */
#include "engine/core/timer.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/guard.h"

namespace engine {

namespace {
// Clock sums can land just short of a due time: 0.9999999 against 1.0 would otherwise run one
// frame late.
constexpr double kTimeEpsilon = 1e-6;
}

TimerId TimerQueue::schedule(float delaySeconds, std::function<void()> call, TimerOptions options) {
  if (!call) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.call = std::move(call);
  e.name = std::move(options.name);
  e.owner = options.owner;
  e.target = std::move(options.target);
  e.realTime = options.realTime;
  e.interval = options.interval;
  double now = e.realTime ? time_.realTime() : time_.time();
  e.due = now + std::max(0.0f, delaySeconds);
  e.live = true;
  // A reused slot gets a new generation, so old ids and leftover heap items no longer match it.
  ++e.generation;
  ++live_;
  if (e.owner) ++e.owner->timerCount_;
  push(slot);
  return idOf(slot, e.generation);
}

void TimerQueue::push(uint32_t slot) {
  Entry& e = entries_[slot];
  auto& heap = e.realTime ? real_ : scaled_;
  heap.push_back(Item{e.due, seq_++, slot, e.generation});
  std::push_heap(heap.begin(), heap.end(), later);
}

void TimerQueue::release(uint32_t slot) {
  Entry& e = entries_[slot];
  if (!e.live) return;
  e.live = false;
  --live_;
  if (e.owner) --e.owner->timerCount_;
  e.owner = nullptr;
  e.target.reset();
  e.name.clear();
  // A call on the stack is dropped by run() once it returns; destroying it now would free the
  // closure that is executing.
  if (running_ != static_cast<int64_t>(slot)) e.call = nullptr;
  // The slot can be reused at once, even though its old item is still in a heap.
  free_.push_back(slot);
}

TimerQueue::Entry* TimerQueue::find(TimerId id) {
  if (!id) return nullptr;
  // The low half holds slot + 1, so 0x0000000200000001 means slot 0, generation 2. A low half of 0
  // wraps to a huge slot and fails the size check.
  uint64_t slot = (id.value & 0xffffffffu) - 1;
  uint32_t generation = static_cast<uint32_t>(id.value >> 32);
  if (slot >= entries_.size()) return nullptr;
  Entry& e = entries_[slot];
  return e.live && e.generation == generation ? &e : nullptr;
}

const TimerQueue::Entry* TimerQueue::find(TimerId id) const { return const_cast<TimerQueue*>(this)->find(id); }

bool TimerQueue::cancel(TimerId id) {
  Entry* e = find(id);
  if (!e) return false;
  release(static_cast<uint32_t>(e - entries_.data()));
  return true;
}

size_t TimerQueue::cancel(const Component* owner, std::string_view name) {
  if (!owner || owner->timerCount_ == 0) return 0;
  size_t n = 0;
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.live && e.owner == owner && e.name == name) {
      release(i);
      ++n;
    }
  }
  return n;
}

// World::retire calls this before a component is freed, which keeps the raw owner pointers valid.
size_t TimerQueue::cancelAll(const Component* owner) {
  if (!owner || owner->timerCount_ == 0) return 0;
  size_t n = 0;
  for (uint32_t i = 0; i < entries_.size() && owner->timerCount_ > 0; ++i) {
    Entry& e = entries_[i];
    if (e.live && e.owner == owner) {
      release(i);
      ++n;
    }
  }
  return n;
}

bool TimerQueue::isPending(TimerId id) const { return find(id) != nullptr; }

bool TimerQueue::isPending(const Component* owner, std::string_view name) const {
  if (!owner || owner->timerCount_ == 0) return false;
  for (const Entry& e : entries_)
    if (e.live && e.owner == owner && e.name == name) return true;
  return false;
}

void TimerQueue::run() {
  // Items pushed during this run get a seq of at least this value, so ready() refuses them.
  const uint64_t phaseSeq = seq_;
  const double scaledNow = time_.time() + kTimeEpsilon;
  const double realNow = time_.realTime() + kTimeEpsilon;
  for (;;) {
    auto ready = [&](const std::vector<Item>& heap, double now) {
      return !heap.empty() && heap.front().due <= now && heap.front().seq < phaseSeq;
    };
    bool s = ready(scaled_, scaledNow);
    bool r = ready(real_, realNow);
    if (!s && !r) break;
    // Of the two clocks' heads, the earlier due time goes first; ties in scheduling order.
    bool takeScaled = s && (!r || !later(scaled_.front(), real_.front()));
    auto& heap = takeScaled ? scaled_ : real_;
    std::pop_heap(heap.begin(), heap.end(), later);
    Item item = heap.back();
    heap.pop_back();

    Entry& e = entries_[item.slot];
    if (!e.live || e.generation != item.generation) continue;
    // A call of something being destroyed this frame is dropped like its frame hooks.
    if ((e.target && !e.target->alive) ||
        (e.owner && (e.owner->destroyRequested() || e.owner->gameObject()->destroyRequested()))) {
      release(item.slot);
      continue;
    }
    const uint32_t slot = item.slot;
    const uint32_t generation = e.generation;
    // Read before release(), which clears the owner.
    const GameObject* where = e.owner ? e.owner->gameObject() : nullptr;
    const bool repeating = e.interval >= 0;
    // The closure runs from a local because the callback may schedule calls and move the entries.
    std::function<void()> call = std::move(e.call);
    e.call = nullptr;
    if (!repeating) release(slot);
    running_ = slot;
    guardedCall("delayed call", where, call);
    running_ = -1;
    Entry& after = entries_[slot];  // the vector may have grown during the call
    // The callback may cancel its own timer and schedule another into the same slot; the
    // generation check keeps that new call from being overwritten.
    if (repeating && after.live && after.generation == generation) {
      after.call = std::move(call);
      // Counting from the due time avoids drift: due 1.0, run at 1.01, interval 0.5 gives 1.5.
      after.due = item.due + after.interval;
      push(slot);
    } else if (!after.live) {
      // Drops a closure that release() kept because this slot was marked as running.
      after.call = nullptr;
    }
  }
}

}  // namespace engine
