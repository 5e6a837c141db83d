#pragma once
// Hands the pointer's down, enter, exit and up events on its object to optional handlers (the
// shadow-puppet scene's draggable pieces). An unset handler ignores its event.
//
//   auto* b = piece->getOrAddComponent<MyButton>();
//   b->PointDownEvent = [this](engine::PointerEventData& e) { BeginDrag(e.position); };
#include <functional>

#include "engine/core/component.h"
#include "engine/ui/pointer.h"
#include "engine/ui/reflect.h"

class MyButton : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler,
                 public engine::PointerUpHandler {
 public:
  using Handler = std::function<void(engine::PointerEventData&)>;
  Handler PointDownEvent;
  Handler PointEnterEvent;
  Handler PointExitEvent;
  Handler PointUpEvent;

  void onPointerDown(engine::PointerEventData& event) override;
  void onPointerEnter(engine::PointerEventData& event) override;
  void onPointerExit(engine::PointerEventData& event) override;
  void onPointerUp(engine::PointerEventData& event) override;

  void reflect(engine::Reflector&) {}
};
