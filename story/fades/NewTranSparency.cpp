/*
 * Computes linear fade ramps and applies them to a canvas group's alpha. BeginIn or BeginOut sets
 * the starting alpha, the timings and a flag; update() then steps the ramp until it reports its
 * end, which drops the flag. FadeRamp keeps no state: the caller owns the timer and passes it by
 * reference.
 */
#include "story/fades/NewTranSparency.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"

FadeRamp::Step FadeRamp::in(float& timer, float waitTime, float time, float dt) {
  Step s;
  timer += dt;
  // The timer has already advanced, but nothing is written up to and including the moment it
  // equals the wait.
  if (!(timer > waitTime)) return s;
  s.write = true;
  if (time <= 0) {
    // A ramp of no length would divide by zero: show the end value and stop.
    s.value = 1;
    s.ended = true;
    return s;
  }
  // With a wait of 0.5 and a time of 2, timer 1.5 gives 0.5; timer 2.6 gives 1.05 and ends the
  // ramp.
  s.value = (timer - waitTime) / time;
  s.ended = timer > waitTime + time;
  return s;
}

FadeRamp::Step FadeRamp::out(float& timer, float waitTime, float time, float dt) {
  Step s;
  timer += dt;
  if (!(timer > waitTime)) return s;
  s.write = true;
  if (time <= 0) {
    s.value = 0;
    s.ended = true;
    return s;
  }
  // Mirrors the fade-in: with a wait of 0.5 and a time of 2, timer 1 gives 0.75.
  s.value = (time - (timer - waitTime)) / time;
  s.ended = timer > waitTime + time;
  return s;
}

void NewTranSparency::reflect(engine::Reflector& r) {
  r.field("wait_time", wait_time);
  r.field("time", time);
  r.field("timer", timer);
  r.field("alpha", alpha);
  r.field("working_status", working_status);
  r.field("working_status_out", working_status_out);
  // Calls by name carry no arguments, so they use a fade of 1 s without a wait.
  r.method("BeginIn", [this] { BeginIn(1, 0); });
  r.method("BeginOut", [this] { BeginOut(1, 0); });
}

engine::CanvasGroup* NewTranSparency::group() {
  engine::CanvasGroup* g = gameObject()->getComponent<engine::CanvasGroup>();
  if (!g && !missingLogged_) {
    missingLogged_ = true;
    engine::log::error("NewTranSparency: no canvas group to fade", gameObject()->path());
  }
  return g;
}

void NewTranSparency::BeginIn(float newTime, float waitTime) {
  if (engine::CanvasGroup* g = group()) g->alpha = 0;
  wait_time = waitTime;
  time = newTime;
  timer = 0;
  working_status = true;
}

void NewTranSparency::BeginOut(float newTime, float waitTime) {
  if (engine::CanvasGroup* g = group()) g->alpha = 1;
  wait_time = waitTime;
  time = newTime;
  timer = 0;
  working_status_out = true;
}

void NewTranSparency::update() {
  const float dt = world().time().deltaTime();
  if (working_status) {
    FadeRamp::Step s = FadeRamp::in(timer, wait_time, time, dt);
    if (s.write) {
      alpha = s.value;
      if (engine::CanvasGroup* g = group()) g->alpha = alpha;
    }
    if (s.ended) working_status = false;
  }
  if (working_status_out) {
    FadeRamp::Step s = FadeRamp::out(timer, wait_time, time, dt);
    if (s.write) {
      alpha = s.value;
      if (engine::CanvasGroup* g = group()) g->alpha = alpha;
    }
    if (s.ended) working_status_out = false;
  }
}
