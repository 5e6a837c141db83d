#pragma once
// A developer's camera rig placed in a scene by hand: two immediate-mode buttons, "Last" and
// "Next", choose one of the preset places (`camPosTransfroms`, at least one), and the object glides
// towards the chosen one every frame (spherical interpolation by frame time x `speed`; a step of 1
// or more lands exactly on it).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/event_system.h"
#include "engine/ui/reflect.h"

class DemoSwitcher : public engine::Component, public engine::GuiHandler {
 public:
  std::vector<engine::Handle<engine::GameObject>> camPosTransfroms;
  engine::Handle<engine::GameObject> target;
  float speed = 3;
  int index = 0;

  void Last();
  void Next();
  void onGUI(engine::ImmediateGui& gui) override;

  // Spherical interpolation of two points taken as vectors (direction and length), t clamped to 0..1.
  static engine::Vec3 Slerp(engine::Vec3 from, engine::Vec3 to, float t);

  void reflect(engine::Reflector& r);

 protected:
  void start() override;
  void update() override;

 private:
  void select(int i);
};
