#pragma once
// One flower of the butterfly route: its object (its button takes the taps), its number (1-7) and
// whether it glows (and so can be flown to). The glow is the flower's child at index 1, faded by its
// NewTranSparency on its canvas group. Each operation changes nothing when the flower already glows,
// or already does not, as asked.
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "story/fades/NewTranSparency.h"

class FlowerItem {
 public:
  // `glow` and `group` are on the flower's child at index 1; all three live as long as the panel.
  FlowerItem(engine::GameObject* go, int location, NewTranSparency* glow, engine::CanvasGroup* group)
      : go(go), location(location), glow_(glow), group_(group) {}

  engine::GameObject* go;
  int location;
  bool isClick = false;

  // Glows, fading in over 1 s.
  void SetClickTrue();
  // Stops glowing, fading out over 1 s.
  void SetClickFalse();
  // Glows at once.
  void SetTrue();
  void SetClickAlphaTrue() { SetTrue(); }
  // Stops glowing at once.
  void SetFalse();

 private:
  NewTranSparency* glow_;
  engine::CanvasGroup* group_;
};
