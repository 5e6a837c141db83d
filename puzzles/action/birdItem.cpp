/*
 * Turns a trigger contact into a ShootBird event when the other object bears the stone's name,
 * ignoring everything else.
 */
#include "puzzles/action/birdItem.h"

#include "core/EventCenter.h"
#include "engine/physics/collider2d.h"
#include "puzzles/action/Dangong.h"

void birdItem::onTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject* stone = other.gameObject();
  if (stone->name() == Dangong::kStoneName) EventCenter::Emit(CustomType::ShootBird, stone);
}
