/*
 * Computes positions for tweens along paths and for shakes. Building a path records the distance
 * travelled at sample points, and looking up a fraction searches that table, so equal steps in the
 * fraction cover nearly equal distances even where waypoints are unevenly spaced. A shake is
 * likewise prepared once, as a list of offsets ending at rest, and then interpolated by fraction.
 */
#include "engine/tween/curves.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

// Replaces any earlier path. Distances are summed over straight chords between samples, so more
// subdivisions follow a curve more closely; a linear segment is exact with one. The table starts
// at zero and never decreases, which the binary search in at() relies on.
void PathCurve::build(Vec3 start, std::span<const Vec3> waypoints, PathType type, int subdivisions) {
  type_ = type;
  points_.clear();
  table_.clear();
  points_.push_back(start);
  points_.insert(points_.end(), waypoints.begin(), waypoints.end());
  const size_t segments = points_.size() - 1;
  const int steps = type == PathType::Linear ? 1 : std::max(1, subdivisions);
  table_.push_back({0.f, 0, 0.f});
  float distance = 0;
  Vec3 previous = points_.front();
  for (size_t s = 0; s < segments; ++s) {
    for (int j = 1; j <= steps; ++j) {
      float u = static_cast<float>(j) / static_cast<float>(steps);
      Vec3 p = evaluate(s, u);
      distance += (p - previous).length();
      previous = p;
      table_.push_back({distance, static_cast<uint32_t>(s), u});
    }
  }
}

// Needs segment + 1 to be a valid point index. It returns the segment's first point at u = 0 and
// its second at u = 1, so neighbouring segments meet.
Vec3 PathCurve::evaluate(size_t segment, float u) const {
  const Vec3& p1 = points_[segment];
  const Vec3& p2 = points_[segment + 1];
  if (type_ == PathType::Linear) return lerp(p1, p2, u);
  // Uniform Catmull-Rom; the ends get mirrored ghost points so the curve starts and ends heading
  // along its first and last chord.
  Vec3 p0 = segment > 0 ? points_[segment - 1] : p1 + (p1 - p2);
  Vec3 p3 = segment + 2 < points_.size() ? points_[segment + 2] : p2 + (p2 - p1);
  float u2 = u * u, u3 = u2 * u;
  auto axis = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

// Fractions outside 0..1 give the end points, and NaN gives the start. An empty path gives the
// zero vector.
Vec3 PathCurve::at(float k) const {
  if (points_.empty()) return {};
  if (points_.size() == 1 || !(k > 0)) return points_.front();
  if (k >= 1) return points_.back();
  const float total = table_.back().distance;
  // All points coincide, so there is no distance to divide up.
  if (total <= 0) return points_.back();
  const float target = k * total;
  auto it = std::lower_bound(table_.begin(), table_.end(), target,
                             [](const Sample& s, float d) { return s.distance < d; });
  if (it == table_.begin()) return points_.front();
  if (it == table_.end()) return points_.back();
  const Sample& hi = *it;
  const Sample& lo = *(it - 1);
  float span = hi.distance - lo.distance;
  float f = span > 0 ? (target - lo.distance) / span : 0.f;
  // The lower sample may close the previous segment (u = 1); it is the same point as u = 0 here.
  float loU = lo.segment == hi.segment ? lo.u : 0.f;
  return evaluate(hi.segment, loU + (hi.u - loU) * f);
}

void buildShakeOffsets(std::vector<Vec3>& offsets, float duration, const ShakeShape& shape,
                       const std::function<float()>& uniform01) {
  offsets.clear();
  int steps = static_cast<int>(std::lround(static_cast<double>(std::max(0, shape.vibrato)) * std::max(0.f, duration)));
  // At least two entries, so even a very short shake has one displaced offset before the closing
  // zero.
  steps = std::max(steps, 2);
  const float spread = std::clamp(shape.randomness, 0.f, 180.f);
  constexpr float kDegToRad = 3.14159265358979f / 180.f;
  float angle = uniform01() * 360.f;
  for (int i = 0; i < steps - 1; ++i) {
    // Each swing heads back the opposite way, give or take the spread: 0 stays on one axis, 90
    // turns by 90 to 270 degrees.
    if (i > 0) angle += 180.f + (uniform01() * 2 - 1) * spread;
    // With five steps the fade gives 1, 0.8, 0.6 and 0.4 before the final rest.
    float scale = shape.fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(steps) : 1.f;
    // A random number is drawn here only when z has strength, so z strength changes how many
    // numbers a shake uses.
    float depth = shape.strength.z != 0 ? (uniform01() * 2 - 1) : 0.f;
    offsets.push_back({std::cos(angle * kDegToRad) * shape.strength.x * scale,
                       std::sin(angle * kDegToRad) * shape.strength.y * scale, depth * shape.strength.z * scale});
  }
  offsets.push_back({0, 0, 0});
}

// Moves from zero to the first offset, then from each to the next. With five offsets, k = 0.3 is
// position 1.5, halfway between the first and second.
Vec3 shakeOffsetAt(std::span<const Vec3> offsets, float k) {
  if (offsets.empty() || !(k > 0) || k >= 1) return {0, 0, 0};
  float position = k * static_cast<float>(offsets.size());
  auto step = static_cast<size_t>(position);
  float f = position - static_cast<float>(step);
  Vec3 from = step == 0 ? Vec3{0, 0, 0} : offsets[step - 1];
  // The limit covers a k just below 1 whose product rounds up to the list's size.
  Vec3 to = offsets[std::min(step, offsets.size() - 1)];
  return lerp(from, to, f);
}

}  // namespace engine::tween
