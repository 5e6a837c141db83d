#pragma once
// A stone of the slingshot: it shrinks from its launch size to 0.6 over 2 s, as if flying off, and
// moves along its own up direction in every physics step; once it is a screen's height up the aim
// pivot it goes back to the slingshot's pool (ReturnBullet). Its collider and kinematic rigid body
// let the bird's trigger see it.
#include "engine/core/component.h"
#include "engine/tween/tween.h"

class bullet : public engine::Component {
 public:
  // The distance of one physics step, in the rules' world units.
  static constexpr float kStep = 2.5f;
  // The local y in the aim pivot from which a stone is back: the canvas height, so that the test
  // does not change with the window's pixels.
  static constexpr float kReturnY = 1920;
  static constexpr float kShrunkScale = 0.6f;
  static constexpr float kShrinkSeconds = 2;

  engine::tween::TweenHandle sq;  // the shrinking

 protected:
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
};
