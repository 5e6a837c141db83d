#pragma once
// A press-and-hold button. onClickDown when the pointer goes down on it, onPress in every frame of
// the hold once more than `interval` seconds of game time have passed since the press (once per
// hold with `invokeOnce`; never while `interactable` is off), onRelease when the pointer leaves it
// and onClickUp when the pointer goes up; leaving, lifting and disabling end the hold. A lifted
// pointer leaves the button too (docs/ui.md), so a release over it raises onClickUp, then onRelease.
//
//   auto* b = wheel->getComponent<RepeatButton>();
//   b->onClickDown.addListener([this] { StepOnce(); });
//   b->onPress.addListener([this] { KeepTurning(); });
//
// The hold is measured in scaled game time, so it stands still while the game is paused (time
// scale 0): a hold begun then never reaches the interval.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/event.h"
#include "engine/ui/pointer.h"
#include "engine/ui/reflect.h"

class RepeatButton : public engine::Component,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::PointerExitHandler {
 public:
  engine::Vec2 position;  // screen position of the last pointer event
  bool interactable = true;
  bool invokeOnce = false;
  bool hadInvoke = false;
  bool isAlpha = true;
  float interval = 0.1f;
  bool isPointerDown = false;
  float recordTime = 0;
  engine::Event<> onClickDown;
  engine::Event<> onPress;
  engine::Event<> onRelease;
  engine::Event<> onClickUp;

  // Removes every handler of the four events (listeners added in code and calls bound in the template).
  void RemoveAddListenter();

  void onPointerDown(engine::PointerEventData& event) override;
  void onPointerExit(engine::PointerEventData& event) override;
  void onPointerUp(engine::PointerEventData& event) override;

  void reflect(engine::Reflector& r);

 protected:
  void start() override;
  void update() override;
  void onDisable() override;
};
