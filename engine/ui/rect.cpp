/*
 * Works out the geometry of a UI rect: its own-space box, its world corners, its anchored
 * position, and how it relates to screen points. Everything is computed afresh from the object's
 * transform and its parent's size and pivot, and nothing is cached. localRect is the common base:
 * worldCorners carries its corners to world space for screenRectOf, while the hit test brings the
 * screen point into the rect's own space and compares it there. The overloads taking a Camera
 * build a view through viewFor and forward to those taking a CameraView.
 */
#include "engine/ui/rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/camera.h"

namespace engine {

namespace {
CameraView viewFor(const GameObject& object, const Camera* camera) {
  World& world = object.world();
  return CameraView::of(camera ? camera : Camera::main(world), world);
}
}  // namespace

Rect localRect(const GameObject& object) {
  Vec2 size = object.rectSize();
  Vec2 pivot = object.transform().pivot;
  // The pivot is the origin, so the corner is negative by the pivot's share: size 200 x 100 with
  // pivot (0.5, 0) gives {-100, 0, 200, 100}.
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

std::array<Vec3, 4> worldCorners(const GameObject& object) {
  Rect r = localRect(object);
  return {object.localToWorld({r.x, r.y, 0}), object.localToWorld({r.x, r.y + r.h, 0}),
          object.localToWorld({r.x + r.w, r.y + r.h, 0}), object.localToWorld({r.x + r.w, r.y, 0})};
}

Vec2 parentRectSize(const GameObject& object) {
  return object.parent() ? object.parent()->rectSize() : kReferenceCanvasSize;
}

Vec2 parentPivot(const GameObject& object) {
  return object.parent() ? object.parent()->transform().pivot : Vec2{0.5f, 0.5f};
}

Vec2 anchorReference(const Transform& t, Vec2 size, Vec2 pivot) {
  // The pivot's fraction between the two anchors, then its distance from the parent's pivot.
  // Anchors 0.2 and 0.6 with pivot 0.5 give 0.4; in a parent 1000 wide with pivot 0.5 that is (0.4
  // - 0.5) * 1000 = -100.
  float fx = t.anchorMin.x + (t.anchorMax.x - t.anchorMin.x) * t.pivot.x;
  float fy = t.anchorMin.y + (t.anchorMax.y - t.anchorMin.y) * t.pivot.y;
  return {(fx - pivot.x) * size.x, (fy - pivot.y) * size.y};
}

Vec2 anchorReference(const GameObject& object) {
  return anchorReference(object.transform(), parentRectSize(object), parentPivot(object));
}

Vec2 anchoredPosition(const GameObject& object) {
  Vec2 ref = anchorReference(object);
  const Vec3& p = object.transform().localPosition;
  return {p.x - ref.x, p.y - ref.y};
}

// Inverse of anchoredPosition while anchors, pivot and parent rect stay the same. Only x and y are
// written, so the depth in z survives.
void setAnchoredPosition(GameObject& object, Vec2 position) {
  Vec2 ref = anchorReference(object);
  Vec3& p = object.transform().localPosition;
  p.x = ref.x + position.x;
  p.y = ref.y + position.y;
}

std::optional<Rect> screenRectOf(const GameObject& object, const Camera* camera) {
  CameraView view = viewFor(object, camera);
  auto corners = worldCorners(object);
  // Inverted infinite bounds, so the first corner sets all four; a turned rect gets the upright
  // box around it.
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const Vec3& c : corners) {
    Vec3 s = view.worldToScreen(c);
    minX = std::min(minX, s.x);
    minY = std::min(minY, s.y);
    maxX = std::max(maxX, s.x);
    maxY = std::max(maxY, s.y);
  }
  if (!(maxX > minX) || !(maxY > minY)) return std::nullopt;
  return Rect{minX, minY, maxX - minX, maxY - minY};
}

bool screenPointToWorldPointInRectangle(const GameObject& rect, Vec2 screen, const CameraView& view, Vec3& world) {
  // The line of sight is taken to run along world z, so x and y are final here and only the depth
  // on the rect's plane remains to be solved.
  Vec3 onLine = view.screenToWorld({screen.x, screen.y, 0});
  Vec3 origin = rect.worldPosition();
  Vec3 normal = rect.worldRotation().rotate({0, 0, 1});
  // The plane is parallel to the line of sight, and the division below would blow up; `world` is
  // left untouched.
  if (std::fabs(normal.z) < 1e-6f) return false;
  // The plane equation solved for z: origin (0, 0, 0), normal (0.6, 0, 0.8) and x = 4 give z =
  // -(0.6 * 4) / 0.8 = -3.
  float z = origin.z - (normal.x * (onLine.x - origin.x) + normal.y * (onLine.y - origin.y)) / normal.z;
  world = {onLine.x, onLine.y, z};
  return true;
}

bool screenPointToLocalPointInRectangle(const GameObject& rect, Vec2 screen, const CameraView& view, Vec2& local) {
  Vec3 world;
  if (!screenPointToWorldPointInRectangle(rect, screen, view, world)) return false;
  Vec3 l = rect.worldToLocal(world);
  local = {l.x, l.y};
  return true;
}

// Tests in the rect's own space, so a rotated rect is hit by its true shape and not by the larger
// box screenRectOf returns.
bool rectangleContainsScreenPoint(const GameObject& rect, Vec2 screen, const CameraView& view) {
  Vec3 scale = rect.worldScale();
  if (scale.x == 0 || scale.y == 0) return false;  // a rect scaled to nothing covers no pixel
  Vec2 local;
  if (!screenPointToLocalPointInRectangle(rect, screen, view, local)) return false;
  return localRect(rect).contains(local);
}

bool screenPointToWorldPointInRectangle(const GameObject& rect, Vec2 screen, const Camera* camera, Vec3& world) {
  return screenPointToWorldPointInRectangle(rect, screen, viewFor(rect, camera), world);
}

bool screenPointToLocalPointInRectangle(const GameObject& rect, Vec2 screen, const Camera* camera, Vec2& local) {
  return screenPointToLocalPointInRectangle(rect, screen, viewFor(rect, camera), local);
}

bool rectangleContainsScreenPoint(const GameObject& rect, Vec2 screen, const Camera* camera) {
  return rectangleContainsScreenPoint(rect, screen, viewFor(rect, camera));
}

}  // namespace engine
