/*
 * Each draw starts in next(), which steps a 64-bit state and scrambles the old one down to 32
 * bits; below() and both range() overloads map that onto bounds. The accessors return an installed
 * replacement stream if there is one, else a process-wide default generator. seedRandom() touches
 * only those defaults, so a replacement keeps its own sequence.
 */
#include "engine/platform/random.h"

#include <algorithm>
#include <cmath>

namespace engine {

Pcg32::Pcg32(uint64_t seed, uint64_t stream) { this->seed(seed, stream); }

void Pcg32::seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  // The generator reaches its full period only with an odd increment, hence the forced low bit.
  increment_ = (stream << 1u) | 1u;
  next();
  state_ += seed;
  next();
}

uint32_t Pcg32::next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // When rot is 0 the mask turns a shift by 32, which is undefined, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Pcg32::below(uint32_t bound) {
  if (bound == 0) return 0;
  // Reject the low values that would make some results more likely than others.
  uint32_t threshold = (0u - bound) % bound;
  // For bound 10 the threshold is 6: draws 0 to 5 are retried, leaving 4294967290 values, a
  // multiple of 10.
  for (;;) {
    uint32_t r = next();
    if (r >= threshold) return r % bound;
  }
}

int Pcg32::range(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  // Widened first, because hiExclusive - lo can overflow an int.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hiExclusive) - static_cast<int64_t>(lo));
  return static_cast<int>(static_cast<int64_t>(lo) + below(span));
}

float Pcg32::range(float lo, float hiInclusive) {
  if (std::isnan(lo) || std::isnan(hiInclusive)) return lo;
  // 24 random bits over [0, 1] with both ends reachable.
  double unit = static_cast<double>(next() >> 8) / 16777215.0;
  double a = lo, b = hiInclusive;
  double v = a + (b - a) * unit;
  // Infinite bounds can produce NaN here, as in -inf + inf.
  if (std::isnan(v)) return lo;
  v = std::clamp(v, std::min(a, b), std::max(a, b));
  return static_cast<float>(v);
}

namespace {

// Fixed stream ids, so the two defaults never share a sequence whatever the seed.
constexpr uint64_t kLogicStreamId = 0x4c4f474943ULL;
constexpr uint64_t kCosmeticStreamId = 0x434f534d45ULL;

struct DefaultStreams {
  Pcg32 logic{0, kLogicStreamId};
  Pcg32 cosmetic{0, kCosmeticStreamId};
};

DefaultStreams& defaults() {
  static DefaultStreams* d = new DefaultStreams;
  return *d;
}

}  // namespace

Random& randomLogic() {
  if (Random* r = ServiceSlot<Random, LogicStream>::current()) return *r;
  return defaults().logic;
}

Random& randomCosmetic() {
  if (Random* r = ServiceSlot<Random, CosmeticStream>::current()) return *r;
  return defaults().cosmetic;
}

void seedRandom(uint64_t seed) {
  defaults().logic.seed(seed, kLogicStreamId);
  defaults().cosmetic.seed(seed, kCosmeticStreamId);
}

}  // namespace engine
