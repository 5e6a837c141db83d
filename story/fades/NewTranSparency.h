#pragma once
// Frame-clock fades without the tweening service, placed on the parts a puzzle shows and hides.
//
//   fade->BeginIn(1, 0);            // canvas group alpha 0 now, then up by (timer - wait) / time
//   fade->BeginOut(1.5f, 0.5f);     // alpha 1 now, holds for 0.5 s, then down over 1.5 s
//   fade->working_status = true;    // or start a direction by its flag, from the present timer
//
// Both directions share one timer, and each running direction advances it once per frame (fade-in
// step first), so with both running the clock goes twice as fast and the fade-out's value is the one
// left on the canvas group. Values are not clamped: the frame that ends a ramp writes a value past
// its end by that frame's share. A `time` of 0 or less jumps to the end value once the wait is over.
// Without a canvas group the ramp still runs (and ends) but writes nothing; that is logged once.
#include "engine/core/component.h"
#include "engine/ui/reflect.h"

namespace engine {
class CanvasGroup;
}

// The ramp arithmetic both fade components share; the value each frame is given by `step`.
struct FadeRamp {
  // Advances the timer by `dt` and answers the value to show (nothing before the wait is over)
  // and whether the ramp ended with this frame.
  struct Step {
    bool write = false;
    float value = 0;
    bool ended = false;
  };
  static Step in(float& timer, float waitTime, float time, float dt);
  static Step out(float& timer, float waitTime, float time, float dt);
};

class NewTranSparency : public engine::Component {
 public:
  float wait_time = 0;
  float time = 1;
  float timer = 0;
  float alpha = 0;
  bool working_status = false;
  bool working_status_out = false;

  void BeginIn(float newTime, float waitTime);
  void BeginOut(float newTime, float waitTime);

  void reflect(engine::Reflector& r);

 protected:
  void update() override;

 private:
  engine::CanvasGroup* group();
  bool missingLogged_ = false;
};
