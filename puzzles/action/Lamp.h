#pragma once
// On the ghost lanterns' lantern: any collider entering its trigger is the fire arriving, told to the
// game as GetGhostFire.
#include "engine/core/component.h"
#include "engine/physics/contact.h"

class Lamp : public engine::Component, public engine::ContactListener2D {
 public:
  void onTriggerEnter2D(engine::Collider2D& other) override;
};
