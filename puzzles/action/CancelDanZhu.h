#pragma once
// The cancel zone of a marble shot, on a pointer-sensitive picture beside the arrow: the pointer
// coming into it while the power bar runs marks the shot cancelled, and leaving it before the release
// unmarks it, so a release inside plays the strike and launches nothing.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer.h"

class HoodleShoot;

class CancelDanZhu : public engine::Component, public engine::PointerEnterHandler, public engine::PointerExitHandler {
 public:
  engine::Handle<HoodleShoot> parent;  // the arrow on the parent object

  void onPointerEnter(engine::PointerEventData& event) override;
  void onPointerExit(engine::PointerEventData& event) override;

 protected:
  void awake() override;
};
