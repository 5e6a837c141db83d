#pragma once
// On each goal area of the tilting board: a collider entering it is told to the board as
// GameCameraTrigger (the goal's own object, the entering collider).
#include "engine/core/component.h"
#include "engine/physics/contact.h"

class GameCameraTrigger : public engine::Component, public engine::ContactListener2D {
 public:
  void onTriggerEnter2D(engine::Collider2D& other) override;
};
