#pragma once
// On the rowing game's boat: an object the boat passes (its trigger entered) that has a clip player
// sways once to the side it stands on (clipR right of the path, clipL left, none on it); its clip
// player is removed when the sway ends, so it never sways again while the panel lives.
#include "engine/anim/clip.h"
#include "engine/core/component.h"
#include "engine/physics/contact.h"

class boat : public engine::Component, public engine::ContactListener2D {
 public:
  engine::AnimationClip clipR;
  engine::AnimationClip clipL;

  void onTriggerEnter2D(engine::Collider2D& other) override;
  void reflect(engine::Reflector& r);

 private:
  engine::Routine RemoveAnimation(engine::Handle<engine::GameObject> passed, float seconds);
};
