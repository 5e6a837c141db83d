/*
 * Builds quaternions from degree angles, composes them, rotates vectors, reads angles back and
 * blends. A product a * b applies b first, so fromEuler and euler share one turn order and must
 * change together. Rotating and reading angles assume unit length; only slerp normalizes its
 * result.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Quat axisAngle(float ax, float ay, float az, float degrees) {
  // A quaternion stores half the angle: 90 degrees about z gives z = w = 0.707.
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {ax * s, ay * s, az * s, std::cos(half)};
}

float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // Adding 360 to a tiny negative value can round to exactly 360.
  if (d >= 360.0f) d -= 360.0f;
  // Values a hair below 360 from rounding read as 0.
  if (d > 359.9999f) d = 0;
  return d;
}
}  // namespace

Quat Quat::fromEulerZ(float degrees) { return axisAngle(0, 0, 1, degrees); }

Quat Quat::fromEuler(Vec3 degrees) {
  return axisAngle(0, 1, 0, degrees.y) * axisAngle(1, 0, 0, degrees.x) * axisAngle(0, 0, 1, degrees.z);
}

Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 Quat::rotate(Vec3 v) const {
  // v' = v + w*t + q x t, t = 2 (q x v)
  Vec3 q{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
  Vec3 t = cross(q, v) * 2.0f;
  return v + t * w + cross(q, t);
}

Vec3 Quat::euler() const {
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float m12 = 2 * (y * z - w * x);
  float m02 = 2 * (x * z + w * y);
  float m22 = 1 - 2 * (x * x + y * y);
  float m10 = 2 * (x * y + w * z);
  float m11 = 1 - 2 * (x * x + z * z);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  Vec3 e;
  e.x = std::asin(sx) * kRadToDeg;
  if (std::fabs(sx) < 0.99999f) {
    e.y = std::atan2(m02, m22) * kRadToDeg;
    e.z = std::atan2(m10, m11) * kRadToDeg;
  } else {
    // With x near 90 or 270 degrees, y and z turn about the same axis and can't be told apart, so
    // y takes the whole turn.
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    e.y = std::atan2(-m20, m00) * kRadToDeg;
    e.z = 0;
  }
  return {wrapDegrees(e.x), wrapDegrees(e.y), wrapDegrees(e.z)};
}

Quat Quat::slerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one takes the shorter arc.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa, wb;
  // Nearly equal inputs bring sin(theta) close to zero, so linear weights avoid the division;
  // normalizing below restores unit length.
  if (dot > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    float theta = std::acos(dot);
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  Quat r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  if (len > 0) r = {r.x / len, r.y / len, r.z / len, r.w / len};
  return r;
}

}  // namespace engine
