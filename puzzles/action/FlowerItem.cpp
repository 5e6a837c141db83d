/*
 * Switches a flower's glow by fade or at once; isClick flips at the call, so it does not tell
 * whether a fade is still running.
 */
#include "puzzles/action/FlowerItem.h"

void FlowerItem::SetClickTrue() {
  if (isClick) return;
  isClick = true;
  glow_->BeginIn(1, 0);
}

void FlowerItem::SetClickFalse() {
  if (!isClick) return;
  isClick = false;
  glow_->BeginOut(1, 0);
}

void FlowerItem::SetTrue() {
  if (isClick) return;
  isClick = true;
  group_->alpha = 1;
}

void FlowerItem::SetFalse() {
  if (!isClick) return;
  isClick = false;
  group_->alpha = 0;
}
