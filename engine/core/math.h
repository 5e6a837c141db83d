#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3, Vec3) = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Rotation as a unit quaternion; the 2D game mostly turns about z, hence the Euler-z helpers.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static Quat fromEulerZ(float degrees);
  static Quat fromEuler(Vec3 degrees);  // applied z, then x, then y
  // Euler angles in degrees, each in [0, 360).
  Vec3 euler() const;
  float eulerZ() const { return euler().z; }
  Vec3 rotate(Vec3 v) const;
  friend Quat operator*(Quat a, Quat b);
  friend bool operator==(Quat, Quat) = default;
  static Quat slerp(Quat a, Quat b, float t);
};

// The inverse of a unit quaternion.
inline Quat conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  friend bool operator==(Rect, Rect) = default;
};

inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
