#pragma once
// On the slingshot's bird, beside its trigger collider: a stone ("bullet2") entering the trigger is
// a hit, told to the game as ShootBird with the stone.
#include "engine/core/component.h"
#include "engine/physics/contact.h"

class birdItem : public engine::Component, public engine::ContactListener2D {
 public:
  void onTriggerEnter2D(engine::Collider2D& other) override;
};
