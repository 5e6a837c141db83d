/*
 * Answers random requests from one queue shared by ints and floats. Both range() overloads log the
 * request first, then check that a value is there, has the right type and fits, and only then
 * remove it. A rejected value therefore stays queued.
 */
#include "support/common/scripted_random.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace test {

void PrintTo(const RandomRequest& r, std::ostream* os) {
  if (r.kind == RandomRequest::Kind::Int) *os << "int [" << r.lo << ", " << r.hi << ")";
  else *os << "float [" << r.lo << ", " << r.hi << "]";
}

namespace {

// Reports to gtest before throwing, so the test still fails if the code under test catches the
// exception.
[[noreturn]] void fail(const std::string& message) {
  ADD_FAILURE() << "ScriptedRandom: " << message;
  throw ScriptedRandomError("ScriptedRandom: " + message);
}

}  // namespace

ScriptedRandom& ScriptedRandom::queueInt(int value) {
  queue_.emplace_back(value);
  return *this;
}

ScriptedRandom& ScriptedRandom::queueInts(std::initializer_list<int> values) {
  for (int v : values) queue_.emplace_back(v);
  return *this;
}

ScriptedRandom& ScriptedRandom::queueFloat(float value) {
  queue_.emplace_back(value);
  return *this;
}

ScriptedRandom& ScriptedRandom::queueFloats(std::initializer_list<float> values) {
  for (float v : values) queue_.emplace_back(v);
  return *this;
}

int ScriptedRandom::range(int lo, int hiExclusive) {
  requests_.push_back(intRange(lo, hiExclusive));
  std::ostringstream asked;
  PrintTo(requests_.back(), &asked);
  // The request is already logged, so its number counts from 1.
  if (queue_.empty()) fail("no value queued for request #" + std::to_string(requests_.size()) + ", " + asked.str());
  if (!std::holds_alternative<int>(queue_.front()))
    fail("next queued value is a float but " + asked.str() + " was asked");
  int v = std::get<int>(queue_.front());
  // An empty range can only answer its lower bound, like the real generator.
  bool inside = hiExclusive <= lo ? v == lo : (v >= lo && v < hiExclusive);
  if (!inside) fail("queued " + std::to_string(v) + " is outside " + asked.str());
  queue_.pop_front();
  return v;
}

float ScriptedRandom::range(float lo, float hiInclusive) {
  requests_.push_back(floatRange(lo, hiInclusive));
  std::ostringstream asked;
  PrintTo(requests_.back(), &asked);
  if (queue_.empty()) fail("no value queued for request #" + std::to_string(requests_.size()) + ", " + asked.str());
  if (!std::holds_alternative<float>(queue_.front()))
    fail("next queued value is an int but " + asked.str() + " was asked");
  float v = std::get<float>(queue_.front());
  // Reversed bounds are put in order: asking for 4 to 1 accepts values from 1 to 4.
  float low = lo < hiInclusive ? lo : hiInclusive, high = lo < hiInclusive ? hiInclusive : lo;
  // Written as a negated test so that a queued NaN, which fails every comparison, is rejected.
  if (!(v >= low && v <= high)) fail("queued " + std::to_string(v) + " is outside " + asked.str());
  queue_.pop_front();
  return v;
}

}  // namespace test
