/*
 * Passes pointer events on one cell to the puzzle under the index given by Attach, and displays
 * the state the puzzle hands back through Show. Whether an event changes the stroke is decided by
 * the puzzle's rules, not here.
 */
#include "puzzles/sequence/YiBiHuaItem.h"

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "puzzles/sequence/YiBiHua.h"

void YiBiHuaItem::reflect(engine::Reflector& r) {
  r.field("prantGo", prantGo);
  r.field("prantYiBiHua", prantYiBiHua);
  r.field("location", location);
  r.field("isChange", isChange);
}

void YiBiHuaItem::Attach(YiBiHua& puzzle, int index) {
  prantGo = puzzle.gameObject()->handle();
  prantYiBiHua = puzzle.handleAs<YiBiHua>();
  location = index;
}

void YiBiHuaItem::Show(bool marked, bool drawn) {
  // Only a copy for display: the rules keep their own flag and do not read this one.
  isChange = marked;
  if (gameObject()->childCount() > 0) gameObject()->child(0)->setActive(marked);
  if (auto* group = gameObject()->getComponent<engine::CanvasGroup>()) group->alpha = drawn ? 0.0f : 1.0f;
}

void YiBiHuaItem::onPointerDown(engine::PointerEventData&) {
  if (!world().system<engine::Input>().pointerHeld()) return;
  if (YiBiHua* puzzle = prantYiBiHua.get()) puzzle->OnCellDown(location);
}

void YiBiHuaItem::onPointerEnter(engine::PointerEventData&) {
  // A mouse can enter a cell with no button down; such hovering must not reach the stroke.
  if (!world().system<engine::Input>().pointerHeld()) return;
  if (YiBiHua* puzzle = prantYiBiHua.get()) puzzle->OnCellEnter(location);
}
