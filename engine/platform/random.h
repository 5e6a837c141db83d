#pragma once
// Random numbers for the game. Two streams, both seeded from one seed: `randomLogic()` for draws
// that decide play (puzzle layouts, spawn times, routes) and `randomCosmetic()` for looks only
// (shake jitter), so a cosmetic draw never shifts the logic sequence. Same seed, same draws, on
// every machine: the generator and the range mapping are our own, not the standard library's.
// Main thread only.
#include <cstdint>

#include "engine/platform/service.h"

namespace engine {

class Random {
 public:
  virtual ~Random() = default;
  // An int in [lo, hiExclusive). When hiExclusive <= lo the range is empty and lo is returned.
  virtual int range(int lo, int hiExclusive) = 0;
  // A float in [lo, hiInclusive] (either bound can come out). Reversed bounds give a value
  // between them; a NaN bound gives lo.
  virtual float range(float lo, float hiInclusive) = 0;
};

// PCG32 (XSH-RR output of a 64-bit LCG) with unbiased range mapping.
class Pcg32 final : public Random {
 public:
  explicit Pcg32(uint64_t seed = 0, uint64_t stream = 0);
  void seed(uint64_t seed, uint64_t stream = 0);

  uint32_t next();
  // Uniform in [0, bound); 0 when bound is 0.
  uint32_t below(uint32_t bound);

  int range(int lo, int hiExclusive) override;
  float range(float lo, float hiInclusive) override;

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 1;
};

struct LogicStream {};
struct CosmeticStream {};

Random& randomLogic();
Random& randomCosmetic();
// Reseeds both default streams (app/ does this with --seed; the default seed is 0).
void seedRandom(uint64_t seed);

// Replace one stream for a scope (tests: a scripted source for logic draws).
using ScopedLogicRandom = ScopedService<Random, LogicStream>;
using ScopedCosmeticRandom = ScopedService<Random, CosmeticStream>;

}  // namespace engine
