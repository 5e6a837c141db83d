#pragma once
// On the marble game's cue stick: the event at the end of its strike animation calls AnimaterEnd,
// which launches the shot.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/reflect.h"

class HoodleShoot;

class Club : public engine::Component {
 public:
  engine::Handle<HoodleShoot> parent;

  void AnimaterEnd();

  void reflect(engine::Reflector& r);
};
