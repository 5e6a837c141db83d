#pragma once
// Rect layout of UI objects, and where they are on screen.
//
// A rect's size is resolved from its anchors against the parent's rect (core: GameObject::rectSize);
// its `localPosition` is its pivot's offset from the parent's pivot. The anchored position (what
// templates write as "pos") is the pivot's offset from the anchor reference point: the point between
// the anchor corners at the pivot's fractions. Roots resolve against the 1080 x 1920 reference canvas.
#include <array>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
struct CameraView;

// The rect in the object's own space (origin at its pivot, unscaled).
Rect localRect(const GameObject& object);
// Lower-left, upper-left, upper-right, lower-right, in world space.
std::array<Vec3, 4> worldCorners(const GameObject& object);

// The anchor reference point in the parent's space (relative to the parent's pivot).
Vec2 anchorReference(const GameObject& object);
Vec2 anchorReference(const Transform& rect, Vec2 parentSize, Vec2 parentPivot);
Vec2 anchoredPosition(const GameObject& object);
void setAnchoredPosition(GameObject& object, Vec2 position);
// Size of the parent's rect (the reference canvas for a root) and its pivot.
Vec2 parentRectSize(const GameObject& object);
Vec2 parentPivot(const GameObject& object);

// The screen pixels covered by the rect (the bounding box of its corners), through `camera` or, when
// null, the main camera (the default view when there is none). Empty for an object with no area.
std::optional<Rect> screenRectOf(const GameObject& object, const Camera* camera = nullptr);

// Where a screen point meets the rect's plane, in world space or in the rect's own space (relative
// to its pivot). False when the plane is edge-on to the camera.
bool screenPointToWorldPointInRectangle(const GameObject& rect, Vec2 screen, const Camera* camera, Vec3& world);
bool screenPointToLocalPointInRectangle(const GameObject& rect, Vec2 screen, const Camera* camera, Vec2& local);
bool rectangleContainsScreenPoint(const GameObject& rect, Vec2 screen, const Camera* camera = nullptr);
// The same through a view computed once (raycasts over many rects).
bool screenPointToWorldPointInRectangle(const GameObject& rect, Vec2 screen, const CameraView& view, Vec3& world);
bool screenPointToLocalPointInRectangle(const GameObject& rect, Vec2 screen, const CameraView& view, Vec2& local);
bool rectangleContainsScreenPoint(const GameObject& rect, Vec2 screen, const CameraView& view);

}  // namespace engine
