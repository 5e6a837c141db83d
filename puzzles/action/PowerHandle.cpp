/*
 * Copies the contact state into the game's isChangeColor; without a parent nothing happens.
 */
#include "puzzles/action/PowerHandle.h"

#include "puzzles/action/TanDanZhu.h"

void PowerHandle::reflect(engine::Reflector& r) { r.field("parent", parent); }

void PowerHandle::Accept(bool accept) {
  if (TanDanZhu* game = parent.get()) game->isChangeColor = accept;
}
