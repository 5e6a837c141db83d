#pragma once
// A paper seal burning away: its material's "_dissolve" climbs from 0 (intact) at a fixed rate per
// second until it reaches 1 (burnt away), where the burn stops; the value shown never passes 1.
//
//   SealBurn burn{0.8f};                    // dissolve per second
//   burn.Start();                           // at the win
//   // every frame:
//   if (burn.isBurn) {
//     if (burn.Advance(dt)) Utils::Log("几秒" + FloatToText(burn.time));
//     SetDissolve(seal, burn.Shown());
//   }
#include <algorithm>

namespace engine {
class Graphic;
}

struct SealBurn {
  static constexpr const char* kDissolve = "_dissolve";

  float rate = 1;        // dissolve per second
  bool isBurn = false;   // burning
  float burnValue = 0;   // dissolve so far
  float time = 0;        // seconds burnt (for the log)

  void Start() {
    isBurn = true;
    burnValue = 0;
    time = 0;
  }
  // One frame of `dt` seconds while burning; true on the frame the seal is gone (the burn stops).
  bool Advance(float dt);
  float Shown() const { return std::min(burnValue, 1.0f); }
};

// Sets the seal's "_dissolve" (its material is made when it has none).
void SetDissolve(engine::Graphic* seal, float value);
