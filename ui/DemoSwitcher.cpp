/*
 * Moves its object around a ring of preset places. start puts it on the first place, the two
 * buttons choose a neighbour through select, and update eases position and rotation towards the
 * chosen target frame by frame. update reads only target and not index, so the two have to be
 * changed together, and a target that no longer exists leaves the object where it is.
 */
#include "ui/DemoSwitcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/log.h"

void DemoSwitcher::reflect(engine::Reflector& r) {
  r.field("camPosTransfroms", camPosTransfroms);
  r.field("target", target);
  r.field("speed", speed);
  r.field("index", index);
}

void DemoSwitcher::select(int i) {
  const int n = static_cast<int>(camPosTransfroms.size());
  if (n == 0) return;
  // Wraps both ways. % keeps the sign, so with four places an index of -1 stays -1; adding 4 and
  // taking % again gives 3.
  index = ((i % n) + n) % n;
  target = camPosTransfroms[static_cast<size_t>(index)];
}

void DemoSwitcher::Last() { select(index - 1); }
void DemoSwitcher::Next() { select(index + 1); }

void DemoSwitcher::start() {
  if (camPosTransfroms.empty() || !camPosTransfroms.front().get()) {
    engine::log::error("DemoSwitcher: no preset places are set", gameObject()->path());
    return;
  }
  engine::GameObject* first = camPosTransfroms.front().get();
  gameObject()->setWorldPosition(first->worldPosition());
  gameObject()->setWorldRotation(first->worldRotation());
  index = 0;
  target = camPosTransfroms.front();
}

void DemoSwitcher::onGUI(engine::ImmediateGui& gui) {
  if (gui.button({10, 10, 100, 30}, "Last")) Last();
  const float right = static_cast<float>(world().time().screenWidth()) - 110;
  if (gui.button({right, 10, 100, 30}, "Next")) Next();
}

// Turns the direction seen from the origin at an even angle and blends the length separately:
// halfway from (2,0,0) to (0,4,0) lies at 45 degrees with length 3.
engine::Vec3 DemoSwitcher::Slerp(engine::Vec3 from, engine::Vec3 to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t >= 1) return to;
  if (t <= 0) return from;
  const float la = from.length();
  const float lb = to.length();
  if (la < 1e-6f || lb < 1e-6f) return engine::lerp(from, to, t);
  const engine::Vec3 ua = from * (1 / la);
  const engine::Vec3 ub = to * (1 / lb);
  const float dot = std::clamp(ua.x * ub.x + ua.y * ub.y + ua.z * ub.z, -1.0f, 1.0f);
  const float angle = std::acos(dot);
  const float s = std::sin(angle);
  // Near 0 and 180 degrees the sine approaches zero and the division below would blow up, so a
  // straight blend takes over.
  if (angle < 1e-3f || s < 1e-3f) return engine::lerp(from, to, t);
  const engine::Vec3 dir = ua * (std::sin((1 - t) * angle) / s) + ub * (std::sin(t * angle) / s);
  return dir * engine::lerp(la, lb, t);
}

void DemoSwitcher::update() {
  engine::GameObject* goal = target.get();
  if (!goal) return;
  // The share of the remaining way covered in this frame, so the movement slows as it nears the
  // goal; at speed 2 a frame of 0.1 seconds covers a fifth.
  const float f = world().time().deltaTime() * speed;
  engine::GameObject& self = *gameObject();
  if (f >= 1) {
    self.setWorldPosition(goal->worldPosition());
    self.setWorldRotation(goal->worldRotation());
    return;
  }
  self.setWorldPosition(Slerp(self.worldPosition(), goal->worldPosition(), f));
  self.setWorldRotation(engine::Quat::slerp(self.worldRotation(), goal->worldRotation(), f));
}
