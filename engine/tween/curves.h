#pragma once
// Geometry behind path and shake tweens, free of any object so it can be checked on its own.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine::tween {

enum class PathType { Linear, CatmullRom };

// A path from a start point through waypoints, travelled at constant speed: progress k in [0, 1]
// is a fraction of the path's length. Linear paths are straight segments; Catmull-Rom paths pass
// through every waypoint on a smooth curve whose length is measured with `subdivisions` chords per
// segment. k = 0 and k = 1 give the start and the last waypoint exactly.
class PathCurve {
 public:
  void build(Vec3 start, std::span<const Vec3> waypoints, PathType type, int subdivisions = 10);
  Vec3 at(float k) const;
  float length() const { return table_.empty() ? 0.f : table_.back().distance; }
  size_t pointCount() const { return points_.size(); }

 private:
  Vec3 evaluate(size_t segment, float u) const;
  struct Sample {
    float distance;  // from the start, along the measured chords
    uint32_t segment;
    float u;  // curve parameter within the segment
  };
  PathType type_ = PathType::Linear;
  std::vector<Vec3> points_;  // start followed by the waypoints
  std::vector<Sample> table_;
};

// Offsets of a shake: `offsets` gets one entry per step, the last one zero, so a finished shake
// leaves its target where it started. Each step jumps roughly opposite to the previous one,
// turned by up to `randomness` degrees either way; with `fadeOut` the jumps shrink to nothing.
// `uniform01` draws from [0, 1).
struct ShakeShape {
  Vec3 strength{1, 1, 0};
  int vibrato = 10;  // steps per second
  float randomness = 90;
  bool fadeOut = true;
};
void buildShakeOffsets(std::vector<Vec3>& offsets, float duration, const ShakeShape& shape,
                       const std::function<float()>& uniform01);
// The offset at progress k in [0, 1]: straight lines between the steps, from zero at k = 0.
Vec3 shakeOffsetAt(std::span<const Vec3> offsets, float k);

}  // namespace engine::tween
