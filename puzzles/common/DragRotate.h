#pragma once
// Turning a dial by dragging around it, and the pointer's world point.
//
//   DragRotate drag;                       // one per dial
//   drag.pivot = {dial->worldPosition().x, dial->worldPosition().y};   // once, at set-up
//   // every frame:
//   auto& in = world().system<engine::Input>();
//   const engine::Vec3 p = PointerWorldPoint(*gameObject(), in.pointerPosition());   // FollowMouseMove
//   if (float turn = drag.Step(in.pointerWentDown(), in.pointerHeld(), selected == i, {p.x, p.y}))
//     AddLocalZ(*dial, turn);
//   if (in.pointerWentUp()) ... the puzzle's own release test ...
//
// The dial follows the pointer's angular motion about the pivot frame by frame; nothing snaps it
// while it is dragged. A press sets both points, so a press alone turns nothing; a pointer that does
// not move, or one on the pivot, gives 0; a press that selected no dial turns nothing.
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

// The screen point turned into a world point at the depth of `object` (its world position as the
// main camera sees it), through the same camera.
engine::Vec3 PointerWorldPoint(const engine::GameObject& object, engine::Vec2 screen);

// The unsigned angle in degrees between the directions a and b: 0 when |a|·|b| is below 1e-15,
// otherwise acos of the clamped cosine (in double precision), in single precision, times 57.29578.
float DragAngle(engine::Vec2 a, engine::Vec2 b);
// +1 when the shortest turn from a to b runs counter-clockwise (a.x·b.y − a.y·b.x > 0), else −1:
// directions exactly opposite (180 degrees) turn by −1 × 180.
float DragSign(engine::Vec2 a, engine::Vec2 b);

struct DragRotate {
  engine::Vec2 pivot;     // x, y of the dial's world position
  engine::Vec2 previous;  // the pointer's world points of the last and of this frame
  engine::Vec2 current;
  float RotateAngle = 0;  // the unsigned angle of the last held frame, degrees

  // One frame of the pointer (world x, y). Answers the signed degrees to add to the dial's local z
  // angle, 0 for none.
  float Step(bool wentDown, bool held, bool selected, engine::Vec2 pointer);
};

// Adds `degrees` to the object's local z angle, its local x and y angles unchanged.
void AddLocalZ(engine::GameObject& object, float degrees);
