#pragma once
// The seven flowers of the butterfly puzzles (numbered 1 to 7): where the butterfly lands on each
// and its scale there, and the first part of a flight from one flower to another.
//
//   Sequence flight = sequence(this);
//   BeginFlowerFlight(flight, *butterfly, *gameObject(), leftFlower, target);   // the 0 s moves
//   flight.insertCallback(kFlowerFlightTime, [..] { butterfly->setParent(targetFlower); ... });
//
// Landing points are local positions under the puzzle root (canvas units, no world conversion).
#include <array>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
}

struct FlowerLanding {
  engine::Vec2 point;  // the butterfly's local position under the puzzle root
  float scale;         // its scale there (x keeps the sign that makes it face its way)
};

inline constexpr int kFlowerCount = 7;
// Index = flower number - 1.
inline constexpr std::array<FlowerLanding, kFlowerCount> kFlowerLandings{{{{113, 422}, 1.2f},
                                                                         {{250, 351}, 1},
                                                                         {{-85, 402}, 1},
                                                                         {{242, 179}, 0.8f},
                                                                         {{320, 113}, 0.6f},
                                                                         {{25, 159}, 0.6f},
                                                                         {{-250, 226}, 1}}};
inline constexpr float kFlowerFlightTime = 2.5f;  // the flight to the landing point
inline constexpr float kFlowerSettleTime = 0.3f;  // a flower's tilt or its return upright

// The butterfly's local x scale that faces it towards `toX`: +|x| when the landing point lies to the
// left of where it is (its local x), else -|x|.
float FacingScaleX(float scaleX, float localX, float toX);

// Starts a flight to flower `target`: the butterfly goes under `root` keeping its world placement and
// turns to face its way; at 0 s `flight` moves it to the landing point and scales it to the flower's
// scale over 2.5 s, and turns the flower it left (`left`, may be null) upright at full scale over 0.3 s.
void BeginFlowerFlight(engine::tween::Sequence& flight, engine::GameObject& butterfly, engine::GameObject& root,
                       engine::GameObject* left, int target);
