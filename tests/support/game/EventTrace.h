#pragma once
// Records every bus emission while alive, through the bus's trace hook (the same text the driver's
// --trace-events transcript prints), with the frame and the scaled time it happened at. It adds no
// listener, so ids without listeners still behave (and log) as in the game.
//
//   test::EventTrace trace;
//   ... run ...
//   EXPECT_EQ(trace.lines({CustomType::Save_Data, CustomType::Finish_Func}),
//             (std::vector<std::string>{"Save_Data true false", "Finish_Func 1000"}));
//   EXPECT_NEAR(trace.first(CustomType::Finish_Func)->time, 0.5, 0.05);
//
// Argument text: ints in decimal, floats shortest, texts JSON-quoted ("\"a\""), lists [1,2] (null for
// none), colours [r,g,b,a], bools true/false. One trace at a time (the bus has one hook).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/CustomType.h"

namespace test {

struct TracedEvent {
  int64_t frame = 0;
  double time = 0;
  CustomType id{};
  std::string args;
  // "Name args", or "Name" without arguments.
  std::string line() const;
};

class EventTrace {
 public:
  EventTrace();
  ~EventTrace();
  EventTrace(const EventTrace&) = delete;
  EventTrace& operator=(const EventTrace&) = delete;

  const std::vector<TracedEvent>& events() const { return events_; }
  std::vector<std::string> lines() const;
  // Only the emissions of these ids, in order.
  std::vector<std::string> lines(std::initializer_list<CustomType> ids) const;
  size_t count(CustomType id) const;
  // The first / last emission of the id, or nullptr.
  const TracedEvent* first(CustomType id) const;
  const TracedEvent* last(CustomType id) const;
  // Index in events() of the first emission whose line equals `line`, or -1.
  int indexOf(const std::string& line) const;
  void clear() { events_.clear(); }

 private:
  std::vector<TracedEvent> events_;
};

}  // namespace test
