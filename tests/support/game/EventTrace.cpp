/*
 * While an EventTrace lives, its lambda in the bus's trace hook appends each emission to events_,
 * and the queries scan that vector in order of emission. Text lookups compare TracedEvent::line(),
 * the formatted form, not the raw arguments.
 */
#include "support/game/EventTrace.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "engine/core/world.h"

namespace test {

std::string TracedEvent::line() const { return CustomTypeName(id) + (args.empty() ? "" : " " + args); }

EventTrace::EventTrace() {
  // The lambda keeps this, so the object must stay at its address until the destructor clears the
  // hook.
  EventCenter::SetTraceHook([this](CustomType id, const std::string& args) {
    TracedEvent e;
    // Without a current world the emission is still recorded, with frame and time left at 0.
    if (engine::World::hasCurrent()) {
      e.frame = engine::World::current().time().frameCount();
      e.time = engine::World::current().time().time();
    }
    e.id = id;
    e.args = args;
    events_.push_back(std::move(e));
  });
}

EventTrace::~EventTrace() { EventCenter::SetTraceHook(nullptr); }

std::vector<std::string> EventTrace::lines() const {
  std::vector<std::string> out;
  for (const TracedEvent& e : events_) out.push_back(e.line());
  return out;
}

std::vector<std::string> EventTrace::lines(std::initializer_list<CustomType> ids) const {
  std::vector<std::string> out;
  for (const TracedEvent& e : events_)
    if (std::find(ids.begin(), ids.end(), e.id) != ids.end()) out.push_back(e.line());
  return out;
}

size_t EventTrace::count(CustomType id) const {
  return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [id](const TracedEvent& e) { return e.id == id; }));
}

// The pointer leads into events_: a later emission may reallocate the vector and clear() empties
// it, so use it before either.
const TracedEvent* EventTrace::first(CustomType id) const {
  for (const TracedEvent& e : events_)
    if (e.id == id) return &e;
  return nullptr;
}

const TracedEvent* EventTrace::last(CustomType id) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

int EventTrace::indexOf(const std::string& line) const {
  for (size_t i = 0; i < events_.size(); ++i)
    if (events_[i].line() == line) return static_cast<int>(i);
  return -1;
}

}  // namespace test
