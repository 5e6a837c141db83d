#pragma once
// A picture of the frame that the player presses, drags or drops onto; the panels "A" and "B" of each
// card and the frame "bgKuang" are elements too. Pressing an element makes it the frame's held
// element (one at a time); a draggable one (`isSelect`) held for 0.05 s hides and a ghost of its
// picture (its first child's, when it has children) follows the pointer. At the release the stage's
// rule (GameFunction) runs with the held element and the element under the pointer; met, its effects
// play and the held element stays hidden, otherwise it shows again. A tap holds its element too, so
// releasing over it meets the rules that want the same element twice. Moving the pointer onto the
// frame calls a drag off. The release itself is run by the frame, once per release.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer.h"
#include "engine/ui/reflect.h"

class Gorogoa;

class GorogoaItem : public engine::Component,
                    public engine::PointerDownHandler,
                    public engine::PointerUpHandler,
                    public engine::PointerEnterHandler,
                    public engine::PointerExitHandler {
 public:
  static constexpr float kDragDelay = 0.05f;  // seconds held before the ghost shows

  engine::Handle<Gorogoa> parten;  // set on the template
  int isAB = 3;                    // from the name: "A" 1, "B" 2, "bgKuang" 4, any other 3
  bool isSelect = false;           // set on the template: may be dragged
  bool isMove = false;             // pressed and draggable
  bool isEnter = false;            // the pointer is over it (or over one of its children)
  bool isAlpha = true;             // its picture takes hits only where it is not transparent
  float time = 0;                  // the hold timer
  bool flag = true;                // set at every release, cleared by a rule met
  std::vector<int> gameId{1, 4, 8, 9, 11, 13};  // the stages whose rule wants this element twice
  engine::Vec3 screenPosition, mousePositionOnScreen, mousePositionInWorld;

  // The stage's rule with the frame's held element and this one under the pointer; whether the
  // rule's condition held (its effects then run, and `flag` is cleared when the rule is met).
  bool GameFunction(int stage);
  // The pointer's world point at this element's depth.
  engine::Vec3 FollowMouseMove();
  // The pointer left it as it was lifted: it counts as under the pointer for this release only.
  bool leftOnRelease() const { return leftOnRelease_; }
  void ForgetPointer();

  void onPointerDown(engine::PointerEventData& event) override;
  void onPointerUp(engine::PointerEventData& event) override;
  void onPointerEnter(engine::PointerEventData& event) override;
  void onPointerExit(engine::PointerEventData& event) override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void update() override;

 private:
  bool leftOnRelease_ = false;
};
