#pragma once
// Pointer events delivered to components. A component receives an event by deriving from the
// handler interface as well as from Component:
//
//   class MyButton : public engine::Component, public engine::PointerDownHandler, ... {
//     void onPointerDown(engine::PointerEventData& e) override { ... e.position ... }
//   };
//
// Delivery rules (UiEventSystem, ticked in the input phase, right after the input snapshot):
//   - the object under the pointer is the top graphic hit by the UI raycast (raycast.h);
//   - enter and exit go to that object and to each of its ancestors the pointer newly entered or
//     left (child first); on a touch screen the pointer leaves everything when it is lifted;
//   - down goes to the first object, from the one hit up through its parents, with a down handler
//     (or, lacking one, a click handler); up goes to that same object wherever the pointer is;
//     click follows up when the pointer is released over the object that got the down;
//   - a drag begins once the pointer moves `dragThreshold` pixels from where it went down, on the
//     first object up the chain with a drag handler; it then gets drag on every move and end-drag
//     on release; an object below that got the down then gets its up at once and no click;
//   - handlers on components that are not active and enabled are skipped; a handler that throws is
//     logged with the object's path and delivery goes on.
// The data passed is valid during the call only.
#include "engine/core/math.h"

namespace engine {

class GameObject;
class Graphic;
class Camera;

struct RaycastHit {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;
  int drawIndex = -1;  // position in drawing order (higher draws later, above)
  Vec2 screenPosition;
};

struct PointerEventData {
  Vec2 position;       // screen pixels, origin at the bottom-left
  Vec2 delta;          // since the previous pointer event
  Vec2 pressPosition;  // where the pointer went down
  GameObject* pointerEnter = nullptr;     // the object under the pointer
  GameObject* pointerPress = nullptr;     // the object that got the down
  GameObject* rawPointerPress = nullptr;  // the object hit when the pointer went down
  GameObject* pointerDrag = nullptr;      // the object being dragged
  RaycastHit pointerCurrentRaycast;
  RaycastHit pointerPressRaycast;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  const Camera* camera = nullptr;  // the camera the UI is seen through (null: the default view)
  const Camera* pressEventCamera() const { return camera; }
  const Camera* enterEventCamera() const { return camera; }
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(PointerEventData& event) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(PointerEventData& event) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void onPointerEnter(PointerEventData& event) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void onPointerExit(PointerEventData& event) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(PointerEventData& event) = 0;
};
class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void onDrop(PointerEventData& event) = 0;
};

}  // namespace engine
