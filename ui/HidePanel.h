#pragma once
// Hides its own object; templates call DeActive from an animation event or a button.
#include "engine/core/component.h"
#include "engine/ui/reflect.h"

class HidePanel : public engine::Component {
 public:
  void DeActive();
  void reflect(engine::Reflector& r) {
    r.method("DeActive", [this] { DeActive(); });
  }
};
