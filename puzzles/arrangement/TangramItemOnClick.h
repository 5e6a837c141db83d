#pragma once
// A piece of the tangram: a shape (upDown 1), a drop zone (2) or the return area (0, kind 100). Its
// object's name is its kind; its image takes the pointer only where the picture is at least 0.9
// opaque, and its canvas group's pointer blocking is switched off while it is dragged, so the
// pointer reaches what lies under it. It hands its press and its enter to the Tangram four levels up
// (panel root / "gameContent" / stage / group / piece) and keeps whether the pointer is over it; the
// Tangram ends the drag when the pointer goes up. A piece whose name is no integer, or that has no
// Tangram four levels up, is logged when the panel is made and left out: it does nothing.
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer.h"
#include "engine/ui/reflect.h"

class Tangram;

class TangramItemOnClick : public engine::Component,
                           public engine::PointerDownHandler,
                           public engine::PointerEnterHandler,
                           public engine::PointerExitHandler {
 public:
  static constexpr float kHitAlpha = 0.9f;

  engine::Handle<Tangram> parten;
  int upDown = 0;          // 1 shape, 2 drop zone, 0 otherwise
  int kind = 0;            // the object's name as an integer
  engine::Vec3 firstV3;    // world position when the panel was made: a shape's start
  bool isTrue = false;     // a drop zone with a fitting shape (set by the check)
  bool isEnter = false;    // the pointer is over it
  bool isMove = false;     // a shape pressed for dragging

  // Reads the kind, finds the Tangram, notes the start and sets the image's hit threshold, once;
  // false (logged the first time) for a piece that is left out.
  bool Setup();
  bool usable() const { return usable_; }

  // The canvas group's opacity and whether it takes the pointer.
  void SetAlpha(float alpha);
  void SetTakesPointer(bool takes);
  float Alpha() const;

  void onPointerDown(engine::PointerEventData& event) override;
  void onPointerEnter(engine::PointerEventData& event) override;
  void onPointerExit(engine::PointerEventData& event) override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override { Setup(); }

 private:
  void LeaveOut(const std::string& why);

  bool setUp_ = false;
  bool usable_ = false;
};
