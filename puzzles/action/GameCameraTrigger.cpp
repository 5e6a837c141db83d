/*
 * Forwards every collider entry unfiltered, leaving the listener to match ball and goal.
 */
#include "puzzles/action/GameCameraTrigger.h"

#include "core/EventCenter.h"
#include "engine/physics/collider2d.h"

void GameCameraTrigger::onTriggerEnter2D(engine::Collider2D& other) {
  EventCenter::Emit(CustomType::GameCameraTrigger, gameObject(), &other);
}
