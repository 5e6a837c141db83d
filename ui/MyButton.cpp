/*
 * Passes each of the four pointer events to its handler through one shared helper, which skips
 * empty handlers.
 */
#include "ui/MyButton.h"

namespace {
// Calling an empty std::function throws, hence the test. The local copy keeps the running callable
// alive even if its member is reassigned.
void relay(const MyButton::Handler& handler, engine::PointerEventData& event) {
  if (handler) {
    MyButton::Handler call = handler;  // a handler may replace itself while it runs
    call(event);
  }
}
}  // namespace

void MyButton::onPointerDown(engine::PointerEventData& event) { relay(PointDownEvent, event); }
void MyButton::onPointerEnter(engine::PointerEventData& event) { relay(PointEnterEvent, event); }
void MyButton::onPointerExit(engine::PointerEventData& event) { relay(PointExitEvent, event); }
void MyButton::onPointerUp(engine::PointerEventData& event) { relay(PointUpEvent, event); }
