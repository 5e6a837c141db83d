/*
 * Drives a launched stone: enabling starts the shrinking, disabling stops it, and each physics
 * step moves it until its height triggers ReturnBullet.
 */
#include "puzzles/action/bullet.h"

#include "core/EventCenter.h"
#include "puzzles/common/WorldUnits.h"

void bullet::onEnable() { sq = engine::tween::scale(gameObject(), kShrunkScale, kShrinkSeconds); }

void bullet::onDisable() { sq.kill(); }

void bullet::fixedUpdate() {
  engine::GameObject* stone = gameObject();
  const engine::Vec3 up = stone->up();
  stone->setWorldPosition(stone->worldPosition() + engine::Vec3{up.x, up.y, 0} * RuleWorld(kStep));
  if (stone->transform().localPosition.y >= kReturnY) EventCenter::Emit(CustomType::ReturnBullet, stone);
}
