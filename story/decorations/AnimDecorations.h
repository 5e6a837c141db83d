#pragma once
// Decorations that make pictures move, glow or rock, and the relays that animation clips call.
// None of them holds game state; their settings come with the template (defaults below). Random
// draws come from the cosmetic random stream, so they never disturb the game's logic draws.
//
//   {"type": "shakeCommon", "fields": {"range": 8, "speedRandom": [1, 3]}}
//   {"type": "AnimationEventListener"}  + a clip event {"function": "PlayEffectSound", "arg": "Door"}
#include <string>

#include "engine/anim/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/reflect.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

// An endless back-and-forth colour tween of its image towards `color`.
class AnimColorChange : public engine::Component {
 public:
  float time = 2;
  engine::Color color{1, 1, 1, 1};
  void reflect(engine::Reflector& r);

 protected:
  void start() override;
};

// Breathes its rect: size = remembered size + (widthAdd, heightAdd) * (sin(phase) / 2 + 1/2), with a
// new random speed in [speed.x, speed.y] at every full turn of the phase.
class AnimIdle : public engine::Component {
 public:
  float widthAdd = 0;
  float heightAdd = 0;
  engine::Vec2 speed{1, 2};

  void GenerateRandomSpeed();
  float phase() const { return phase_; }
  float currentSpeed() const { return speed_; }
  void reflect(engine::Reflector& r);

 protected:
  void start() override;
  void update() override;

 private:
  engine::Vec2 origin_;
  float phase_ = 0;
  float speed_ = 0;
};

class AnimSelfClose : public engine::Component {
 public:
  void SelfClose();
  void reflect(engine::Reflector& r);
};

class AnimTextChange : public engine::Component {
 public:
  engine::Handle<engine::Text> text;
  void TextChange(const std::string& tex);
  void reflect(engine::Reflector& r);
};

// Turns animation events into bus events for the sound manager and the chapter end.
class AnimationEventListener : public engine::Component {
 public:
  void PlayEffectSound(const std::string& effectID);
  void StopEffectSound(const std::string& effectID);
  void ShowChapterEndBtn();
  void reflect(engine::Reflector& r);
};

// Plays a state of another object's state machine from an animation event.
class PlayOtherAnim : public engine::Component {
 public:
  engine::Handle<engine::GameObject> AnimObject;
  void PlayOtherAnimator(const std::string& animatorName);
  void reflect(engine::Reflector& r);
};

// Flowers or buds (and the leaves) sway on clip players at random speeds; leaves get a small round
// trigger so things can brush past them.
class budsShake : public engine::Component {
 public:
  engine::AnimationClip clipShake;
  engine::Handle<engine::GameObject> leaves;
  engine::Handle<engine::GameObject> flowers;
  engine::Handle<engine::GameObject> buds;
  bool flowering = false;
  void reflect(engine::Reflector& r);

 protected:
  void start() override;

 private:
  void shakeChildren(engine::GameObject* parent);
};

// Switches its state machine off and lets every child bob up and down on its own endless tween.
class eyeGlassMove : public engine::Component {
 public:
  void eyeGlass();
  void reflect(engine::Reflector& r);
};

// Rocks its z rotation between z0 - range and z0 + range at speeds drawn anew at each limit.
class shakeCommon : public engine::Component {
 public:
  float range = 5;
  engine::Vec2 speedRandom{1, 2};

  float angle() const { return z_; }
  float currentSpeed() const { return speed_; }
  void reflect(engine::Reflector& r);

 protected:
  void start() override;
  void update() override;

 private:
  float z_ = 0;
  float speed_ = 0;
  float upper_ = 0;
  float lower_ = 0;
};

// An endless pulse of its scale: to tempValue over 1 s, to scaleValue over 1 s, and again.
class Effect_Glow : public engine::Component {
 public:
  float scaleValue = 1;
  float tempValue = 1;
  // The value the running tween heads for.
  float target() const { return target_; }
  void reflect(engine::Reflector& r);

 protected:
  void awake() override;

 private:
  void pulse(bool towardsTemp);
  float target_ = 0;
};
