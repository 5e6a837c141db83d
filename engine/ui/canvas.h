#pragma once
// Canvases, sorting and the components that change how a subtree draws and takes the pointer.
//
// Drawing order: graphics draw in hierarchy order (parents before children, siblings in order)
// within a sorting scope. A scope is a root canvas, a canvas with `overrideSorting`, or a sorting
// group; inside its enclosing scope a nested scope draws as one block at its `sortingOrder`, the rest
// of that scope at order 0, ties in hierarchy order. Root canvases are ordered the same way. So a
// near-scene panel with a sorting group of order 1 draws above its order-0 siblings and one of order
// -50 below everything else of its scope. Graphics outside every canvas are not drawn.
//
// The pointer hits graphics in the reverse of drawing order; see raycast.h.
#include "engine/core/component.h"
#include "engine/ui/reflect.h"

namespace engine {

class Graphic;
class Canvas;
class CanvasGroup;
class SortingGroup;
class RectMask2D;
class GraphicRaycaster;

// The UI toolkit's components are found while walking the tree through this one interface.
class UiPart {
 public:
  virtual ~UiPart() = default;
  virtual Graphic* asGraphic() { return nullptr; }
  virtual Canvas* asCanvas() { return nullptr; }
  virtual CanvasGroup* asCanvasGroup() { return nullptr; }
  virtual SortingGroup* asSortingGroup() { return nullptr; }
  virtual RectMask2D* asRectMask() { return nullptr; }
  virtual GraphicRaycaster* asRaycaster() { return nullptr; }
};

// A root canvas always covers the reference canvas: it is stretched over it when it wakes.
class Canvas : public Component, public UiPart {
 public:
  bool overrideSorting = false;
  int sortingOrder = 0;

  bool isRootCanvas() const;
  // A root canvas or one that overrides sorting.
  bool isSortingScope() const { return overrideSorting || isRootCanvas(); }

  Canvas* asCanvas() override { return this; }
  void reflect(Reflector& r);

 protected:
  void awake() override;
};

// Graphics below a canvas take the pointer only when that canvas, or one above it, has an enabled
// raycaster.
class GraphicRaycaster : public Component, public UiPart {
 public:
  GraphicRaycaster* asRaycaster() override { return this; }
  void reflect(Reflector&) {}

 protected:
  void awake() override;
};

// Alpha multiplies down the subtree; `interactable` off makes the widgets below non-interactive;
// `blocksRaycasts` off lets the pointer through every graphic below. `ignoreParentGroups` starts
// afresh from this group.
class CanvasGroup : public Component, public UiPart {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  CanvasGroup* asCanvasGroup() override { return this; }
  void reflect(Reflector& r);
};

// Sorting order for a whole subtree (see the drawing order above).
class SortingGroup : public Component, public UiPart {
 public:
  int sortingOrder = 0;
  SortingGroup* asSortingGroup() override { return this; }
  void reflect(Reflector& r) { r.field("sortingOrder", sortingOrder); }
};

// Clips drawing and pointer hits of the subtree to this object's rect (scroll views).
class RectMask2D : public Component, public UiPart {
 public:
  RectMask2D* asRectMask() override { return this; }
  void reflect(Reflector&) {}
};

}  // namespace engine
