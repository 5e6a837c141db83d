/*
 * Turns a press and release on one wall block into a single GameWall::Move. OnPress arms the block
 * through isMove, and update, which runs on every block, finishes the swipe on the armed one and
 * disarms it.
 */
#include "puzzles/arrangement/GameWallItem.h"

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "puzzles/arrangement/GameWall.h"
#include "puzzles/common/DragRotate.h"
#include "ui/RepeatButton.h"

void GameWallItem::reflect(engine::Reflector& r) {
  r.field("id", id);
  r.field("type", type);
  r.field("parent", parent);
  r.field("isMove", isMove);
  r.field("fangXiang", fangXiang);
  r.field("firstPos", firstPos);
  r.field("premousePos", premousePos);
}

// GameWall::SetToDefault puts the block back here, so this must run before any slide.
void GameWallItem::awake() { firstPos = gameObject()->worldPosition(); }

void GameWallItem::start() {
  if (auto* button = gameObject()->getComponent<RepeatButton>()) button->onClickDown.addListener([this] { OnPress(); });
}

void GameWallItem::OnPress() {
  GameWall* wall = parent.get();
  if (!wall || wall->inert() || wall->isWin) return;
  ShowMark(true);
  isMove = true;
}

void GameWallItem::update() {
  const engine::Input& input = world().system<engine::Input>();
  // Every block takes the press point, so the one pressed holds it when the pointer goes up.
  if (input.pointerWentDown()) premousePos = PointerWorldPoint(*gameObject(), input.pointerPosition());
  if (!input.pointerWentUp()) return;
  ShowMark(false);
  if (!isMove) return;
  const engine::Vec3 release = PointerWorldPoint(*gameObject(), input.pointerPosition());
  const engine::Vec3 d = release - premousePos;
  // Example: a type 3 bar with d = (5, 2) gives Right, then None, which is still passed on so that
  // Move can show its tip.
  fangXiang = WallRules::AllowedDirection(type, WallRules::SwipeDirection(d.x, d.y));
  premousePos = release;
  const int direction = fangXiang;
  // Cleared before Move, so whatever Move sets off finds the swipe over.
  isMove = false;
  fangXiang = 0;
  if (GameWall* wall = parent.get()) wall->Move(id - 1, direction, type);
}

void GameWallItem::ShowMark(bool shown) {
  if (gameObject()->childCount() > 0) gameObject()->child(0)->setActive(shown);
}
