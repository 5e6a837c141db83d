#pragma once
// On each ball of the tilting board: a strike on a wall ("circleBoard") or the floor ("ground") is
// told to the board as GameCameraFall (own name, struck name), but not a second strike in a row on the
// same object; and while the ball rolls inside a ring's rolling area ("trigger") the rolling sound
// loops, stopping when it leaves the areas or comes to rest.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/contact.h"
#include "engine/ui/reflect.h"

namespace engine {
class Rigidbody2D;
}

class GameCameraBallCollider : public engine::Component, public engine::ContactListener2D {
 public:
  static constexpr const char* kRollSound = "Minigame-ball_move";
  // Above this speed the ball counts as moving: one world unit of the rules per second.
  static float MovingSpeed();

  engine::Handle<engine::GameObject> lastCollision;  // the object of the last strike that sounded
  engine::Rigidbody2D* rb2D = nullptr;
  bool bMove = false;
  int enterCircleTimes = 0;  // rolling areas the ball is inside
  bool bPlayEffect = false;  // the rolling loop plays

  // Whether a strike on an object of that name sounds, given whether it is the last one struck.
  static bool Sounds(std::string_view struckName, bool sameAsLast);

  void onCollisionEnter2D(const engine::Collision2D& collision) override;
  void onTriggerEnter2D(engine::Collider2D& other) override;
  void onTriggerExit2D(engine::Collider2D& other) override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  void StopRolling();
};
