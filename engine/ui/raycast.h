#pragma once
// The UI in drawing order (for the renderer and the pointer), and the UI raycast.
//
// The pointer hits graphics in the reverse of drawing order (canvas.h); a graphic counts when its
// `raycastTarget` is on, a canvas above it has an enabled raycaster, no canvas group above it has
// `blocksRaycasts` off, the point lies in its rect and in every RectMask2D above it, and its
// hit-test hook agrees. So a full-screen image above the rest (a mask) takes every tap.
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/pointer.h"

namespace engine {

class Camera;
class Graphic;

// Where a rect lies: its own-space rect and the affine map from its own (x, y) to world (x, y),
// worked out while walking the tree (the camera is orthographic, so this is all a hit test needs).
struct RectPlacement {
  Rect rect;                          // origin at the pivot
  float a = 1, b = 0, c = 0, d = 1;   // world = (a x + b y + tx, c x + d y + ty)
  float tx = 0, ty = 0;
  bool invertible = true;             // false for a rect scaled to nothing or seen edge-on
  Vec2 toWorld(Vec2 local) const { return {a * local.x + b * local.y + tx, c * local.x + d * local.y + ty}; }
  bool toLocal(Vec2 world, Vec2& local) const;
  bool containsWorld(Vec2 world) const {
    Vec2 local;
    return toLocal(world, local) && rect.contains(local);
  }

 private:
  friend class RectPlacementBuilder;
  float ia_ = 1, ib_ = 0, ic_ = 0, id_ = 1;  // inverse of the 2 x 2 part
};

struct UiDrawItem {
  Graphic* graphic = nullptr;
  GameObject* object = nullptr;
  RectPlacement placement;
  float alpha = 1;             // canvas groups' alpha; the graphic's colour and renderAlpha multiply it
  bool blocksRaycasts = true;  // no canvas group above lets the pointer through
  bool underRaycaster = false;
  bool interactable = true;    // canvas groups allow interaction
  int clipChain = -1;          // index into UiDrawList::clipChains, -1: not clipped
};

struct UiClip {
  GameObject* object = nullptr;  // carries a RectMask2D
  RectPlacement placement;
};

struct UiDrawList {
  std::vector<UiDrawItem> items;
  std::vector<std::vector<UiClip>> clipChains;  // masks, outermost first
};

// Rebuilds `out` (keeping its storage) from the world's active canvases.
void buildDrawList(World& world, UiDrawList& out);
UiDrawList buildDrawList(World& world);

// Hits at a screen point, top first, through `camera` (the main camera when null; the default view
// when there is none).
std::vector<RaycastHit> raycastAll(World& world, const UiDrawList& list, Vec2 screen, const Camera* camera = nullptr);
std::optional<RaycastHit> raycast(World& world, const UiDrawList& list, Vec2 screen, const Camera* camera = nullptr);
// Builds the list and returns the top hit.
std::optional<RaycastHit> raycastUi(World& world, Vec2 screen);

}  // namespace engine
