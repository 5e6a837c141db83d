#pragma once
// Frame-clock fade of one object: the image fades in from white at alpha 0, the canvas group fades
// out and the object is deactivated when the fade-out ends.
//
//   fade->Begin();                  // image (1, 1, 1, 0), fade-in over 1 s after `wait_time`
//   fade->working_status_out = true; // fade-out from the present timer (not reset)
//
// Same ramp rules as NewTranSparency (shared timer, no clamping, strict comparisons, `time` of 0 or
// less jumps to the end). A missing image or canvas group leaves that direction's value unwritten
// (logged once per part); the ramp still ends, and the fade-out still deactivates the object.
#include "engine/core/component.h"
#include "engine/ui/reflect.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

class TranSparency : public engine::Component {
 public:
  float wait_time = 0;
  float time = 1;
  float timer = 0;
  float alpha = 0;
  bool working_status = false;
  bool working_status_out = false;

  void Begin();

  void reflect(engine::Reflector& r);

 protected:
  void update() override;

 private:
  engine::Image* image();
  engine::CanvasGroup* group();
  bool imageMissingLogged_ = false;
  bool groupMissingLogged_ = false;
};
