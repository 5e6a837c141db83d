/*
 * Converts between screen pixels and world points, and keeps a list of enabled cameras for each
 * world. Cameras enter and leave the list in onEnable and onDisable, and readers prune it before
 * use. Conversions go through a CameraView snapshot, whose two directions share one scale and one
 * centre, so they undo each other while the scale is positive.
 */
#include "engine/ui/camera.h"

#include <algorithm>

namespace engine {

namespace {

// Enabled cameras of one world, in the order they were enabled.
class CameraList : public WorldSystem {
 public:
  explicit CameraList(World&) {}
  std::vector<Handle<Camera>> cameras;
  void prune() {
    // Drops handles that no longer resolve as well as inactive cameras, so code that has just
    // pruned can dereference each entry.
    std::erase_if(cameras, [](const Handle<Camera>& h) { return !h || !h->isActiveAndEnabled(); });
  }
};

}  // namespace

CameraView CameraView::of(const Camera* camera, World& world) {
  CameraView v;
  v.screenWidth = world.time().screenWidth();
  v.screenHeight = world.time().screenHeight();
  // Without a camera the view keeps its default position, viewport and size, but still uses the
  // world's screen size.
  if (camera) {
    v.position = camera->gameObject()->worldPosition();
    v.viewport = camera->viewportRect;
    v.orthographicSize = camera->orthographicSize;
  }
  return v;
}

Rect CameraView::pixelRect() const {
  return {viewport.x * static_cast<float>(screenWidth), viewport.y * static_cast<float>(screenHeight),
          viewport.w * static_cast<float>(screenWidth), viewport.h * static_cast<float>(screenHeight)};
}

float CameraView::pixelsPerUnit() const {
  Rect px = pixelRect();
  float unitsHigh = 2 * orthographicSize;
  float unitsWide = unitsHigh * kReferenceCanvasSize.x / kReferenceCanvasSize.y;
  if (unitsHigh <= 0) return 0;
  // The smaller scale wins so that the whole area fits. With default settings a 1920 x 1080 screen
  // gives min(1920 / 1080, 1080 / 1920) = 0.5625, leaving bars at the sides.
  return std::min(px.w / unitsWide, px.h / unitsHigh);
}

Vec2 CameraView::centerPixel() const {
  Rect px = pixelRect();
  return {px.x + px.w * 0.5f, px.y + px.h * 0.5f};
}

Vec3 CameraView::worldToScreen(Vec3 world) const {
  float s = pixelsPerUnit();
  Vec2 c = centerPixel();
  return {c.x + (world.x - position.x) * s, c.y + (world.y - position.y) * s, world.z - position.z};
}

Vec3 CameraView::screenToWorld(Vec3 screen) const {
  float s = pixelsPerUnit();
  Vec2 c = centerPixel();
  // A zero scale cannot be divided by, so each screen point maps to the camera's own x and y.
  if (s <= 0) return {position.x, position.y, position.z + screen.z};
  return {position.x + (screen.x - c.x) / s, position.y + (screen.y - c.y) / s, position.z + screen.z};
}

void Camera::reflect(Reflector& r) {
  r.field("viewportRect", viewportRect);
  r.field("orthographicSize", orthographicSize);
  r.field("depth", depth);
  r.field("backgroundColor", backgroundColor);
}

void Camera::onEnable() {
  auto& list = world().system<CameraList>();
  list.prune();
  list.cameras.push_back(handleAs<Camera>());
}

void Camera::onDisable() {
  auto* list = static_cast<CameraList*>(world().findSystem(typeid(CameraList)));
  if (!list) return;
  // Compares raw pointers, so removal does not depend on the handle still resolving.
  std::erase_if(list->cameras, [this](const Handle<Camera>& h) { return h.rawUnchecked() == this; });
}

std::vector<Camera*> Camera::allCameras(World& world) {
  auto& list = world.system<CameraList>();
  list.prune();
  std::vector<Camera*> out;
  for (const auto& h : list.cameras) out.push_back(h.get());
  return out;
}

Camera* Camera::main(World& world) {
  auto& list = world.system<CameraList>();
  list.prune();
  // The list is in enabling order, so the first match is the tagged camera enabled earliest.
  for (const auto& h : list.cameras)
    if (h->gameObject()->tag() == "MainCamera") return h.get();
  return list.cameras.empty() ? nullptr : list.cameras.front().get();
}

Vec3 worldToScreenPoint(Vec3 world, const Camera* camera) {
  // The world is settled first because looking up the main camera needs it.
  World& w = camera ? camera->world() : World::current();
  if (!camera) camera = Camera::main(w);
  return CameraView::of(camera, w).worldToScreen(world);
}

Vec3 screenToWorldPoint(Vec3 screen, const Camera* camera) {
  World& w = camera ? camera->world() : World::current();
  if (!camera) camera = Camera::main(w);
  return CameraView::of(camera, w).screenToWorld(screen);
}

}  // namespace engine
