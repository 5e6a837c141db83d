#pragma once
// A random source for tests that hands out queued values in order and records each range asked.
// It fails the test loudly (a gtest failure plus a ScriptedRandomError exception) when the queue is
// empty, when the next queued value has the other type, or when it lies outside the asked range.
//
//   test::ScriptedRandom dice;
//   dice.queueInts({2, 0}).queueFloat(1.5f);
//   engine::ScopedLogicRandom use(dice);
//   ... run the puzzle ...
//   EXPECT_THAT(dice.requests(), ElementsAre(test::intRange(0, 3), test::intRange(0, 2), test::floatRange(1, 4)));
#include <deque>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <variant>
#include <vector>

#include "engine/platform/random.h"

namespace test {

struct ScriptedRandomError : std::logic_error {
  using std::logic_error::logic_error;
};

struct RandomRequest {
  enum class Kind { Int, Float } kind;
  double lo;
  double hi;  // exclusive for ints, inclusive for floats
  bool operator==(const RandomRequest&) const = default;
};
inline RandomRequest intRange(int lo, int hiExclusive) { return {RandomRequest::Kind::Int, double(lo), double(hiExclusive)}; }
inline RandomRequest floatRange(float lo, float hiInclusive) {
  return {RandomRequest::Kind::Float, double(lo), double(hiInclusive)};
}
void PrintTo(const RandomRequest& r, std::ostream* os);

class ScriptedRandom final : public engine::Random {
 public:
  ScriptedRandom& queueInt(int value);
  ScriptedRandom& queueInts(std::initializer_list<int> values);
  ScriptedRandom& queueFloat(float value);
  ScriptedRandom& queueFloats(std::initializer_list<float> values);

  int range(int lo, int hiExclusive) override;
  float range(float lo, float hiInclusive) override;

  // Every request, answered or not, in order.
  const std::vector<RandomRequest>& requests() const { return requests_; }
  size_t remaining() const { return queue_.size(); }

 private:
  std::deque<std::variant<int, float>> queue_;
  std::vector<RandomRequest> requests_;
};

}  // namespace test
