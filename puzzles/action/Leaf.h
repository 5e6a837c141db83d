#pragma once
// On the water drops' leaf: a drop that strikes it (a collision, not a trigger) is caught: hidden,
// "Minigame-Drip" played and its id told to the StoneWater on the leaf's parent. Anything else that
// strikes the leaf is logged and left alone.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/contact.h"

class StoneWater;

class Leaf : public engine::Component, public engine::ContactListener2D {
 public:
  static constexpr const char* kDripSound = "Minigame-Drip";

  engine::Handle<StoneWater> parent;
  int waterId = 0;  // the last drop caught

  void onCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  void awake() override;
};
