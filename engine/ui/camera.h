#pragma once
// The camera that shows the reference canvas (and the world, which shares its units) on screen,
// and the 2D light.
//
// A camera is orthographic and looks along +z at the x/y plane: it shows a portrait area of
// 2 x orthographicSize world units high (9:16, so 1080 x 1920 at the default size) centred on its
// x/y position, letterboxed into its viewport rect (fractions of the screen). Its rotation is not
// used. Screen points are pixels with the origin at the bottom-left corner, y up (core input).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/reflect.h"

namespace engine {

inline constexpr Vec2 kReferenceCanvasSize{1080, 1920};

class Camera;

// A camera's mapping between screen pixels and world points, for one screen size.
struct CameraView {
  Vec3 position;                // the camera's world position
  Rect viewport{0, 0, 1, 1};    // fractions of the screen
  float orthographicSize = 960;  // half the height shown, in world units
  int screenWidth = 1080;
  int screenHeight = 1920;

  // The view of `camera`, or of the default camera (at the origin, full screen) when null.
  static CameraView of(const Camera* camera, World& world);

  Rect pixelRect() const;          // the viewport in pixels
  float pixelsPerUnit() const;     // letterboxed: the whole 9:16 area fits the viewport
  Vec2 centerPixel() const;
  // z of a screen point is the distance in front of the camera (world z minus the camera's z).
  Vec3 worldToScreen(Vec3 world) const;
  Vec3 screenToWorld(Vec3 screen) const;
};

class Camera : public Component {
 public:
  Rect viewportRect{0, 0, 1, 1};
  float orthographicSize = 960;
  float depth = 0;
  Color backgroundColor{0, 0, 0, 1};

  // The enabled camera tagged "MainCamera" (first enabled), else the first enabled camera, else null.
  static Camera* main(World& world);
  static Camera* main() { return World::hasCurrent() ? main(World::current()) : nullptr; }
  static std::vector<Camera*> allCameras(World& world);

  CameraView view() const { return CameraView::of(this, world()); }
  Vec3 worldToScreenPoint(Vec3 world) const { return view().worldToScreen(world); }
  Vec3 screenToWorldPoint(Vec3 screen) const { return view().screenToWorld(screen); }
  Rect pixelRect() const { return view().pixelRect(); }

  void reflect(Reflector& r);

 protected:
  void onEnable() override;
  void onDisable() override;
};

// Screen <-> world through a camera; the main camera (or the default view) when `camera` is null.
Vec3 worldToScreenPoint(Vec3 world, const Camera* camera = nullptr);
Vec3 screenToWorldPoint(Vec3 screen, const Camera* camera = nullptr);

// A 2D light: what the game sets is its intensity; the renderer may tint with it.
class Light2D : public Component {
 public:
  float intensity = 1;
  Color color{1, 1, 1, 1};
  void reflect(Reflector& r) {
    r.field("intensity", intensity);
    r.field("color", color);
  }
};

}  // namespace engine
