/*
 * Passes the strike animation's end event on to HoodleShoot, doing nothing if the handle is empty.
 */
#include "puzzles/action/Club.h"

#include "puzzles/action/HoodleShoot.h"

void Club::reflect(engine::Reflector& r) {
  r.field("parent", parent);
  r.method("AnimaterEnd", [this] { AnimaterEnd(); });
}

void Club::AnimaterEnd() {
  if (HoodleShoot* shoot = parent.get()) shoot->ClickUpCallBack();
}
