/*
 * Drives two independent fades from update, one per flag: each frame an active flag gets one ramp
 * step, whose value goes into alpha and then to the image's colour or the canvas group. Begin arms
 * the fade-in; the fade-out has no starter here and waits for outside code to set
 * working_status_out. Both directions pass the same timer, wait_time and time to FadeRamp, so
 * values left by one carry into the other unless Begin resets them.
 */
#include "story/fades/TranSparency.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "story/fades/NewTranSparency.h"

void TranSparency::reflect(engine::Reflector& r) {
  r.field("wait_time", wait_time);
  r.field("time", time);
  r.field("timer", timer);
  r.field("alpha", alpha);
  r.field("working_status", working_status);
  r.field("working_status_out", working_status_out);
  r.method("Begin", [this] { Begin(); });
}

engine::Image* TranSparency::image() {
  engine::Image* img = gameObject()->getComponent<engine::Image>();
  // The lookup is repeated at every written step, so the flag keeps a missing image from logging
  // each frame.
  if (!img && !imageMissingLogged_) {
    imageMissingLogged_ = true;
    engine::log::error("TranSparency: no image to fade in", gameObject()->path());
  }
  return img;
}

engine::CanvasGroup* TranSparency::group() {
  engine::CanvasGroup* g = gameObject()->getComponent<engine::CanvasGroup>();
  if (!g && !groupMissingLogged_) {
    groupMissingLogged_ = true;
    engine::log::error("TranSparency: no canvas group to fade out", gameObject()->path());
  }
  return g;
}

void TranSparency::Begin() {
  if (engine::Image* img = image()) img->color = engine::Color{1, 1, 1, 0};
  working_status = true;
  // Replaces any configured duration with 1, while wait_time keeps its value.
  time = 1;
  timer = 0;
}

void TranSparency::update() {
  const float dt = world().time().deltaTime();
  if (working_status) {
    FadeRamp::Step s = FadeRamp::in(timer, wait_time, time, dt);
    if (s.write) {
      alpha = s.value;
      if (engine::Image* img = image()) img->color.a = alpha;
    }
    if (s.ended) working_status = false;
  }
  // Not an else branch: with both flags set, one frame steps both ramps on the same timer.
  if (working_status_out) {
    FadeRamp::Step s = FadeRamp::out(timer, wait_time, time, dt);
    if (s.write) {
      alpha = s.value;
      if (engine::CanvasGroup* g = group()) g->alpha = alpha;
    }
    if (s.ended) {
      working_status_out = false;
      gameObject()->setActive(false);
    }
  }
}
