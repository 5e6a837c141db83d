/*
 * Plays a one-time sway on an object that enters the trigger and carries an Animation, choosing
 * the clip by the sign of its local x.
 */
#include "puzzles/action/boat.h"

#include "engine/anim/animation.h"
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"

void boat::reflect(engine::Reflector& r) {
  r.field("clipR", clipR);
  r.field("clipL", clipL);
}

void boat::onTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject* passed = other.gameObject();
  auto* player = passed->getComponent<engine::Animation>();
  if (!player) return;
  const float x = passed->transform().localPosition.x;
  if (x == 0) return;
  const engine::AnimationClip& clip = x > 0 ? clipR : clipL;
  player->clip = clip.name;
  player->addClip(clip, clip.name);
  player->play(clip.name);
  // A handle is passed because the object may be gone before the clip's length has elapsed.
  startRoutine(RemoveAnimation(passed->handle(), clip.duration()));
}

engine::Routine boat::RemoveAnimation(engine::Handle<engine::GameObject> passed, float seconds) {
  co_await engine::wait::seconds(seconds);
  if (engine::GameObject* o = passed.get())
    if (auto* player = o->getComponent<engine::Animation>()) player->destroy();
}
