/*
 * Finds its StoneWater once, in awake, and then turns collisions into catches.
 * StoneWaterRules::DropId tells drops from other objects by name and supplies the id.
 */
#include "puzzles/action/Leaf.h"

#include "engine/core/object.h"
#include "engine/physics/contact.h"
#include "engine/platform/log.h"
#include "puzzles/action/StoneWater.h"

void Leaf::awake() {
  if (engine::GameObject* up = gameObject()->parent())
    if (StoneWater* game = up->getComponent<StoneWater>()) parent = game->handleAs<StoneWater>();
  if (!parent) engine::log::error("Leaf: no StoneWater on the parent object; catches go nowhere", gameObject()->path());
}

void Leaf::onCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject& struck = collision.gameObject();
  const std::optional<int> drop = StoneWaterRules::DropId(struck.name());
  if (!drop) {
    // Only drops fall onto the leaf; anything else is a fault of the scene, not a catch.
    engine::log::warning("Leaf: struck by " + struck.path() + ", not a drop; ignored", gameObject()->path());
    return;
  }
  // Hidden first, and also when no StoneWater was found: the catch then still plays its sound and
  // sets waterId, but is told to nobody.
  struck.setActive(false);
  PuzzleGame::PlayEffectSound(kDripSound);
  waterId = *drop;
  if (StoneWater* game = parent.get()) game->ChackWater(waterId);
}
