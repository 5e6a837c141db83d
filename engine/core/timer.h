#pragma once
// Delayed calls and repeating timers. One queue per World, run once per tick after the routines
// (tick phase 7). Due callbacks run in the order of their due time, ties in the order they were
// scheduled. A call scheduled while the queue runs (from a callback) waits for the next tick even
// when it is already due, so a zero delay never loops within one tick; a call scheduled earlier in
// the tick with a zero delay runs in this tick's phase.
//
// Scaled calls follow the time scale (0 stops them); real-time calls use unscaled time.
// A repeating timer's next run is its previous due time plus the interval (at most one run per
// tick; an interval of 0 runs it once every tick).
//
// A call can be bound to an owner component (dropped when it is destroyed; cancel by name) and/or
// to any object's LifeToken (skipped and dropped once that target is destroyed), so nothing a
// timer holds can dangle.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/time.h"

namespace engine {

class Component;

struct TimerId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TimerId, TimerId) = default;
};

struct TimerOptions {
  bool realTime = false;
  float interval = -1;  // >= 0: repeat every `interval` seconds after the first run
  std::string name;     // for cancel/isPending by name (owner-bound calls)
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> target;  // skipped and dropped once this target is destroyed
};

class TimerQueue {
 public:
  explicit TimerQueue(const Time& time) : time_(time) {}
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  TimerId schedule(float delaySeconds, std::function<void()> call, TimerOptions options = {});
  // Returns false when the call had already run (one-shot), was cancelled or never existed.
  bool cancel(TimerId id);
  // Cancels the owner's calls of that name; returns how many.
  size_t cancel(const Component* owner, std::string_view name);
  size_t cancelAll(const Component* owner);
  bool isPending(TimerId id) const;
  bool isPending(const Component* owner, std::string_view name) const;
  size_t pendingCount() const { return live_; }

  // Runs every due call (tick phase 7).
  void run();

 private:
  struct Entry {
    std::function<void()> call;
    std::string name;
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> target;
    double due = 0;
    float interval = -1;
    bool realTime = false;
    bool live = false;
    uint32_t generation = 0;
  };
  struct Item {
    double due;
    uint64_t seq;
    uint32_t slot;
    uint32_t generation;
  };
  static bool later(const Item& a, const Item& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  void push(uint32_t slot);
  void release(uint32_t slot);
  static TimerId idOf(uint32_t slot, uint32_t generation) {
    return TimerId{(static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(slot) + 1)};
  }
  Entry* find(TimerId id);
  const Entry* find(TimerId id) const;

  const Time& time_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<Item> scaled_, real_;  // min-heaps by (due, seq)
  uint64_t seq_ = 0;
  size_t live_ = 0;
  int64_t running_ = -1;  // slot whose call is on the stack
};

}  // namespace engine
