#pragma once
// The marble game's switch of target acceptance: while its collider touches another collider the
// targets accept marbles, and once the contact ends they do not. With no contact at all the game keeps
// the value it starts with (targets accept).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/contact.h"
#include "engine/ui/reflect.h"

class TanDanZhu;

class PowerHandle : public engine::Component, public engine::ContactListener2D {
 public:
  engine::Handle<TanDanZhu> parent;

  void onCollisionEnter2D(const engine::Collision2D&) override { Accept(true); }
  void onCollisionStay2D(const engine::Collision2D&) override { Accept(true); }
  void onCollisionExit2D(const engine::Collision2D&) override { Accept(false); }

  void reflect(engine::Reflector& r);

 private:
  void Accept(bool accept);
};
