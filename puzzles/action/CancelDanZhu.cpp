#include "puzzles/action/CancelDanZhu.h"

#include "puzzles/action/HoodleShoot.h"

void CancelDanZhu::awake() {
  if (engine::GameObject* arrow = gameObject()->parent())
    if (HoodleShoot* shoot = arrow->getComponent<HoodleShoot>()) parent = shoot->handleAs<HoodleShoot>();
}

void CancelDanZhu::onPointerEnter(engine::PointerEventData&) {
  if (HoodleShoot* shoot = parent.get(); shoot && shoot->isSlider) shoot->isCancel = true;
}

void CancelDanZhu::onPointerExit(engine::PointerEventData&) {
  // On a touch screen lifting the finger leaves the zone too, after the release: only a leave while
  // the power bar runs takes the cancel back.
  if (HoodleShoot* shoot = parent.get(); shoot && shoot->isSlider) shoot->isCancel = false;
}
