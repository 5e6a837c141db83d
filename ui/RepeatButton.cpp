#include "ui/RepeatButton.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"

void RepeatButton::reflect(engine::Reflector& r) {
  r.field("position", position);
  r.field("interactable", interactable);
  r.field("invokeOnce", invokeOnce);
  r.field("hadInvoke", hadInvoke);
  r.field("isAlpha", isAlpha);
  r.field("interval", interval);
  r.field("isPointerDown", isPointerDown);
  r.field("recordTime", recordTime);
  r.field("onClickDown", onClickDown);
  r.field("onPress", onPress);
  r.field("onRelease", onRelease);
  r.field("onClickUp", onClickUp);
  r.method("RemoveAddListenter", [this] { RemoveAddListenter(); });
}

void RepeatButton::start() {
  // Transparent parts of the picture do not take the pointer.
  if (auto* image = gameObject()->getComponent<engine::Image>(); image && isAlpha)
    image->alphaHitTestMinimumThreshold = 0.5f;
}

void RepeatButton::update() {
  if ((invokeOnce && hadInvoke) || !interactable || !isPointerDown) return;
  // "More than the interval": a hold of exactly the interval (six frames of 1/60 s for 0.1 s) does
  // not count, whatever the rounding of the frame times makes of it.
  if (world().time().time() - static_cast<double>(recordTime) > static_cast<double>(interval) + 1e-5) {
    onPress.invoke();
    hadInvoke = true;
  }
}

void RepeatButton::onPointerDown(engine::PointerEventData& event) {
  isPointerDown = true;
  recordTime = static_cast<float>(world().time().time());
  position = event.position;
  onClickDown.invoke();
}

void RepeatButton::onPointerExit(engine::PointerEventData& event) {
  isPointerDown = false;
  hadInvoke = false;
  position = event.position;
  onRelease.invoke();
}

void RepeatButton::onPointerUp(engine::PointerEventData& event) {
  isPointerDown = false;
  hadInvoke = false;
  position = event.position;
  onClickUp.invoke();
}

void RepeatButton::onDisable() { isPointerDown = false; }

void RepeatButton::RemoveAddListenter() {
  for (engine::Event<>* e : {&onClickDown, &onPress, &onRelease, &onClickUp}) {
    e->removeAllListeners();
    e->boundCalls().clear();
  }
}
