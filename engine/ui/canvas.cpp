/*
 * Tells root canvases from nested ones, stretches a canvas without a parent over its whole area,
 * and has both canvases and raycasters call installUi on waking.
 */
#include "engine/ui/canvas.h"

#include "engine/ui/event_system.h"

namespace engine {

bool Canvas::isRootCanvas() const {
  // Walks every ancestor, since a canvas may be nested with plain objects in between.
  for (const GameObject* p = gameObject()->parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return false;
  return true;
}

void Canvas::awake() {
  GameObject& o = *gameObject();
  if (!o.parent()) {
    Transform& t = o.transform();
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 1};
    t.sizeDelta = {0, 0};
    t.pivot = {0.5f, 0.5f};
  }
  installUi(world());
}

void Canvas::reflect(Reflector& r) {
  r.field("overrideSorting", overrideSorting);
  r.field("sortingOrder", sortingOrder);
}

void GraphicRaycaster::awake() { installUi(world()); }

void CanvasGroup::reflect(Reflector& r) {
  r.field("alpha", alpha);
  r.field("interactable", interactable);
  r.field("blocksRaycasts", blocksRaycasts);
  r.field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
